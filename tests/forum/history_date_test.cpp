// The date text of history and message files, both ways.
#include <gtest/gtest.h>

#include "forum/forum.h"
#include "forum_files_fixture.h"

// Checks the text form of a date against the packed DosDateTime in both directions, then the
// difference of two packed dates. Rows of a table are formatted by format_date_text, parsed by
// parse_date_text, or both, and the date and time halves are compared separately. Packed times
// step by two seconds, which decides most edge cases here. The later tests build their packed
// dates with the same parser, so its rounding shows up in the results of seconds_between.
TEST(DateText, FormatsYearLess1900AndEvenSeconds) {
    struct Case {
        DosDateTime d;
        const char* text;
    } cases[] = {
        {dos_time(1991, 2, 21, 14, 30, 2), "21-Feb-91 14:30:02"},
        {dos_time(2000, 1, 1, 0, 0, 0), "01-Jan-100 00:00:00"},
        {dos_time(2026, 12, 22, 9, 5, 58), "22-Dec-126 09:05:58"},
        {dos_time(1980, 7, 4, 23, 59, 59), "04-Jul-80 23:59:58"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(format_date_text(c.d), c.text);
        DosDateTime back;
        ASSERT_TRUE(parse_date_text(c.text, back)) << c.text;
        EXPECT_EQ(back.date, c.d.date) << c.text;
        // The row with 23:59:59 is already packed as 23:59:58, so its text parses back to the same
        // value.
        EXPECT_EQ(back.time, c.d.time) << c.text;
    }
}

TEST(DateText, ReadsTheScanFormAndRefusesWhatIsNoDate) {
    struct Case {
        const char* text;
        bool is_date;
        DosDateTime d;
    } cases[] = {
        {"  5-Mar-126   7:15:31 trailing", true, dos_time(2026, 3, 5, 7, 15, 32)},
        {"21-Feb-91 14:30", true, dos_time(1991, 2, 21, 14, 30, 0)},
        {"21-Feb-91 14", true, dos_time(1991, 2, 21, 14, 0, 0)},
        {"01-Jan-100 00:00:00", true, dos_time(2000, 1, 1, 0, 0, 0)},
        {"21-feb-91 14:30:02", false, {}}, // month names are case-sensitive
        {"21-Fex-91 14:30:02", false, {}},
        {"21-Feb-91", false, {}}, // the hour is required
        {"21 Feb-91 14:30:02", false, {}},
        {"21-Fe", false, {}},
        {"", false, {}},
        {"99999-Feb-91 14:30:02", false, {}}, // beyond 16 bits
    };
    for (const Case& c : cases) {
        // The starting value is no row's answer, so a parser that returns true without filling d
        // fails.
        DosDateTime d{1, 1};
        EXPECT_EQ(parse_date_text(c.text, d), c.is_date) << c.text;
        if (c.is_date) {
            EXPECT_EQ(d.date, c.d.date) << c.text;
            EXPECT_EQ(d.time, c.d.time) << c.text;
        }
    }
    DosDateTime d;
    EXPECT_FALSE(parse_date_text(nullptr, d));
}

TEST(DateText, SecondsBetweenIsSignedAndSaturates) {
    DosDateTime a = dos_time(1991, 2, 21, 14, 30, 2);
    EXPECT_EQ(seconds_between(a, a), 0);
    EXPECT_EQ(seconds_between(seconds_later(a, 86400 * 7), a), 86400 * 7);
    EXPECT_EQ(seconds_between(a, seconds_later(a, 2)), -2);
    // The span of almost 128 years is about 4.04 billion seconds, past the 2,147,483,647 an
    // int32_t holds, so the result stops there.
    EXPECT_EQ(seconds_between(dos_time(2107, 12, 31, 0, 0, 0), dos_time(1980, 1, 1, 0, 0, 0)),
              INT32_MAX);
}

// An odd second rounds up when packed: ":59" becomes 60 seconds, which
// rolls over into the next minute (and day) instead of being no time.
TEST(DateText, SecondsBetweenRollsSixtySecondsOver) {
    struct Case {
        const char *later, *earlier;
        int32_t seconds;
    } cases[] = {
        {"21-Feb-91 14:31:00", "21-Feb-91 14:30:59", 0},
        {"21-Feb-91 14:31:02", "21-Feb-91 14:30:59", 2},
        {"01-Jan-92 00:00:00", "31-Dec-91 23:59:59", 0},
        {"21-Feb-91 14:30:59", "21-Feb-91 14:30:57", 2},
    };
    for (const Case& c : cases) {
        DosDateTime later, earlier;
        ASSERT_TRUE(parse_date_text(c.later, later));
        ASSERT_TRUE(parse_date_text(c.earlier, earlier));
        EXPECT_EQ(seconds_between(later, earlier), c.seconds) << c.later << " - " << c.earlier;
        // Swapping the dates must only change the sign: 14:30:57 packs as 58 and 14:30:59 as 60,
        // giving 2 one way and -2 the other.
        EXPECT_EQ(seconds_between(earlier, later), -c.seconds) << c.later << " - " << c.earlier;
    }
}
