// The forum list (finding, ordering, the table limit), the walk's choice of
// the next forum, the order of threads for writing and the run summary.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "driver/driver.h"

namespace fs = std::filesystem;

namespace {

struct TempDir {
    fs::path path;
    TempDir() {
        char name[] = "/tmp/vexlan_driver_XXXXXX";
        path = ::mkdtemp(name);
    }
    ~TempDir() { fs::remove_all(path); }
    // A file written at the given local time of 2024-03-05.
    void file(const std::string& name, int hour, int minute = 0) const {
        std::ofstream(path / name) << "x\r\n";
        std::tm tm{};
        tm.tm_year = 124, tm.tm_mon = 2, tm.tm_mday = 5, tm.tm_hour = hour, tm.tm_min = minute;
        tm.tm_isdst = -1;
        timeval times[2] = {{std::mktime(&tm), 0}, {std::mktime(&tm), 0}};
        ::utimes((path / name).c_str(), times);
    }
    std::string dos() const { return path.string() + "/"; }
};

std::vector<std::string> names(const ForumTable& t) {
    std::vector<std::string> n;
    for (const auto& f : t.forums)
        n.push_back(f->name);
    return n;
}

TEST(FindForums, EveryQsnInAnyCaseWithItsTime) {
    TempDir dir;
    dir.file("TEN.QSN", 10);
    dir.file("nine.qsn", 9);
    dir.file("Eleven.Qsn", 11);
    dir.file("TEN.MSG", 8);
    fs::create_directory(dir.path / "SUB.QSN");
    ForumTable table;
    EXPECT_EQ(find_forums(table, dir.dos()), 3);
    sort_forums(table, 3);
    EXPECT_EQ(names(table), (std::vector<std::string>{"nine", "TEN", "Eleven"}));
    EXPECT_EQ(table.forums[0]->list_time, 9 << 11);
    EXPECT_EQ(table.forums[0]->list_date, ((2024 - 1980) << 9) | (3 << 5) | 5);
}

// Thread lists whose names differ only in letter case are one forum (else
// both would read and write the same history and mark file); the forum name
// is what stands before the last ".", so the reader opens that very file.
TEST(FindForums, CaseVariantsAreOneForumAndTheNameEndsAtTheLastDot) {
    TempDir dir;
    dir.file("one.qsn", 9);
    dir.file("ONE.QSN", 10);
    dir.file("One.qsn", 11);
    dir.file("A.B.QSN", 12);
    ForumTable table;
    EXPECT_EQ(find_forums(table, dir.dos()), 2);
    sort_forums(table, 2);
    EXPECT_EQ(names(table), (std::vector<std::string>{"ONE", "A.B"}));
    EXPECT_EQ(table.forums[0]->list_time, 10 << 11);
}

TEST(FindForums, EmptyOrMissingDirectoryFindsNone) {
    TempDir dir;
    ForumTable table;
    EXPECT_EQ(find_forums(table, dir.dos()), 0);
    EXPECT_EQ(find_forums(table, dir.dos() + "missing/"), 0);
}

TEST(FindForums, BeyondTheTableTheEarliestAreKept) {
    TempDir dir;
    for (int i = 0; i < 105; ++i) // F000 is the latest, F104 the earliest
        dir.file("F" + std::to_string(1000 + i).substr(1) + ".QSN", 12 - i / 60, 59 - i % 60);
    ForumTable table;
    EXPECT_EQ(find_forums(table, dir.dos()), FORUM_TABLE_SIZE);
    EXPECT_EQ(table.forums.front()->name, "F104");
    EXPECT_EQ(table.forums.back()->name, "F005");
}

TEST(SortForums, ByUnsignedDateThenTimeKeepingTies) {
    struct F {
        const char* name;
        uint16_t date, time;
    };
    const std::vector<F> input = {
        {"late", 0xF000, 0x0001}, {"a", 0x1000, 0x8000},    {"b", 0x1000, 0x0100},
        {"tie1", 0x0900, 0x0000}, {"tie2", 0x0900, 0x0000},
    };
    ForumTable table;
    for (const auto& f : input)
        table.forums.push_back(new_forum(f.name, f.date, f.time));
    EXPECT_EQ(compare_forums(*table.forums[0], *table.forums[1]), 1);
    EXPECT_EQ(compare_forums(*table.forums[2], *table.forums[1]), -1);
    EXPECT_EQ(compare_forums(*table.forums[3], *table.forums[4]), 0);
    sort_forums(table, 5);
    EXPECT_EQ(names(table), (std::vector<std::string>{"tie1", "tie2", "b", "a", "late"}));
}

TEST(SortForums, OnlyTheFirstCountAreSorted) {
    ForumTable table;
    for (uint16_t t : {3, 2, 1})
        table.forums.push_back(new_forum(std::to_string(t), 1, t));
    sort_forums(table, 2);
    EXPECT_EQ(names(table), (std::vector<std::string>{"2", "3", "1"}));
}

// The walk's next position, with the question answered by a stand-in.
int questions = 0;
bool answer_yes() {
    return ++questions, true;
}
bool answer_no() {
    return ++questions, false;
}

TEST(ForumWalk, NextPositionByStep) {
    ForumTable table;
    for (int i = 0; i < 5; ++i)
        table.forums.push_back(new_forum("F" + std::to_string(i), 0, 0));
    table.forums[0]->killed = 1;
    table.forums[1]->killed = 1;
    table.forums[3]->killed = 1;
    struct Case {
        int position, step;
        bool (*ask)();
        int expected, asked;
    };
    const std::vector<Case> cases = {
        {-1, 1, answer_yes, 2, 0},   // the first forum not killed
        {2, 1, answer_yes, 4, 0},    // killed forums are passed over
        {4, 1, answer_yes, -1, 0},   // past the last: the end, no question
        {4, -1, answer_yes, 2, 0},   // back over a killed forum
        {2, -1, answer_yes, -1, 1},  // back past the first: asked, yes ends
        {2, -1, answer_no, 2, 1},    // no: forward to the first not killed
        {2, 1003, answer_yes, 3, 0}, // a chosen position is taken as it is
        {2, 999, answer_yes, -1, 0}, // end of the run
        {2, 1050, answer_yes, -1, 0},
    };
    for (const auto& c : cases) {
        questions = 0;
        EXPECT_EQ(next_forum_position(table, c.position, c.step, c.ask), c.expected)
            << c.position << " " << c.step;
        EXPECT_EQ(questions, c.asked) << c.position << " " << c.step;
    }
}

TEST(ForumWalk, AllKilledEndsWithoutAQuestionForward) {
    ForumTable table;
    table.forums.push_back(new_forum("A", 0, 0));
    table.forums[0]->killed = 1;
    questions = 0;
    EXPECT_EQ(next_forum_position(table, -1, 1, answer_no), -1);
    EXPECT_EQ(next_forum_position(table, 0, -1, answer_no), -1);
    EXPECT_EQ(questions, 1);
}

TEST(Summary, ExactFormat) {
    EXPECT_EQ(summary_text(0, 0, 200),
              "\n\n\nSummary Statistics -->  Msgs:    0   KBytes:    0   Time:   0:00\n\n\n");
    EXPECT_EQ(summary_text(7, 123456, 200),
              "\n\n\nSummary Statistics -->  Msgs:    7   KBytes:  123   Time:  10:17\n\n\n");
}

TEST(Summary, LongTimesDoNotWrapAndAZeroRateDoesNotDivide) {
    // 10 hours at 200 bytes per second: 600 minutes, beyond 16 bits of seconds.
    EXPECT_EQ(summary_text(12345, 7200000, 200),
              "\n\n\nSummary Statistics -->  Msgs: 12345   KBytes: 7200   Time: 600:00\n\n\n");
    EXPECT_EQ(summary_text(1, 2000, 0),
              "\n\n\nSummary Statistics -->  Msgs:    1   KBytes:    2   Time:   0:10\n\n\n");
}

} // namespace
