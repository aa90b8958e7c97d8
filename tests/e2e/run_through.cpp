/*
 * The run-through driver of the fault loops: see run_through.h.
 */
#include "run_through.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace e2e {
namespace {

// Every thread of the process sleeps: none works, and none waits for a
// disk. However the program waits for its terminal, it then waits.
bool asleep(pid_t pid) {
    // With this error_code a task directory that cannot be opened, as when the process is gone,
    // gives an empty loop instead of an exception, and the result is then false.
    std::error_code ignored;
    bool any = false;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ignored)) {
        std::ifstream stat(task.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // The state follows the command name, which is in parentheses.
        const size_t name_end = line.rfind(')');
        // The name may itself hold a parenthesis, so the last one counts: in "7 (a) b) S 1" the
        // state is the S two characters after it. An empty or cut-off line counts as not asleep.
        if (name_end == std::string::npos || name_end + 2 >= line.size() ||
            line[name_end + 2] != 'S')
            return false;
        any = true;
    }
    return any;
}

// The program has read every byte sent to its terminal.
bool input_taken(const Session& s) {
    const char* name = ::ptsname(s.fd);
    if (!name) return false;
    // Opened by name, the program's own side of the terminal is asked for its unread bytes.
    // O_NOCTTY keeps it from becoming the test's controlling terminal.
    const int terminal = ::open(name, O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (terminal < 0) return false;
    int waiting = -1;
    const bool ok = ::ioctl(terminal, FIONREAD, &waiting) == 0;
    ::close(terminal);
    return ok && waiting == 0;
}

// The program under a tracer is the tracer's child.
pid_t traced_program(pid_t pid) {
    // Follows the first child listed, at most four levels down. A process without children is
    // returned itself, so without a tracer wait_idle just checks the same pid twice.
    for (int depth = 0; depth < 4; ++depth) {
        std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) +
                               "/children");
        pid_t child = 0;
        if (!(children >> child) || child <= 0) break;
        pid = child;
    }
    return pid;
}

bool has_popup(const Session& s) {
    return s.has_text("\u250c"); // a frame's top left corner
}

bool in_marking_list(const Session& s) {
    // Row 1 may still be readable behind a pop-up, which has to be answered with Enter and not
    // with the list's keys.
    return row_has(s, 1, "Thread ") && !has_popup(s);
}

} // namespace

bool wait_idle(Session& s, int timeout_ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    size_t seen = s.output.size();
    int quiet = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        s.pump(10);
        // An exit also counts as idle, so callers test s.exited before they send a key.
        if (s.exited) return true;
        // Under a tracer, the tracer and the program it runs both sleep.
        if (s.output.size() != seen || !input_taken(s) || !asleep(s.pid) ||
            !asleep(traced_program(s.pid))) {
            seen = s.output.size();
            quiet = 0;
            continue;
        }
        // Twice in a row with nothing new: not a moment between two writes.
        if (++quiet >= 2) return true;
    }
    return false;
}

RunThrough run_through(Session& s, int max_steps) {
    RunThrough r;
    // A step is one screen answered: R and F7 together count once, and a screen at which the loop
    // breaks off is not counted.
    for (; r.steps < max_steps; ++r.steps) {
        if (!wait_idle(s) || s.exited) break;
        if (s.has_text("Problem Encountered")) {
            r.reported = true;
            r.reports.push_back(s.screen_text());
        }
        if (in_marking_list(s)) {
            s.send("R");
            // F7 goes out only after R has been read and its effect drawn.
            if (!wait_idle(s) || s.exited) break;
            s.send(key::f7);
        } else {
            s.send(key::enter);
        }
    }
    // Reached from every way out of the loop, so a program still running at the step limit or
    // after a timeout gets a last chance to exit.
    r.ended = s.wait_exit(10000);
    // Such a message sets the flag without an entry in reports, which may thus be empty although
    // reported is true.
    if (s.text_after_screen().find("Vexlan: ") != std::string::npos) r.reported = true;
    return r;
}

Tree read_tree(const std::string& dir) {
    Tree tree;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        // Directories and FIFOs are passed over, so opening an entry cannot block on a FIFO.
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        tree.emplace_back(fs::relative(entry.path(), dir).string(), bytes.str());
    }
    // Directory order is unspecified; sorting by name lets two trees be compared directly.
    std::sort(tree.begin(), tree.end());
    return tree;
}

Files file_map(const std::string& dir) {
    Files files;
    for (const auto& [name, bytes] : read_tree(dir))
        if (name != "COUNTS" && name != "FORUMS/VEXLAN.LCK") files[name] = bytes;
    return files;
}

RunEnd run_to_end(Session& s, const std::string& dir) {
    const RunThrough r = run_through(s);
    RunEnd end;
    end.ended = r.ended;
    end.signal = s.term_signal();
    end.reported = r.reported;
    const std::string after = s.text_after_screen();
    end.global_kept = after.find("could not read") != std::string::npos &&
                      after.find("VEXLAN.VXH") != std::string::npos;
    end.files = file_map(dir);
    return end;
}

FileComparison compare_files(const Files& old_files, const Files& new_files, const RunEnd& run) {
    // The union of the three sets, so a file missing from one of them is still compared.
    std::set<std::string> names;
    for (const Files* f : {&old_files, &new_files, &run.files})
        for (const auto& entry : *f)
            names.insert(entry.first);
    auto value = [](const Files& f, const std::string& name) {
        auto it = f.find(name);
        // The placeholder keeps a missing file distinct from an empty one.
        return it == f.end() ? std::string("(none)") : it->second;
    };
    FileComparison c;
    for (const std::string& name : names) {
        const std::string now = value(run.files, name);
        // An unchanged old work file falls through to the checks below: if the fault-free run
        // removes it, all_new becomes false, but as it equals the old file it is not in neither.
        if (name.back() == '$' && now != "(none)" && now != value(old_files, name)) {
            c.work_files_left.push_back(name);
            continue;
        }
        if (now != value(new_files, name)) {
            c.all_new = false;
            c.differs += name + " ";
        }
        const bool forum_output = name.ends_with(".VXH") || name.ends_with(".MRK");
        // Comes after the all_new check, so these files still count as differing and are only
        // spared from neither.
        if (run.global_kept && forum_output && name != "FORUMS/VEXLAN.VXH") continue;
        if (now != value(old_files, name) && now != value(new_files, name))
            c.neither.emplace_back(name, now.size());
    }
    return c;
}

std::map<std::string, long> read_counts(const std::string& path) {
    std::map<std::string, long> counts;
    std::ifstream in(path);
    std::string kind;
    long n = 0;
    // Reading stops at the first pair that does not parse; a missing file gives an empty map, and
    // a repeated kind keeps its last number.
    while (in >> kind >> n)
        counts[kind] = n;
    return counts;
}

void copy_demo(const Scratch& dir) {
    fs::copy(VEXLAN_DEMO_DIR, dir.path,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::remove(dir.file("README.txt"));
    // The times scripts/demo.sh gives the files (version control keeps none).
    const std::pair<const char*, const char*> times[] = {
        {"FORUMS/PCHARD.QSN", "1991-02-21 14:30:02"},
        {"FORUMS/PROGLANG.QSN", "1991-02-21 14:32:10"},
        {"FORUMS/ASTRO.QSN", "1991-02-21 14:35:40"},
        {"FORUMS/GARDEN.QSN", "1991-02-21 14:38:00"},
        {"FORUMS/PCHARD.MSG", "1991-02-21 14:38:30"},
        {"FORUMS/PROGLANG.MSG", "1991-02-21 14:38:30"},
        {"FORUMS/PCHARD.MRK", "1991-02-21 14:38:30"},
    };
    for (const auto& [name, when] : times) {
        std::tm tm{};
        ::strptime(when, "%Y-%m-%d %H:%M:%S", &tm);
        // Lets mktime work out whether summer time applied; the zero from the initializer would
        // claim standard time. The times are local ones.
        tm.tm_isdst = -1;
        const timespec t[2] = {{std::mktime(&tm), 0}, {std::mktime(&tm), 0}};
        ::utimensat(AT_FDCWD, dir.file(name).c_str(), t, 0);
    }
}

} // namespace e2e
