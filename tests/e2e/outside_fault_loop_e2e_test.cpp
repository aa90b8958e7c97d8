// Faults from outside the program: the real binary under strace, one system
// call on one of the files it reads or rewrites failing once, or from that
// call on. The program's own fault hook sits inside its file calls and
// cannot see how the C library takes a failure; this loop can. After every
// run: it ended by itself, every file is byte for byte the old one or the
// fault-free new one (none lost, none mixed), a report was shown wherever a
// file differs from what the fault-free run writes (for EINTR, a transfer
// the program must take up again, nothing may differ and nothing be
// reported), and no work file is left.
//
// One fault changes more than the file it hits: a global file that could
// not be read is kept as it was and the run goes on without its keywords,
// so the forums' files are written from the defaults; for such a run only
// the global file must be the old one.
//
// `make test` samples the call numbers (fewer in the sanitizer build);
// `make fault-loop-long` takes every one (VEXLAN_OUTSIDE_EVERY_CALL=1).
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>

#include "harness.h"
#include "outside_faults.h"
#include "run_through.h"

namespace {

using e2e::Files;

// A forum of 2,000 threads with a history of about 3,800 lines, a message
// file, an old mark file of 330 requests (300 for listed threads, 30 for
// others) and a history work file an earlier run left; a second small
// forum without files of its own; a global file with keywords.
void large_forum_set(const e2e::Scratch& dir) {
    dir.write("PARAMS.CIS", e2e::params_file("FORUMS"));
    dir.write("FORUMS/VEXLAN.VXH", "alpha\n\nbeta\n~spam\n\nMODEMSPEED=960\n");
    std::string qsn, msg, mrk, vxh = " 63TS01-Mar-124 10:00:00\n";
    for (int k = 1; k <= 2000; ++k) {
        const long number = 100000 + k;
        const std::string title =
            (k % 3 == 0 ? "Alpha topic " : "Thread number ") + std::to_string(k);
        qsn += e2e::qsn_thread(number, title, k % 5, "Section", k % 4);
        if (k % 40 == 0)
            msg += "#: " + std::to_string(number) + " S" + std::to_string(k % 5) +
                   "/Section\n    04-Mar-124 09:30:00\nSb: " + title +
                   "\nFm: Someone\nTo: All\n\nText.\n\n";
        if (k <= 300) mrk += "REA THR NUM: " + std::to_string(number) + "\n";
    }
    for (int k = 1; k <= 30; ++k)
        mrk += "REA THR NUM: " + std::to_string(900 + k) + "\n";
    for (int k = 1; k <= 3800; ++k)
        vxh += std::string(k % 3 ? " " : "R") + " " + std::to_string(k % 5) +
               "old thread " + std::to_string(k) + "\n";
    vxh += " 63EC\nFtopic\nfnoise\n";
    dir.write("FORUMS/BIG.QSN", qsn);
    dir.write("FORUMS/BIG.MSG", msg + "\xFF\n");
    dir.write("FORUMS/BIG.MRK", mrk);
    dir.write("FORUMS/BIG.VXH", vxh);
    dir.write("FORUMS/BIG.VX$", " 63TS01-Feb-124 10:00:00\n");
    dir.set_time("FORUMS/BIG.QSN", 2024, 3, 5, 10, 0);
    e2e::forum_of(dir, "SMALL", 12, 11);
}

// The files of each kind the program reads or rewrites, with the work
// files beside them.
struct Group {
    const char* name;
    std::vector<const char*> files;
};
const Group GROUPS[] = {
    {"mark", {"FORUMS/BIG.MRK", "FORUMS/BIG.MR$"}},
    {"history", {"FORUMS/BIG.VXH", "FORUMS/BIG.VX$"}},
    {"global", {"FORUMS/VEXLAN.VXH", "FORUMS/VEXLAN.VX$"}},
    {"params", {"PARAMS.CIS"}},
    {"threads", {"FORUMS/BIG.QSN"}},
    {"messages", {"FORUMS/BIG.MSG"}},
};

void PrintTo(const Group& g, std::ostream* os) {
    *os << g.name;
}

// The faults tried on each call: once, or from that call on. An EINTR
// from on would have the program retry for ever: once only.
struct Kind {
    const char* syscall;
    const char* error;
    bool from_on;
};
const Kind KINDS[] = {
    {"write", "ENOSPC", false},  {"write", "ENOSPC", true}, {"write", "EIO", false},
    {"write", "EINTR", false},   {"read", "EIO", false},    {"read", "EIO", true},
    {"read", "EINTR", false},    {"pread64", "EIO", false}, {"pread64", "EINTR", false},
    {"openat", "EIO", false},    {"openat", "ENOSPC", false}, {"openat", "EINTR", false},
    {"close", "EIO", false},     {"fsync", "EIO", false},   {"fsync", "ENOSPC", false},
    {"rename", "EIO", false},    {"rename", "ENOSPC", false}, {"ftruncate", "EIO", false},
    {"unlink", "EIO", false},
};

// The program names the files as the parameter file leads it to, relative
// to its working directory (the scratch directory); descriptors show the
// full path. strace matches either.
std::vector<std::string> host_paths(const e2e::Scratch& dir, const Group& group) {
    std::vector<std::string> paths;
    for (const char* f : group.files) {
        paths.push_back(f);
        paths.push_back(dir.file(f));
    }
    return paths;
}

using Outcome = e2e::RunEnd;

// The leak check stops the program's threads with ptrace, which a traced
// program cannot: it is left to the sanitizer runs without a tracer.
std::string sanitizer_options() {
    const char* given = std::getenv("ASAN_OPTIONS");
    return std::string(given ? given : "") + (given && *given ? ":" : "") + "detect_leaks=0";
}

Outcome run_once(const e2e::Scratch& dir, const std::vector<std::string>& wrapper) {
    auto s = e2e::start({.args = {"nowarn"},
                         .dir = dir.path,
                         .env = {{"TAPPATH", dir.path}, {"ASAN_OPTIONS", sanitizer_options()}},
                         .wrapper = wrapper});
    return e2e::run_to_end(*s, dir.path);
}

// What a run without a fault writes, and how often it makes each call on
// the group's files.
struct Reference {
    Files old_files, new_files;
    std::map<std::string, long> counts;
};

const Reference& reference(const Group& group) {
    static std::map<std::string, Reference> done;
    if (auto it = done.find(group.name); it != done.end()) return it->second;
    Reference ref;
    e2e::Scratch dir;
    large_forum_set(dir);
    ref.old_files = e2e::file_map(dir.path);
    std::vector<std::string> syscalls;
    for (const Kind& k : KINDS)
        syscalls.push_back(k.syscall);
    const std::string log = dir.path + ".strace";
    Outcome o = run_once(dir, e2e::strace_counting(syscalls, host_paths(dir, group), log));
    EXPECT_TRUE(o.ended && !o.reported) << group.name;
    ref.new_files = o.files;
    ref.counts = e2e::read_syscall_counts(log);
    std::remove(log.c_str());
    return done[group.name] = ref;
}

// Figures of a loop, printed at its end for the record.
struct Figures {
    long runs = 0, faults = 0, kept_old = 0, lost_or_mixed = 0, temporaries = 0;
};

// The checks after one run with a fault: see the top of the file.
void check_outcome(const Reference& ref, const Outcome& o, bool interrupted, Figures& fig) {
    ASSERT_TRUE(o.ended) << "the run did not end";
    ASSERT_EQ(o.signal, 0) << "the run was ended by a signal";
    // The stale work file stays only when the run ends before its forum
    // or cannot remove it (which is reported below).
    const auto [all_new, differs, left, neither] =
        e2e::compare_files(ref.old_files, ref.new_files, o);
    for (const std::string& name : left) {
        ++fig.temporaries;
        ADD_FAILURE() << "work file left: " << name;
    }
    for (const auto& [name, size] : neither) {
        ++fig.lost_or_mixed;
        ADD_FAILURE() << name << " is neither the old nor the new file (" << size << " bytes)";
    }
    if (!all_new) ++fig.kept_old;
    if (interrupted) {
        EXPECT_TRUE(all_new) << "an interrupted call changed what was written: " << differs;
        EXPECT_FALSE(o.reported) << "an interrupted call was reported";
    } else if (!all_new) {
        EXPECT_TRUE(o.reported) << "files differ from a fault-free run without a report: "
                                << differs;
    }
}

void run_with_fault(const Group& group, const Kind& kind, long nth, Figures& fig) {
    const Reference& ref = reference(group);
    e2e::Scratch dir;
    large_forum_set(dir);
    const e2e::Injection fault{kind.syscall, kind.error, nth, kind.from_on, host_paths(dir, group)};
    SCOPED_TRACE(std::string(group.name) + " " + kind.syscall + ":" + kind.error + ":" +
                 std::to_string(nth) + (kind.from_on ? "+" : ""));
    Outcome o = run_once(dir, e2e::strace_wrapper(fault));
    ++fig.runs;
    ++fig.faults;
    check_outcome(ref, o, std::string(kind.error) == "EINTR", fig);
}

class OutsideFaults : public testing::Test {
protected:
    void SetUp() override {
        const std::string why = e2e::strace_unusable();
        if (!why.empty()) GTEST_SKIP() << why;
    }
};

// One failing write of a buffered stream: the C library must see the
// failure, and the old file stay.
TEST_F(OutsideFaults, OneFailedWriteKeepsTheOldFileAndIsReported) {
    struct Case {
        int group;
        Kind kind;
        long nth;
    };
    const Case cases[] = {
        {0, {"write", "ENOSPC", false}, 2}, // the first block of the new requests
        {1, {"write", "EIO", false}, 12}, // the rewrite of the marks, one large write
        {1, {"write", "ENOSPC", false}, 2},
    };
    Figures fig;
    for (const Case& c : cases)
        run_with_fault(GROUPS[c.group], c.kind, c.nth, fig);
}

// A signal that arrives as a temporary is made (strace sends it on the
// open's entry, and the program takes it as the open returns, before any
// later line of its own) removes the temporary with the rest: the name
// was noted as the run's before the file existed.
TEST_F(OutsideFaults, SignalAtTheCreateOfATemporaryLeavesNoneBehind) {
    for (const char* temp : {"FORUMS/BIG.MR$", "FORUMS/BIG.VX$", "FORUMS/VEXLAN.VX$"}) {
        SCOPED_TRACE(temp);
        e2e::Scratch dir;
        large_forum_set(dir);
        const Files old_files = e2e::file_map(dir.path);
        const e2e::Injection signal{
            "openat", "", 1, false, host_paths(dir, Group{"temp", {temp}}), "SIGTERM"};
        Outcome o = run_once(dir, e2e::strace_wrapper(signal));
        ASSERT_TRUE(o.ended);
        EXPECT_EQ(o.signal, SIGTERM) << testing::PrintToString(dir.files_in("FORUMS"));
        for (const auto& [name, bytes] : o.files) {
            EXPECT_NE(name.back(), '$') << "work file left: " << name;
            const bool rewritten = name.ends_with(".VXH") || name.ends_with(".MRK");
            if (name.back() != '$' && old_files.count(name) && !rewritten) {
                EXPECT_EQ(bytes, old_files.at(name)) << name;
            }
        }
    }
}

class OutsideFaultLoop : public testing::TestWithParam<Group> {
protected:
    void SetUp() override {
        const std::string why = e2e::strace_unusable();
        if (!why.empty()) GTEST_SKIP() << why;
    }
};

TEST_P(OutsideFaultLoop, EveryFileIsOldOrNewAndNoWorkFileStays) {
    const Group& group = GetParam();
    const Reference& ref = reference(group);
    const char* every = std::getenv("VEXLAN_OUTSIDE_EVERY_CALL");
#if defined(__SANITIZE_ADDRESS__)
    const e2e::Sample usual = e2e::Sample::light; // the sanitizer build is slower
#else
    const e2e::Sample usual = e2e::Sample::usual;
#endif
    const e2e::Sample sample = every && *every == '1' ? e2e::Sample::every : usual;
    std::map<std::string, Figures> by_kind;
    const auto start = std::chrono::steady_clock::now();
    for (const Kind& kind : KINDS) {
        auto it = ref.counts.find(kind.syscall);
        if (it == ref.counts.end()) continue;
        Figures& fig = by_kind[std::string(kind.syscall) + ":" + kind.error +
                               (kind.from_on ? "+" : "")];
        for (long n : e2e::call_numbers(it->second, sample)) {
            run_with_fault(group, kind, n, fig);
            if (HasFatalFailure()) return;
        }
    }
    Figures total;
    for (const auto& [name, f] : by_kind) {
        std::printf("outside fault loop %s %s: %ld runs, %ld faults, %ld runs with files kept "
                    "old, %ld files lost or mixed, %ld work files left\n",
                    group.name, name.c_str(), f.runs, f.faults, f.kept_old, f.lost_or_mixed,
                    f.temporaries);
        total.runs += f.runs;
        total.kept_old += f.kept_old;
        total.lost_or_mixed += f.lost_or_mixed;
        total.temporaries += f.temporaries;
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    std::printf("outside fault loop %s: %ld runs, %ld with files kept old, %ld files lost or "
                "mixed, %ld work files left, %lld ms\n",
                group.name, total.runs, total.kept_old, total.lost_or_mixed, total.temporaries,
                static_cast<long long>(ms));
}

INSTANTIATE_TEST_SUITE_P(Files, OutsideFaultLoop, testing::ValuesIn(GROUPS),
                         [](const testing::TestParamInfo<Group>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
