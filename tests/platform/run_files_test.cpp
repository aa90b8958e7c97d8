// This run's files: the lock that keeps a second run off the directory, and
// the work files noted for the signal path.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/platform.h"
#include "platform/temp_dir.h"

TEST(RunLock, RefusedWhileAnotherHoldsItAndGoneWhenReleased) {
    TempDir t;
    const std::string dir = t.path.string() + "/";
    // Another run's lock: a lock on its own opening of the file.
    int other = ::open((t / RUN_LOCK_NAME).c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    std::string name;
    EXPECT_EQ(take_run_lock(dir, name), RUN_LOCK_HELD);
    EXPECT_EQ(name, t / RUN_LOCK_NAME);
    ::close(other);

    ASSERT_EQ(take_run_lock(dir, name), RUN_LOCKED);
    other = ::open((t / RUN_LOCK_NAME).c_str(), O_RDWR);
    ASSERT_GE(other, 0);
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0); // this run holds it now
    ::close(other);
    release_run_lock();
    EXPECT_FALSE(std::filesystem::exists(t / RUN_LOCK_NAME));
}

namespace {
// Whether another run could lock the file now.
bool free_to_lock(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR);
    if (fd < 0) return true;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}
} // namespace

// What stands at the lock's name and is not a regular file would guard
// nothing: a link (dangling, or to a file, which keeps its bytes) or a
// FIFO is replaced by a lock file; a directory is refused.
TEST(RunLock, WhatIsNotARegularFileIsReplacedOrRefused) {
    struct Case {
        const char* what;
        int code;
    };
    for (const Case c : {Case{"dangling link", RUN_LOCKED}, Case{"link to a file", RUN_LOCKED},
                         Case{"fifo", RUN_LOCKED}, Case{"directory", RUN_LOCK_NOT_A_FILE}}) {
        SCOPED_TRACE(c.what);
        TempDir t;
        const std::string lock = t / RUN_LOCK_NAME;
        t.write("OTHER.TXT", "other");
        const std::string what = c.what;
        const int made = what == "dangling link"    ? ::symlink("NOWHERE", lock.c_str())
                         : what == "link to a file" ? ::symlink("OTHER.TXT", lock.c_str())
                         : what == "fifo"           ? ::mkfifo(lock.c_str(), 0644)
                                                    : ::mkdir(lock.c_str(), 0755);
        ASSERT_EQ(made, 0);
        std::string name;
        EXPECT_EQ(take_run_lock(t.path.string() + "/", name), c.code);
        struct stat st {};
        ASSERT_EQ(::lstat(lock.c_str(), &st), 0);
        EXPECT_EQ(S_ISDIR(st.st_mode), c.code != RUN_LOCKED);
        if (c.code == RUN_LOCKED) {
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_FALSE(free_to_lock(lock));
        }
        EXPECT_EQ(t.read("OTHER.TXT"), "other");
        release_run_lock();
    }
}

// The forum and the history directory are both locked; while another run
// holds either, neither is kept; one directory under two names is one lock.
TEST(RunLock, BothDirectoriesOrNeither) {
    TempDir t;
    std::filesystem::create_directory(t.path / "FORUMS");
    std::filesystem::create_directory(t.path / "HIST");
    const std::string forums = t / "FORUMS/", history = t / "HIST/";
    int other = ::open((t / "HIST/VEXLAN.LCK").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    std::string name;
    size_t refused = 9;
    EXPECT_EQ(take_run_locks({forums, history}, name, refused), RUN_LOCK_HELD);
    EXPECT_EQ(refused, 1u);
    EXPECT_EQ(name, t / "HIST/VEXLAN.LCK");
    EXPECT_TRUE(free_to_lock(t / "FORUMS/VEXLAN.LCK"));
    ::close(other);

    ASSERT_EQ(take_run_locks({forums, history, t / "FORUMS/../FORUMS/"}, name, refused),
              RUN_LOCKED);
    EXPECT_FALSE(free_to_lock(t / "FORUMS/VEXLAN.LCK"));
    EXPECT_FALSE(free_to_lock(t / "HIST/VEXLAN.LCK"));
    release_run_lock();
    EXPECT_FALSE(std::filesystem::exists(t / "FORUMS/VEXLAN.LCK"));
    EXPECT_FALSE(std::filesystem::exists(t / "HIST/VEXLAN.LCK"));
}

TEST(WorkFiles, NotedWhenWrittenAndForgottenWhenReplacedOrRemoved) {
    TempDir t;
    const int before = work_files_noted();
    for (const char* name : {"A.VX$", "A.MR$"}) {
        std::FILE* f = dos_fopen(t / name, "wb");
        ASSERT_TRUE(f);
        std::fclose(f);
    }
    std::FILE* plain = dos_fopen(t / "A.TXT", "wb"); // not a work file
    ASSERT_TRUE(plain);
    std::fclose(plain);
    EXPECT_EQ(work_files_noted(), before + 2);
    EXPECT_EQ(replace_file(t / "A.VX$", t / "A.VXH"), 0);
    EXPECT_EQ(dos_remove(t / "A.MR$"), 0);
    EXPECT_EQ(work_files_noted(), before);

    // What the signal path removes: the work files still noted, nothing else.
    std::FILE* f = dos_fopen(t / "B.MR$", "wb");
    ASSERT_TRUE(f);
    std::fclose(f);
    remove_run_files_in_signal();
    EXPECT_FALSE(std::filesystem::exists(t / "B.MR$"));
    EXPECT_TRUE(std::filesystem::exists(t / "A.VXH"));
    EXPECT_TRUE(std::filesystem::exists(t / "A.TXT"));
}
