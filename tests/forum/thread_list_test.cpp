// The thread-list reader: both line forms, count lines, sorting, merging.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>

#include "forum/thread_list.h"
#include "reader_fixture.h"
#include "settings/settings.h"

namespace {
// A thread line of form 1 with the title padded to its 24-character column.
std::string entry(long number, const std::string& title, int section, const std::string& name,
                  const std::string& count = " 0") {
    char line[200];
    std::snprintf(line, sizeof line, "%ld: %-24s S %d / %s\r\n%s\r\n", number, title.c_str(),
                  section, name.c_str(), count.c_str());
    return line;
}

struct ListRun {
    ScratchDir dir;
    ServiceRecorder services;
    Settings settings;
    Forum forum;
    int result = -1;

    explicit ListRun(const std::string& qsn) {
        dir.write("TEST.QSN", qsn);
        settings.forum_dir = dir.dir();
        settings.history_dir = dir.dir();
        forum.name = "TEST";
        result = read_forum(forum, settings);
    }
};

std::vector<int32_t> numbers_of(const Thread& t) {
    std::vector<int32_t> out;
    for (const ThreadNumber& n : t.numbers)
        out.push_back(n.number);
    return out;
}
} // namespace

TEST(ThreadLine, BothFormsAndTheirEdges) {
    struct Case {
        const char* line;
        bool ok;
        int32_t number;
        const char* title;
        int section;
        const char* name;
    };
    const Case cases[] = {
        {"123456: Printer problems         S 4 / Hardware Help\n", true, 123456, "Printer problems",
         4, "Hardware Help"},
        {"  77 (*): Printer problems         S 4 / Hardware Help\n", true, 77, "Printer problems",
         4, "Hardware Help"},
        {"77(x):Printer problems         S 4 / Hardware Help\n", true, 77, "Printer problems", 4,
         "Hardware Help"},
        {"5: ABCDEFGHIJKLMNOPQRSTUVWX S 12/Name  \n", true, 5, "ABCDEFGHIJKLMNOPQRSTUVWX", 12,
         "Name  "},
        {"5: two  words              S1/N\n", true, 5, "two  words", 1, "N"},
        {"5:Title S 3 / x                    S 3 / Real\n", true, 5, "Title S 3 / x", 3, "Real"},
        {"-9: Minus                    S 2 / N\n", true, -9, "Minus", 2, "N"},
        {"5: Short title S 4 / Hardware Help\n", false, 0, "", 0, ""}, // title swallows the S
        {"5 : Printer problems         S 4 / Hardware\n", false, 0, "", 0, ""},   // blank before :
        {"5 (): Printer problems         S 4 / Hardware\n", false, 0, "", 0, ""}, // no character
        {"5: Printer problems         S 4 /\n", false, 0, "", 0, ""},             // no section name
        {"5: Printer problems         X 4 / Hardware\n", false, 0, "", 0, ""},
        {"x5: Printer problems         S 4 / Hardware\n", false, 0, "", 0, ""},
        // A number beyond 32 bits is no thread's number; held at the limit it
        // would request thread 2147483647.
        {"99999999999: Printer problems         S 4 / Hardware\n", false, 0, "", 0, ""},
        {"2147483648: Printer problems         S 4 / Hardware\n", false, 0, "", 0, ""},
        {"2147483647: Printer problems         S 4 / Hardware\n", true, INT32_MAX,
         "Printer problems", 4, "Hardware"},
        // A section beyond 16 bits stays out of range instead of wrapping to 1.
        {"5: Printer problems         S 65537 / Hardware\n", true, 5, "Printer problems", 32767,
         "Hardware"},
    };
    for (const Case& c : cases) {
        ThreadLine t;
        ASSERT_EQ(parse_thread_line(c.line, t), c.ok) << c.line;
        if (!c.ok) continue;
        EXPECT_EQ(t.number, c.number) << c.line;
        EXPECT_STREQ(t.title, c.title) << c.line;
        EXPECT_EQ(t.section, c.section) << c.line;
        EXPECT_STREQ(t.section_name, c.name) << c.line;
    }
}

TEST(ThreadLine, CountLineGivesReplies) {
    EXPECT_EQ(parse_count_line("   3\n"), 3);
    EXPECT_EQ(parse_count_line("12 replies\n"), 12);
    EXPECT_EQ(parse_count_line("none\n"), 0);
    EXPECT_EQ(parse_count_line("\n"), 0);
    // Beyond 16 bits the count is held at the limit, never turned negative.
    EXPECT_EQ(parse_count_line("99999\n"), 32767);
    EXPECT_EQ(parse_count_line("-99999\n"), -32768);
}

TEST(ThreadList, SortsMergesAndCountsMessages) {
    ListRun run(entry(30, "printer PROBLEMS", 4, "Hardware Help", " 2") +
                entry(10, "Zebra", 4, "Another Name") +              // first name of 4 stays
                entry(20, "Printer problems", 4, "Hardware", " 3") + // merges with 30
                entry(40, "Printer problems", 5, "Software") +       // other section
                entry(50, "Alpha", 20, "Out of range") +             // passed over
                entry(60, "Alpha", 4, "X", "    5"));
    ASSERT_EQ(run.result, READ_DONE);
    Forum& f = run.forum;
    ASSERT_EQ(f.thread_count, 4);
    ASSERT_EQ(f.threads.size(), 4u);
    EXPECT_STREQ(f.threads[0].title, "Alpha");
    EXPECT_EQ(f.threads[0].message_count, 6);
    EXPECT_STREQ(f.threads[1].title, "printer PROBLEMS");
    EXPECT_EQ(numbers_of(f.threads[1]), (std::vector<int32_t>{30, 20})); // file order
    EXPECT_EQ(f.threads[1].message_count, 3 + 4);
    EXPECT_EQ(f.threads[1].numbers[1].message_count, 4);
    EXPECT_STREQ(f.threads[2].title, "Zebra");
    EXPECT_EQ(f.threads[3].section, 5);
    ASSERT_TRUE(f.sections[4] && f.sections[5]);
    EXPECT_EQ(f.sections[4]->name, "Hardware Help");
    EXPECT_FALSE(f.sections[19]);
    EXPECT_EQ(run.services.lines,
              (std::vector<std::string>{"   Sorting Threads", "   Eliminating Duplicate Threads",
                                        "   Writing Current", "   Reading VXH"}));
    EXPECT_TRUE(run.services.problems.empty());
    EXPECT_FALSE(f.killed);
}

TEST(ThreadList, ThreeEqualEntriesAndLastLineWithoutCount) {
    std::string last = "9: same                     S 1 / N"; // no line end, no count line
    ListRun run(entry(7, "Same", 1, "N", " 1") + entry(8, "SAME", 1, "N", " 1") + "short\r\n" +
                last);
    ASSERT_EQ(run.result, READ_DONE);
    ASSERT_EQ(run.forum.thread_count, 1);
    EXPECT_EQ(numbers_of(run.forum.threads[0]), (std::vector<int32_t>{7, 8, 9}));
    EXPECT_EQ(run.forum.threads[0].message_count, 2 + 2 + 1);
}

// One title repeated with the largest reply count sums past 32 bits; the
// merged count stays at the limit instead of turning negative.
TEST(ThreadList, MergedMessageCountDoesNotWrap) {
    constexpr int entries = 70000; // 70000 * 32768 messages > INT32_MAX
    std::string qsn;
    for (int i = 0; i < entries; ++i)
        qsn += entry(i, "Same", 1, "N", " 32767");
    ListRun run(qsn);
    ASSERT_EQ(run.result, READ_DONE);
    ASSERT_EQ(run.forum.thread_count, 1);
    EXPECT_EQ(run.forum.threads[0].numbers.size(), size_t(entries));
    EXPECT_EQ(run.forum.threads[0].message_count, INT32_MAX);
}

// A negative reply count gives no messages rather than a negative count,
// which turned the forum's estimates negative.
TEST(ThreadList, NegativeReplyCountGivesNoMessages) {
    ListRun run(entry(1, "Minus many", 1, "N", " -30000") + entry(2, "Minus one", 1, "N", " -1") +
                entry(3, "Three", 1, "N", " 3"));
    ASSERT_EQ(run.forum.thread_count, 3);
    EXPECT_EQ(run.forum.threads[0].message_count, 0);
    EXPECT_EQ(run.forum.threads[1].message_count, 0);
    EXPECT_EQ(run.forum.threads[2].message_count, 4);
}

TEST(ThreadList, OutOfRangeSectionLeavesItsCountLineUnread) {
    // The count line after a passed-over line is itself read as a line, so
    // a thread line standing there is still found.
    ListRun run("1: Lost                     S 25 / N\r\n" + entry(2, "Found", 3, "N", " 4"));
    ASSERT_EQ(run.forum.thread_count, 1);
    EXPECT_STREQ(run.forum.threads[0].title, "Found");
    EXPECT_EQ(run.forum.threads[0].message_count, 5);
}

TEST(ThreadList, NoValidEntryKillsTheForum) {
    for (std::string qsn : {std::string(), std::string("short\r\nx\r\n"),
                            std::string("1: Short title S 4 / Hardware Help\r\n 3\r\n")}) {
        ListRun run(qsn);
        EXPECT_EQ(run.result, READ_EMPTY) << qsn;
            EXPECT_TRUE(run.forum.killed);
        ASSERT_EQ(run.services.problems.size(), 1u);
        EXPECT_EQ(run.services.problems[0].number, 7);
        EXPECT_EQ(run.services.problems[0].lines,
                  (std::vector<std::string>{"No threads found in the QSN file",
                                            "The current forum will be 'killed' and",
                                            "Vexlan will continue to the next forum."}));
    }
}

TEST(ThreadList, MissingListSkipsTheForumWithoutKillingIt) {
    ScratchDir dir;
    ServiceRecorder services;
    Settings settings;
    settings.forum_dir = dir.dir();
    Forum forum;
    forum.name = "GONE";
    EXPECT_EQ(read_forum(forum, settings), READ_NO_MEMORY);
    EXPECT_FALSE(forum.killed);
    ASSERT_EQ(services.problems.size(), 1u);
    EXPECT_EQ(services.problems[0].number, 4);
}

TEST(ThreadList, AMillionThreadsReadWhole) {
    constexpr int count = 1000000;
    std::string qsn;
    qsn.reserve(size_t(count) * 64);
    char line[128];
    for (int i = 0; i < count; ++i) {
        // Every thousandth title repeats the one before it in another case.
        int t = (i % 1000 == 999) ? i - 1 : i;
        std::string title =
            (i % 1000 == 999 ? "TITLE " : "title ") + std::to_string(int64_t(t) * 7919 % 1000003);
        int n = std::snprintf(line, sizeof line, "%d: %-24s S %d / Section %d\r\n %d\r\n",
                              1000000 + i, title.c_str(), t % 20, t % 20, i % 5);
        qsn.append(line, size_t(n));
    }
    auto begun = std::chrono::steady_clock::now();
    ListRun run(qsn);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
    ASSERT_EQ(run.result, READ_DONE);
    const int merged = count / 1000;
    ASSERT_EQ(run.forum.thread_count, count - merged);
    int64_t messages = 0;
    int two = 0;
    for (int32_t i = 0; i < run.forum.thread_count; ++i) {
        const Thread& t = run.forum.threads[i];
        messages += t.message_count;
        two += t.numbers.size() == 2;
        if (i > 0) {
            ASSERT_LT(compare_threads(run.forum.threads[i - 1], t), 0);
        }
    }
    EXPECT_EQ(two, merged);
    EXPECT_EQ(messages, int64_t(count) * 3); // replies 0..4 average 2, plus one each
    RecordProperty("seconds", std::to_string(seconds));
    // A guard against a quadratic reading, not the speed target (the
    // benchmark measures that); the unoptimised sanitizer build is slow.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    EXPECT_LT(seconds, 120.0);
#else
    EXPECT_LT(seconds, 10.0);
#endif
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
namespace {
long virtual_size_kb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0) return std::stol(line.substr(7));
    return 0;
}

// Reads the list with the address space ending `room` bytes above what the
// process uses, and ends the process with the result, 99 when the problem
// was not told. The process is a death test's own, started afresh, whose
// run of the test made `dir` for itself: it removes it, as no destructor
// runs after _exit.
[[noreturn]] void read_with_room(const ScratchDir& dir, long room) {
    ServiceRecorder services;
    Settings settings;
    settings.forum_dir = settings.history_dir = dir.dir();
    Forum forum;
    forum.name = "TEST";
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = rlim_t(virtual_size_kb() * 1024 + room);
    setrlimit(RLIMIT_AS, &limit);
    const int result = read_forum(forum, settings);
    const std::vector<std::string> lines = {"Insufficient memory to handle", "TEST",
                                            "If you are currently executing Vexlan from",
                                            "a TAPCIS shell, try running from DOS instead.",
                                            "Vexlan will continue to the next forum (if any)."};
    bool reported = services.problems.size() == 1 && services.problems[0].number == 4 &&
                    services.problems[0].lines == lines;
    const bool empty = forum.threads.empty();
    std::error_code ignored;
    std::filesystem::remove_all(dir.path, ignored);
    _exit(reported && empty ? result : 99);
}
} // namespace

TEST(ThreadList, RunningOutOfMemoryIsProblemFour) {
    ScratchDir dir;
    {
        std::string qsn;
        for (int i = 0; i < 1000000; ++i)
            qsn += entry(i, "Title " + std::to_string(i), i % 20, "S");
        dir.write("TEST.QSN", qsn);
    }
    // Each read in a process started afresh for it: in this one the memory
    // that earlier tests freed stays mapped (in the helper threads' arenas
    // too), and would be taken without counting against the limit.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto no_memory = testing::ExitedWithCode(READ_NO_MEMORY);
    EXPECT_EXIT(read_with_room(dir, 16l << 20), no_memory, ""); // the array itself
    // Room for the array (64 MB) but not for the sort's order (12 MB) after it.
    EXPECT_EXIT(read_with_room(dir, 70l << 20), no_memory, "");
}
#endif

TEST(ThreadList, BinaryFileIsPassedOverWithoutACrash) {
    std::string bytes;
    uint32_t x = 99;
    for (int i = 0; i < 100000; ++i) {
        x = x * 1103515245u + 12345u;
        bytes += (x >> 16) % 4 == 0 ? ":S /\n\r 1"[(x >> 8) % 9] : char(x >> 24);
    }
    std::replace(bytes.begin(), bytes.end(), '\x1A', 'z'); // a Ctrl-Z would end the file
    ListRun run(bytes + "\r\n" + entry(5, "Real", 2, "N"));
    EXPECT_EQ(run.result, READ_DONE);
    ASSERT_GE(run.forum.thread_count, 1);
}
