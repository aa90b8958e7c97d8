// End-to-end fault loop: a whole run of a forum set once for every N up to
// the number of calls of one kind (open, read, write, fsync, close, rename,
// unlink, directory flush, allocation), with that call failing once at N or
// from N on. After each run: it ended by itself, it reported the fault if
// any file is not what the fault-free run writes (for EINTR, a short
// transfer, nothing may differ), every file is byte for byte the old one or
// the fault-free new one (none lost, none mixed), no forum's thread list or
// message file went, and no work file is left.
//
// One fault changes more than the file it hits: a global file that could
// not be read whole is kept as it was and named at the end of the run, and
// the run goes on without its keywords, so the forums are proposed (and
// written, with the marks the user chose) from the defaults. For such a run
// the global file must be the old one and the forums' files complete, old
// or as that run wrote them, which the old-or-new check cannot tell apart.
//
// The sanitizer build runs every fourth N of each loop, to keep its time.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>

#include "harness.h"
#include "run_through.h"

namespace {

using e2e::Files;
using e2e::read_counts;

// Three forums, each with a history and a message file, and a global file
// with keywords; two have a mark file, the third a work file an earlier run
// left instead (which this run removes).
void three_forum_set(const e2e::Scratch& dir) {
    dir.write("PARAMS.CIS", e2e::params_file("FORUMS"));
    dir.write("FORUMS/VEXLAN.VXH", "alpha\n\nbeta\n~spam\n\nMODEMSPEED=960\n");
    const char* names[] = {"ONE", "TWO", "SIX"};
    for (int f = 0; f < 3; ++f) {
        const std::string base = std::string("FORUMS/") + names[f];
        std::string qsn, msg, mrk = "REA THR NUM: 9" + std::to_string(f) + "\n";
        for (int k = 1; k <= 12; ++k) {
            long number = 1000 * (f + 1) + k;
            std::string title = (k % 4 == 0 ? "Alpha topic " : "Thread ") + std::to_string(k);
            qsn += e2e::qsn_thread(number, title, k % 3, "Section", k % 5);
            if (k % 3 == 0) {
                msg += "#: " + std::to_string(number) + " S" + std::to_string(k % 3) +
                       "/Section\n    04-Mar-124 09:30:00\nSb: " + title +
                       "\nFm: Someone\nTo: All\n\nText.\n\n";
                mrk += "REA THR NUM: " + std::to_string(number) + "\n";
            }
        }
        dir.write(base + ".QSN", qsn);
        dir.write(base + ".MSG", msg + "\xFF\n");
        dir.write(base + (f == 2 ? ".MR$" : ".MRK"), mrk);
        dir.write(base + ".VXH", " 63TS01-Mar-124 10:00:00\nR 1thread 1\n  2thread 2\n 63EC\n"
                                 " 63HS\nFtopic\n");
        dir.set_time(base + ".QSN", 2024, 3, 5, 10 + f, 0);
    }
}

struct Outcome : e2e::RunEnd {
    long injected = 0;
    std::map<std::string, long> counts;
};

Outcome run_once(void (*make)(const e2e::Scratch&), const std::string& fault) {
    e2e::Scratch dir;
    make(dir);
    std::vector<std::pair<std::string, std::string>> env = {
        {"TAPPATH", dir.path}, {"VEXLAN_TEST_FAULT_COUNTS", dir.file("COUNTS")}};
    if (!fault.empty()) env.emplace_back("VEXLAN_TEST_FAULT", fault);
    auto s = e2e::start({.args = {"nowarn"}, .dir = dir.path, .env = env});
    Outcome o;
    static_cast<e2e::RunEnd&>(o) = e2e::run_to_end(*s, dir.path);
    o.counts = read_counts(dir.file("COUNTS"));
    o.injected = o.counts["injected"];
    return o;
}

struct Set {
    const char* name;
    void (*make)(const e2e::Scratch&);
};
const Set SETS[] = {{"demo", e2e::copy_demo}, {"three", three_forum_set}};

struct Reference {
    Files old_files, new_files;
    std::map<std::string, long> counts;
};

const Reference& reference(const Set& set) {
    static std::map<std::string, Reference> done;
    auto it = done.find(set.name);
    if (it != done.end()) return it->second;
    Reference ref;
    {
        e2e::Scratch dir;
        set.make(dir);
        ref.old_files = e2e::file_map(dir.path);
    }
    Outcome o = run_once(set.make, "");
    EXPECT_TRUE(o.ended && !o.reported) << set.name;
    ref.new_files = o.files;
    ref.counts = o.counts;
    return done[set.name] = ref;
}

struct Plan {
    const char* kind;
    const char* error;
    bool from_on;
};

void PrintTo(const Plan& p, std::ostream* os) {
    *os << p.kind << (p.from_on ? "+" : "") << ":" << p.error;
}

class FaultLoop : public testing::TestWithParam<std::tuple<Set, Plan>> {};

TEST_P(FaultLoop, EveryFileIsOldOrNewAndNoWorkFileStays) {
    const auto& [set, plan] = GetParam();
    const Reference& ref = reference(set);
    const long calls = ref.counts.count(plan.kind) ? ref.counts.at(plan.kind) : 0;
#if defined(__SANITIZE_ADDRESS__)
    const long stride = 4;
#else
    const long stride = 1;
#endif
    const bool interrupted = std::string(plan.error) == "EINTR";
    long runs = 0, injected = 0, mixed = 0, temporaries = 0, differing = 0;
    auto start = std::chrono::steady_clock::now();
    for (long n = 1; n <= calls; n += stride) {
        const std::string fault = std::string(plan.kind) + ":" + std::to_string(n) +
                                  (plan.from_on ? "+" : "") + ":" + plan.error;
        SCOPED_TRACE(fault);
        Outcome o = run_once(set.make, fault);
        ++runs;
        injected += o.injected;
        ASSERT_TRUE(o.ended) << "the run did not end";
        ASSERT_EQ(o.signal, 0) << "the run was ended by a signal";
        // A work file an earlier run left may stay when this run ends
        // before that forum; one this run made may not.
        const auto [all_new, differs, left, neither] =
            e2e::compare_files(ref.old_files, ref.new_files, o);
        for (const std::string& name : left) {
            ++temporaries;
            ADD_FAILURE() << "work file left: " << name;
        }
        for (const auto& entry : neither) {
            ++mixed;
            ADD_FAILURE() << entry.first << " is neither the old nor the new file";
        }
        if (!all_new) ++differing;
        if (interrupted) {
            EXPECT_TRUE(all_new) << "a short transfer changed what was written";
            EXPECT_FALSE(o.reported) << "a short transfer was reported";
        } else if (!all_new) {
            EXPECT_TRUE(o.reported) << "files differ from a fault-free run without a report: "
                                    << differs;
        }
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    std::printf("fault loop %s %s%s:%s: %ld runs, %ld faults injected, %ld runs with files "
                "kept old, %ld files lost or mixed, %ld work files left, %lld ms\n",
                set.name, plan.kind, plan.from_on ? "+" : "", plan.error, runs, injected,
                differing, mixed, temporaries, static_cast<long long>(ms));
}

const Plan PLANS[] = {
    {"open", "EACCES", false}, {"open", "EIO", true},    {"read", "EIO", false},
    {"read", "EIO", true},     {"read", "EINTR", true},  {"write", "ENOSPC", false},
    {"write", "ENOSPC", true}, {"write", "EINTR", true}, {"fsync", "EIO", false},
    {"close", "EIO", false},   {"rename", "EIO", false}, {"unlink", "EIO", false},
    {"dir_fsync", "EIO", false}, {"alloc", "ENOMEM", false},
};

INSTANTIATE_TEST_SUITE_P(
    Calls, FaultLoop, testing::Combine(testing::ValuesIn(SETS), testing::ValuesIn(PLANS)),
    [](const testing::TestParamInfo<std::tuple<Set, Plan>>& info) {
        const Set& set = std::get<0>(info.param);
        const Plan& plan = std::get<1>(info.param);
        return std::string(set.name) + "_" + plan.kind + (plan.from_on ? "_from_" : "_at_") +
               plan.error;
    });

} // namespace
