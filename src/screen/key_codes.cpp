/*
 * Key codes of the program: plain keys give their character code, extended
 * keys minus their BIOS scan code. Here the keys that terminals of the
 * xterm family send beyond what their descriptions name (modified keys,
 * rxvt's and the Linux console's forms) and the curses key names are turned
 * into them.
 */
#include "screen/key_codes.h"

#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "screen/cp437.h"
#include "screen/kit.h"

namespace {

// BIOS scan codes of the letters A..Z, for Alt-letter keys.
constexpr int letter_scan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// Extended keys are negative, so the codes run downwards from VK_F1: n = 3 gives VK_F1 - 2.
// Numbers outside 1 to 10 give 0, so callers may pass a number they have not checked.
int function_key(int n) {
    return (n >= 1 && n <= 10) ? VK_F1 - (n - 1) : 0;
}

} // namespace

int alt_key(char letter) {
    // The cast keeps a char above 127 from reaching toupper as a negative value, which is
    // undefined. 'c' becomes 'C', entry 2 of the table, and so -46.
    int c = std::toupper(static_cast<unsigned char>(letter));
    if (c < 'A' || c > 'Z') return 0;
    return -letter_scan[c - 'A'];
}

// Searches the table that alt_key indexes: -46 matches entry 2 and gives 'C'. The letter is a
// capital, or 0 when the key is no Alt-letter.
char alt_letter(int key) {
    for (int i = 0; i < 26; ++i)
        if (key == -letter_scan[i]) return static_cast<char>('A' + i);
    return 0;
}

int key_to_bios(int key) {
    return key;
}

namespace kit {
namespace {

// The key of a CSI or SS3 sequence without a number, by its final byte:
// arrows, Home, End, F1..F4, Shift-Tab. `modifier` as xterm counts it (1
// none, 3 Alt, 5 Ctrl); 0 for a modified key the program does not use.
int key_of_final(char final, int modifier) {
    const bool ctrl = modifier == 5, alt = modifier == 3, plain = modifier == 1;
    switch (final) {
    case 'A':
        return VK_UP;
    case 'B':
        return VK_DOWN;
    case 'C':
        return ctrl ? VK_CTRL_RIGHT : VK_RIGHT;
    case 'D':
        return ctrl ? VK_CTRL_LEFT : VK_LEFT;
    case 'H':
        return ctrl ? VK_CTRL_HOME : VK_HOME;
    case 'F':
        return ctrl ? VK_CTRL_END : VK_END;
    case 'P':
        return alt ? VK_ALT_F1 : plain ? VK_F1 : 0;
    case 'Q':
        return plain ? VK_F2 : 0;
    case 'R':
        return alt ? VK_ALT_F3 : plain ? VK_F3 : 0;
    case 'S':
        return plain ? VK_F4 : 0;
    default:
        return 0;
    }
}

// The key of "CSI n ~" (rxvt: "^" for Ctrl, "$" for Shift).
int key_of_number(int n, int modifier) {
    const bool ctrl = modifier == 5, alt = modifier == 3;
    switch (n) {
    case 1:
    case 7:
        return ctrl ? VK_CTRL_HOME : VK_HOME;
    case 2:
        return VK_INS;
    case 3:
        return VK_DEL;
    case 4:
    case 8:
        return ctrl ? VK_CTRL_END : VK_END;
    case 5:
        return ctrl ? VK_CTRL_PGUP : VK_PGUP;
    case 6:
        return ctrl ? VK_CTRL_PGDN : VK_PGDN;
    default:
        break;
    }
    const int f = n >= 11 && n <= 15 ? n - 10 : n >= 17 && n <= 21 ? n - 11 : 0;
    if (alt) return f == 1 ? VK_ALT_F1 : f == 3 ? VK_ALT_F3 : 0;
    return modifier == 1 ? function_key(f) : 0;
}

} // namespace

std::vector<std::pair<std::string, int>> xterm_extra_keys() {
    std::vector<std::pair<std::string, int>> keys;
    const std::string csi = "\x1b[", ss3 = "\x1bO";
    for (char final : std::string("ABCDHFPQRS")) {
        keys.push_back({csi + final, key_of_final(final, 1)});
        keys.push_back({ss3 + final, key_of_final(final, 1)});
        for (int modifier = 2; modifier <= 8; ++modifier) {
            const char m = static_cast<char>('0' + modifier);
            keys.push_back({csi + "1;" + m + final, key_of_final(final, modifier)});
            keys.push_back({ss3 + m + final, key_of_final(final, modifier)});
        }
    }
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 17, 18, 19, 20, 21}) {
        const std::string number = csi + std::to_string(n);
        keys.push_back({number + "~", key_of_number(n, 1)});
        keys.push_back({number + "^", key_of_number(n, 5)}); // rxvt: Ctrl
        keys.push_back({number + "$", key_of_number(n, 2)}); // rxvt: Shift
        for (int modifier = 2; modifier <= 8; ++modifier)
            keys.push_back({number + ";" + std::to_string(modifier) + "~", key_of_number(n, modifier)});
    }
    keys.push_back({csi + "Z", VK_SHIFT_TAB});
    for (char f = 'A'; f <= 'E'; ++f) // the Linux console's F1..F5
        keys.push_back({csi + "[" + f, function_key(f - 'A' + 1)});
    keys.push_back({ss3 + "M", VK_ENTER}); // the keypad's
    keys.push_back({ss3 + "c", VK_CTRL_RIGHT}); // rxvt's Ctrl-arrows
    keys.push_back({ss3 + "d", VK_CTRL_LEFT});
    for (char c = 'p'; c <= 'y'; ++c) // keypad digits
        keys.push_back({ss3 + c, '0' + (c - 'p')});
    for (auto [c, key] : {std::pair{'j', '*'}, {'k', '+'}, {'m', '-'}, {'n', '.'}, {'o', '/'}})
        keys.push_back({ss3 + c, key});
    return keys;
}

KeyTable key_table(const std::vector<std::pair<std::string, int>>& described) {
    KeyTable table;
    for (const auto& [bytes, key] : described)
        if (!bytes.empty()) table.emplace(bytes, key); // one bound twice keeps its first key
    for (const auto& [bytes, key] : xterm_extra_keys())
        table.emplace(bytes, key);
    return table;
}

size_t escape_sequence_length(std::string_view b) {
    if (b.size() < 3 || b[0] != '\x1b' || (b[1] != '[' && b[1] != 'O')) return 0;
    if (b[1] == 'O') return 3; // SS3: one byte
    for (size_t i = 2; i < b.size() && i < 32; ++i) {
        const unsigned char c = static_cast<unsigned char>(b[i]);
        if (c >= 0x40 && c <= 0x7E) return i + 1;   // the final byte
        if (c < 0x20 || c > 0x3F) return i;          // broken off: what came so far
    }
    return b.size() >= 32 ? 32 : 0;
}

int key_from_char(char32_t ch) {
    if (ch == 0) return 0;
    if (ch == 10 || ch == 13) return VK_ENTER;
    // Terminals differ in which of the two codes Backspace sends. Other control codes, such as
    // Tab, pass below as their own value.
    if (ch == 127 || ch == 8) return VK_BACKSPACE;
    if (ch < 0x80) return static_cast<int>(ch);
    int byte = cp437_from_unicode(ch);
    return byte > 0 ? byte : 0;
}

char meta_letter(char32_t ch) {
    if (ch < 0xC0 || ch > 0xFF) return 0;
    // U+00C3 becomes 0x43, 'C', and U+00E3 becomes 'c'; alt_key makes no difference between them.
    // U+00C0 becomes '@', which is no letter, and gives 0.
    int letter = static_cast<int>(ch & 0x7F);
    return std::isalpha(letter) ? static_cast<char>(letter) : 0;
}

int key_from_curses_name(std::string_view name) {
    struct Named {
        std::string_view name;
        int key;
    };
    static const Named names[] = {
        {"KEY_UP", VK_UP},
        {"KEY_DOWN", VK_DOWN},
        {"KEY_LEFT", VK_LEFT},
        {"KEY_RIGHT", VK_RIGHT},
        {"KEY_HOME", VK_HOME},
        {"KEY_END", VK_END},
        {"KEY_PPAGE", VK_PGUP},
        {"KEY_NPAGE", VK_PGDN},
        {"KEY_IC", VK_INS},
        {"KEY_DC", VK_DEL},
        {"KEY_BTAB", VK_SHIFT_TAB},
        {"KEY_ENTER", VK_ENTER},
        {"KEY_BACKSPACE", VK_BACKSPACE},
        {"KEY_A1", VK_HOME},
        {"KEY_A3", VK_PGUP},
        {"KEY_C1", VK_END},
        {"KEY_C3", VK_PGDN},
        {"KEY_LL", VK_END},
        {"KEY_FIND", VK_HOME},
        {"KEY_SELECT", VK_END},
        {"KEY_SHOME", VK_HOME},
        {"KEY_SEND", VK_END},
        {"KEY_SLEFT", VK_LEFT},
        {"KEY_SRIGHT", VK_RIGHT},
        {"KEY_SNEXT", VK_PGDN},
        {"KEY_SPREVIOUS", VK_PGUP},
        {"KEY_SDC", VK_DEL},
        {"KEY_SIC", VK_INS},
        {"kEND5", VK_CTRL_END},
        {"kHOM5", VK_CTRL_HOME},
        {"kLFT5", VK_CTRL_LEFT},
        {"kRIT5", VK_CTRL_RIGHT},
        {"kNXT5", VK_CTRL_PGDN},
        {"kPRV5", VK_CTRL_PGUP},
        {"kUP5", VK_UP},
        {"kDN5", VK_DOWN},
    };
    for (const Named& n : names)
        if (n.name == name) return n.key;
    // A length above 7 leaves at least one character between the brackets: "KEY_F(12)" has 9, so
    // the loop reads the 2 from position 6.
    if (name.size() > 7 && name.substr(0, 6) == "KEY_F(" && name.back() == ')') {
        int n = 0;
        for (char c : name.substr(6, name.size() - 7)) {
            if (c < '0' || c > '9') return 0;
            n = n * 10 + (c - '0');
        }
        if (n == 49) return VK_ALT_F1; // xterm: F49..F60 are Alt-F1..Alt-F12
        if (n == 51) return VK_ALT_F3;
        return function_key(n);
    }
    return 0;
}

} // namespace kit
