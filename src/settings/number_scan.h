/*
 * Number reading for the settings lines, as the C library's scanf would read
 * them ("%hd,%hd", " %X, %X, ...", atoi), but without its undefined
 * behaviour on values too large for their field.
 */
#pragma once

// Reads up to `max` numbers in `base` (10 or 16) that follow each other with
// a "," right after each number and optional white space before each one.
// Stops at the first place that does not fit; returns how many were read.
int scan_numbers(const char* text, int base, int max, long* out);

// A 16-bit field's value: out-of-range values are held at the nearest end.
int clamp_short(long value);

// The leading decimal number of text as a 16-bit value; 0 when there is none.
int scan_decimal(const char* text);
