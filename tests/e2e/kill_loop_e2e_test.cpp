// End-to-end kill loop: SIGKILL just before each call of the run that
// writes files (open, write, fsync, close, rename, directory flush), as a
// crash or a power cut at that moment would. Afterwards every file is
// complete, the old one or the new one; the next run cleans up and writes
// what a fault-free pair of runs writes: each forum's history and mark file
// both as after one visit (the forum was not reached, or was killed before
// its first rename) or both as after two (it was written, or killed between
// its two renames and repaired), and no work file or lock is left.
//
// The sanitizer build runs every fourth N of each loop, to keep its time.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>

#include "harness.h"
#include "run_through.h"

namespace {

using e2e::Files;

struct RunResult {
    int signal = 0;
    bool ended = false;
    std::map<std::string, long> counts;
};

RunResult run(const e2e::Scratch& dir, const std::string& fault) {
    std::vector<std::pair<std::string, std::string>> env = {
        {"TAPPATH", dir.path}, {"VEXLAN_TEST_FAULT_COUNTS", dir.file("COUNTS")}};
    if (!fault.empty()) env.emplace_back("VEXLAN_TEST_FAULT", fault);
    auto s = e2e::start({.args = {"nowarn"}, .dir = dir.path, .env = env});
    e2e::RunThrough r = e2e::run_through(*s);
    return {s->term_signal(), r.ended, e2e::read_counts(dir.file("COUNTS"))};
}

struct Reference {
    Files before, once, twice;
    std::map<std::string, long> counts;
};

const Reference& reference() {
    static Reference ref = [] {
        Reference r;
        e2e::Scratch dir;
        e2e::copy_demo(dir);
        r.before = e2e::file_map(dir.path);
        r.counts = run(dir, "").counts;
        r.once = e2e::file_map(dir.path);
        run(dir, "");
        r.twice = e2e::file_map(dir.path);
        return r;
    }();
    return ref;
}

std::string value(const Files& files, const std::string& name) {
    auto it = files.find(name);
    return it == files.end() ? "(none)" : it->second;
}

class KillLoop : public testing::TestWithParam<const char*> {};

TEST_P(KillLoop, FilesStayWholeAndTheNextRunRepairs) {
    const std::string kind = GetParam();
    const Reference& ref = reference();
    const long calls = ref.counts.count(kind) ? ref.counts.at(kind) : 0;
#if defined(__SANITIZE_ADDRESS__)
    const long stride = 4;
#else
    const long stride = 1;
#endif
    long runs = 0, kills = 0, torn = 0, left = 0;
    auto start = std::chrono::steady_clock::now();
    for (long n = 1; n <= calls; n += stride) {
        const std::string fault = kind + ":" + std::to_string(n) + ":KILL";
        SCOPED_TRACE(fault);
        e2e::Scratch dir;
        e2e::copy_demo(dir);
        RunResult killed = run(dir, fault);
        ++runs;
        ASSERT_TRUE(killed.ended);
        ASSERT_EQ(killed.signal, SIGKILL) << "the call was not reached";
        ++kills;
        for (const auto& [name, bytes] : e2e::file_map(dir.path)) {
            if (name.back() == '$') continue; // a crash leaves its work files
            if (bytes != value(ref.before, name) && bytes != value(ref.once, name)) {
                ++torn;
                ADD_FAILURE() << name << " is neither the old nor the new file";
            }
        }
        RunResult next = run(dir, "");
        ASSERT_TRUE(next.ended);
        ASSERT_EQ(next.signal, 0);
        const Files repaired = e2e::file_map(dir.path);
        for (const auto& [name, bytes] : repaired) {
            if (name.back() == '$') {
                ++left;
                ADD_FAILURE() << "work file left after the next run: " << name;
            }
        }
        EXPECT_FALSE(dir.exists("FORUMS/VEXLAN.LCK"));
        for (const auto& [name, bytes] : ref.once) {
            if (!name.ends_with(".VXH") || name == "FORUMS/VEXLAN.VXH") continue;
            const std::string marks = name.substr(0, name.size() - 3) + "MRK";
            const bool as_once = value(repaired, name) == value(ref.once, name) &&
                                 value(repaired, marks) == value(ref.once, marks);
            const bool as_twice = value(repaired, name) == value(ref.twice, name) &&
                                  value(repaired, marks) == value(ref.twice, marks);
            EXPECT_TRUE(as_once || as_twice) << name << " and its mark file do not agree";
        }
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    std::printf("kill loop demo %s: %ld runs (and as many next runs), %ld killed, %ld files torn, "
                "%ld work files left after the next run, %lld ms\n",
                kind.c_str(), runs, kills, torn, left, static_cast<long long>(ms));
}

INSTANTIATE_TEST_SUITE_P(Calls, KillLoop,
                         testing::Values("open", "write", "fsync", "close", "rename", "unlink",
                                         "dir_fsync"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

} // namespace
