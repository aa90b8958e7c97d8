// End-to-end on real file systems rather than the fault hook: a small tmpfs
// that fills part way through the run (one run for each size from just
// the forum set to the set and all it writes), and a read-only directory.
// Each run reports what failed; every file is then the old or the new one,
// and no work file stays. Mounting needs root: elsewhere the tmpfs test is
// skipped with a message, and the read-only directory is made by chmod
// (for root without mounts, that test is skipped too).
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <filesystem>

#include "harness.h"
#include "run_through.h"

namespace {

namespace fs = std::filesystem;
using e2e::Files;

struct Outcome {
    bool ended = false;
    bool reported = false;
    Files files;
};

Outcome run_in(const std::string& dir) {
    auto s = e2e::start({.args = {"nowarn"}, .dir = dir, .env = {{"TAPPATH", dir}}});
    e2e::RunThrough r = e2e::run_through(*s);
    return {r.ended && s->term_signal() == 0, r.reported, e2e::file_map(dir)};
}

std::string value(const Files& files, const std::string& name) {
    auto it = files.find(name);
    return it == files.end() ? "(none)" : it->second;
}

// Every file old or new, no work file; a report unless all is new.
void expect_old_or_new(const Outcome& o, const Files& old_files, const Files& new_files) {
    EXPECT_TRUE(o.ended);
    bool all_new = true;
    std::set<std::string> names;
    for (const Files* f : std::vector<const Files*>{&old_files, &new_files, &o.files})
        for (const auto& [name, bytes] : *f)
            names.insert(name);
    for (const std::string& name : names) {
        const std::string now = value(o.files, name);
        EXPECT_FALSE(name.back() == '$' && now != "(none)") << "work file left: " << name;
        if (now != value(new_files, name)) all_new = false;
        EXPECT_TRUE(now == value(old_files, name) || now == value(new_files, name))
            << name << " is neither the old nor the new file";
    }
    if (!all_new) {
        EXPECT_TRUE(o.reported) << "files kept without a report";
    }
}

struct Demo {
    Files old_files, new_files;
    Demo() {
        e2e::Scratch dir;
        e2e::copy_demo(dir);
        old_files = e2e::file_map(dir.path);
        new_files = run_in(dir.path).files;
    }
};

// A tmpfs mount on a fresh directory, unmounted at the end.
struct SmallTmpfs {
    e2e::Scratch base;
    fs::path path = base.file("mnt");
    bool mounted = false;
    explicit SmallTmpfs(long kilobytes) {
        fs::create_directory(path);
        std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0755";
        mounted = ::mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallTmpfs() {
        if (mounted) ::umount2(path.c_str(), MNT_DETACH);
    }
    void copy_demo() const {
        e2e::Scratch staging;
        e2e::copy_demo(staging);
        fs::copy(staging.path, path, fs::copy_options::recursive);
        // The history dates its blocks by the thread lists' file times.
        for (const auto& entry : fs::recursive_directory_iterator(staging.path))
            fs::last_write_time(path / fs::relative(entry.path(), staging.path),
                                fs::last_write_time(entry.path()));
    }
};

TEST(RealFileSystems, TmpfsThatFillsPartWay) {
    if (!SmallTmpfs(64).mounted) GTEST_SKIP() << "mounting a tmpfs needs root; not run here";
    const Demo demo;
    // Pages the set takes, and what the run writes besides.
    long set_pages = 0, written_pages = 0;
    for (const auto& [name, bytes] : demo.old_files)
        set_pages += (static_cast<long>(bytes.size()) + 4095) / 4096;
    for (const auto& [name, bytes] : demo.new_files)
        written_pages += (static_cast<long>(bytes.size()) + 4095) / 4096;
    int full = 0;
    for (long pages = set_pages; pages <= set_pages + written_pages; ++pages) {
        SCOPED_TRACE(pages);
        SmallTmpfs disk(pages * 4);
        ASSERT_TRUE(disk.mounted);
        disk.copy_demo();
        const Outcome o = run_in(disk.path.string());
        expect_old_or_new(o, demo.old_files, demo.new_files);
        full += o.reported ? 1 : 0;
    }
    EXPECT_GT(full, 0) << "no size filled the disk";
    std::printf("tmpfs: %ld sizes from %ld pages, %d ran out of room\n", written_pages + 1,
                set_pages, full);
}

TEST(RealFileSystems, ReadOnlyDirectory) {
    const Demo demo;
    SmallTmpfs disk(1024);
    e2e::Scratch plain;
    std::string dir;
    if (disk.mounted) {
        disk.copy_demo();
        ASSERT_EQ(::mount(nullptr, disk.path.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
        dir = disk.path.string();
    } else {
        // Permissions do not hold root back: without a mount there is no
        // read-only directory for root.
        if (::geteuid() == 0) GTEST_SKIP() << "root without mounts has no read-only directory";
        e2e::copy_demo(plain);
        ASSERT_EQ(::chmod(plain.file("FORUMS").c_str(), 0555), 0);
        dir = plain.path;
    }
    const Outcome o = run_in(dir);
    expect_old_or_new(o, demo.old_files, demo.new_files);
    EXPECT_EQ(o.files, demo.old_files);
    EXPECT_TRUE(o.reported);
    if (!disk.mounted) ::chmod(plain.file("FORUMS").c_str(), 0755);
}

} // namespace
