/*
 * A whole run without a script of its screens: every question and report
 * is answered with its default (Enter), and in each forum's marking list
 * the first thread is marked and the forum left with F7. A key is sent only
 * once the program waits for one (it has read every key sent, every one of
 * its threads sleeps and it has nothing more to show), so the same files
 * give the same keys however loaded the machine is. Used by the fault
 * loops, whose runs may take any path.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "harness.h"

namespace e2e {

struct RunThrough {
    bool ended = false;    // the program exited within the step limit
    bool reported = false; // a problem report or an end-of-run message was shown
    int steps = 0;
    std::vector<std::string> reports; // the first screen of each report, for messages
};

// True once the program waits for a key and has shown all it had.
bool wait_idle(Session& s, int timeout_ms = 10000);

RunThrough run_through(Session& s, int max_steps = 60);

// The files of a directory tree (relative names) with their bytes.
using Tree = std::vector<std::pair<std::string, std::string>>;
Tree read_tree(const std::string& dir);
// The files of a directory tree by name, without the run's lock file and
// the COUNTS file the fault hook writes.
using Files = std::map<std::string, std::string>;
Files file_map(const std::string& dir);
// How a run taken through to its end ended, and the files it left in `dir`.
struct RunEnd {
    bool ended = false;       // it exited within the step limit
    int signal = 0;           // the signal that ended it, 0 for none
    bool reported = false;    // a problem report or an end-of-run message was shown
    bool global_kept = false; // the global file could not be read and was kept
    Files files;
};
RunEnd run_to_end(Session& s, const std::string& dir);
// The files a run with a fault left, beside those before it and those a
// fault-free run writes. A work file is left when it is there and not the
// one an earlier run left; any other file must be the old or the new one,
// but for a forum's history and mark file in a run that kept the global
// file (it went on without the keywords).
struct FileComparison {
    bool all_new = true; // every file is what the fault-free run writes
    std::string differs; // the names of those that are not, each followed by a blank
    std::vector<std::string> work_files_left;
    std::vector<std::pair<std::string, size_t>> neither; // name, bytes now
};
FileComparison compare_files(const Files& old_files, const Files& new_files, const RunEnd& run);
// What VEXLAN_TEST_FAULT_COUNTS wrote: calls by kind, and "injected".
std::map<std::string, long> read_counts(const std::string& path);
// Copies the demo forum set into `dir` with the file times demo.sh gives it.
void copy_demo(const Scratch& dir);

} // namespace e2e
