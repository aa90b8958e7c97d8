/*
 * Number reading for the settings lines of the global file.
 */
#include "settings/number_scan.h"

#include <cctype>

namespace {

constexpr long NUMBER_CEILING = 1L << 40; // far above any 16-bit value

int digit_value(unsigned char c, int base) {
    int d = std::isdigit(c) ? c - '0' : std::isxdigit(c) ? std::tolower(c) - 'a' + 10 : 99;
    return d < base ? d : -1;
}

// One number at *p; false (and *p unchanged) when there are no digits.
bool scan_one(const char*& p, int base, long& out) {
    const char* s = p;
    while (std::isspace(static_cast<unsigned char>(*s)))
        ++s;
    bool negative = *s == '-';
    if (*s == '-' || *s == '+') ++s;
    if (base == 16 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X') &&
        digit_value(static_cast<unsigned char>(s[2]), 16) >= 0)
        s += 2;
    long value = 0;
    const char* first = s;
    for (int d; (d = digit_value(static_cast<unsigned char>(*s), base)) >= 0; ++s)
        if (value < NUMBER_CEILING) value = value * base + d;
    if (s == first) return false;
    out = negative ? -value : value;
    p = s;
    return true;
}

} // namespace

int scan_numbers(const char* text, int base, int max, long* out) {
    const char* p = text;
    int n = 0;
    while (n < max && scan_one(p, base, out[n])) {
        ++n;
        if (*p != ',') break;
        ++p;
    }
    return n;
}

int clamp_short(long value) {
    if (value < -32768) return -32768;
    if (value > 32767) return 32767;
    return static_cast<int>(value);
}

int scan_decimal(const char* text) {
    long value = 0;
    scan_numbers(text, 10, 1, &value);
    return clamp_short(value);
}
