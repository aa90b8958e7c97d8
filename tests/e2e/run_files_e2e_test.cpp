// End-to-end: the files that belong to one run. A signal that ends the run
// takes its work files with it; a second run on the same files is refused
// before it reads or writes any; and the one moment a forum's two files
// disagree (between the two renames) is put right by the next run.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include "harness.h"
#include "run_through.h"

namespace {

std::set<std::string> work_files(const e2e::Scratch& dir) {
    std::set<std::string> found;
    for (const std::string& name : dir.files_in("FORUMS"))
        if (name.back() == '$' || name == "VEXLAN.LCK") found.insert(name);
    return found;
}

void marked_forum(const e2e::Scratch& dir) {
    dir.write("PARAMS.CIS", e2e::params_file("FORUMS"));
    dir.write("FORUMS/ONE.QSN", e2e::qsn_thread(1001, "Only thread", 1, "General", 0));
    dir.write("FORUMS/ONE.MRK", "REA THR NUM: 1001\n");
    dir.write("FORUMS/ONE.VXH", " 63TS01-Mar-124 10:00:00\n  1old thread\n 63EC\n");
    dir.set_time("FORUMS/ONE.QSN", 2024, 3, 5, 10, 0);
}

// Starts a second run while the first marks: it is refused at once with a
// message and a non-zero status, and changes no file.
void second_run_refused(const e2e::Scratch& dir, const e2e::Options& options,
                        std::unique_ptr<e2e::Session>& second) {
    const e2e::Tree before = e2e::read_tree(dir.path);
    second = e2e::start(options);
    ASSERT_TRUE(second->wait_exit()) << second->screen_text();
    EXPECT_EQ(second->exit_code(), 255) << second->text_after_screen();
    EXPECT_NE(second->text_after_screen().find("another Vexlan run is using FORUMS\\"),
              std::string::npos)
        << second->text_after_screen();
    EXPECT_EQ(e2e::read_tree(dir.path), before);
}

// The first run, left alone, ends as it would have: it marks the thread read
// and leaves with F7.
void first_run_ends(e2e::Session& first, const e2e::Scratch& dir) {
    first.send("R");
    ASSERT_TRUE(e2e::wait_idle(first));
    first.send(e2e::key::f7);
    ASSERT_TRUE(first.wait_exit()) << first.screen_text();
    EXPECT_EQ(dir.read("FORUMS/ONE.MRK"), e2e::dos("REA THR NUM: 1001\n"));
}

// While the marking list shows, the history's and the mark file's work
// files exist; whichever signal ends the run, they and the lock go with it,
// and the forum's own files stay as they were.
TEST(RunFiles, EndingSignalsRemoveThisRunsWorkFiles) {
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGALRM, SIGPIPE}) {
        e2e::Scratch dir;
        marked_forum(dir);
        const std::string history = dir.read("FORUMS/ONE.VXH");
        auto s = e2e::start({.dir = dir.path});
        ASSERT_TRUE(s->wait_for_text("Only thread")) << sig << s->screen_text();
        ASSERT_EQ(work_files(dir), (std::set<std::string>{"ONE.MR$", "ONE.VX$", "VEXLAN.LCK"}));
        ::kill(s->pid, sig);
        ASSERT_TRUE(s->wait_exit()) << sig;
        EXPECT_EQ(s->term_signal(), sig);
        EXPECT_FALSE(s->altscreen) << sig;
        EXPECT_EQ(work_files(dir), std::set<std::string>{}) << sig;
        EXPECT_EQ(dir.read("FORUMS/ONE.VXH"), history) << sig;
    }
}

// A second run while the first is marking stops at once with a message and
// a non-zero status, and changes nothing; the first run ends as it would
// alone, and leaves no lock behind.
TEST(RunFiles, SecondRunOnTheSameFilesIsRefused) {
    e2e::Scratch dir;
    marked_forum(dir);
    auto first = e2e::start({.dir = dir.path});
    ASSERT_TRUE(first->wait_for_text("Only thread")) << first->screen_text();
    std::unique_ptr<e2e::Session> second;
    second_run_refused(dir, {.dir = dir.path}, second);
    if (HasFatalFailure()) return;
    EXPECT_FALSE(second->altscreen);

    first_run_ends(*first, dir);
    if (HasFatalFailure()) return;
    EXPECT_EQ(first->exit_code(), 1);
    EXPECT_NE(dir.read("FORUMS/ONE.VXH").find("R 1only thread"), std::string::npos);
    EXPECT_EQ(work_files(dir), std::set<std::string>{});
}

// Two runs with their own history directories on one forum directory
// would share the mark file's work file beside the forum: the second is
// refused as on the same history, and nothing changes.
TEST(RunFiles, SecondRunWithAnotherHistoryDirectoryIsRefused) {
    e2e::Scratch dir;
    marked_forum(dir);
    dir.mkdir("HIST1");
    dir.mkdir("HIST2");
    auto first = e2e::start({.dir = dir.path, .env = {{"VXHPATH", "HIST1"}}});
    ASSERT_TRUE(first->wait_for_text("Only thread")) << first->screen_text();
    std::unique_ptr<e2e::Session> second;
    second_run_refused(dir, {.dir = dir.path, .env = {{"VXHPATH", "HIST2"}}}, second);
    if (HasFatalFailure()) return;
    first_run_ends(*first, dir);
    if (HasFatalFailure()) return;
    for (const char* folder : {"FORUMS", "HIST1", "HIST2"})
        for (const std::string& name : dir.files_in(folder))
            EXPECT_FALSE(name.back() == '$' || name == "VEXLAN.LCK") << folder << "/" << name;
}

// A dangling link at the lock's name no longer switches the lock off: the
// run replaces it with its lock file and a second run is refused. A
// directory there cannot be replaced: the run stops, saying why.
TEST(RunFiles, LockNameThatIsNotAFile) {
    {
        e2e::Scratch dir;
        marked_forum(dir);
        ASSERT_EQ(::symlink("GONE", dir.file("FORUMS/VEXLAN.LCK").c_str()), 0);
        auto first = e2e::start({.dir = dir.path});
        ASSERT_TRUE(first->wait_for_text("Only thread")) << first->screen_text();
        auto second = e2e::start({.dir = dir.path});
        ASSERT_TRUE(second->wait_exit()) << second->screen_text();
        EXPECT_EQ(second->exit_code(), 255);
        EXPECT_NE(second->text_after_screen().find("another Vexlan run is using"),
                  std::string::npos)
            << second->text_after_screen();
        first->send(e2e::key::alt('c'));
        ASSERT_TRUE(first->wait_exit());
        EXPECT_EQ(work_files(dir), std::set<std::string>{});
    }
    e2e::Scratch dir;
    marked_forum(dir);
    dir.mkdir("FORUMS/VEXLAN.LCK");
    const e2e::Tree before = e2e::read_tree(dir.path);
    auto s = e2e::start({.dir = dir.path});
    ASSERT_TRUE(s->wait_exit()) << s->screen_text();
    EXPECT_EQ(s->exit_code(), 255);
    EXPECT_NE(s->text_after_screen().find("VEXLAN.LCK is a directory, so no lock can keep "
                                          "another run off FORUMS\\."),
              std::string::npos)
        << s->text_after_screen();
    EXPECT_EQ(e2e::read_tree(dir.path), before);
}

// A forum's history and mark file are replaced by two renames. A crash
// between them (SIGKILL just before the mark file's rename) leaves the new
// history beside the old mark file and its work file; the next run reads
// the new history as a rerun of the list, brings its marks back and writes
// the mark file that the first run would have written.
TEST(RunFiles, NextRunRepairsAKillBetweenTheTwoRenames) {
    e2e::Scratch reference, killed;
    for (const e2e::Scratch* dir : {&reference, &killed})
        e2e::copy_demo(*dir);
    auto run = [](const e2e::Scratch& dir, const std::string& fault) {
        std::vector<std::pair<std::string, std::string>> env = {{"TAPPATH", dir.path}};
        if (!fault.empty()) env.emplace_back("VEXLAN_TEST_FAULT", fault);
        auto s = e2e::start({.dir = dir.path, .env = env});
        e2e::RunThrough r = e2e::run_through(*s);
        EXPECT_TRUE(r.ended) << s->screen_text();
        return s->term_signal();
    };
    const e2e::Tree old_files = e2e::read_tree(killed.path);
    EXPECT_EQ(run(reference, ""), 0);
    const e2e::Tree first = e2e::read_tree(reference.path);
    EXPECT_EQ(run(killed, "rename:1:KILL:PCHARD.MRK"), SIGKILL);
    const e2e::Tree torn = e2e::read_tree(killed.path);
    auto file = [](const e2e::Tree& tree, const std::string& name) {
        for (const auto& [path, bytes] : tree)
            if (path == name) return bytes;
        return std::string("(missing)");
    };
    EXPECT_TRUE(file(torn, "FORUMS/PCHARD.VXH") == file(first, "FORUMS/PCHARD.VXH"));
    EXPECT_TRUE(file(torn, "FORUMS/PCHARD.MRK") == file(old_files, "FORUMS/PCHARD.MRK"));
    EXPECT_TRUE(file(torn, "FORUMS/PCHARD.MRK") != file(first, "FORUMS/PCHARD.MRK"));
    EXPECT_NE(file(torn, "FORUMS/PCHARD.MR$"), "(missing)");

    // The next run of each: the forum's two files agree again, and no work
    // file is left (the other forums were not reached by the killed run).
    EXPECT_EQ(run(reference, ""), 0);
    EXPECT_EQ(run(killed, ""), 0);
    const e2e::Tree repaired = e2e::read_tree(killed.path);
    const e2e::Tree expected = e2e::read_tree(reference.path);
    for (const char* name : {"FORUMS/PCHARD.VXH", "FORUMS/PCHARD.MRK"})
        EXPECT_TRUE(file(repaired, name) == file(expected, name)) << name;
    for (const auto& [name, bytes] : repaired) {
        EXPECT_FALSE(name.ends_with("$") || name.ends_with(".LCK")) << name;
    }
}

} // namespace
