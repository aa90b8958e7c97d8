// End-to-end: vexlan --report, the proposals without the screen. The demo
// set's report against a stored copy, the report and the marking screen
// agreeing on every thread, and no file of the run's directories touched.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "harness.h"
#include "run_through.h"

namespace fs = std::filesystem;

namespace {

// The report of the words, run without a terminal in `dir`.
e2e::PlainRun report(const std::vector<std::string>& words, const std::string& dir,
                     const std::vector<std::pair<std::string, std::string>>& env) {
    return e2e::run_without_terminal({.args = words, .dir = dir, .env = env});
}

// Every file below the directory with its bytes and its time stamp.
std::map<std::string, std::string> snapshot(const std::string& root) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        std::string what =
            std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
        if (e.is_regular_file()) {
            std::ifstream in(e.path(), std::ios::binary);
            what += "\n" + std::string(std::istreambuf_iterator<char>(in), {});
        }
        files[fs::relative(e.path(), root).string()] = what;
    }
    return files;
}

// The names whose bytes or time stamp differ, or that only one side has.
std::string changed(const std::map<std::string, std::string>& before,
                    const std::map<std::string, std::string>& after) {
    std::string names;
    for (const auto& [name, what] : before)
        if (!after.count(name) || after.at(name) != what) names += name + " ";
    for (const auto& [name, what] : after)
        if (!before.count(name)) names += name + " ";
    return names;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Compares with the stored copy; VEXLAN_REGENERATE=1 stores the new output
// instead (after a deliberate change of the demo set or the report).
void expect_stored(const std::string& name, const std::string& actual) {
    const std::string path = std::string(E2E_SOURCE_DIR) + "/data/" + name;
    if (const char* again = std::getenv("VEXLAN_REGENERATE"); again && *again == '1') {
        std::ofstream(path, std::ios::binary) << actual;
        return;
    }
    EXPECT_EQ(actual, read_file(path))
        << "differs from " << path << " (VEXLAN_REGENERATE=1 stores the new output)";
}

} // namespace

// The demo set, as TSV and as JSON lines, against the stored reports; the
// run's directories (forums, histories, the global file) are as before,
// byte for byte and time stamp for time stamp, and nothing is left in the
// temporary directory; nothing reaches a terminal; the exit status is the
// run's (four forums).
TEST(Report, DemoSetMatchesTheStoredReportAndChangesNoFile) {
    e2e::Scratch dir, tmp;
    e2e::copy_demo(dir);
    const std::vector<std::pair<std::string, std::string>> env = {{"TAPPATH", dir.path},
                                                                  {"TMPDIR", tmp.path}};
    const auto before = snapshot(dir.path);
    for (const auto& [words, stored] :
         {std::pair{std::vector<std::string>{"--report"}, "demo_report.tsv"},
          std::pair{std::vector<std::string>{"--report", "--format=json"}, "demo_report.jsonl"}}) {
        const e2e::PlainRun run = report(words, dir.path, env);
        EXPECT_EQ(run.status, 4) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
        expect_stored(stored, run.out);
        EXPECT_EQ(changed(before, snapshot(dir.path)), "") << stored;
        // The work files' own directory is gone again.
        EXPECT_TRUE(fs::is_empty(tmp.path)) << stored;
    }
}

// The marking screen shows each forum as the report lists it: the same
// threads in the same order, under the same category headers, with the
// same marks. PCHARD has every category.
TEST(Report, AgreesWithTheMarkingScreenOnEveryThread) {
    e2e::Scratch dir;
    e2e::copy_demo(dir);
    const e2e::PlainRun run = report({"--report"}, dir.path, {{"TAPPATH", dir.path}});
    ASSERT_EQ(run.status, 4) << run.err;
    std::vector<std::vector<std::string>> report;
    for (auto& row : e2e::tsv_rows(run.out))
        if (row.size() == 7 && row[0] == "PCHARD") report.push_back(row);
    ASSERT_EQ(report.size(), 57u) << run.out;

    auto s = e2e::start({.dir = dir.path, .env = {{"TAPPATH", dir.path}}, .rows = 72});
    // The old mark file's request for a thread no longer listed: kept.
    ASSERT_TRUE(s->wait_for_text("Should they be deleted?")) << s->screen_text();
    s->send(e2e::key::enter);
    ASSERT_TRUE(s->wait_for_text("END OF FORUM")) << s->screen_text();
    std::string category;
    size_t next = 0;
    for (int row = 3; row < s->rows - 1 && next < report.size(); ++row) {
        const std::string text = s->row_text(row);
        if (text[0] == ' ' && text[1] != ' ' && text.find("--") != std::string::npos) {
            category = text.substr(1, text.find(' ', 1) - 1);
            continue;
        }
        const auto& want = report[next++];
        std::string title = text.substr(8, 24);
        title.erase(title.find_last_not_of(' ') + 1);
        EXPECT_EQ(title, want[5]) << "row " << row;
        EXPECT_EQ(category, want[1]) << want[5];
        EXPECT_EQ(text[5] == 'R' ? "R" : "-", want[2]) << want[5];
    }
    EXPECT_EQ(next, report.size()) << s->screen_text();
    s->send(e2e::key::alt('c'));
    ASSERT_TRUE(s->wait_exit()) << s->screen_text();
}

// What a run shows in a problem window goes to standard error with its
// number, and the exit status is the run's.
TEST(Report, ProblemsGoToStandardErrorWithTheRunsExitStatus) {
    e2e::Scratch dir;
    dir.mkdir("FORUMS");
    const e2e::PlainRun no_params = report({"--report"}, dir.path, {});
    EXPECT_EQ(no_params.status, 255);
    EXPECT_NE(no_params.err.find("Unable to locate PARAMS file"), std::string::npos)
        << no_params.err;
    EXPECT_NE(no_params.err.find("Look up Error #1 in the"), std::string::npos) << no_params.err;

    dir.write("PARAMS.CIS", e2e::params_file("FORUMS"));
    const e2e::PlainRun no_forums = report({"--report", "--format=json"}, dir.path, {});
    EXPECT_EQ(no_forums.status, 0);
    EXPECT_EQ(no_forums.out, "");
    EXPECT_NE(no_forums.err.find("No *.QSN files found in directory"), std::string::npos)
        << no_forums.err;
    EXPECT_NE(no_forums.err.find("Look up Error #2 in the"), std::string::npos) << no_forums.err;
    // A run would write the global file at its end; the report does not.
    EXPECT_FALSE(dir.exists("FORUMS/VEXLAN.VXH"));

    // The warning a run shows in a help window: a message file of more than
    // 10,000 bytes without a session marker.
    dir.write("FORUMS/ONE.QSN", e2e::qsn_thread(1, "Only thread", 1, "General", 0));
    dir.write("FORUMS/ONE.MSG", std::string(12000, 'x'));
    const e2e::PlainRun altered = report({"--report"}, dir.path, {});
    EXPECT_EQ(altered.status, 1);
    EXPECT_NE(altered.out.find("ONE\tUNKNOWN\t-\t1\t1\tOnly thread\t"), std::string::npos)
        << altered.out;
    EXPECT_NE(
        altered.err.find("Altered MSG File\nIt appears to Vexlan that your *.MSG file has been"),
        std::string::npos)
        << altered.err;

    const e2e::PlainRun bad_format = report({"--report", "--format=xml"}, dir.path, {});
    EXPECT_EQ(bad_format.status, 255);
    EXPECT_NE(bad_format.err.find("tsv or json"), std::string::npos) << bad_format.err;

    // Invalid command-line text: the problem is no line of the report.
    for (const char* format : {"--format=tsv", "--format=json"}) {
        const e2e::PlainRun bad_word = report({"--report", format, "bogusword"}, dir.path, {});
        EXPECT_EQ(bad_word.status, 255) << format;
        EXPECT_EQ(bad_word.out, "") << format;
        EXPECT_NE(bad_word.err.find("Problem Encountered\nInvalid text found at or after "
                                    "character 1 of bogusword\n"),
                  std::string::npos)
            << bad_word.err;
    }
}

// --help names the three additions to the original program.
TEST(Report, HelpNamesTheAdditions) {
    e2e::Scratch dir;
    const e2e::PlainRun help = report({"--help"}, dir.path, {});
    EXPECT_EQ(help.status, 0);
    for (const char* text :
         {"vexlan --report [--suggest] [--format=json] [word ...]", "--format=json", "--suggest",
          "W              why the cursor thread", "find a title", "=pattern",
          "n              find the next one", "U              keywords suggested"})
        EXPECT_NE(help.out.find(text), std::string::npos) << text << "\n" << help.out;
}
