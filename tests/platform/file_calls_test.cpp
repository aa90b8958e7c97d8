// The fault hook: each kind of file call fails where the plan says, with the
// errno it names, and an interrupted transfer changes nothing.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/platform.h"
#include "platform/temp_dir.h"

namespace {
struct NoFault {
    ~NoFault() { platform_inject_fault(FaultPlan{}); }
};

std::string read_all(std::FILE* f, bool* error) {
    std::string text;
    char buf[64];
    while (read_line(buf, sizeof buf, f))
        text += buf;
    *error = std::ferror(f) != 0;
    return text;
}

FaultPlan plan(FileCall call, int64_t nth, bool from_on, int error, std::string only = "") {
    return {call, nth, from_on, error, std::move(only)};
}

const std::string TEXT = std::string(10000, 'x') + "\r\nend\r\n";
} // namespace

TEST(FaultPlanText, ParsesKindCountAndErrno) {
    FaultPlan p;
    ASSERT_TRUE(parse_fault_plan("write:2+:ENOSPC", p));
    EXPECT_EQ(p.call, FileCall::write);
    EXPECT_EQ(p.nth, 2);
    EXPECT_TRUE(p.from_on);
    EXPECT_EQ(p.error, ENOSPC);
    ASSERT_TRUE(parse_fault_plan("dir_fsync:1:EIO", p));
    EXPECT_EQ(p.call, FileCall::dir_fsync);
    EXPECT_FALSE(p.from_on);
    for (const char* bad : {"", "read", "read:0:EIO", "read:x:EIO", "read:1:EPERM", "seek:1:EIO"})
        EXPECT_FALSE(parse_fault_plan(bad, p)) << bad;
}

// A failing read reaches the stream's error flag: the reader can tell it
// from the end of the file.
TEST(FileCallFaults, FailingReadSetsTheStreamError) {
    TempDir t;
    t.write("A.VXH", TEXT);
    NoFault restore;
    platform_inject_fault(plan(FileCall::read, 1, false, EIO));
    std::FILE* f = dos_fopen(t / "A.VXH", "rb");
    ASSERT_TRUE(f);
    bool error = false;
    read_all(f, &error);
    EXPECT_TRUE(error);
    EXPECT_EQ(platform_faults_injected(), 1);
    std::fclose(f);
}

// EINTR moves part of the bytes of each read or write; the text is the same.
TEST(FileCallFaults, InterruptedTransfersLoseNothing) {
    TempDir t;
    t.write("A.VXH", TEXT);
    NoFault restore;
    platform_inject_fault(plan(FileCall::read, 1, true, EINTR));
    std::FILE* f = dos_fopen(t / "A.VXH", "rb");
    ASSERT_TRUE(f);
    bool error = true;
    EXPECT_EQ(read_all(f, &error), std::string(10000, 'x') + "\nend\n");
    EXPECT_FALSE(error);
    std::fclose(f);

    platform_inject_fault(plan(FileCall::write, 1, true, EINTR));
    f = dos_fopen(t / "B.VX$", "wb");
    ASSERT_TRUE(f);
    EXPECT_TRUE(write_text(f, TEXT));
    EXPECT_EQ(std::fclose(f), 0);
    EXPECT_EQ(t.read("B.VX$"), TEXT);
    EXPECT_GT(platform_faults_injected(), 0);
}

// A write of more than the stream's buffer goes out in a direct transfer;
// when that one fails, the write must fail, not pass over the buffer as if
// written, and closing must tell of it too.
TEST(FileCallFaults, FailingLargeWriteFailsTheWriteAndTheClose) {
    TempDir t;
    NoFault restore;
    const std::string big(3 * BUFSIZ + 100, 'y');
    for (int nth : {1, 2}) {
        platform_inject_fault(plan(FileCall::write, nth, false, ENOSPC));
        std::FILE* f = dos_fopen(t / "B.MR$", "wb");
        ASSERT_TRUE(f);
        bool ok = write_text(f, "head\r\n") && write_text(f, big) && write_text(f, big);
        EXPECT_FALSE(ok) << nth;
        EXPECT_FALSE(close_stream_checked(f)) << nth;
        EXPECT_EQ(platform_faults_injected(), 1) << nth;
    }
}

// Once: only the N-th call fails; from N on: every later one too.
TEST(FileCallFaults, OnceOrFromTheNthCallOn) {
    NoFault restore;
    for (bool from_on : {false, true}) {
        TempDir t; // new files: one open each
        platform_inject_fault(plan(FileCall::open, 2, from_on, EACCES));
        std::FILE* first = dos_fopen(t / "A.TXT", "wb");
        errno = 0;
        std::FILE* second = dos_fopen(t / "B.TXT", "wb");
        int second_errno = errno;
        std::FILE* third = dos_fopen(t / "C.TXT", "wb");
        EXPECT_TRUE(first);
        EXPECT_FALSE(second);
        EXPECT_EQ(second_errno, EACCES);
        EXPECT_EQ(third == nullptr, from_on);
        for (std::FILE* f : {first, second, third})
            if (f) std::fclose(f);
        EXPECT_EQ(platform_call_count(FileCall::open), 3);
    }
}

// Each of the calls of a replace fails as planned, and the target stays.
TEST(FileCallFaults, EveryCallOfTheReplaceCanFail) {
    TempDir t;
    NoFault restore;
    struct Case {
        FileCall call;
        int nth;
    };
    for (Case c : {Case{FileCall::open, 2}, Case{FileCall::write, 1}, Case{FileCall::close, 1},
                   Case{FileCall::fsync, 1}, Case{FileCall::rename, 1}}) {
        t.write("CIS.MRK", "old\r\n");
        platform_inject_fault(plan(c.call, c.nth, false, EIO));
        std::FILE* f = dos_fopen(t / "CIS.MR$", "wb");
        bool ok = f && write_line(f, "new");
        ok = f && std::fclose(f) == 0 && ok;
        if (ok) ok = replace_file(t / "CIS.MR$", t / "CIS.MRK") == 0;
        EXPECT_FALSE(ok) << static_cast<int>(c.call);
        EXPECT_EQ(t.read("CIS.MRK"), "old\r\n") << static_cast<int>(c.call);
        EXPECT_EQ(platform_faults_injected(), 1) << static_cast<int>(c.call);
        std::remove((t / "CIS.MR$").c_str());
    }
}

// A plan for one file counts and fails only the calls on that file.
TEST(FileCallFaults, PlanForOneFile) {
    TempDir t;
    t.write("A.VXH", TEXT);
    t.write("A.MRK", TEXT);
    NoFault restore;
    FaultPlan p;
    ASSERT_TRUE(parse_fault_plan("read:1+:EIO:.vxh", p));
    platform_inject_fault(p);
    for (const char* name : {"A.MRK", "A.VXH"}) {
        std::FILE* f = dos_fopen(t / name, "rb");
        ASSERT_TRUE(f);
        bool error = false;
        read_all(f, &error);
        EXPECT_EQ(error, std::string(name) == "A.VXH") << name;
        std::fclose(f);
    }
    EXPECT_EQ(platform_call_count(FileCall::read), 1);
}

TEST(FileCallFaults, StreamsKeepTheirDescriptorForTimeAndLength) {
    TempDir t;
    t.write("A.QSN", TEXT);
    std::FILE* f = dos_fopen(t / "A.QSN", "rb");
    ASSERT_TRUE(f);
    EXPECT_EQ(file_length(f), static_cast<long long>(TEXT.size()));
    EXPECT_GE(stream_fd(f), 0);
    std::fclose(f);
}
