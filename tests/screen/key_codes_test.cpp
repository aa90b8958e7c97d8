// Terminal input to key codes: escape sequences, Alt-letters, curses names.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "screen/key_codes.h"
#include "screen/kit.h"

// A description as curses gives it: a vt100's application-mode arrows, a
// Home it names, and one string it binds to a key other than xterm's.
const std::vector<std::pair<std::string, int>> described = {
    {"\x1bOA", VK_UP},  {"\x1bOB", VK_DOWN}, {"\x1b[1~", VK_HOME},
    {"\x1b[1;5C", VK_RIGHT}, // named so by this description: it wins
    {"\x1bOP", VK_F1},  {"", VK_F2},          // an empty string is no key
};

// One table: the description's key strings, then the xterm family's where
// the description names none.
TEST(KeyCodes, OneTableTheDescriptionFirst) {
    const kit::KeyTable table = kit::key_table(described);
    struct Case {
        std::string bytes;
        int key; // -1000: not in the table
    };
    const Case cases[] = {
        {"\x1bOA", VK_UP},
        {"\x1b[A", VK_UP}, // xterm's normal mode, which the description does not name
        {"\x1b[1;5C", VK_RIGHT},
        {"\x1b[1;5D", VK_CTRL_LEFT},
        {"\x1b[1;5F", VK_CTRL_END},
        {"\x1b[1;5H", VK_CTRL_HOME},
        {"\x1bO5D", VK_CTRL_LEFT},
        {"\x1b[6;5~", VK_CTRL_PGDN},
        {"\x1b[5^", VK_CTRL_PGUP}, // rxvt
        {"\x1b[8^", VK_CTRL_END},
        {"\x1bOc", VK_CTRL_RIGHT},
        {"\x1b[1;3P", VK_ALT_F1},
        {"\x1b[1;3R", VK_ALT_F3},
        {"\x1b[13;3~", VK_ALT_F3},
        {"\x1b[1;2P", 0}, // Shift-F1: known, no key of the program's
        {"\x1b[11~", VK_F1},
        {"\x1b[[A", VK_F1}, // the Linux console
        {"\x1b[18~", VK_F7},
        {"\x1b[21~", VK_F10},
        {"\x1b[Z", VK_SHIFT_TAB},
        {"\x1b[2~", VK_INS},
        {"\x1b[3~", VK_DEL},
        {"\x1b[4~", VK_END},
        {"\x1bOM", VK_ENTER},
        {"\x1bOq", '1'},
        {"", -1000},
        {"\x1bq", -1000},
    };
    for (const Case& c : cases) {
        auto found = table.find(c.bytes);
        EXPECT_EQ(found == table.end() ? -1000 : found->second, c.key) << testing::PrintToString(c.bytes);
    }
}

// Escape sequences of no key are taken whole; those not complete yet and
// other bytes are not taken.
TEST(KeyCodes, EscapeSequenceLengths) {
    struct Case {
        std::string bytes;
        size_t length;
    };
    const Case cases[] = {
        {"\x1b[1;2Qx", 6}, {"\x1b[<0;10;5Mx", 10}, {"\x1b[?1;2c", 7}, {"\x1bOx", 3},
        {"\x1b[", 0},      {"\x1b[1;", 0},         {"\x1bO", 0},      {"\x1b", 0},
        {"\x1bq", 0},      {"a", 0},                {"\x1b[1\x01", 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kit::escape_sequence_length(c.bytes), c.length) << testing::PrintToString(c.bytes);
}

TEST(KeyCodes, AltLettersGiveMinusTheirScanCode) {
    const std::string letters = "QWERTYUIOPASDFGHJKLZXCVBNM";
    // The codes follow the keyboard's rows, hence the jumps from 25 to 30 and from 38 to 44. They
    // must stay in step with the letters above.
    const int scans[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32,
                         33, 34, 35, 36, 37, 38, 44, 45, 46, 47, 48, 49, 50};
    for (size_t i = 0; i < letters.size(); ++i) {
        EXPECT_EQ(alt_key(letters[i]), -scans[i]) << letters[i];
        // Adding 32 gives the lower-case ASCII letter, which must yield the same code; the way
        // back gives the capital.
        EXPECT_EQ(alt_key(static_cast<char>(letters[i] + 32)), -scans[i]);
        EXPECT_EQ(alt_letter(-scans[i]), letters[i]);
    }
    EXPECT_EQ(alt_key('1'), 0);
    EXPECT_EQ(alt_letter(VK_UP), 0);
}

TEST(KeyCodes, CursesKeyNames) {
    struct Case {
        const char* name;
        int key;
    };
    // Function keys with Alt are numbered 48 higher, so KEY_F(49) is Alt-F1 and KEY_F(51) Alt-F3.
    // The 5 in kEND5 is the Ctrl modifier. Names without a key code give 0.
    const Case cases[] = {
        {"KEY_UP", VK_UP},
        {"KEY_NPAGE", VK_PGDN},
        {"KEY_IC", VK_INS},
        {"KEY_F(1)", VK_F1},
        {"KEY_F(10)", VK_F10},
        {"KEY_F(49)", VK_ALT_F1},
        {"KEY_F(51)", VK_ALT_F3},
        {"KEY_F(11)", 0},
        {"KEY_F(x)", 0},
        {"kEND5", VK_CTRL_END},
        {"KEY_BTAB", VK_SHIFT_TAB},
        {"KEY_ENTER", VK_ENTER},
        {"KEY_BACKSPACE", VK_BACKSPACE},
        {"KEY_MOUSE", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kit::key_from_curses_name(c.name), c.key) << c.name;
}
