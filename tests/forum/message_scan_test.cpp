// The message-file scan: statistics, runs, session markers, the warning.
#include <gtest/gtest.h>

#include "forum/message_scan.h"
#include "reader_fixture.h"

namespace {
std::string message(int section, const std::string& subject, int day = 21,
                    const std::string& body = "Some text.") {
    char date[40];
    std::snprintf(date, sizeof date, "   %02d-Feb-91 14:30:02", day);
    return "#: 4711 S" + std::to_string(section) + "/Hardware\r\n" + date + "\r\nSb: " + subject +
           "\r\nFm: Someone 7\r\nTo: All\r\n\r\n" + body + "\r\n\r\n";
}

struct Scan {
    ScratchDir dir;
    ServiceRecorder services;
    Settings settings;
    Forum forum;
    int64_t length = 0;

    Scan() {
        forum.name = "F";
        settings.forum_dir = dir.dir();
        define_section(forum, 4, "Hardware");
        define_section(forum, 5, "Software");
        // Sorted by section, then title: indexes 0 to 3.
        add_thread(forum, "ABCDEFGHIJKLMNOPQRSTUVWX", 4, 1, 1);
        add_thread(forum, "Printer problems", 4, 2, 5);
        add_thread(forum, "Setup help", 4, 3, 1);
        add_thread(forum, "#12 no dash", 5, 4, 1);
    }
    void run(const std::string& bytes) {
        dir.write("F.MSG", bytes);
        length = int64_t(bytes.size());
        auto stage = message_stage_begin(forum, settings);
        int steps = 0;
        while (message_stage_step(*stage, forum, settings) == STAGE_MORE)
            ASSERT_LT(++steps, 1000000);
        message_stage_end(stage);
    }
    int32_t personal(int i) const { return personal_count(forum.threads[size_t(i)]); }
    const MessageStats* stats(int i) const { return message_stats(forum.threads[size_t(i)]); }
    bool warned() const {
        return services.altered_warnings == 1;
    }
};
} // namespace

TEST(MessageScan, MissingFileIsPassedOver) {
    Scan s;
    auto stage = message_stage_begin(s.forum, s.settings);
    EXPECT_EQ(message_stage_step(*stage, s.forum, s.settings), STAGE_DONE);
    EXPECT_TRUE(s.services.lines.empty());
}

TEST(MessageScan, AlteredFileWarning) {
    // The markers alone decide; no message needs to be counted.
    struct Case {
        std::string bytes;
        int no_warnings, rerun;
        bool warned;
    };
    std::string big(10001, 'x'), small(10000, 'x');
    std::string apart(150000, 'x'), exact(149999, 'x'); // the second marker at 150001, 150000
    const Case cases[] = {
        {big, 0, 0, true},                                  // no marker in a long file
        {small, 0, 0, false},                               // short file without marker
        {"\xFF" + big, 0, 0, true},                         // one marker at the start only
        {"\xFF" + apart + "\xFF", 0, 0, true},              // sessions too far apart
        {"\xFF" + exact + "\xFF", 0, 0, false},             // exactly 150000 apart
        {big + "\xFF" + std::string(21, 'y'), 0, 0, false}, // text after the marker
        {big, 1, 0, false},
        {big, 0, 1, false},
    };
    for (const Case& c : cases) {
        Scan s;
        s.settings.no_warnings = c.no_warnings;
        s.forum.rerun = c.rerun;
        s.run(c.bytes);
        EXPECT_EQ(s.warned(), c.warned) << c.bytes.size();
        if (!c.warned) {
            EXPECT_EQ(s.services.altered_warnings, 0);
        }
        EXPECT_EQ(s.services.lines, std::vector<std::string>{"   Processing MSG"});
    }
}

TEST(MessageScan, RunsSubjectsAndSectionStatistics) {
    Scan s;
    std::string m1 = message(4, "#100-Printer problems", 20);
    std::string m2 = message(4, "Printer problems", 23);
    std::string m3 = message(4, "Setup help");
    std::string m4 = message(4, "#7-Printer problems", 19);
    std::string m5 = message(5, "#12 no dash");
    std::string m6 = message(4, "ABCDEFGHIJKLMNOPQRSTUVWXYZ and more");
    std::string m7 = message(6, "Printer problems"); // no such section
    std::string bad = "#: 1 S4\r\nnot a date\r\nSb: Setup help\r\n";
    std::string file = m1 + m2 + m3 + bad + m4 + m5 + m6 + m7;
    s.run(file);
    int64_t p2 = int64_t(m1.size()), p3 = p2 + int64_t(m2.size());
    int64_t p4 = p3 + int64_t(m3.size() + bad.size()), p5 = p4 + int64_t(m4.size());
    int64_t p6 = p5 + int64_t(m5.size()), p7 = p6 + int64_t(m6.size());

    const MessageStats* printer = s.stats(1);
    ASSERT_TRUE(printer);
    EXPECT_EQ(printer->message_count, 3);
    EXPECT_EQ(printer->text_start, p4); // the last run
    EXPECT_EQ(printer->text_end, p5);
    EXPECT_EQ(printer->byte_count, p3 + (p5 - p4));
    EXPECT_EQ(printer->first_date.date & 0x1F, 19);
    EXPECT_EQ(printer->last_date.date & 0x1F, 23);
    ASSERT_TRUE(s.stats(2));
    EXPECT_EQ(s.stats(2)->byte_count, p4 - p3); // the malformed header's bytes included
    ASSERT_TRUE(s.stats(3));                    // "#12 no dash" keeps its hash sign
    ASSERT_TRUE(s.stats(0));                    // cut to 24 characters
    EXPECT_EQ(s.stats(0)->text_end, p7);        // the next message ends the run
    EXPECT_EQ(s.forum.sections[4]->message_count, 5);
    EXPECT_EQ(s.forum.sections[4]->byte_count, p5 + (p7 - p6));
    EXPECT_EQ(s.forum.sections[5]->message_count, 1);
    EXPECT_EQ(s.forum.sections[5]->byte_count, p6 - p5);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(s.personal(i), 0);
    EXPECT_EQ(s.services.altered_warnings, 0);
}

TEST(MessageScan, PersonalThreadsComeFromTheLastSession) {
    std::string old_session = message(4, "Printer problems") + message(4, "Setup help");
    std::string last_session =
        message(4, "Printer problems") + message(5, "#12 no dash") + message(4, "Printer problems");
    struct Case {
        std::string bytes;
        std::vector<int32_t> personal;
        bool warned;
    };
    // Filler that puts the last two markers `apart` bytes apart.
    auto gap = [&](size_t apart) { return std::string(apart - 1 - last_session.size(), 'x'); };
    const Case cases[] = {
        // One marker at the very end: the whole file is the last session.
        {old_session + last_session + "\xFF", {0, 3, 1, 1}, false},
        // Two markers, the last within 20 bytes of the end (itself included).
        {old_session + "\xFF" + last_session + "\xFF" + std::string(19, '\n'), {0, 2, 0, 1}, false},
        // One byte more after the last marker: nothing personal.
        {old_session + "\xFF" + last_session + "\xFF" + std::string(20, '\n'), {0, 0, 0, 0}, false},
        // No marker at all, short file.
        {old_session + last_session, {0, 0, 0, 0}, false},
        // The last two markers exactly 150000 bytes apart still mark a session;
        // one byte further they do not, and the user is warned.
        {old_session + "\xFF" + gap(150000) + last_session + "\xFF", {0, 2, 0, 1}, false},
        {old_session + "\xFF" + gap(150001) + last_session + "\xFF", {0, 0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        Scan s;
        s.run(c.bytes);
        std::vector<int32_t> got;
        for (int i = 0; i < 4; ++i)
            got.push_back(s.personal(i));
        EXPECT_EQ(got, c.personal) << c.bytes.size();
        ASSERT_TRUE(s.stats(1));
        EXPECT_EQ(s.stats(1)->message_count, 3); // statistics cover the whole file
        EXPECT_EQ(s.warned(), c.warned) << c.bytes.size();
        if (!c.warned) {
            EXPECT_EQ(s.services.altered_warnings, 0);
        }
    }
}

TEST(MessageScan, BinaryFileNeverCrashes) {
    std::string bytes;
    uint32_t x = 12345;
    for (int i = 0; i < 200000; ++i) {
        x = x * 1103515245u + 12345u;
        const char pieces[] = {'#', ':', ' ', 'S', '4', '\n', '\r', '\xFF', '\x1A', 'b', '\0'};
        bytes += (x >> 16) % 3 == 0 ? pieces[(x >> 8) % sizeof pieces] : char(x >> 24);
    }
    for (size_t at = 0; at + 200 < bytes.size(); at += 9973)
        bytes.replace(at, 0, message(4, "Printer problems"));
    Scan s;
    s.run(bytes);
    ASSERT_TRUE(s.stats(1));
    EXPECT_GE(s.stats(1)->message_count, 1);
}

// The remembered hour starts give the platform's conversion, also around
// clock changes and for invalid fields.
TEST(MessageScan, DateClockAgreesWithTheCalendar) {
    const char* old = std::getenv("TZ");
    std::string saved = old ? old : "";
    setenv("TZ", "America/New_York", 1);
    tzset();
    DateClock clock;
    for (uint32_t step = 0; step < 200000; ++step) {
        uint32_t x = step * 2654435761u;
        DosDateTime d;
        d.date = uint16_t((11 << 9) | ((1 + x % 12) << 5) | (1 + (x >> 4) % 31));
        d.time = uint16_t(((x >> 9) % 24) << 11 | ((x >> 14) % 62) << 5 | (x >> 20) % 31);
        int64_t got = clock.seconds(d), want = time_from_dos_datetime(d);
        if (got == want) continue;
        // A wall time that occurs twice (the clock set back) has two readings;
        // the clock must give one of them.
        ASSERT_NE(want, -1) << d.date << " " << d.time;
        DosDateTime back = dos_datetime_from_time(std::time_t(got));
        ASSERT_TRUE(back.date == d.date && back.time == d.time) << d.date << " " << d.time;
    }
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// A file cut short or grown while it is scanned (another program writing
// it) ends the scan cleanly with statistics that stay inside what was read,
// in large blocks and in small ones.
TEST(MessageScan, FileThatChangesSizeWhileReadEndsCleanly) {
    std::string bytes;
    for (int i = 0; i < 3000; ++i)
        bytes += message(4 + i % 2, i % 3 ? "Printer problems" : "#12 no dash", 1 + i % 28);
    const size_t saved = message_block_size();
    for (size_t block : {saved, size_t(8191)})
        for (size_t cut : {size_t(0), bytes.size() / 3, bytes.size() * 2}) {
            message_block_size() = block;
            Scan s;
            s.dir.write("F.MSG", bytes);
            auto stage = message_stage_begin(s.forum, s.settings);
            int r = STAGE_MORE, steps = 0;
            for (; r == STAGE_MORE && steps < 1000000; ++steps) {
                if (steps == 200) {
                    if (cut > bytes.size())
                        std::ofstream(s.dir.file("F.MSG"), std::ios::binary | std::ios::app) << bytes;
                    else
                        std::filesystem::resize_file(s.dir.file("F.MSG"), cut);
                }
                r = message_stage_step(*stage, s.forum, s.settings);
            }
            message_stage_end(stage);
            EXPECT_EQ(r, STAGE_DONE) << cut;
            int64_t limit = int64_t(cut > bytes.size() ? 2 * bytes.size() : bytes.size());
            for (const Thread& t : s.forum.threads)
                if (const MessageStats* st = message_stats(t)) {
                    EXPECT_GE(st->message_count, 1);
                    EXPECT_LE(st->text_start, st->text_end);
                    EXPECT_LE(st->text_end, limit);
                }
        }
    message_block_size() = saved;
}
