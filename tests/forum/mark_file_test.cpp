// The mark file: requests set aside while reading, the unknown-threads
// question, and the rebuilt file.
#include <random>

#include "forum_files_fixture.h"

namespace {
// The tests drive two steps in a fixed order: read_marks takes in CIS.MRK, then write_mark_file
// builds the new one from the old requests and the threads' marks.
class Marks : public ForumFiles {
  protected:
    // Threads 2 ("Listed", section 1) and 5 + 6 merged ("Merged", section 3).
    void listed_forum() {
        add("Listed", 1, 2);
        add("Merged", 3, 5);
        // The second add made this thread index 1; with the extra entry it answers to both 5 and
        // 6.
        forum.threads[1].numbers.push_back({6, 1});
    }
    // Marks must be set on the threads before this call, since it both reads the old file and
    // writes the new one. The checks are EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    std::string rebuilt() {
        EXPECT_EQ(read_marks(), STAGE_DONE);
        EXPECT_EQ(write_mark_file(forum, settings), 1);
        return read("CIS.MRK");
    }
};
} // namespace

TEST(MarkRequest, EveryBlankStandsForAnyRunOfWhiteSpace) {
    struct Case {
        const char* line;
        bool request;
        int64_t number;
    } cases[] = {
        {"REA THR NUM: 123456\n", true, 123456},
        {"REA THR NUM : 7", true, 7},
        {"REA THR NUM:7", true, 7},
        {"REATHRNUM:7", true, 7},
        {"REA  THR\tNUM  :   -7 trailing", true, -7},
        {"REA THR NUM: 99999999999", true, 99999999999},
        {" REA THR NUM: 7", false, 0},
        {"rea thr num: 7", false, 0},
        {"REA THR NUM:", false, 0},
        {"REA THR NUM: x7", false, 0},
        {"REA THR NUM 7", false, 0},
        {"Some other text", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        int64_t n = 0;
        EXPECT_EQ(parse_request(c.line, n), c.request) << c.line;
        // The number is compared only for a match; a refused line promises nothing about n.
        if (c.request) {
            EXPECT_EQ(n, c.number) << c.line;
        }
    }
}

TEST_F(Marks, UnknownRequestsAskAndAreKeptOrDeleted) {
    struct Case {
        bool drop;
        std::string result;
    } cases[] = {
        {false, "REA THR NUM : 1\r\nREATHRNUM:3\r\nREA THR NUM: 2\r\n"},
        {true, "REA THR NUM: 2\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drop);
        recorded().clear();
        recorded().drop = c.drop;
        // Of these six lines only 1, 2 and 3 are requests: the indented one, the one without a
        // number and the junk are dropped. Thread 2 is listed, so 1 and 3 are the unknown ones.
        // Kept lines retain their own spelling, and the last gains the line end it lacked.
        write("CIS.MRK", "REA THR NUM : 1\r\nREA THR NUM: 2\r\n  REA THR NUM: 4\r\nREA THR NUM:\r\n"
                         "junk\r\nREATHRNUM:3");
        // Without this the second round would add "Listed" to a forum that still holds it from the
        // first.
        free_forum_contents(forum);
        add("Listed", 1, 2);
        forum.threads[0].mark = 'R';
        EXPECT_EQ(rebuilt(), c.result);
        // One question for the whole file, carrying the count of unknown requests.
        EXPECT_EQ(recorded().questions, std::vector<int32_t>{2});
        EXPECT_EQ(files(), std::vector<std::string>{"CIS.MRK"});
    }
}

TEST_F(Marks, NoQuestionOnNoWarningsOrRerun) {
    for (int rerun : {0, 1}) {
        recorded().clear();
        recorded().drop = true;
        // Just one of the two switches is on in each round, so each must silence the question by
        // itself. The recorder would answer with a deletion, so a question asked by mistake would
        // also lose the request.
        settings.no_warnings = !rerun;
        forum.rerun = rerun;
        write("CIS.MRK", "REA THR NUM: 1\r\n");
        EXPECT_EQ(rebuilt(), "REA THR NUM: 1\r\n");
        EXPECT_TRUE(recorded().questions.empty());
    }
}

TEST_F(Marks, MarkedThreadsFollowInOrderWithEveryNumber) {
    listed_forum();
    forum.threads[0].mark = 'R';
    forum.threads[1].mark = 'R';
    // 6 is the merged thread's second number, so it counts as listed and comes out once, in thread
    // order, not ahead of 2.
    write("CIS.MRK", "REA THR NUM: 6\r\n");
    EXPECT_EQ(rebuilt(), "REA THR NUM: 2\r\nREA THR NUM: 5\r\nREA THR NUM: 6\r\n");
    EXPECT_TRUE(recorded().questions.empty()); // every old request is listed
}

TEST_F(Marks, NoEmptyMarkFileIsLeft) {
    listed_forum();
    // Thread 5 is listed but unmarked, so its old request lapses and nothing remains to write.
    write("CIS.MRK", "REA THR NUM: 5\r\nnot a request\r\n");
    EXPECT_EQ(read_marks(), STAGE_DONE);
    EXPECT_EQ(write_mark_file(forum, settings), 1);
    EXPECT_TRUE(files().empty());
    // Without an old file there is nothing to keep, and a left-over work
    // file of an earlier run is not taken either.
    write("CIS.MR$", "REA THR NUM: 77\r\n");
    forum.threads[0].mark = 'R';
    EXPECT_EQ(read_marks(), STAGE_DONE);
    EXPECT_EQ(write_mark_file(forum, settings), 1);
    EXPECT_EQ(read("CIS.MRK"), "REA THR NUM: 2\r\n");
    EXPECT_EQ(files(), std::vector<std::string>{"CIS.MRK"});
}

TEST_F(Marks, KilledForumLosesItsMarkFileAndThreadList) {
    listed_forum();
    write("CIS.QSN", "list");
    write("CIS.MRK", "REA THR NUM: 99\r\n");
    write("OTHER.MRK", "REA THR NUM: 1\r\n");
    settings.no_warnings = 1;
    EXPECT_EQ(read_marks(), STAGE_DONE);
    // Set after the reading, so the writing step itself must discard request 99, which would
    // otherwise be kept without a question.
    forum.killed = 1;
    EXPECT_EQ(write_mark_file(forum, settings), 1);
    EXPECT_EQ(files(), std::vector<std::string>{"OTHER.MRK"});
}

TEST_F(Marks, ReadingWriteFailureKeepsTheOldFile) {
    listed_forum();
    const std::string old = "REA THR NUM: 1\r\nREA THR NUM: 2\r\nREA THR NUM: 3\r\n";
    for (long after : {0L, 5L, 20L}) {
        SCOPED_TRACE(after);
        recorded().clear();
        write("CIS.MRK", old);
        platform_fail_writes_after(after);
        EXPECT_EQ(read_marks(), STAGE_WRITE_ERROR);
        platform_fail_writes_after(-1);
        EXPECT_EQ(read("CIS.MRK"), old);
        EXPECT_EQ(files(), std::vector<std::string>{"CIS.MRK"});
        EXPECT_TRUE(recorded().questions.empty());
        // ASSERT, because the next lines index the first problem and must not run on an empty
        // list.
        ASSERT_EQ(recorded().problems.size(), 1u);
        EXPECT_EQ(recorded().problems[0].number, 3);
        EXPECT_EQ(recorded().problems[0].lines[1], "while attempting to write MRK file");
    }
}

TEST_F(Marks, BinaryGarbageIsReadWithoutHarm) {
    // The fixed seed gives the same garbage on every run, so a failure can be repeated.
    std::mt19937 random(8);
    listed_forum();
    settings.no_warnings = 1;
    for (int round = 0; round < 20; ++round) {
        std::string garbage;
        for (int i = 0; i < 20000; ++i)
            garbage += static_cast<char>(random());
        write("CIS.MRK", "REA THR NUM: 42\r\n" + garbage);
        forum.threads[0].mark = 'R';
        std::string result = rebuilt();
        // Whatever the garbage held, every line of the result is a request.
        EXPECT_EQ(result.substr(0, 17), "REA THR NUM: 42\r\n");
        // The marked thread's request is 16 bytes and comes last, after whatever requests were
        // kept from the garbage.
        EXPECT_EQ(result.substr(result.size() - 16), "REA THR NUM: 2\r\n");
        size_t at = 0;
        for (size_t end; (end = result.find("\r\n", at)) != std::string::npos; at = end + 2) {
            int64_t n;
            EXPECT_TRUE(parse_request(result.substr(at, end - at).c_str(), n));
        }
        // The loop leaves at just past the last line end, so equality means no unfinished line
        // trails; for the two known lines alone that is 17 + 16 = 33.
        EXPECT_EQ(at, result.size());
    }
}
