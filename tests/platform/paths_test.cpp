// DOS paths: "\" and drive letters, and the letter case of names on disk.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/platform.h"
#include "platform/temp_dir.h"

namespace {
// Checks the way from a DOS path to an open file: the drive letter is mapped through an
// environment variable, the remaining names are matched with what is on disk in any letter case,
// and the open then depends on what kind of file stands there. The drive tests change the
// environment of the whole process, so this fixture clears the variables around each of them. The
// other tests pass paths under a TempDir, with "/" and "\" mixed, and need no drive.
struct DriveEnv : testing::Test {
    void SetUp() override {
        // Both spellings go, since a mapping is found under either. A test that maps a further
        // letter must add it here.
        for (const char* v : {"VEXLAN_DRIVE_C", "VEXLAN_DRIVE_c", "VEXLAN_DRIVE_D",
                              "VEXLAN_DRIVE_d", "VEXLAN_DRIVE_E", "VEXLAN_DRIVE_e"})
            ::unsetenv(v);
    }
    // Clears again, so a mapping set by one test cannot reach later tests in the same process.
    void TearDown() override { SetUp(); }
};
} // namespace

TEST_F(DriveEnv, HostPathTable) {
    ::setenv("VEXLAN_DRIVE_C", "/home/me/dos", 1);
    ::setenv("VEXLAN_DRIVE_d", "/mnt/d/", 1); // lower-case name, trailing slash
    ::setenv("VEXLAN_DRIVE_E", "", 1);        // empty counts as unset
    struct Case {
        const char* dos;
        bool ok;
        const char* host;
    };
    // The variable's value takes the place of "C:", with exactly one slash after it: "/mnt/d/" and
    // "D:\A\B" give "/mnt/d/A/B", and "C:NAME.VXH" gets the slash it lacks. The letter case of the
    // names stays as given, because this step does not look at the disk.
    const Case cases[] = {
        {"C:\\TAPCIS\\FORUMS\\", true, "/home/me/dos/TAPCIS/FORUMS/"},
        {"c:\\tapcis\\CIS.QSN", true, "/home/me/dos/tapcis/CIS.QSN"},
        {"D:\\A\\B", true, "/mnt/d/A/B"},
        {"d:\\", true, "/mnt/d/"},
        {"C:", true, "/home/me/dos/"},
        {"C:NAME.VXH", true, "/home/me/dos/NAME.VXH"},
        {"FORUMS\\CIS.QSN", true, "FORUMS/CIS.QSN"},
        {".\\", true, "./"},
        {"\\TAPCIS\\", true, "/TAPCIS/"},
        {"/already/linux", true, "/already/linux"},
        {"E:\\X", false, ""},
        {"F:\\TAPCIS\\", false, ""},
        {"1:\\X", true, "1:/X"}, // not a drive letter
    };
    for (const Case& c : cases) {
        // The output starts as "junk" so that the refused E: and F: rows prove it is emptied on
        // failure.
        std::string out = "junk", error;
        EXPECT_EQ(host_path(c.dos, out, &error), c.ok) << c.dos;
        EXPECT_EQ(out, c.host) << c.dos;
        EXPECT_EQ(error.empty(), c.ok) << c.dos;
    }
}

TEST_F(DriveEnv, UnmappableDriveNamesPathAndVariable) {
    std::string out, error;
    EXPECT_FALSE(host_path("C:\\TAPCIS\\", out, &error));
    EXPECT_EQ(error, "Cannot map drive C: of C:\\TAPCIS\\ (set VEXLAN_DRIVE_C)");

    // Zeroed first, so that ENOENT can only come from this open.
    errno = 0;
    EXPECT_EQ(dos_fopen("C:\\TAPCIS\\PARAMS.CIS", "r"), nullptr);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(last_path_error(),
              "Cannot map drive C: of C:\\TAPCIS\\PARAMS.CIS (set VEXLAN_DRIVE_C)");
    // Each call reports the unmapped drive by its own failure value; the text is left in
    // last_path_error().
    EXPECT_EQ(resolve_path("C:\\X"), "");
    EXPECT_FALSE(dos_exists("C:\\X"));
    EXPECT_EQ(dos_remove("C:\\X"), -1);
    EXPECT_TRUE(find_files("C:\\TAPCIS\\", "qsn").empty());
    EXPECT_NE(last_path_error(), "");
    // A path that resolves clears the earlier error.
    EXPECT_EQ(resolve_path("local.txt"), "local.txt");
    EXPECT_EQ(last_path_error(), "");
}

TEST_F(DriveEnv, MappedDriveReachesTheFile) {
    TempDir t;
    ::mkdir((t / "TAPCIS").c_str(), 0755);
    t.write("TAPCIS/PARAMS.CIS", "x");
    ::setenv("VEXLAN_DRIVE_c", t.path.c_str(), 1);
    // Needs both steps: the lower-case variable serves "C:", then "tapcis" and "params.cis" are
    // matched to the upper-case names on disk.
    std::FILE* f = dos_fopen("C:\\tapcis\\params.cis", "r");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
}

TEST(LetterCase, ExistingNamesAreFoundInAnyCase) {
    TempDir t;
    ::mkdir((t / "Forums").c_str(), 0755);
    t.write("Forums/CIS.QSN", "q");
    t.write("Forums/both.txt", "lower");
    t.write("Forums/BOTH.TXT", "upper");
    t.write("Forums/Both.Txt", "mixed");
    std::string d = t.path.string() + "\\";
    struct Case {
        std::string dos, host;
    };
    // An exact name comes first. "bOTH.tXT" has none, so byte order decides among three
    // candidates: "BOTH.TXT" precedes "Both.Txt" because 'O' sorts before 'o'. Below a missing
    // directory the names stay as given.
    const Case cases[] = {
        {d + "FORUMS\\cis.qsn", t / "Forums/CIS.QSN"},
        {d + "forums\\CIS.QSN", t / "Forums/CIS.QSN"},
        {d + "Forums\\both.txt", t / "Forums/both.txt"}, // exact wins
        {d + "Forums\\Both.Txt", t / "Forums/Both.Txt"},
        {d + "Forums\\bOTH.tXT", t / "Forums/BOTH.TXT"}, // first in byte order
        {d + "forums\\", t / "Forums/"},
        {d + "nodir\\cis.qsn", t / "nodir/cis.qsn"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolve_path(c.dos), c.host) << c.dos;

    EXPECT_TRUE(dos_exists(d + "FORUMS\\Cis.Qsn"));
    EXPECT_EQ(dos_remove(d + "FORUMS\\cis.QSN"), 0);
    EXPECT_FALSE(dos_exists(d + "Forums\\CIS.QSN"));
}

TEST(LetterCase, NewFilesFollowTheirNeighbours) {
    // A new name turns upper-case where the files beside it that have letters are upper-case. One
    // lower-case file, or no file at all, leaves it as typed.
    TempDir upper, mixed, empty;
    upper.write("CIS.QSN", "");
    upper.write("IBMPRO.MSG", "");
    upper.write("12345.678", "");                // no letters: says nothing about case
    ::mkdir((upper / "lowerdir").c_str(), 0755); // directories do not count
    mixed.write("CIS.QSN", "");
    mixed.write("ibmpro.qsn", "");
    EXPECT_EQ(resolve_path(upper.path.string() + "/cis.vx$"), upper / "CIS.VX$");
    EXPECT_EQ(resolve_path(mixed.path.string() + "/cis.vx$"), mixed / "cis.vx$");
    EXPECT_EQ(resolve_path(empty.path.string() + "/cis.vx$"), empty / "cis.vx$");

    std::FILE* f = dos_fopen(upper.path.string() + "\\new.mrk", "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(upper.read("NEW.MRK"), "");
    EXPECT_TRUE(dos_exists(upper.path.string() + "\\new.mrk"));
}

// Something other than a regular file where a file is expected: a read
// fails at once instead of hanging on a FIFO, reading /dev/zero forever or
// reading a directory; a write never goes through a symbolic link to the
// file it points to: the link (or FIFO) is removed and a fresh file made,
// and only a directory, which cannot be removed so, makes it fail.
TEST(OpenFile, OnlyRegularFilesAndNoWriteThroughLinks) {
    TempDir t;
    t.write("KEEP.VXH", "history\r\n");
    ASSERT_EQ(::mkfifo((t / "PIPE.MSG").c_str(), 0644), 0);
    ASSERT_EQ(::mkdir((t / "DIR.MRK").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("/dev/zero", (t / "ZERO.MSG").c_str()), 0);
    ASSERT_EQ(::symlink((t / "KEEP.VXH").c_str(), (t / "LINK.VX$").c_str()), 0);
    ASSERT_EQ(::symlink((t / "KEEP.VXH").c_str(), (t / "READ.VXH").c_str()), 0);
    struct Case {
        const char* name;
        const char* mode;
        bool opens;
    };
    // The rows share one directory and run in order: PIPE.MSG must be refused for reading before
    // "wb" replaces the FIFO. Reading through a link to a regular file is allowed, but "r+b"
    // through one is refused, as it would change KEEP.VXH.
    const Case cases[] = {
        {"PIPE.MSG", "rb", false}, {"DIR.MRK", "rb", false},  {"DIR.MRK", "wb", false},
        {"ZERO.MSG", "rb", false}, {"READ.VXH", "rb", true},  {"KEEP.VXH", "r+b", true},
        {"PIPE.MSG", "wb", true},  {"LINK.VX$", "ab", true},  {"LINK.VX$", "wb", true},
        {"TURN.VX$", "r+b", false},
    };
    ASSERT_EQ(::symlink((t / "KEEP.VXH").c_str(), (t / "TURN.VX$").c_str()), 0);
    for (const Case& c : cases) {
        std::FILE* f = dos_fopen(t / c.name, c.mode);
        EXPECT_EQ(f != nullptr, c.opens) << c.name << " " << c.mode;
        if (f) {
            // On the "rb" stream this write fails and its result is ignored, so READ.VXH leaves
            // KEEP.VXH alone.
            std::fputs("x", f);
            std::fclose(f);
        }
    }
    EXPECT_EQ(t.read("KEEP.VXH"), "xistory\r\n"); // written in place by r+b only
    struct stat st {};
    for (const char* name : {"LINK.VX$", "PIPE.MSG"}) {
        // lstat looks at the name itself; stat would follow a surviving link to KEEP.VXH and
        // report a regular file.
        ASSERT_EQ(::lstat((t / name).c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
    }
    // One "x", not two: the "wb" open did not keep what the "ab" open before it wrote.
    EXPECT_EQ(t.read("LINK.VX$"), "x");

    // The ordinary modes still do what fopen's do.
    std::FILE* f = dos_fopen(t / "KEEP.VXH", "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("new", f);
    std::fclose(f);
    EXPECT_EQ(t.read("KEEP.VXH"), "new");
    // Appending keeps the bytes of this history file, unlike "ab" on a work file name such as
    // CIS.MR$, which starts afresh.
    f = dos_fopen(t / "KEEP.VXH", "ab");
    ASSERT_NE(f, nullptr);
    std::fputs("+more", f);
    std::fclose(f);
    EXPECT_EQ(t.read("KEEP.VXH"), "new+more");
    // "x" demands that the name be new: KEEP.VXH exists and is refused, FRESH.TXT is created.
    EXPECT_EQ(dos_fopen(t / "KEEP.VXH", "wx"), nullptr);
    f = dos_fopen(t / "FRESH.TXT", "wx");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
}
