// read_forum as a whole: resumable steps, progress, per-forum state.
#include <gtest/gtest.h>

#include <filesystem>

#include "forum/forum.h"
#include "reader_fixture.h"
#include "settings/settings.h"

namespace {
// Forty threads of two lines each, with a noise line after every seventh, starting with the first.
// The eight titles and three sections pair up anew for 24 entries, so entries 24 to 39 repeat
// earlier pairs. Some titles differ only in letter case, which gives the reader same-named threads
// to deal with.
std::string sample_list() {
    std::string qsn;
    const char* titles[] = {"Printer problems",
                            "Setup help",
                            "PRINTER PROBLEMS",
                            "Modems",
                            "setup help",
                            "Zip",
                            "Alpha",
                            "modems"};
    char line[200];
    for (int i = 0; i < 40; ++i) {
        std::snprintf(line, sizeof line, "%d: %-24s S %d / Sect %d\r\n %d\r\n", 100 + i,
                      titles[i % 8], i % 3, i % 3, i % 4);
        qsn += line;
        if (i % 7 == 0) qsn += "noise line that is not a thread\r\n";
    }
    return qsn;
}

// A message file whose threads match sample_list's, if the date text exists.
std::string sample_messages() {
    std::string msg;
    const char* subjects[] = {"Sb: #100-Printer problems", "Sb: Setup help", "Sb: Modems",
                              "Sb: #9-Zip"};
    // Messages 0 to 20 stand before the first 0xFF marker and 21 to 29 between it and the closing
    // one, so the file holds two sessions. The text grows by 13 bytes a message, which makes the
    // byte counts differ.
    for (int i = 0; i < 30; ++i) {
        msg += "#: " + std::to_string(5000 + i) + " S" + std::to_string(i % 3) + "/Sect\r\n";
        msg += "    2" + std::to_string(i % 8) + "-Feb-91 14:30:02\r\n";
        msg += std::string(subjects[i % 4]) + "\r\nFm: Someone\r\nTo: All\r\n\r\nText " +
               std::string(size_t(i * 13), 'x') + "\r\n\r\n";
        if (i == 20) msg += "\xFF";
    }
    return msg + "\xFF";
}

// The defaulted comparison goes row by row, so the order of threads and sections counts as well as
// their contents.
struct Snapshot {
    std::vector<std::string> rows;
    bool operator==(const Snapshot&) const = default;
};

// Flattens what a reading produced into text: a row for each thread with its numbers and, where
// present, its message statistics, then a row for each section that exists. Two readings can then
// be compared whole, and a failure shows the differing rows.
Snapshot snapshot(const Forum& f) {
    Snapshot s;
    for (const Thread& t : f.threads) {
        std::string row = std::string(t.title) + "|" + std::to_string(t.section) + "|" +
                          std::to_string(t.message_count) + "|" + std::to_string(personal_count(t));
        for (const ThreadNumber& n : t.numbers)
            row += "|" + std::to_string(n.number) + ":" + std::to_string(n.message_count);
        // Commas enter a row only here; the budget test counts the rows with statistics by looking
        // for one.
        if (const MessageStats* s = message_stats(t))
            row += "|" + std::to_string(s->message_count) + "," + std::to_string(s->byte_count) +
                   "," + std::to_string(s->text_start) + "," + std::to_string(s->text_end);
        s.rows.push_back(row);
    }
    for (const auto& sec : f.sections)
        if (sec)
            s.rows.push_back(sec->name + "|" + std::to_string(sec->message_count) + "|" +
                             std::to_string(sec->byte_count));
    return s;
}

// A forum with its own scratch directory, settings and service recorder, ready to be read. Files
// and settings are in place once the constructor ends, so a test may still change either before
// its first read_forum call.
struct Reading {
    ScratchDir dir;
    ServiceRecorder services;
    Settings settings;
    Forum forum;
    int calls = 0;
    Reading() {
        dir.write("FORUM.QSN", sample_list());
        dir.write("FORUM.MSG", sample_messages());
        settings.forum_dir = settings.history_dir = dir.dir();
        forum.name = "FORUM";
    }
    // Calls read_forum until it reports something other than READ_NOT_DONE. The finishing call is
    // counted too, so a reading done in one go leaves calls at 1.
    int run(int32_t budget) {
        int result;
        while ((result = read_forum(forum, budget, settings)) == READ_NOT_DONE)
            ++calls;
        ++calls;
        return result;
    }
};
} // namespace

// A large budget finishes in one call, while a budget of 1 returns after every step. Both must
// give the same records and the same recorded service lines, which shows that nothing is lost or
// repeated where a reading is interrupted.
TEST(ReadForum, BudgetOfOneGivesTheSameRecordsAsOneCall) {
    auto read_with = [](int32_t budget, int& calls, std::vector<std::string>& lines) {
        Reading r;
        EXPECT_EQ(r.run(budget), READ_DONE);
        calls = r.calls;
        // The lines are copied out because the recorder goes away with r when the lambda returns.
        lines = r.services.lines;
        return snapshot(r.forum);
    };
    int whole_calls = 0, stepped_calls = 0;
    std::vector<std::string> whole_lines, stepped_lines;
    Snapshot whole = read_with(1000000, whole_calls, whole_lines);
    Snapshot stepped = read_with(1, stepped_calls, stepped_lines);
    EXPECT_EQ(whole_calls, 1);
    EXPECT_GT(stepped_calls, 40);
    EXPECT_EQ(whole, stepped);
    EXPECT_EQ(whole_lines, stepped_lines);
    DosDateTime d;
    // The comparisons above hold with or without date parsing; only the count of rows with
    // statistics depends on it. The date tried is one that sample_messages writes.
    if (!parse_date_text("21-Feb-91 14:30:02", d)) GTEST_SKIP() << "no date text: no stats";
    int with_stats = 0;
    for (const std::string& row : whole.rows)
        with_stats += row.find(',') != std::string::npos;
    EXPECT_GT(with_stats, 5);
}

TEST(ReadForum, ProgressAfterTheFirstStepAndEveryTenth) {
    Reading r;
    r.settings.scan_messages = 0;
    // Progress is due after steps 1, 11, 21 and so on, which is the number of calls divided by ten
    // and rounded up: 41 calls give 5 reports, 40 give 4.
    ASSERT_EQ(r.run(1), READ_DONE);
    // One step per call: the steps are the calls.
    EXPECT_EQ(int(r.services.progress.size()), (r.calls + 9) / 10);
    for (int p : r.services.progress) {
        EXPECT_GE(p, 0);
        EXPECT_LE(p, 100);
    }
    // Entry 1 is the report made after step 11.
    EXPECT_GT(r.services.progress[1], 0); // the thread list, part read
}

TEST(ReadForum, AnotherForumStartsAfresh) {
    Reading a;
    // A budget of 5 leaves this reading unfinished, so reading b comes in between. The records a
    // gathered so far must not be added to when it starts over, or its snapshot would differ from
    // b's.
    ASSERT_EQ(read_forum(a.forum, 5, a.settings), READ_NOT_DONE);
    Reading b;
    ASSERT_EQ(b.run(1000000), READ_DONE);
    ASSERT_EQ(a.run(1000000), READ_DONE); // a starts again at its first stage
    EXPECT_EQ(snapshot(a.forum), snapshot(b.forum));
}

TEST(ReadForum, ReadAgainGivesTheSameRecords) {
    Reading r;
    ASSERT_EQ(r.run(1000000), READ_DONE);
    Snapshot first = snapshot(r.forum);
    free_forum_contents(r.forum);
    ASSERT_EQ(r.run(1000000), READ_DONE);
    EXPECT_EQ(snapshot(r.forum), first);
    ASSERT_EQ(r.run(1000000), READ_DONE); // not freed: nothing is counted twice
    EXPECT_EQ(snapshot(r.forum), first);
}

namespace {
// The directory iterator holds a descriptor of its own while it counts. It is included each time,
// so two counts can be compared but one alone is too high.
int open_descriptors() {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd"))
        (void)e, ++n;
    return n;
}
} // namespace

TEST(ReadForum, WriteErrorOfALaterStageEndsTheReadingWithNothingLeftOpen) {
    Reading r;
    r.dir.write("FORUM.VXH", " 63TS14-Feb-91 14:30:02\r\nR 4old news\r\n");
    int before = open_descriptors();
    // From here on every write fails, until -1 lifts the limit. The limit is global to the
    // platform layer, so it has to be lifted before the last reading of this test can succeed.
    platform_fail_writes_after(0);
    int result;
    while ((result = read_forum(r.forum, 1, r.settings)) == READ_NOT_DONE) {
    }
    platform_fail_writes_after(-1);
    EXPECT_EQ(result, READ_WRITE_ERROR);
    ASSERT_EQ(r.services.problems.size(), 1u);
    EXPECT_EQ(r.services.problems[0].number, 3);
    ASSERT_GE(r.services.problems[0].lines.size(), 2u);
    EXPECT_EQ(r.services.problems[0].lines[1], "while attempting to write VXH file");
    EXPECT_EQ(open_descriptors(), before);
    // Both spellings are checked because file names are case-sensitive here; a leftover temporary
    // file could have either.
    EXPECT_FALSE(std::filesystem::exists(r.dir.file("FORUM.vx$")));
    EXPECT_FALSE(std::filesystem::exists(r.dir.file("FORUM.VX$")));
    // The next reading begins afresh and succeeds.
    EXPECT_EQ(r.run(1000000), READ_DONE);
}

// A history or mark file that is there but will not open is not taken for a
// missing one: rebuilt from nothing, it would replace the history, keywords
// or requests it holds. The forum is passed over instead.
TEST(ReadForum, HistoryOrMarkFileThatWillNotOpenPassesTheForumOver) {
    for (const char* name : {"FORUM.VXH", "FORUM.MRK"}) {
        Reading r;
        // A directory of that name passes for an existing file but cannot be read as one, whatever
        // the rights of the user running the test.
        std::filesystem::create_directory(r.dir.file(name)); // exists, cannot be opened
        int result;
        while ((result = read_forum(r.forum, 1000000, r.settings)) == READ_NOT_DONE) {
        }
        EXPECT_EQ(result, READ_NO_MEMORY) << name;
        ASSERT_EQ(r.services.problems.size(), 1u) << name;
        EXPECT_EQ(r.services.problems[0].number, 4);
        EXPECT_EQ(r.services.problems[0].lines,
                  (std::vector<std::string>{
                      std::string("Unable to open the ") + (name + 6) + " file of", "FORUM",
                      "Is a directory", "Vexlan will continue to the next forum (if any)."}));
        // The thread list itself was readable, yet no thread may remain in a forum that is passed
        // over.
        EXPECT_EQ(r.forum.thread_count, 0) << name;
    }
}
