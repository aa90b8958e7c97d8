/*
 * Key codes of the program: plain keys give their character code, extended
 * keys minus their BIOS scan code. Here terminal sequences (xterm, VT220,
 * rxvt and the Linux console) and curses key names are turned into them.
 */
#include "screen/key_codes.h"

#include <cctype>
#include <string>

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

// Final byte of a CSI or SS3 sequence without a number: arrows, Home, End,
// F1..F4.
int key_of_final(char final, int modifier) {
    // In xterm's numbering a modifier of 1 means none, 3 Alt and 5 Ctrl. Where a combination has
    // no code of its own, the arrows, Home and End fall back to the plain key, while F1 to F4 give
    // 0.
    bool ctrl = modifier == 5;
    bool alt = modifier == 3;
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
    case 'Z':
        return VK_SHIFT_TAB;
    case 'P':
        return alt ? VK_ALT_F1 : (modifier > 1 ? 0 : VK_F1);
    case 'Q':
        return modifier > 1 ? 0 : VK_F2;
    case 'R':
        return alt ? VK_ALT_F3 : (modifier > 1 ? 0 : VK_F3);
    case 'S':
        return modifier > 1 ? 0 : VK_F4;
    default:
        return 0;
    }
}

// "CSI n ~" (and rxvt's "CSI n ^" for Ctrl) keys.
int key_of_number(int n, int modifier) {
    bool ctrl = modifier == 5;
    bool alt = modifier == 3;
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
    int f = 0;
    // The numbering has a gap at 16, hence two offsets: 15 gives F5 and 17 gives F6. Other numbers
    // leave f at 0 and give no key.
    if (n >= 11 && n <= 15) f = n - 10;
    if (n >= 17 && n <= 21) f = n - 11;
    if (f == 0) return 0;
    if (alt) return f == 1 ? VK_ALT_F1 : (f == 3 ? VK_ALT_F3 : 0);
    return modifier > 1 ? 0 : function_key(f);
}

// Keeps nothing between calls: on {0, 0} the caller adds a byte and the sequence is parsed again
// from its Esc.
KeyDecode decode_csi(std::string_view b) {
    // b starts with ESC '['.
    if (b.size() < 3) return {0, 0};
    // This form and the mouse report below must be caught before the loop, where '[' and 'M' count
    // as final bytes: the sequence would end too early and its remaining bytes would be read as
    // typed keys.
    if (b[2] == '[') { // Linux console F1..F5: ESC [ [ A..E
        if (b.size() < 4) return {0, 0};
        int f = b[3] - 'A' + 1;
        return {(f >= 1 && f <= 5) ? function_key(f) : 0, 4};
    }
    if (b[2] == 'M') // X10 mouse report: three more bytes, swallowed
        return b.size() < 6 ? KeyDecode{0, 0} : KeyDecode{0, 6};
    // In ESC [ 1 ; 5 C the 1 goes to params[0], the ';' raises count to 2, the 5 goes to
    // params[1], and 'C' ends it as VK_CTRL_RIGHT with six bytes used.
    int params[2] = {0, 0};
    int count = 0;
    bool other = false;
    for (size_t i = 2; i < b.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(b[i]);
        if (c >= '0' && c <= '9') {
            if (count == 0) count = 1;
            if (count <= 2) params[count - 1] = params[count - 1] * 10 + (c - '0');
        } else if (c == ';') {
            // An empty first parameter still counts, so in ESC [ ; 5 C the 5 is the modifier.
            if (count == 0) count = 1;
            ++count;
        } else if (c >= 0x20 && c <= 0x3F) {
            other = true; // private markers such as '<' of mouse reports
        } else if (c >= 0x40 && c <= 0x7E) {
            int used = static_cast<int>(i + 1);
            if (other) return {0, used};
            int modifier = count >= 2 ? params[1] : 1;
            if (c == '~' || c == '^' || c == '$') {
                if (c == '^') modifier = 5;
                return {key_of_number(params[0], modifier), used};
            }
            return {key_of_final(static_cast<char>(c), modifier), used};
        } else {
            // The byte at i is not counted as used, so it starts the next key; an Esc here can
            // begin a sequence of its own.
            return {0, static_cast<int>(i)}; // broken sequence: drop what came so far
        }
        // Eighteen bytes without a final byte are swallowed, instead of asking the caller for more
        // without end.
        if (i > 16) return {0, static_cast<int>(i + 1)};
    }
    return {0, 0};
}

KeyDecode decode_ss3(std::string_view b) {
    // b starts with ESC 'O'; some terminals put a modifier digit before the final.
    size_t i = 2;
    int modifier = 1;
    // The last digit counts: ESC O 5 C gives modifier 5 and so VK_CTRL_RIGHT.
    while (i < b.size() && b[i] >= '0' && b[i] <= '9')
        modifier = b[i++] - '0';
    if (i >= b.size()) return {0, 0};
    char c = b[i];
    int used = static_cast<int>(i + 1);
    if (c == 'M') return {VK_ENTER, used};
    if (c == 'c') return {VK_CTRL_RIGHT, used}; // rxvt Ctrl-arrows
    if (c == 'd') return {VK_CTRL_LEFT, used};
    if (c >= 'p' && c <= 'y') return {'0' + (c - 'p'), used}; // keypad digits
    switch (c) {
    case 'j':
        return {'*', used};
    case 'k':
        return {'+', used};
    case 'm':
        return {'-', used};
    case 'n':
        return {'.', used};
    case 'o':
        return {'/', used};
    default:
        return {key_of_final(c, modifier), used};
    }
}

} // namespace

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

KeyDecode decode_key_bytes(std::string_view b, bool meta_alt) {
    if (b.empty()) return {0, 0};
    unsigned char c = static_cast<unsigned char>(b[0]);
    if (c != 0x1B) {
        if (c >= 0x80) {
            int letter = c & 0x7F;
            // 0xE1 is the eighth bit over 'a', so it gives Alt-A, -30. Over a non-letter the byte
            // is read as Latin-1 even with meta_alt.
            if (meta_alt && std::isalpha(letter)) return {alt_key(static_cast<char>(letter)), 1};
            return {key_from_char(c), 1}; // Latin-1
        }
        return {key_from_char(c), 1};
    }
    // Esc alone may be the key itself or the start of a sequence. Only time can tell, so the
    // choice is left to the caller: escape_sequence gives VK_ESC when nothing follows.
    if (b.size() == 1) return {0, 0};
    unsigned char next = static_cast<unsigned char>(b[1]);
    // Both introducers are tested before the letters, since 'O' is a letter too and ESC O would
    // otherwise end at once as Alt-O.
    if (next == '[') return decode_csi(b);
    if (next == 'O') return decode_ss3(b);
    if (std::isalpha(next)) return {alt_key(static_cast<char>(next)), 2};
    return {VK_ESC, 1}; // Esc, then the next byte on its own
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
