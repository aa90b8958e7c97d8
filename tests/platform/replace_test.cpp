// Replacing a file by a temporary: the new one or the old one, never neither.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "platform/platform.h"
#include "platform/temp_dir.h"

TEST(ReplaceFile, NewContentTakesTheOldName) {
    TempDir t;
    t.write("CIS.VXH", "old\r\n");
    t.write("CIS.VX$", "new\r\n");
    ::chmod((t / "CIS.VXH").c_str(), 0640);
    EXPECT_EQ(replace_file(t / "cis.vx$", t / "cis.vxh"), 0); // found in any case
    EXPECT_EQ(t.read("CIS.VXH"), "new\r\n");
    EXPECT_FALSE(std::filesystem::exists(t / "CIS.VX$"));
    struct stat st;
    ASSERT_EQ(::stat((t / "CIS.VXH").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(ReplaceFile, CreatesAMissingTarget) {
    TempDir t;
    t.write("VEXLAN.VX$", "x");
    EXPECT_EQ(replace_file(t / "VEXLAN.VX$", t / "VEXLAN.VXH"), 0);
    EXPECT_EQ(t.read("VEXLAN.VXH"), "x");
}

TEST(ReplaceFile, FailureLeavesTheTargetAndRemovesTheTemporary) {
    TempDir t;
    t.write("CIS.MRK", "REA THR NUM: 1\r\n");
    // The temporary was never written: nothing may change.
    EXPECT_EQ(replace_file(t / "CIS.MR$", t / "CIS.MRK"), -1);
    EXPECT_EQ(t.read("CIS.MRK"), "REA THR NUM: 1\r\n");

    // The target's directory has gone away.
    ::mkdir((t / "gone").c_str(), 0755);
    t.write("CIS.MR$", "new");
    std::filesystem::remove(t.path / "gone");
    EXPECT_EQ(replace_file(t / "CIS.MR$", t / "gone/CIS.MRK"), -1);
    EXPECT_FALSE(std::filesystem::exists(t / "CIS.MR$"));

    // The target is a directory holding a file.
    ::mkdir((t / "CIS.VXH").c_str(), 0755);
    t.write("CIS.VXH/keep", "k");
    t.write("CIS.VX$", "new");
    EXPECT_EQ(replace_file(t / "CIS.VX$", t / "CIS.VXH"), -1);
    EXPECT_EQ(t.read("CIS.VXH/keep"), "k");
    EXPECT_FALSE(std::filesystem::exists(t / "CIS.VX$"));
}

// The writers' pattern: write the temporary, and replace only when every write
// succeeded. With the hook failing part way, the old file stays byte for byte.
TEST(ReplaceFile, FailedWriteKeepsTheOldFile) {
    TempDir t;
    const std::string old = "F:old keyword\r\n\x1A";
    t.write("CIS.VXH", old);
    std::FILE* f = dos_fopen(t / "CIS.VX$", "wb");
    ASSERT_NE(f, nullptr);
    platform_fail_writes_after(10);
    bool ok = write_line(f, " 63TS21-Feb-91 14:30:02") && write_line(f, " 63EC");
    platform_fail_writes_after(-1);
    ok = flush_to_disk(f) && ok;
    std::fclose(f);
    EXPECT_FALSE(ok);
    if (!ok)
        dos_remove(t / "CIS.VX$");
    else
        replace_file(t / "CIS.VX$", t / "CIS.VXH");
    EXPECT_EQ(t.read("CIS.VXH"), old);
    EXPECT_FALSE(std::filesystem::exists(t / "CIS.VX$"));
}

TEST(FlushToDisk, ReportsAnEarlierStreamError) {
    std::FILE* f = std::fopen("/dev/full", "w");
    if (!f) GTEST_SKIP() << "no /dev/full";
    std::fputs("data", f);
    EXPECT_FALSE(flush_to_disk(f));
    std::fclose(f);
}
