/*
 * Terminal input to the program's key codes: the key strings of the xterm
 * family and the names curses gives its key codes. Pure, so it is tested
 * without a terminal.
 */
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kit {

// The key strings of the xterm family that a terminal's description may
// not name: modified arrows and function keys ("ESC [ 1 ; 5 C"), Alt-F1 and
// Alt-F3, rxvt's and the Linux console's forms, the keypad. Key 0: a string
// known to give no key of the program's (swallowed whole). The key reader
// adds each only where the description has no key of that string.
std::vector<std::pair<std::string, int>> xterm_extra_keys();

using KeyTable = std::map<std::string, int, std::less<>>;
// The key table of a terminal: the key strings its description names (with
// their keys) first, then those of xterm_extra_keys that it does not name.
KeyTable key_table(const std::vector<std::pair<std::string, int>>& described);

// The length of the CSI or SS3 sequence `bytes` begins with, taken whole so
// that an unknown key gives nothing instead of Esc and a burst of letters;
// 0 when it is not one, or not complete yet.
size_t escape_sequence_length(std::string_view bytes);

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
