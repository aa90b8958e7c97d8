// End-to-end: what stands where a forum file is expected is not always a
// readable regular file. A FIFO or a device must not hang the run, a file
// that exists but will not open must not be replaced, and thread lists that
// differ only in letter case are one forum.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "harness.h"
#include "run_through.h"

namespace {

bool has_work_file(const e2e::Scratch& dir) {
    for (const std::string& name : dir.files_in("FORUMS"))
        if (name.back() == '$') return true;
    return false;
}

bool is_fifo(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// Forum ONE has a message file that never ends (a link to /dev/zero), forum
// TWO a FIFO for its history. Before, each of these blocked the run for good.
TEST(SpecialFiles, FifosAndDevicesNeitherHangNorGetReplaced) {
    e2e::Scratch dir;
    dir.write("PARAMS.CIS", e2e::params_file("FORUMS"));
    dir.write("FORUMS/ONE.QSN", e2e::qsn_thread(1001, "Alpha", 1, "General", 0));
    dir.write("FORUMS/TWO.QSN", e2e::qsn_thread(2001, "Beta", 1, "General", 0));
    dir.set_time("FORUMS/ONE.QSN", 2024, 3, 5, 10, 0);
    dir.set_time("FORUMS/TWO.QSN", 2024, 3, 5, 11, 0);
    ASSERT_EQ(::symlink("/dev/zero", dir.file("FORUMS/ONE.MSG").c_str()), 0);
    ASSERT_EQ(::mkfifo(dir.file("FORUMS/TWO.VXH").c_str(), 0644), 0);

    auto s = e2e::start({.dir = dir.path});
    ASSERT_TRUE(s->wait_for_text("Alpha")) << s->screen_text();
    ASSERT_TRUE(e2e::done_without_marks(*s)) << s->screen_text();
    ASSERT_TRUE(s->wait_for_all({"Unable to open the VXH file of", "TWO",
                                 "Vexlan will continue to the next forum (if any)."}))
        << s->screen_text();
    s->send(e2e::key::enter);
    ASSERT_TRUE(s->wait_exit()) << s->screen_text();
    EXPECT_EQ(s->exit_code(), 2);

    EXPECT_TRUE(dir.exists("FORUMS/ONE.VXH"));
    EXPECT_TRUE(is_fifo(dir.file("FORUMS/TWO.VXH")));
    EXPECT_TRUE(dir.exists("FORUMS/TWO.QSN"));
    EXPECT_FALSE(has_work_file(dir)) << testing::PrintToString(dir.files_in("FORUMS"));
}

TEST(SpecialFiles, GlobalFileThatIsAFifoIsReported) {
    e2e::Scratch dir;
    dir.write("PARAMS.CIS", e2e::params_file("."));
    ASSERT_EQ(::mkfifo(dir.file("G.VXH").c_str(), 0644), 0);
    auto s = e2e::start({.args = {"VXLGLOB=G.VXH"}, .dir = dir.path});
    ASSERT_TRUE(s->wait_for_all({"VXLGLOB file:", "can't be opened."})) << s->screen_text();
    s->send(e2e::key::enter);
    ASSERT_TRUE(s->wait_exit()) << s->screen_text();
    EXPECT_EQ(s->exit_code(), 0);
    EXPECT_TRUE(is_fifo(dir.file("G.VXH")));
}

// A symbolic link left where a forum's work file goes, dangling or to a
// file, is removed and the run goes on: the file it points to is never
// written, and the forum's mark file is written as without the link.
TEST(SpecialFiles, LinkLeftAsAWorkFileIsRemoved) {
    e2e::Scratch dir;
    dir.write("PARAMS.CIS", e2e::params_file("FORUMS"));
    dir.write("TARGET.TXT", "keep\n");
    e2e::forum_of(dir, "ONE", 3, 10);
    e2e::forum_of(dir, "TWO", 3, 11);
    ASSERT_EQ(::symlink("../NOWHERE.TXT", dir.file("FORUMS/ONE.MR$").c_str()), 0);
    ASSERT_EQ(::symlink("../TARGET.TXT", dir.file("FORUMS/TWO.MR$").c_str()), 0);
    auto s = e2e::start({.dir = dir.path});
    const e2e::RunThrough r = e2e::run_through(*s);
    ASSERT_TRUE(r.ended) << s->screen_text();
    EXPECT_FALSE(r.reported) << testing::PrintToString(r.reports);
    EXPECT_EQ(s->exit_code(), 2);
    for (const char* name : {"FORUMS/ONE.MRK", "FORUMS/TWO.MRK"})
        EXPECT_EQ(dir.read(name), e2e::dos("REA THR NUM: 1001\n")) << name;
    EXPECT_EQ(dir.read("TARGET.TXT"), e2e::dos("keep\n"));
    EXPECT_FALSE(has_work_file(dir)) << testing::PrintToString(dir.files_in("FORUMS"));
}

// ONE.QSN and one.qsn name one forum, as on DOS: it is visited once, and its
// history holds only its own list.
TEST(LetterCase, ThreadListsDifferingInCaseAreOneForum) {
    e2e::Scratch dir;
    dir.write("PARAMS.CIS", e2e::params_file("FORUMS"));
    dir.write("FORUMS/ONE.QSN", e2e::qsn_thread(1001, "Upper", 1, "General", 0));
    dir.write("FORUMS/one.qsn", e2e::qsn_thread(2001, "Lower", 1, "General", 0));
    dir.set_time("FORUMS/ONE.QSN", 2024, 3, 5, 10, 0);
    dir.set_time("FORUMS/one.qsn", 2024, 3, 5, 9, 0);
    auto s = e2e::start({.dir = dir.path});
    ASSERT_TRUE(s->wait_for_text("Upper")) << s->screen_text();
    ASSERT_TRUE(e2e::done_without_marks(*s)) << s->screen_text();
    ASSERT_TRUE(s->wait_exit()) << s->screen_text();
    EXPECT_EQ(s->exit_code(), 1);
    std::string history;
    for (const std::string& name : dir.files_in("FORUMS"))
        if (name.size() > 4 && (name.substr(name.size() - 4) == ".vxh" ||
                                (name.substr(name.size() - 4) == ".VXH" && name != "VEXLAN.VXH")))
            history += dir.read("FORUMS/" + name);
    EXPECT_NE(history.find("upper"), std::string::npos) << history;
    EXPECT_EQ(history.find("lower"), std::string::npos) << history;
}

} // namespace
