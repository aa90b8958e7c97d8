/*
 * Hand-written field scanners with the meaning the files' scan formats give
 * their fields, so the thread list and the message file are read exactly as
 * the program that writes them expects, without sscanf's cost per line.
 * Each takes a cursor into a zero-terminated line and advances it on success.
 * The line copy that both message-file readers use is here too.
 */
#pragma once

#include <cstdint>
#include <cstring>

namespace scan {

// Copies up to `segment` bytes of a line from w into buffer at `stored`,
// leaving out carriage returns and Ctrl-Z bytes, while the buffer (of
// `size`, its last byte kept for the terminator) has room. Returns the
// bytes of w taken.
inline size_t copy_line_bytes(const char* w, size_t segment, char* buffer, int size, int& stored) {
    size_t i = 0;
    for (; i < segment && stored < size - 1; ++i) {
        char c = w[i];
        buffer[stored] = c;
        stored += c != '\r' && c != 0x1A;
    }
    return i;
}

inline bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A blank in a scan format: any run of white space, none included.
inline void skip_space(const char*& p) {
    while (is_space(*p))
        ++p;
}

// A literal character of a scan format.
inline bool literal(const char*& p, char c) {
    if (*p != c) return false;
    ++p;
    return true;
}

// "%ld" of a 32-bit library: white space, a sign, at least one digit; a
// value out of range saturates as strtol does, and clears *in_range.
inline bool long32(const char*& p, int32_t& out, bool* in_range = nullptr) {
    const char* q = p;
    skip_space(q);
    bool negative = false;
    if (*q == '+' || *q == '-') negative = *q++ == '-';
    if (*q < '0' || *q > '9') return false;
    int64_t value = 0;
    for (; *q >= '0' && *q <= '9'; ++q)
        if (value <= INT32_MAX + int64_t(1)) value = value * 10 + (*q - '0');
    if (negative) value = -value;
    out = value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : int32_t(value);
    if (in_range && out != value) *in_range = false;
    p = q;
    return true;
}

// "%hd": the number as "%ld" reads it, held at the ends of 16 bits (the
// field is 16-bit in the files). Cutting it to its low 16 bits instead would
// make section 65537 section 1 and 99999 replies a negative count.
inline bool short16(const char*& p, int16_t& out) {
    int32_t value = 0;
    if (!long32(p, value)) return false;
    out = static_cast<int16_t>(value > INT16_MAX   ? INT16_MAX
                               : value < INT16_MIN ? INT16_MIN
                                                   : value);
    return true;
}

// "%N[^\n]": one to `width` characters that are not a line feed, whatever
// they are; the text is copied to out (width + 1 bytes) with a final zero.
inline bool up_to_newline(const char*& p, int width, char* out) {
    int n = 0;
    while (n < width && p[n] != '\0' && p[n] != '\n') {
        out[n] = p[n];
        ++n;
    }
    if (n == 0) return false;
    out[n] = '\0';
    p += n;
    return true;
}

// Removes trailing characters of `chars` from a zero-terminated text.
inline void trim_right(char* text, const char* chars) {
    size_t n = std::strlen(text);
    while (n > 0 && std::strchr(chars, text[n - 1]))
        text[--n] = '\0';
}

} // namespace scan
