// DOS date and time words and the directory search that hands them out.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "platform/platform.h"
#include "platform/temp_dir.h"

namespace {
// Turns calendar fields into a time_t in the local zone. The year and month are shifted because
// std::tm counts years from 1900 and months from 0.
std::time_t local(int y, int mo, int d, int h, int mi, int s) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // -1 lets mktime find out whether daylight time applies. A fixed 0 would put summer dates an
    // hour off in zones that have it.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}
} // namespace

// The date word holds the year since 1980 above bit 9, the month from bit 5 and the day below, so
// 1991 is stored as 11. The time word holds hours from bit 11, minutes from bit 5 and seconds in
// steps of two: 3 s becomes 1, and the odd second is lost.
TEST(DosTime, PacksLocalTime) {
    DosDateTime d = dos_datetime_from_time(local(1991, 2, 21, 14, 30, 3));
    EXPECT_EQ(d.date, (11 << 9) | (2 << 5) | 21);
    EXPECT_EQ(d.time, (14 << 11) | (30 << 5) | 1); // seconds halved
}

TEST(DosTime, RoundTrips) {
    // The seconds are all even, as an odd one could not come back. The first and last entries are
    // the ends of the range: 2107 is 1980 + 127, the most seven bits hold.
    const std::time_t times[] = {local(1980, 1, 1, 0, 0, 0),      local(1991, 2, 21, 14, 30, 2),
                                 local(1999, 12, 31, 23, 59, 58), local(2000, 2, 29, 12, 0, 0),
                                 local(2026, 7, 4, 9, 15, 44),    local(2107, 12, 31, 23, 59, 58)};
    for (std::time_t t : times)
        EXPECT_EQ(time_from_dos_datetime(dos_datetime_from_time(t)), t);
}

// Times before 1980 become the first moment of the range, in both words. Later than 2107 gives its
// last day, 31 December.
TEST(DosTime, ClampsToTheDateWordsRange) {
    DosDateTime first = dos_datetime_from_time(local(1980, 1, 1, 0, 0, 0));
    DosDateTime early = dos_datetime_from_time(local(1975, 6, 1, 12, 0, 0));
    EXPECT_EQ(early.date, first.date);
    EXPECT_EQ(early.time, first.time);
    EXPECT_EQ(dos_datetime_from_time(0).date, first.date);
    DosDateTime late = dos_datetime_from_time(local(2150, 1, 1, 0, 0, 0));
    EXPECT_EQ(late.date, (127 << 9) | (12 << 5) | 31);
}

TEST(DosTime, InvalidWordsGiveMinusOne) {
    // Each pair breaks one rule of the calendar or clock, such as hour 24 in the fifth.
    const DosDateTime bad[] = {
        {0, 0},                                                // month 0
        {static_cast<uint16_t>((11 << 9) | (13 << 5) | 1), 0}, // month 13
        {static_cast<uint16_t>((11 << 9) | (4 << 5) | 31), 0}, // 31 April
        {static_cast<uint16_t>((11 << 9) | (2 << 5) | 29), 0}, // 29 Feb 1991
        {static_cast<uint16_t>((11 << 9) | (2 << 5) | 1), static_cast<uint16_t>(24 << 11)},
        {static_cast<uint16_t>((11 << 9) | (2 << 5) | 1), static_cast<uint16_t>(31)}, // 62 s
    };
    for (DosDateTime d : bad)
        EXPECT_EQ(time_from_dos_datetime(d), -1) << d.date << " " << d.time;
    // The same day in 1992, year field 12, is valid, so the leap year decides.
    EXPECT_NE(time_from_dos_datetime({static_cast<uint16_t>((12 << 9) | (2 << 5) | 29), 0}), -1);
}

// ":59" packs to a seconds field of 30: it is the next minute, also across
// the end of a day.
TEST(DosTime, SixtySecondsCarryIntoTheNextMinute) {
    // 23:59 with a seconds field of 30 means 23:59:60, midnight of 2 February. That moment
    // therefore has two encodings, this one and feb2 with a zero time word.
    const uint16_t feb1 = (11 << 9) | (2 << 5) | 1, feb2 = (11 << 9) | (2 << 5) | 2;
    EXPECT_EQ(time_from_dos_datetime({feb1, (14 << 11) | (30 << 5) | 30}),
              local(1991, 2, 1, 14, 31, 0));
    EXPECT_EQ(time_from_dos_datetime({feb1, (23 << 11) | (59 << 5) | 30}),
              local(1991, 2, 2, 0, 0, 0));
    EXPECT_EQ(time_from_dos_datetime({feb2, 0}), local(1991, 2, 2, 0, 0, 0));
}

// A match needs the whole last extension: "CIS.QSN.BAK" and "old.qsnx" fail, as does "qsn", which
// has no dot. The hidden file is left out too.
TEST(FindFiles, NormalFilesOfTheExtensionInAnyCase) {
    TempDir t;
    for (const char* name : {"CIS.QSN", "ibmpro.qsn", "Mac.Qsn", ".hidden.qsn", "notes.txt", "qsn",
                             "CIS.QSN.BAK", "old.qsnx"})
        t.write(name, "x");
    // A directory with a matching name must not be listed.
    std::filesystem::create_directory(t.path / "SUB.QSN");
    std::time_t when = local(1991, 2, 21, 14, 30, 2);
    // utimensat takes the access time first and then the modification time; both get the same
    // fixed value.
    struct timespec times[2] = {{when, 0}, {when, 0}};
    ::utimensat(AT_FDCWD, (t / "CIS.QSN").c_str(), times, 0);

    // The extension may come with or without its dot, in either case.
    for (const char* ext : {"qsn", ".QSN"}) {
        std::vector<FoundFile> found = find_files(t.path.string() + "\\", ext);
        std::vector<std::string> names;
        for (const FoundFile& f : found)
            names.push_back(f.name);
        // Sorting makes the check independent of the search order. Capitals sort before small
        // letters, so "ibmpro.qsn" comes last.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"CIS.QSN", "Mac.Qsn", "ibmpro.qsn"})) << ext;
        for (const FoundFile& f : found) {
            // Only this file was given a known time.
            if (f.name != "CIS.QSN") continue;
            EXPECT_EQ(f.written.date, dos_datetime_from_time(when).date);
            EXPECT_EQ(f.written.time, dos_datetime_from_time(when).time);
        }
    }
    // A missing directory gives an empty list, not an error the caller must handle.
    EXPECT_TRUE(find_files(t / "missing/", "qsn").empty());
}

TEST(FileInfo, TimeAndLengthOfAnOpenFile) {
    TempDir t;
    t.write("A.MSG", "12345");
    std::FILE* f = dos_fopen(t / "a.msg", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(file_length(f), 5);
    struct stat st;
    ::stat((t / "A.MSG").c_str(), &st);
    // The expected date comes from stat on the same file, through the same conversion, so the test
    // does not depend on today's date.
    EXPECT_EQ(file_dos_datetime(f).date, dos_datetime_from_time(st.st_mtime).date);
    std::fclose(f);
}
