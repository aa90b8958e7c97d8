/*
 * Terminal input to the program's key codes: the byte sequences terminals
 * send and the names curses gives its key codes. Pure, so it is tested
 * without a terminal.
 */
#pragma once

#include <string_view>

namespace kit {

// The key a byte sequence starts with and how many bytes it took. key 0:
// nothing to give (an unknown sequence, swallowed); used 0: the sequence is
// not complete yet. With meta_alt a byte with the eighth bit set over a
// letter is Alt and that letter (terminals that send Alt as the meta bit);
// without it such a byte is a Latin-1 character.
struct KeyDecode {
    int key = 0;
    int used = 0;
};
KeyDecode decode_key_bytes(std::string_view bytes, bool meta_alt);

// The key of a curses key name (keyname(): "KEY_UP", "KEY_F(1)", "kEND5"),
// 0 for keys the program does not use.
int key_from_curses_name(std::string_view name);

// The key of a typed character (a control code, ASCII, or Unicode mapped
// to code page 437), 0 when it has none.
int key_from_char(char32_t ch);

// The letter of a key typed with Meta that arrived as an 8-bit character:
// U+00C0..U+00FF are the meta bit over '@'..DEL, as xterm sends them when it
// is not asked for Esc first. 0 for other characters and non-letters.
char meta_letter(char32_t ch);

} // namespace kit
