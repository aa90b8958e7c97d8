/*
 * The date text of the history and message files ("21-Feb-91 14:30:02",
 * the year less 1900, so 2000 is "100") and the difference of two DOS times
 * in seconds.
 */
#include <cctype>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "forum/forum.h"

namespace {
const char month_names[] = "JanFebMarAprMayJunJulAugSepOctNovDec";

// A number as the scan form's "%hd" takes it: white space, a sign, digits.
// False (and p unmoved) when there is none or it does not fit 16 bits.
bool scan_short(const char*& p, int& value) {
    const char* q = p;
    while (std::isspace(static_cast<unsigned char>(*q)))
        ++q;
    bool negative = *q == '-';
    if (*q == '-' || *q == '+') ++q;
    if (!std::isdigit(static_cast<unsigned char>(*q))) return false;
    long v = 0;
    for (; std::isdigit(static_cast<unsigned char>(*q)); ++q) {
        v = v * 10 + (*q - '0');
        if (v > 32768) return false;
    }
    if (negative) v = -v;
    if (v > 32767) return false;
    value = static_cast<int>(v);
    p = q;
    return true;
}

bool scan_char(const char*& p, char c) {
    if (*p != c) return false;
    ++p;
    return true;
}

// 1 to 12 for a month name spelt exactly as in the table, else 0.
int scan_month(const char*& p) {
    if (!p[0] || !p[1] || !p[2]) return 0;
    for (int m = 0; m < 12; ++m)
        if (std::strncmp(p, month_names + 3 * m, 3) == 0) {
            p += 3;
            return m + 1;
        }
    return 0;
}
} // namespace

std::string format_date_text(DosDateTime d) {
    int month = (d.date >> 5) & 0x0F;
    const char* name = month >= 1 && month <= 12 ? month_names + 3 * (month - 1) : "???";
    char text[40];
    std::snprintf(text, sizeof text, "%02d-%3.3s-%02d %02d:%02d:%02d", d.date & 0x1F, name,
                  (d.date >> 9) + 80, d.time >> 11, (d.time >> 5) & 0x3F, (d.time & 0x1F) * 2);
    return text;
}

// Day, month, year and hour are required; missing minutes and seconds count
// as 0. Values are packed as they stand, without range checks, as the files
// were always read.
bool parse_date_text(const char* text, DosDateTime& out) {
    if (!text) return false;
    const char* p = text;
    int day = 0, year = 0, hour = 0, minute = 0, second = 0;
    if (!scan_short(p, day) || !scan_char(p, '-')) return false;
    int month = scan_month(p);
    if (month == 0 || !scan_char(p, '-') || !scan_short(p, year) || !scan_short(p, hour))
        return false;
    if (scan_char(p, ':') && scan_short(p, minute) && scan_char(p, ':')) scan_short(p, second);
    out.date = static_cast<uint16_t>((year - 80) * 512 + month * 32 + day);
    out.time = static_cast<uint16_t>(hour * 2048 + minute * 32 + (second + 1) / 2);
    return true;
}

namespace {
// Local seconds of a DOS time, -1 when it is no calendar time. The seconds
// field is added to the minute, so that it may roll over: "14:30:59" packs
// as 60 seconds and is 14:31:00, not an invalid time.
long long local_seconds(DosDateTime d) {
    std::time_t minute = time_from_dos_datetime({d.date, static_cast<uint16_t>(d.time & ~0x1Fu)});
    if (minute == static_cast<std::time_t>(-1)) return -1;
    return static_cast<long long>(minute) + 2 * (d.time & 0x1F);
}
} // namespace

// Saturates instead of wrapping: garbage dates 127 years apart must still
// compare as far apart.
int32_t seconds_between(DosDateTime later, DosDateTime earlier) {
    long long diff = local_seconds(later) - local_seconds(earlier);
    if (diff > INT32_MAX) return INT32_MAX;
    if (diff < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(diff);
}
