// Terminal input to key codes: escape sequences, Alt-letters, curses names.
#include <gtest/gtest.h>

#include <string>

#include "screen/key_codes.h"
#include "screen/kit.h"

using kit::decode_key_bytes;

TEST(KeyCodes, TerminalSequences) {
    struct Case {
        std::string bytes;
        int key;
        // How many bytes the key took from the front of the input; the rest belongs to the next
        // key.
        int used;
    };
    // The number after the semicolon is one plus the modifier bits: 2 is Shift, 3 Alt and 5 Ctrl.
    // A complete sequence with no key code, such as Shift-F1, gives key 0 but still counts its
    // bytes, so they are not read as typing. Esc before a digit or another Esc stands alone and
    // uses one byte.
    const Case cases[] = {
        {"\x1b[A", VK_UP, 3},
        {"\x1bOB", VK_DOWN, 3},
        {"\x1b[C", VK_RIGHT, 3},
        {"\x1b[D", VK_LEFT, 3},
        {"\x1b[H", VK_HOME, 3},
        {"\x1b[F", VK_END, 3},
        {"\x1b[1~", VK_HOME, 4},
        {"\x1b[4~", VK_END, 4},
        {"\x1b[2~", VK_INS, 4},
        {"\x1b[3~", VK_DEL, 4},
        {"\x1b[5~", VK_PGUP, 4},
        {"\x1b[6~", VK_PGDN, 4},
        {"\x1bOP", VK_F1, 3},
        {"\x1b[11~", VK_F1, 5},
        {"\x1b[[A", VK_F1, 4},
        {"\x1bOR", VK_F3, 3},
        {"\x1b[18~", VK_F7, 5},
        {"\x1b[21~", VK_F10, 5},
        {"\x1b[1;3P", VK_ALT_F1, 6},
        {"\x1b[1;3R", VK_ALT_F3, 6},
        {"\x1b[13;3~", VK_ALT_F3, 7},
        {"\x1b[1;5F", VK_CTRL_END, 6},
        {"\x1b[8^", VK_CTRL_END, 4},
        {"\x1b[6;5~", VK_CTRL_PGDN, 6},
        {"\x1b[Z", VK_SHIFT_TAB, 3},
        {"\x1b[1;2P", 0, 6},
        {"\x1bq", -16, 2},
        {"\x1bN", -49, 2},
        {"\x1b"
         "1",
         VK_ESC, 1},
        {"\x1b\x1b[A", VK_ESC, 1},
        {"\x1b[Ax", VK_UP, 3},
        {"\x1b[<0;10;5M", 0, 10},
        {"\x7f", VK_BACKSPACE, 1},
        {"\x08", VK_BACKSPACE, 1},
        {"\r", VK_ENTER, 1},
        {"\n", VK_ENTER, 1},
        {"\x03", 3, 1},
        {"\x12", 18, 1},
        {"\t", VK_TAB, 1},
        {"a", 'a', 1},
    };
    for (const Case& c : cases) {
        kit::KeyDecode d = decode_key_bytes(c.bytes, false);
        EXPECT_EQ(d.key, c.key) << testing::PrintToString(c.bytes);
        EXPECT_EQ(d.used, c.used) << testing::PrintToString(c.bytes);
    }
}

// A used count of 0 means that the bytes so far could still grow into a key. The last input is a
// mouse report with one of its three data bytes.
TEST(KeyCodes, IncompleteSequencesWaitForMore) {
    for (std::string bytes : {"\x1b", "\x1b[", "\x1b[1;3", "\x1bO", "\x1b[[", "\x1b[M!"})
        EXPECT_EQ(decode_key_bytes(bytes, false).used, 0) << testing::PrintToString(bytes);
}

TEST(KeyCodes, MetaBitIsAltOnlyWhenAsked) {
    // 0xF1 is 'q' (0x71) with the eighth bit set.
    EXPECT_EQ(decode_key_bytes("\xf1", true).key, alt_key('q'));
    EXPECT_EQ(decode_key_bytes("\xe9", false).key, 0x82); // Latin-1 e acute in CP437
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
