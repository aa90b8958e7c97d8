// read_forum as a whole: the stages' lines, progress, one forum after another.
#include <gtest/gtest.h>

#include <algorithm>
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

// A message file whose threads match sample_list's.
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

struct Reading {
    ScratchDir dir;
    ServiceRecorder services;
    Settings settings;
    Forum forum;
    Reading() {
        dir.write("FORUM.QSN", sample_list());
        dir.write("FORUM.MSG", sample_messages());
        settings.forum_dir = settings.history_dir = dir.dir();
        forum.name = "FORUM";
    }
    int run() { return read_forum(forum, settings); }
};
} // namespace

// The status window's lines come in the order of the stages, and every
// stage has done its part: merged duplicates, statistics and personal
// counts from the message file.
TEST(ReadForum, StagesReportTheirLinesInOrderAndFillTheRecords) {
    Reading r;
    ASSERT_EQ(r.run(), READ_DONE);
    EXPECT_EQ(r.services.lines,
              (std::vector<std::string>{"   Sorting Threads", "   Eliminating Duplicate Threads",
                                        "   Writing Current", "   Reading VXH",
                                        "   Processing MSG"}));
    EXPECT_EQ(r.forum.thread_count, 15); // 5 titles in 3 sections, letter case folded
    int with_stats = 0, personal = 0;
    for (const Thread& t : r.forum.threads) {
        with_stats += message_stats(t) != nullptr;
        personal += personal_count(t) > 0;
    }
    EXPECT_GT(with_stats, 5);
    EXPECT_GT(personal, 0);
    EXPECT_LT(personal, with_stats);
}

// The bar follows the file being read: a percentage goes out when it has
// changed, within 0 to 100, and the thread list's reading shows part-way.
TEST(ReadForum, ProgressGoesOutWhenItChanges) {
    Reading r;
    r.settings.scan_messages = 0;
    ASSERT_EQ(r.run(), READ_DONE);
    const std::vector<int>& p = r.services.progress;
    ASSERT_GE(p.size(), 3u);
    EXPECT_EQ(p[0], 0);
    for (size_t i = 0; i < p.size(); ++i) {
        EXPECT_GE(p[i], 0);
        EXPECT_LE(p[i], 100);
        if (i > 0) {
            EXPECT_NE(p[i], p[i - 1]) << i;
        }
    }
    EXPECT_TRUE(std::any_of(p.begin(), p.end(), [](int v) { return v > 0 && v < 100; }));
}

TEST(ReadForum, AnotherForumReadInBetweenChangesNothing) {
    Reading a, b;
    ASSERT_EQ(a.run(), READ_DONE);
    const Snapshot first = snapshot(a.forum);
    free_forum_contents(a.forum);
    ASSERT_EQ(b.run(), READ_DONE);
    ASSERT_EQ(a.run(), READ_DONE);
    EXPECT_EQ(snapshot(a.forum), first);
    EXPECT_EQ(snapshot(b.forum), first);
}

TEST(ReadForum, ReadAgainGivesTheSameRecords) {
    Reading r;
    ASSERT_EQ(r.run(), READ_DONE);
    Snapshot first = snapshot(r.forum);
    free_forum_contents(r.forum);
    ASSERT_EQ(r.run(), READ_DONE);
    EXPECT_EQ(snapshot(r.forum), first);
    ASSERT_EQ(r.run(), READ_DONE); // not freed: nothing is counted twice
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
    platform_fail_writes_after(0);
    const int result = r.run();
    platform_fail_writes_after(-1);
    EXPECT_EQ(result, READ_WRITE_ERROR);
    ASSERT_EQ(r.services.problems.size(), 1u);
    EXPECT_EQ(r.services.problems[0].number, 3);
    ASSERT_GE(r.services.problems[0].lines.size(), 2u);
    EXPECT_EQ(r.services.problems[0].lines[1], "while attempting to write VXH file");
    EXPECT_EQ(open_descriptors(), before);
    EXPECT_FALSE(std::filesystem::exists(r.dir.file("FORUM.vx$")));
    EXPECT_FALSE(std::filesystem::exists(r.dir.file("FORUM.VX$")));
    // The next reading begins afresh and succeeds.
    EXPECT_EQ(r.run(), READ_DONE);
}

// A history or mark file that is there but will not open is not taken for a
// missing one: rebuilt from nothing, it would replace the history, keywords
// or requests it holds. The forum is passed over instead.
TEST(ReadForum, HistoryOrMarkFileThatWillNotOpenPassesTheForumOver) {
    for (const char* name : {"FORUM.VXH", "FORUM.MRK"}) {
        Reading r;
        std::filesystem::create_directory(r.dir.file(name)); // exists, cannot be opened
        EXPECT_EQ(r.run(), READ_NO_MEMORY) << name;
        ASSERT_EQ(r.services.problems.size(), 1u) << name;
        EXPECT_EQ(r.services.problems[0].number, 4);
        EXPECT_EQ(r.services.problems[0].lines,
                  (std::vector<std::string>{
                      std::string("Unable to open the ") + (name + 6) + " file of", "FORUM",
                      "Is a directory", "Vexlan will continue to the next forum (if any)."}));
        EXPECT_EQ(r.forum.thread_count, 0) << name;
    }
}
