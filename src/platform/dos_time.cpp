/*
 * DOS date and time words: the packed calendar time of the DOS file system,
 * taken from and turned back into local time, and the time stamp and length
 * of an open file.
 */
#include <sys/stat.h>

#include "platform/platform.h"

namespace {
constexpr int FIRST_YEAR = 1980;
constexpr int LAST_YEAR = FIRST_YEAR + 127; // the date word has 7 year bits

DosDateTime pack(int year, int month, int day, int hour, int minute, int second) {
    DosDateTime d;
    d.date = static_cast<uint16_t>(((year - FIRST_YEAR) << 9) | (month << 5) | day);
    d.time = static_cast<uint16_t>((hour << 11) | (minute << 5) | (second / 2));
    return d;
}

int days_in_month(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}
} // namespace

DosDateTime dos_datetime_from_time(std::time_t t) {
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return pack(FIRST_YEAR, 1, 1, 0, 0, 0);
    int year = tm.tm_year + 1900;
    if (year < FIRST_YEAR) return pack(FIRST_YEAR, 1, 1, 0, 0, 0);
    if (year > LAST_YEAR) return pack(LAST_YEAR, 12, 31, 23, 59, 58);
    // A leap second (tm_sec 60) would overflow the 5-bit field.
    int second = tm.tm_sec > 59 ? 59 : tm.tm_sec;
    return pack(year, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, second);
}

std::time_t time_from_dos_datetime(DosDateTime d) {
    int month = (d.date >> 5) & 0x0F, day = d.date & 0x1F;
    int hour = d.time >> 11, minute = (d.time >> 5) & 0x3F, second = (d.time & 0x1F) * 2;
    int year = (d.date >> 9) + FIRST_YEAR;
    if (month < 1 || month > 12 || day < 1 || day > days_in_month(year, month) || hour > 23 ||
        minute > 59 || second > 60)
        return -1;
    // A field of 30 (60 seconds) is what a time of ":59" packs to, since
    // seconds are stored halved and rounded up; mktime carries it into the
    // next minute.
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

DosDateTime file_dos_datetime(std::FILE* f) {
    struct stat st;
    if (!f || ::fstat(stream_fd(f), &st) != 0) return {};
    return dos_datetime_from_time(st.st_mtime);
}

long long file_length(std::FILE* f) {
    struct stat st;
    return f && ::fstat(stream_fd(f), &st) == 0 ? static_cast<long long>(st.st_size) : 0;
}
