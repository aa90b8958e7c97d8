// End-to-end: a forum's history (*.VXH) and mark file (*.MRK) over three
// visits, what a failed write leaves behind, and the two ways of leaving a
// forum that write nothing.
#include <gtest/gtest.h>

#include <set>

#include "harness.h"

namespace {

using e2e::dos;
using e2e::row_has;

bool has_work_file(const e2e::Scratch& dir) {
    for (const std::string& name : dir.files_in("FORUMS"))
        if (name.back() == '$') return true;
    return false;
}

constexpr int LIST_TOP = 3; // screen row of the list window's first row

// The mark cells of the given screen rows, as one string.
std::string marks_at(const e2e::Session& s, const std::vector<int>& rows) {
    std::string marks;
    for (int row : rows)
        marks += s.cell(row, 5).text;
    return marks;
}

std::string title_at(const e2e::Session& s, int row) {
    std::string title = s.row_text(row).substr(8, 24);
    title.erase(title.find_last_not_of(' ') + 1);
    return title;
}

// The titles on the given rows are the expected ones.
bool shows_titles(const e2e::Session& s, const std::vector<std::pair<int, std::string>>& rows) {
    for (const auto& [row, title] : rows)
        if (title_at(s, row) != title) return false;
    return true;
}

// The first list: fetched 5 March 2024 at 10:00.
void first_list(const e2e::Scratch& dir) {
    dir.write("FORUMS/ROUND.QSN", e2e::qsn_thread(1003, "Gamma", 2, "Other", 0) +
                                      e2e::qsn_thread(1001, "Alpha", 1, "General", 0) +
                                      e2e::qsn_thread(1004, "Delta", 1, "General", 0) +
                                      e2e::qsn_thread(1002, "Beta", 1, "General", 0));
    dir.set_time("FORUMS/ROUND.QSN", 2024, 3, 5, 10, 0);
}

// The next list, two days later: Beta and Delta are gone, Epsilon and Zeta new.
void second_list(const e2e::Scratch& dir) {
    dir.write("FORUMS/ROUND.QSN", e2e::qsn_thread(1007, "Zeta", 2, "Other", 0) +
                                      e2e::qsn_thread(1001, "Alpha", 1, "General", 0) +
                                      e2e::qsn_thread(1003, "Gamma", 2, "Other", 0) +
                                      e2e::qsn_thread(1006, "Epsilon", 1, "General", 0));
    dir.set_time("FORUMS/ROUND.QSN", 2024, 3, 7, 10, 0);
}

// After the first visit, with Alpha and Delta marked.
const std::string FIRST_VXH = " 63TS05-Mar-124 10:00:00\n"
                              "R 1alpha\n"
                              "  1beta\n"
                              "R 1delta\n"
                              "  2gamma\n"
                              " 63EC\n";
const std::string FIRST_MRK = "REA THR NUM: 1001\n"
                              "REA THR NUM: 1004\n";
// A visit that found a history file closes it with the section of the
// threads seen before (none on a rerun: they were seen in this very list).
const std::string RERUN_VXH = FIRST_VXH + " 63HS\n";
// The third visit, on the second list, with Alpha and Epsilon marked: the
// earlier block follows with the threads no longer listed, then the threads
// seen before with their earlier marks. The request for Delta, no longer
// listed, is kept (the question answered "No") ahead of the new ones.
const std::string THIRD_VXH = " 63TS07-Mar-124 10:00:00\n"
                              "R 1alpha\n"
                              "R 1epsilon\n"
                              "  2gamma\n"
                              "  2zeta\n"
                              " 63EC\n"
                              " 63TS05-Mar-124 10:00:00\n"
                              "  1beta\n"
                              "R 1delta\n"
                              " 63HS\n"
                              "R 1alpha\n"
                              "  2gamma\n";
const std::string THIRD_MRK = "REA THR NUM: 1004\n"
                              "REA THR NUM: 1001\n"
                              "REA THR NUM: 1006\n";

const std::vector<std::string> UNKNOWN_THREADS_QUESTION = {
    "Unknown Threads in MRK",
    "There were 1 threads found in the pre-existing",
    "MRK file which had no matches in the QSN file.",
    "Should they be deleted?",
    "(See item 8 in the 'Problem Solving' appendix",
    " of the manual for more information.)",
};

std::unique_ptr<e2e::Session>
start_round(const e2e::Scratch& dir, std::vector<std::pair<std::string, std::string>> env = {}) {
    return e2e::start({.dir = dir.path, .env = std::move(env)});
}

// Rows of the first list on screen: the UNKNOWN header, then Alpha, Beta,
// Delta and Gamma.
const std::vector<std::pair<int, std::string>> FIRST_ROWS = {{LIST_TOP + 1, "Alpha"},
                                                             {LIST_TOP + 2, "Beta"},
                                                             {LIST_TOP + 3, "Delta"},
                                                             {LIST_TOP + 4, "Gamma"}};
const std::vector<int> FIRST_MARK_ROWS = {LIST_TOP + 1, LIST_TOP + 2, LIST_TOP + 3, LIST_TOP + 4};

// On the first list, with the cursor on Alpha: marks Alpha and Delta.
void mark_alpha_and_delta(e2e::Session& s) {
    s.send("R"); // Alpha, and down to Beta
    ASSERT_TRUE(s.wait_for([&] { return row_has(s, 1, "Thread 2 of 4"); })) << s.screen_text();
    s.send(e2e::key::down);
    ASSERT_TRUE(s.wait_for([&] { return row_has(s, 1, "Thread 3 of 4"); })) << s.screen_text();
    s.send("R"); // Delta
    ASSERT_TRUE(s.wait_for([&] { return marks_at(s, FIRST_MARK_ROWS) == "R R "; }))
        << s.screen_text();
}

// A visit on the second list that answers the unknown-threads question
// "No" (the default), marks Epsilon as well and ends with F7.
void third_visit(const e2e::Scratch& dir) {
    auto s = start_round(dir);
    ASSERT_TRUE(s->wait_for_all(UNKNOWN_THREADS_QUESTION)) << s->screen_text();
    s->send(e2e::key::enter); // "  No " is the default: the request is kept
    ASSERT_TRUE(s->wait_gone("Unknown Threads in MRK")) << s->screen_text();
    // READ: Alpha; BYPASSED: Gamma; UNKNOWN: Epsilon, Zeta.
    const std::vector<std::pair<int, std::string>> rows = {{LIST_TOP + 1, "Alpha"},
                                                           {LIST_TOP + 3, "Gamma"},
                                                           {LIST_TOP + 5, "Epsilon"},
                                                           {LIST_TOP + 6, "Zeta"}};
    const std::vector<int> mark_rows = {LIST_TOP + 1, LIST_TOP + 3, LIST_TOP + 5, LIST_TOP + 6};
    ASSERT_TRUE(s->wait_for([&] {
        return shows_titles(*s, rows) && marks_at(*s, mark_rows) == "R   " &&
               s->row_text(LIST_TOP).substr(1, 4) == "READ" &&
               s->row_text(LIST_TOP + 2).substr(1, 8) == "BYPASSED" &&
               s->row_text(LIST_TOP + 4).substr(1, 7) == "UNKNOWN";
    })) << s->screen_text();
    s->send(e2e::key::down);
    ASSERT_TRUE(s->wait_for([&] {
        return s->row_text(1).find("Thread 2 of 4") != std::string::npos;
    })) << s->screen_text();
    s->send(e2e::key::down);
    ASSERT_TRUE(s->wait_for([&] {
        return s->row_text(1).find("Thread 3 of 4") != std::string::npos;
    })) << s->screen_text();
    s->send("R"); // Epsilon
    ASSERT_TRUE(s->wait_for([&] { return marks_at(*s, mark_rows) == "R R "; })) << s->screen_text();
    s->send(e2e::key::f7);
    ASSERT_TRUE(s->wait_exit()) << s->screen_text();
    EXPECT_EQ(s->exit_code(), 1);
}

TEST(ForumFiles, RoundTripOverThreeVisits) {
    e2e::Scratch dir;
    dir.write("PARAMS.CIS", e2e::params_file("FORUMS"));
    first_list(dir);

    // First visit: no history, every thread UNKNOWN and blank.
    {
        auto s = start_round(dir);
        ASSERT_TRUE(s->wait_for([&] {
            return shows_titles(*s, FIRST_ROWS) && marks_at(*s, FIRST_MARK_ROWS) == "    ";
        })) << s->screen_text();
        ASSERT_NO_FATAL_FAILURE(mark_alpha_and_delta(*s));
        s->send(e2e::key::f7);
        ASSERT_TRUE(s->wait_exit()) << s->screen_text();
        EXPECT_EQ(s->exit_code(), 1);
    }
    EXPECT_EQ(dir.read("FORUMS/ROUND.VXH"), dos(FIRST_VXH));
    EXPECT_EQ(dir.read("FORUMS/ROUND.MRK"), dos(FIRST_MRK));
    EXPECT_FALSE(has_work_file(dir)) << testing::PrintToString(dir.files_in("FORUMS"));

    // Second visit on the same list (same file time): the marks come back.
    {
        auto s = start_round(dir);
        ASSERT_TRUE(s->wait_for([&] {
            return shows_titles(*s, FIRST_ROWS) && marks_at(*s, FIRST_MARK_ROWS) == "R R ";
        })) << s->screen_text();
        EXPECT_FALSE(s->has_text("Unknown Threads in MRK"));
        s->send(e2e::key::f7);
        ASSERT_TRUE(s->wait_exit()) << s->screen_text();
        EXPECT_EQ(s->exit_code(), 1);
    }
    EXPECT_EQ(dir.read("FORUMS/ROUND.VXH"), dos(RERUN_VXH));
    EXPECT_EQ(dir.read("FORUMS/ROUND.MRK"), dos(FIRST_MRK));
    EXPECT_FALSE(has_work_file(dir)) << testing::PrintToString(dir.files_in("FORUMS"));

    // Third visit on a new list: the history carries on.
    second_list(dir);
    third_visit(dir);
    if (HasFatalFailure()) return;
    EXPECT_EQ(dir.read("FORUMS/ROUND.VXH"), dos(THIRD_VXH));
    EXPECT_EQ(dir.read("FORUMS/ROUND.MRK"), dos(THIRD_MRK));
    EXPECT_FALSE(has_work_file(dir)) << testing::PrintToString(dir.files_in("FORUMS"));
}

// The old files as the second visit left them, and the second list.
void files_before_third_visit(const e2e::Scratch& dir) {
    dir.write("PARAMS.CIS", e2e::params_file("FORUMS"));
    dir.write("FORUMS/ROUND.VXH", RERUN_VXH);
    dir.write("FORUMS/ROUND.MRK", FIRST_MRK);
    second_list(dir);
}

// What the third visit writes, in order: while reading, the new history
// (the whole of THIRD_VXH, marks still blank) and the kept request for
// Delta; after the marking screen, the four thread lines of the current
// block again with their marks, then the two new requests.
constexpr long KEPT_REQUEST = 19;         // "REA THR NUM: 1004" CR LF
constexpr long CURRENT_THREAD_LINES = 41; // the four thread lines of the current block
long history_read_bytes() {
    return static_cast<long>(dos(THIRD_VXH).size());
}

struct FailureCase {
    const char* what;
    long limit;              // bytes written before every write fails
    const char* second_line; // of the report
    bool reaches_marking;    // the failure comes after the marking screen
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.what;
}

class WriteFailure : public testing::TestWithParam<FailureCase> {};

// A write that fails at any point of a visit is reported, ends the run and
// leaves the old history and mark file as they were, with no work file.
TEST_P(WriteFailure, ReportsAndKeepsTheOldFiles) {
    const FailureCase& c = GetParam();
    e2e::Scratch dir;
    files_before_third_visit(dir);
    auto s = start_round(dir, {{"VEXLAN_TEST_FAIL_WRITES_AFTER", std::to_string(c.limit)}});
    if (c.reaches_marking) {
        ASSERT_TRUE(s->wait_for_all(UNKNOWN_THREADS_QUESTION)) << s->screen_text();
        s->send(e2e::key::enter);
        ASSERT_TRUE(s->wait_for([&] { return title_at(*s, LIST_TOP + 6) == "Zeta"; }))
            << s->screen_text();
        s->send(e2e::key::f7);
    }
    const std::vector<std::string> report = {"Problem Encountered:",
                                             "Insufficient Disk Space (or other disk write error)",
                                             c.second_line,
                                             "Original file has been restored",
                                             "Vexlan will now exit.",
                                             "You should correct the problem and run Vexlan again.",
                                             "Look up Error #3 in the",
                                             "Manual's Appendix titled 'Problem Solving'"};
    ASSERT_TRUE(s->wait_for_all(report)) << s->screen_text();
    // The second line exactly: with or without its final period.
    auto [row, col] = s->find("while attempting to write");
    ASSERT_GE(row, 0);
    std::string line;
    for (int at = col; at < s->cols && s->cell(row, at).text != "\u2502"; ++at)
        line += s->cell(row, at).text;
    line.erase(line.find_last_not_of(' ') + 1);
    EXPECT_EQ(line, c.second_line) << s->screen_text();
    s->send(e2e::key::enter);
    ASSERT_TRUE(s->wait_exit()) << s->screen_text();
    EXPECT_EQ(dir.read("FORUMS/ROUND.VXH"), dos(RERUN_VXH));
    EXPECT_EQ(dir.read("FORUMS/ROUND.MRK"), dos(FIRST_MRK));
    EXPECT_FALSE(has_work_file(dir)) << testing::PrintToString(dir.files_in("FORUMS"));
}

INSTANTIATE_TEST_SUITE_P(
    Points, WriteFailure,
    testing::Values(FailureCase{"ReadingHistory", 0, "while attempting to write VXH file", false},
                    FailureCase{"ReadingMarkFile", history_read_bytes(),
                                "while attempting to write MRK file", false},
                    FailureCase{"WritingHistory", history_read_bytes() + KEPT_REQUEST,
                                "while attempting to write VXH file.", true},
                    FailureCase{"WritingMarkFile",
                                history_read_bytes() + KEPT_REQUEST + CURRENT_THREAD_LINES,
                                "while attempting to write MRK file.", true}),
    [](const auto& info) { return std::string(info.param.what); });

// Leaving a forum with Alt-N (on to the next forum) or Alt-C (out of the
// program) writes neither of its files, also after the user answered the
// unknown-threads question with "Yes" and changed marks.
TEST(ForumFiles, AbandonAndAbortLeaveTheFilesAsTheyWere) {
    for (const std::string& key : {e2e::key::alt('N'), e2e::key::alt('C')}) {
        SCOPED_TRACE(key == e2e::key::alt('N') ? "Alt-N" : "Alt-C");
        e2e::Scratch dir;
        files_before_third_visit(dir);
        auto s = start_round(dir);
        ASSERT_TRUE(s->wait_for_all(UNKNOWN_THREADS_QUESTION)) << s->screen_text();
        s->send("Y"); // delete the kept request
        ASSERT_TRUE(s->wait_for([&] { return title_at(*s, LIST_TOP + 6) == "Zeta"; }))
            << s->screen_text();
        s->send(e2e::key::end);
        s->send("R");
        ASSERT_TRUE(s->wait_for([&] { return s->cell(LIST_TOP + 6, 5).text == "R"; }))
            << s->screen_text();
        s->send(key);
        ASSERT_TRUE(s->wait_exit()) << s->screen_text();
        EXPECT_EQ(dir.read("FORUMS/ROUND.VXH"), dos(RERUN_VXH));
        EXPECT_EQ(dir.read("FORUMS/ROUND.MRK"), dos(FIRST_MRK));
        EXPECT_TRUE(dir.exists("FORUMS/ROUND.QSN"));
        // What the left run leaves behind does not reach the next one.
        third_visit(dir);
        if (HasFatalFailure()) return;
        EXPECT_EQ(dir.read("FORUMS/ROUND.VXH"), dos(THIRD_VXH));
        EXPECT_EQ(dir.read("FORUMS/ROUND.MRK"), dos(THIRD_MRK));
        EXPECT_FALSE(has_work_file(dir)) << testing::PrintToString(dir.files_in("FORUMS"));
    }
}

} // namespace

namespace {
// Going back to a forum in the same run reads the files its first visit
// wrote: the marks come back as on a rerun, and nothing is requested twice.
TEST(ForumFiles, GoingBackInTheSameRunReadsWhatTheVisitWrote) {
    e2e::Scratch dir;
    dir.write("PARAMS.CIS", e2e::params_file("FORUMS"));
    first_list(dir);
    dir.write("FORUMS/LATER.QSN", e2e::qsn_thread(2001, "Solo", 1, "General", 0));
    dir.set_time("FORUMS/LATER.QSN", 2024, 3, 5, 11, 0);
    auto s = start_round(dir);
    ASSERT_TRUE(s->wait_for([&] { return shows_titles(*s, FIRST_ROWS); })) << s->screen_text();
    ASSERT_NO_FATAL_FAILURE(mark_alpha_and_delta(*s));
    s->send(e2e::key::f7);
    ASSERT_TRUE(s->wait_for([&] { return title_at(*s, LIST_TOP + 1) == "Solo"; }))
        << s->screen_text();
    s->send(e2e::key::left); // on the first thread: back to the forum before
    ASSERT_TRUE(s->wait_for([&] {
        return shows_titles(*s, FIRST_ROWS) && marks_at(*s, FIRST_MARK_ROWS) == "R R ";
    })) << s->screen_text();
    EXPECT_FALSE(s->has_text("Unknown Threads in MRK"));
    s->send(e2e::key::f7);
    ASSERT_TRUE(s->wait_for([&] { return title_at(*s, LIST_TOP + 1) == "Solo"; }))
        << s->screen_text();
    ASSERT_TRUE(e2e::done_without_marks(*s)) << s->screen_text();
    ASSERT_TRUE(s->wait_exit()) << s->screen_text();
    EXPECT_EQ(s->exit_code(), 2);
    EXPECT_EQ(dir.read("FORUMS/ROUND.VXH"), dos(RERUN_VXH));
    EXPECT_EQ(dir.read("FORUMS/ROUND.MRK"), dos(FIRST_MRK));
    EXPECT_FALSE(has_work_file(dir)) << testing::PrintToString(dir.files_in("FORUMS"));
}
} // namespace
