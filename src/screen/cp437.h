/*
 * The code page 437 glyph table: how a DOS text byte is shown. Control bytes
 * 0x01-0x1F have glyphs too (0x19 is the down arrow of the thread list), so
 * they are drawn through this table and never reach the terminal raw.
 */
#pragma once

#include <string>

namespace kit {

// The Unicode character of a CP437 byte (0x00 and 0xFF: a blank).
char32_t cp437_unicode(unsigned char byte);
// Appends the UTF-8 form of the byte's glyph.
void append_cp437_utf8(std::string& out, unsigned char byte);
// A printable ASCII stand-in, for terminals without UTF-8.
char cp437_ascii(unsigned char byte);
// The CP437 byte of a typed Unicode character, or -1 when it has none.
int cp437_from_unicode(char32_t ch);

} // namespace kit
