// update_forum_files: the history and the mark file written together, and
// every write failure leaving both as they were.
#include <utime.h>

#include <algorithm>
#include <random>

#include "forum_files_fixture.h"

namespace {
const DosDateTime list_time = dos_time(2026, 12, 20, 8, 0, 0);
const std::string old_history = " 63TS13-Dec-126 08:00:00\r\nR 2gone\r\n 63EC\r\nFdog\r\n";
const std::string old_marks = "REA THR NUM : 9\r\nREA THR NUM: 10\r\n";

class Writer : public ForumFiles {
  protected:
    void SetUp() override {
        ForumFiles::SetUp();
        write("CIS.VXH", old_history);
        write("CIS.MRK", old_marks);
        write("CIS.QSN", "list");
    }
    // A forum read as read_forum reads it, then marked.
    void read_and_mark() {
        free_forum_contents(forum);
        add("Alpha", 1, 10, 2);
        add("Beta", 2, 11, 1);
        ASSERT_EQ(read_history(list_time), STAGE_DONE);
        ASSERT_EQ(read_marks(), STAGE_DONE);
        forum.threads[1].mark = 'R';
    }
    void expect_old_files() {
        EXPECT_EQ(read("CIS.VXH"), old_history);
        EXPECT_EQ(read("CIS.MRK"), old_marks);
        EXPECT_EQ(files(), (std::vector<std::string>{"CIS.MRK", "CIS.QSN", "CIS.VXH"}));
    }
    void expect_problem(const char* second_line) {
        ASSERT_EQ(recorded().problems.size(), 1u);
        EXPECT_EQ(recorded().problems[0].number, 3);
        EXPECT_EQ(recorded().problems[0].lines,
                  (std::vector<std::string>{
                      "Insufficient Disk Space (or other disk write error)", second_line,
                      "Original file has been restored", "Vexlan will now exit.",
                      "You should correct the problem and run Vexlan again."}));
    }
};
} // namespace

TEST_F(Writer, WritesTheHistoryThenTheMarkFile) {
    read_and_mark();
    EXPECT_EQ(update_forum_files(forum, settings), 1);
    EXPECT_EQ(read("CIS.VXH"), " 63TS20-Dec-126 08:00:00\r\n  1alpha\r\nR 2beta\r\n 63EC\r\n"
                               " 63TS13-Dec-126 08:00:00\r\nR 2gone\r\n 63HS\r\nFdog\r\n");
    EXPECT_EQ(read("CIS.MRK"), "REA THR NUM : 9\r\nREA THR NUM: 11\r\n");
    EXPECT_EQ(files(), (std::vector<std::string>{"CIS.MRK", "CIS.QSN", "CIS.VXH"}));
    EXPECT_TRUE(recorded().problems.empty());
}

// A failure after any number of bytes written, from the first on, until the
// writing gets through: every failure keeps both old files and reports the
// file being written, the history's failures first and then the mark
// file's; the run that gets through writes both new files.
TEST_F(Writer, AFailureAtAnyWriteKeepsBothFiles) {
    const std::string vxh = "while attempting to write VXH file.";
    const std::string mrk = "while attempting to write MRK file.";
    std::vector<std::string> named; // the file each failure named, in turn
    for (long after = 0;; ++after) {
        SCOPED_TRACE(after);
        ASSERT_LT(after, 10000) << "the writing never got through";
        read_and_mark();
        recorded().clear();
        platform_fail_writes_after(after);
        const int result = update_forum_files(forum, settings);
        platform_fail_writes_after(-1);
        if (result == 1) break;
        EXPECT_EQ(result, 0);
        expect_old_files();
        ASSERT_EQ(recorded().problems.size(), 1u);
        const std::string second = recorded().problems[0].lines.at(1);
        expect_problem(second == vxh ? vxh.c_str() : mrk.c_str());
        named.push_back(second);
    }
    EXPECT_EQ(read("CIS.VXH"), " 63TS20-Dec-126 08:00:00\r\n  1alpha\r\nR 2beta\r\n 63EC\r\n"
                               " 63TS13-Dec-126 08:00:00\r\nR 2gone\r\n 63HS\r\nFdog\r\n");
    EXPECT_EQ(read("CIS.MRK"), "REA THR NUM : 9\r\nREA THR NUM: 11\r\n");
    ASSERT_FALSE(named.empty());
    EXPECT_EQ(named.front(), vxh);
    EXPECT_EQ(named.back(), mrk);
    EXPECT_TRUE(std::is_partitioned(named.begin(), named.end(),
                                    [&](const std::string& n) { return n == vxh; }));
}

// The report names the history, whose work file is missing (it used to
// name the mark file).
TEST_F(Writer, AMissingHistoryWorkFileFailsUnlessTheForumIsKilled) {
    // An empty thread list: read_forum stopped before the history stage.
    add("Alpha", 1, 10);
    EXPECT_EQ(update_forum_files(forum, settings), 0);
    expect_old_files();
    expect_problem("while attempting to write VXH file.");

    recorded().clear();
    forum.killed = 1;
    EXPECT_EQ(update_forum_files(forum, settings), 1);
    EXPECT_EQ(read("CIS.VXH"), old_history);
    EXPECT_EQ(files(), std::vector<std::string>{"CIS.VXH"});
    EXPECT_TRUE(recorded().problems.empty());
}

// A history work file that was built but cannot be opened again for the
// marks is reported as the history's failure and does not stay behind.
TEST_F(Writer, AHistoryWorkFileThatWillNotReopenIsReportedAndRemoved) {
    read_and_mark();
    recorded().clear();
    FaultPlan plan;
    ASSERT_TRUE(parse_fault_plan("open:1:EACCES:.vx$", plan));
    platform_inject_fault(plan);
    EXPECT_EQ(update_forum_files(forum, settings), 0);
    EXPECT_EQ(platform_faults_injected(), 1);
    platform_inject_fault(FaultPlan{});
    expect_old_files();
    expect_problem("while attempting to write VXH file.");
}

namespace {
class RoundTrip : public ForumFiles {
  protected:
    // A thread list fetched at `when`.
    void thread_list(const std::vector<std::string>& entries, DosDateTime when) {
        std::string text;
        for (const std::string& e : entries)
            text += e + "\r\n";
        write("CIS.QSN", text);
        utimbuf times{time_from_dos_datetime(when), time_from_dos_datetime(when)};
        ASSERT_EQ(utime((dir.path / on_disk("CIS.QSN")).c_str(), &times), 0);
    }
    void visit(std::initializer_list<const char*> marked) {
        free_forum_contents(forum);
        ASSERT_EQ(read_forum(forum, settings), READ_DONE);
        for (Thread& t : forum.threads)
            for (const char* title : marked)
                if (std::string(t.title) == title) t.mark = 'R';
        ASSERT_EQ(update_forum_files(forum, settings), 1);
    }
};
} // namespace

TEST_F(RoundTrip, VisitsThroughReadForum) {
    const DosDateTime first = dos_time(2026, 12, 1, 9, 0, 0);
    thread_list({"101: Printer problems         S 4 / Hardware", "2",
                 "102: Setup help               S 12 / Setup", "0"},
                first);
    visit({"Printer problems"});
    const std::string history = " 63TS01-Dec-126 09:00:00\r\nR 4printer problems\r\n"
                                " 12setup help\r\n 63EC\r\n";
    EXPECT_EQ(read("CIS.VXH"), history);
    EXPECT_EQ(read("CIS.MRK"), "REA THR NUM: 101\r\n");

    // The same list again: a rerun whose flags bring the marks back.
    visit({"Printer problems"});
    EXPECT_EQ(forum.rerun, 1);
    EXPECT_EQ(forum.threads[0].history_flags, seen_in_this_list | read_in_this_list);
    EXPECT_EQ(read("CIS.VXH"), history + " 63HS\r\n");
    EXPECT_EQ(read("CIS.MRK"), "REA THR NUM: 101\r\n");

    // A new list carries the history on; the old request for 101 is asked
    // about and kept ("  No ").
    thread_list({"201: Printer problems         S 4 / Hardware", "0"},
                dos_time(2026, 12, 8, 9, 0, 0));
    visit({});
    EXPECT_EQ(forum.rerun, 0);
    EXPECT_EQ(forum.threads[0].history_flags, seen_before | read_before);
    EXPECT_EQ(read("CIS.VXH"), " 63TS08-Dec-126 09:00:00\r\n  4printer problems\r\n 63EC\r\n"
                               " 63TS01-Dec-126 09:00:00\r\n 12setup help\r\n 63HS\r\n"
                               "R 4printer problems\r\n");
    EXPECT_EQ(read("CIS.MRK"), "REA THR NUM: 101\r\n");
    EXPECT_EQ(recorded().questions.size(), 1u);
    EXPECT_TRUE(recorded().problems.empty());
}

// A work file that cannot be opened (a directory stands in its place): each
// failure shows problem 3 with its own second line and leaves both old files.
TEST_F(Writer, AWorkFileThatCannotBeOpenedKeepsBothFiles) {
    struct Case {
        const char* name;
        const char* blocked; // the work file replaced by a directory
        bool while_reading;  // blocked before the reading, else before the writing
        const char* second_line;
    } cases[] = {
        {"history created while reading", "CIS.VX$", true, "while attempting to write VXH file"},
        {"mark file created while reading", "CIS.MR$", true, "while attempting to write MRK file"},
        {"history reopened for writing", "CIS.VX$", false, "while attempting to write VXH file."},
        {"mark file opened for appending", "CIS.MR$", false, "while attempting to write MRK file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorded().clear();
        free_forum_contents(forum);
        add("Alpha", 1, 10, 2);
        add("Beta", 2, 11, 1);
        auto block = [&] {
            std::filesystem::remove(dir.path / on_disk(c.blocked));
            std::filesystem::create_directory(dir.path / c.blocked);
        };
        if (c.while_reading) {
            block();
            int r = std::string(c.blocked) == "CIS.VX$" ? read_history(list_time) : read_marks();
            EXPECT_EQ(r, STAGE_WRITE_ERROR);
        } else {
            ASSERT_EQ(read_history(list_time), STAGE_DONE);
            ASSERT_EQ(read_marks(), STAGE_DONE);
            forum.threads[1].mark = 'R';
            block();
            EXPECT_EQ(update_forum_files(forum, settings), 0);
        }
        std::filesystem::remove(dir.path / c.blocked);
        expect_old_files();
        expect_problem(c.second_line);
    }
}

namespace {
// A large forum read through read_forum from generated files (titles in
// mixed case, repeats to merge, every section, messages for some threads,
// an old history and mark file), then put into categories and marked as the
// marking screen leaves it. The files it must get are made here by plain
// formatting from a stable sort, as the writers' output was always defined.
class LargeWrite : public RoundTrip {
  protected:
    struct Entry {
        int section;
        std::string title;
        std::vector<int32_t> numbers;
        bool requested;  // marked "R"
        bool all_personal;
    };

    void make_files(int count) {
        std::mt19937 rng(1013);
        std::string qsn, msg, history = " 63TS01-Dec-126 09:00:00\r\n";
        std::vector<std::pair<int, std::string>> earlier;
        for (int k = 0; k < count; ++k) {
            std::string title;
            int section;
            if (k % 40 == 39) { // merged with an earlier entry
                std::tie(section, title) = earlier[rng() % earlier.size()];
                title[0] = static_cast<char>(title[0] ^ 0x20);
            } else {
                for (int c = 0; c < 24; ++c)
                    title += static_cast<char>(c % 6 == 5 ? ' ' : "abcdeFGHIJ"[rng() % 10]);
                section = static_cast<int>(rng() % 20);
                earlier.emplace_back(section, title);
            }
            const long number = 100000 + k;
            qsn += qsn_entry(number, title, section, int(rng() % 4));
            if (k % 7 == 0)
                msg += "#: " + std::to_string(number) + " S" + std::to_string(section) +
                       "/Section\n    04-Mar-124 09:30:00\nSb: " + title +
                       "\nFm: Someone\nTo: All\n\nText.\n\n";
            if (k % 5 == 0) history += (k % 10 == 0 ? "R" : " ") + line_of(section, title) + "\r\n";
        }
        write("CIS.QSN", qsn);
        write("CIS.MSG", msg);
        write("CIS.VXH", history + " 63EC\r\n");
        write("CIS.MRK", "REA THR NUM: 7\r\nREA THR NUM: 100003\r\n");
        utimbuf times{time_from_dos_datetime(list_time), time_from_dos_datetime(list_time)};
        ASSERT_EQ(utime((dir.path / on_disk("CIS.QSN")).c_str(), &times), 0);
    }
    static std::string qsn_entry(long number, const std::string& title, int section, int replies) {
        char line[200];
        std::snprintf(line, sizeof line, "%ld: %-24.24s S %d / Section\r\n%d\r\n", number,
                      title.c_str(), section, replies);
        return line;
    }
    static std::string line_of(int section, std::string title) {
        for (char& c : title)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        while (!title.empty() && title.back() == ' ')
            title.pop_back();
        char line[64];
        std::snprintf(line, sizeof line, "%2d%s", section, title.c_str());
        return line;
    }
    // Read, then categories and marks as the marking screen might leave them.
    void read_and_mark() {
        free_forum_contents(forum);
        ASSERT_EQ(read_forum(forum, settings), READ_DONE);
        for (size_t i = 0; i < forum.threads.size(); ++i) {
            Thread& t = forum.threads[i];
            t.category = static_cast<Category>(1 + (i * 7919) % 7);
            t.mark = i % 3 == 0 ? 'R' : ' ';
            if (i % 11 == 0) add_personal_count(t, t.message_count);
        }
        sort_threads(forum);
    }
    // The files the writers must leave, from the forum as it stands.
    void expected(std::string& history, std::string& marks) const {
        std::vector<Entry> entries;
        for (const Thread& t : forum.threads) {
            Entry e{t.section, t.title, {}, t.mark == 'R', personal_count(t) == t.message_count};
            for (const ThreadNumber& n : t.numbers)
                e.numbers.push_back(n.number);
            entries.push_back(e);
        }
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            if (a.section != b.section) return a.section < b.section;
            return strcasecmp(a.title.c_str(), b.title.c_str()) < 0;
        });
        const std::string temp = read("CIS.vx$");
        const size_t first_line = temp.find("\r\n") + 2;
        history = temp.substr(0, first_line);
        marks = "REA THR NUM: 7\r\n";
        for (const Entry& e : entries) {
            const std::string line = line_of(e.section, e.title) + "\r\n";
            history += (e.requested || e.all_personal ? "R" : " ") + line;
            for (int32_t n : e.numbers)
                if (e.requested) marks += "REA THR NUM: " + std::to_string(n) + "\r\n";
        }
        const size_t block = temp.find(" 63EC\r\n");
        ASSERT_NE(block, std::string::npos);
        history += temp.substr(block);
    }
    const DosDateTime list_time = dos_time(2026, 12, 8, 9, 0, 0);
};
} // namespace

// The threads written by their list ranks give the files the sorted threads
// give. When the ranks no longer match the threads (a thread moved without
// its rank, far into the list or where two of the history writer's runs of
// 32,768 lines meet), the threads are sorted as before and the files are
// still those of the sort.
TEST_F(LargeWrite, RankOrderWritesWhatTheSortWrites) {
    struct Case {
        const char* name;
        uint32_t swapped[2]; // ranks whose threads trade places; equal: none
    } cases[] = {
        {"ranks as kept", {0, 0}},
        {"stale ranks inside a run", {40000, 40100}},
        {"stale ranks where two runs meet", {32767, 32768}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make_files(45000);
        read_and_mark();
        ASSERT_EQ(forum.list_rank.size(), forum.threads.size());
        auto at_rank = [&](uint32_t r) {
            return std::find(forum.list_rank.begin(), forum.list_rank.end(), r) -
                   forum.list_rank.begin();
        };
        std::swap(forum.threads[at_rank(c.swapped[0])], forum.threads[at_rank(c.swapped[1])]);
        std::string history, marks;
        expected(history, marks);
        ASSERT_GT(history.size(), size_t(1) << 20);
        EXPECT_EQ(update_forum_files(forum, settings), 1);
        EXPECT_TRUE(read("CIS.VXH") == history);
        EXPECT_TRUE(read("CIS.MRK") == marks);
        EXPECT_TRUE(recorded().problems.empty());
    }
}
