// End-to-end: keyword suggestions on a small forum with a planted taste.
// Its history shows scsi and tape marked for download nearly always and
// flame never, among titles marked half the time; the new thread list holds
// titles with those words that no history line names.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "harness.h"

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
            text += std::string(i < marked ? "R " : "  ") + std::to_string(i % 2 ? b : a) +
                    word + " note " + std::to_string(i) + "\n";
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
    e2e::PlainRun run = e2e::run_without_terminal(
        {.args = {"--report", "--suggest"}, .dir = dir.path, .env = env});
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

    // Without history the reason goes to standard error.
    dir.write("FORUMS/TASTE.VXH", "");
    run = e2e::run_without_terminal(
        {.args = {"--report", "--suggest"}, .dir = dir.path, .env = env});
    EXPECT_EQ(run.out, "forum\tkind\tscope\tpattern\tcounted\tmarked\n");
    EXPECT_EQ(run.err, "Vexlan: TASTE: No history yet: no title of this forum has been marked "
                       "or bypassed before.\n");
}
