// End-to-end: keyword suggestions on a small forum with a planted taste.
// Its history shows scsi and tape marked for download nearly always and
// flame never, among titles marked half the time; the new thread list holds
// titles with those words that no history line names.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "harness.h"
#include "run_through.h"

namespace {

using e2e::row_has;

// The history block of an earlier list (four days before this one): the
// planted words, each title with a number of its own, and the filler the
// user marked every other time.
std::string planted_history() {
    std::string text = " 63TS01-Mar-124 10:00:00\n";
    // Sections a and b in turn.
    auto lines = [&](const char* word, int a, int b, int count, int marked) {
        for (int i = 0; i < count; ++i)
            text += std::string(i < marked ? "R " : "  ") + std::to_string(i % 2 ? b : a) + word +
                    " note " + std::to_string(i) + "\n";
    };
    lines("scsi", 2, 5, 15, 14);
    lines("tape", 3, 3, 10, 10);
    lines("flame", 4, 6, 12, 0);
    lines("misc", 1, 1, 40, 20);
    return text;
}

// The new list: threads of the planted words, one the history bypassed
// (scsi note 14, section 2), and one no word speaks for.
void planted_forum(const e2e::Scratch& dir) {
    dir.write("PARAMS.CIS", e2e::params_file("FORUMS"));
    dir.write("FORUMS/TASTE.QSN", e2e::qsn_thread(9001, "SCSI terminator", 2, "Drives", 0) +
                                      e2e::qsn_thread(9002, "Flame war again", 4, "Chat", 0) +
                                      e2e::qsn_thread(9003, "Tape streamer", 3, "Backup", 0) +
                                      e2e::qsn_thread(9004, "scsi note 14", 2, "Drives", 0) +
                                      e2e::qsn_thread(9005, "Garden hose", 1, "General", 0));
    dir.set_time("FORUMS/TASTE.QSN", 2024, 3, 5, 10, 0);
    dir.write("FORUMS/TASTE.VXH", planted_history());
}

using Rows = std::vector<std::vector<std::string>>;

// The planted words, best first: flame is the furthest from the user's
// habit of marking about half.
const Rows PLANTED = {{"forum", "kind", "scope", "pattern", "counted", "marked"},
                      {"TASTE", "non-preference", "forum", "|flame|", "12", "0"},
                      {"TASTE", "preference", "section 3", "|tape|", "10", "10"},
                      {"TASTE", "preference", "forum", "|scsi|", "15", "14"}};

} // namespace

// The report form: TSV and JSON lines, exit status the run's, no file changed.
TEST(Suggest, ReportPrintsThePlantedWordsAndChangesNoFile) {
    e2e::Scratch dir, tmp;
    planted_forum(dir);
    const std::string history = dir.read("FORUMS/TASTE.VXH");
    const std::vector<std::pair<std::string, std::string>> env = {{"TAPPATH", dir.path},
                                                                  {"TMPDIR", tmp.path}};
    e2e::PlainRun run =
        e2e::run_without_terminal({.args = {"--report", "--suggest"}, .dir = dir.path, .env = env});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(e2e::tsv_rows(run.out), PLANTED) << run.out;

    run = e2e::run_without_terminal(
        {.args = {"--report", "--suggest", "--format=json"}, .dir = dir.path, .env = env});
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
              "{\"forum\":\"TASTE\",\"kind\":\"non-preference\",\"scope\":\"forum\","
              "\"pattern\":\"|flame|\",\"counted\":12,\"marked\":0}");
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 3) << run.out;
    EXPECT_EQ(dir.read("FORUMS/TASTE.VXH"), history);
    EXPECT_EQ(dir.files_in("FORUMS"), (std::set<std::string>{"TASTE.QSN", "TASTE.VXH"}));
    EXPECT_EQ(dir.files_in(""), (std::set<std::string>{"FORUMS", "PARAMS.CIS"}));

    // Without --report the word is no word of a run.
    run = e2e::run_without_terminal({.args = {"--suggest"}, .dir = dir.path, .env = env});
    EXPECT_EQ(run.status, 255);
    EXPECT_NE(run.out.find("Invalid text found at or after character 1 of --suggest"),
              std::string::npos)
        << run.out << run.err;

    // Without history the reason goes to standard error.
    dir.write("FORUMS/TASTE.VXH", "");
    run =
        e2e::run_without_terminal({.args = {"--report", "--suggest"}, .dir = dir.path, .env = env});
    EXPECT_EQ(run.out, "forum\tkind\tscope\tpattern\tcounted\tmarked\n");
    EXPECT_EQ(run.err, "Vexlan: TASTE: No history yet: no title of this forum has been marked "
                       "or bypassed before.\n");
}

namespace {

constexpr int LIST_TOP = 3;

std::unique_ptr<e2e::Session> open_planted(const e2e::Scratch& dir) {
    planted_forum(dir);
    auto s = e2e::start({.dir = dir.path});
    // Before: only the title the history bypassed has a category of its own.
    const bool shown = s->wait_for([&] {
        return row_has(*s, 1, "Thread 1 of 5") && row_has(*s, LIST_TOP, "BYPASSED") &&
               row_has(*s, LIST_TOP + 1, "scsi note 14") && row_has(*s, LIST_TOP + 2, "UNKNOWN") &&
               row_has(*s, LIST_TOP + 6, "Flame war again");
    });
    EXPECT_TRUE(shown) << s->screen_text();
    return s;
}

const char* const FLAME_LINE = "|flame|  non-preference  forum       R in 0 of 12 titles";
const char* const TAPE_LINE = "|tape|   preference      section 3   R in 10 of 10 titles";
const char* const SCSI_LINE = "|scsi|   preference      forum       R in 14 of 15 titles";

} // namespace

// U lists the planted words first with their evidence; F1 explains; Esc
// takes nothing, whatever was ticked; flame ticked by Space and scsi by a
// click, Enter moves their threads at once and F7 writes them as forum
// keywords of their kinds; taken words are not offered again.
TEST(Suggest, TickedSuggestionsBecomeForumKeywords) {
    e2e::Scratch dir;
    auto s = open_planted(dir);
    s->send("U");
    ASSERT_TRUE(s->wait_for_all({"Suggested Keywords", FLAME_LINE, TAPE_LINE, SCSI_LINE}))
        << s->screen_text();
    const int first = s->find(FLAME_LINE).first;
    EXPECT_EQ(s->find(TAPE_LINE).first, first + 1);
    EXPECT_EQ(s->find(SCSI_LINE).first, first + 2);
    s->send(e2e::key::f1);
    ASSERT_TRUE(s->wait_for_text("you have marked for")) << s->screen_text();
    s->send(e2e::key::esc);
    ASSERT_TRUE(s->wait_gone("you have marked for")) << s->screen_text();
    s->send(e2e::key::space);
    ASSERT_TRUE(s->wait_for_text(std::string("[X] ") + FLAME_LINE)) << s->screen_text();
    s->send(e2e::key::esc);
    ASSERT_TRUE(s->wait_gone(FLAME_LINE)) << s->screen_text();
    EXPECT_TRUE(row_has(*s, LIST_TOP, "BYPASSED") && row_has(*s, LIST_TOP + 2, "UNKNOWN"))
        << s->screen_text();

    s->send("u");
    ASSERT_TRUE(s->wait_for_all({std::string("[ ] ") + FLAME_LINE, SCSI_LINE})) << s->screen_text();
    s->send(e2e::key::space); // flame
    const auto [row, col] = s->find(SCSI_LINE);
    s->send(e2e::key::click(row, col));
    ASSERT_TRUE(s->wait_for_all({std::string("[X] ") + FLAME_LINE, std::string("[ ] ") + TAPE_LINE,
                                 std::string("[X] ") + SCSI_LINE}))
        << s->screen_text();
    s->send(e2e::key::enter);
    // scsi's new thread is proposed as a preference, flame's is suppressed;
    // the one the history bypassed stays so; tape's is still unknown.
    ASSERT_TRUE(s->wait_for([&] {
        return row_has(*s, LIST_TOP, "PREFERENCE") &&
               row_has(*s, LIST_TOP + 1, "SCSI terminator") &&
               row_has(*s, LIST_TOP + 2, "SUPPRESSED") &&
               row_has(*s, LIST_TOP + 3, "Flame war again") &&
               row_has(*s, LIST_TOP + 4, "BYPASSED") && row_has(*s, LIST_TOP + 5, "scsi note 14") &&
               row_has(*s, LIST_TOP + 6, "UNKNOWN") && row_has(*s, LIST_TOP + 8, "Tape streamer");
    })) << s->screen_text();
    EXPECT_FALSE(s->has_text("Suggested Keywords"));

    s->send("U");
    ASSERT_TRUE(s->wait_for_text("|tape|  preference      section 3   R in 10 of 10 titles"))
        << s->screen_text();
    EXPECT_FALSE(s->has_text("|flame|") || s->has_text("|scsi|")) << s->screen_text();
    s->send(e2e::key::esc);
    ASSERT_TRUE(s->wait_gone("|tape|"));
    ASSERT_TRUE(e2e::done_without_marks(*s)) << s->screen_text();
    ASSERT_TRUE(s->wait_exit()) << s->screen_text();
    const std::string history = dir.read("FORUMS/TASTE.VXH");
    EXPECT_NE(history.find("\r\nF|scsi|\r\nf|flame|\r\n"), std::string::npos) << history;
    EXPECT_EQ(history.find("tape|"), std::string::npos) << history;
}

// The same list as the report gives, line for line.
TEST(Suggest, TheScreenListsWhatTheReportPrints) {
    e2e::Scratch dir;
    auto s = open_planted(dir);
    s->send("U");
    ASSERT_TRUE(s->wait_for_text(SCSI_LINE)) << s->screen_text();
    std::vector<std::string> shown;
    for (int row = s->find(FLAME_LINE).first; s->row_text(row).find(" titles") != std::string::npos;
         ++row) {
        const std::string text = s->row_text(row);
        shown.push_back(text.substr(text.find('|')));
    }
    s->send(e2e::key::esc);
    ASSERT_TRUE(s->wait_gone(SCSI_LINE));
    s->send(e2e::key::alt('N'));
    ASSERT_TRUE(s->wait_exit()) << s->screen_text();
    const e2e::PlainRun run = e2e::run_without_terminal(
        {.args = {"--report", "--suggest"}, .dir = dir.path, .env = {{"TAPPATH", dir.path}}});
    const Rows rows = e2e::tsv_rows(run.out);
    ASSERT_EQ(shown.size() + 1, rows.size()) << run.out;
    for (size_t i = 0; i < shown.size(); ++i) {
        const std::vector<std::string>& r = rows[i + 1];
        EXPECT_EQ(shown[i].substr(0, r[3].size()), r[3]);
        EXPECT_NE(shown[i].find(r[1]), std::string::npos) << shown[i];
        EXPECT_NE(shown[i].find(r[2]), std::string::npos) << shown[i];
        EXPECT_NE(shown[i].find("R in " + r[5] + " of " + r[4] + " titles"), std::string::npos)
            << shown[i];
    }
}

// Without a history there is nothing to go on, and the message says so.
TEST(Suggest, NothingToSuggestSaysWhy) {
    e2e::Scratch dir;
    auto s = e2e::start_on_forum(dir, "EMPTY", 3);
    s->send("U");
    ASSERT_TRUE(s->wait_for_text("No history yet: no title of this forum has been marked"))
        << s->screen_text();
    s->send(e2e::key::esc);
    ASSERT_TRUE(s->wait_gone("No history yet")) << s->screen_text();
    EXPECT_TRUE(row_has(*s, 1, "Thread 1 of 3"));
}

// A mark changed on the screen counts as the user's decision on its title;
// the proposals left as they are do not.
TEST(Suggest, AMarkChangedOnTheScreenCounts) {
    e2e::Scratch dir;
    auto s = open_planted(dir);
    s->send(e2e::key::end); // "Flame war again", the last thread
    ASSERT_TRUE(s->wait_for([&] { return row_has(*s, 1, "Thread 5 of 5"); })) << s->screen_text();
    s->send("R");
    ASSERT_TRUE(s->wait_for([&] { return s->cell(LIST_TOP + 6, 5).text == "R"; }))
        << s->screen_text();
    s->send("U");
    ASSERT_TRUE(s->wait_for_all(
        {"|flame|  non-preference  forum       R in 1 of 13 titles", TAPE_LINE, SCSI_LINE}))
        << s->screen_text();
    s->send(e2e::key::esc);
    ASSERT_TRUE(s->wait_gone(SCSI_LINE));
}
