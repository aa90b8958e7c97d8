// Work files are made afresh: a temporary left at the name, whatever it is,
// is removed, never written through; what cannot be removed fails the open.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"
#include "platform/temp_dir.h"

namespace {

struct stat status_of(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st;
}

bool write_and_close(std::FILE* f, const char* text) {
    return f && std::fputs(text, f) >= 0 && close_stream_checked(f);
}

// A hard link to another file, or a file of another user (a shared
// directory), left where the temporary goes: the other file keeps its
// bytes, and the temporary is this user's own file with one name.
TEST(WorkFileOpen, StaleTemporaryIsReplacedNotReused) {
    struct Case {
        const char* mode;
        bool other_user;
    };
    for (const Case c : {Case{"wb", false}, Case{"ab", false}, Case{"wb", true}, Case{"ab", true}}) {
        SCOPED_TRACE(std::string(c.mode) + (c.other_user ? " other user" : " hard link"));
        TempDir t;
        t.write("OTHER.MRK", "other\r\n");
        if (c.other_user) {
            t.write("CIS.MR$", "planted\r\n");
            if (::chown((t / "CIS.MR$").c_str(), 4242, 4242) != 0) {
                GTEST_SKIP() << "only root can give a file to another user here";
            }
        } else {
            ASSERT_EQ(::link((t / "OTHER.MRK").c_str(), (t / "CIS.MR$").c_str()), 0);
        }
        ASSERT_TRUE(write_and_close(dos_fopen(t / "CIS.MR$", c.mode), "new\r\n"));
        EXPECT_EQ(t.read("OTHER.MRK"), "other\r\n");
        EXPECT_EQ(t.read("CIS.MR$"), "new\r\n");
        const struct stat st = status_of(t / "CIS.MR$");
        EXPECT_EQ(st.st_nlink, 1u);
        EXPECT_EQ(st.st_uid, ::geteuid());
    }
}

// A file written in place must be the run's own: one with a second name
// is refused, and so is another user's.
TEST(WorkFileOpen, InPlaceWriteOnlyToAFileWithOneName) {
    TempDir t;
    t.write("CIS.VX$", "built\r\n");
    ASSERT_EQ(::link((t / "CIS.VX$").c_str(), (t / "SECOND.VXH").c_str()), 0);
    EXPECT_EQ(dos_fopen(t / "CIS.VX$", "r+b"), nullptr);
    ASSERT_EQ(::unlink((t / "SECOND.VXH").c_str()), 0);
    EXPECT_TRUE(write_and_close(dos_fopen(t / "CIS.VX$", "r+b"), "B"));
    EXPECT_EQ(t.read("CIS.VX$"), "Built\r\n");
}

// Something at the name that will not go (a directory) fails the open, and
// the name is not left noted as this run's work file.
TEST(WorkFileOpen, WhatCannotBeRemovedFailsTheOpen) {
    TempDir t;
    ASSERT_EQ(::mkdir((t / "CIS.MR$").c_str(), 0755), 0);
    const int before = work_files_noted();
    for (const char* mode : {"wb", "ab"}) {
        EXPECT_EQ(dos_fopen(t / "CIS.MR$", mode), nullptr) << mode;
        EXPECT_EQ(work_files_noted(), before) << mode;
    }
    std::FILE* f = dos_fopen(t / "NEW.MR$", "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(work_files_noted(), before + 1);
    std::fclose(f);
    EXPECT_EQ(dos_remove(t / "NEW.MR$"), 0);
    EXPECT_EQ(work_files_noted(), before);
}

} // namespace
