// This run's files: the lock that keeps a second run off the directory, and
// the work files noted for the signal path.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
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
