/*
 * The strace side of the outside fault tests: see outside_faults.h.
 */
#include "outside_faults.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>

namespace e2e {

namespace {
constexpr const char* STRACE = "/usr/bin/strace";

// The options every run shares: follow threads, keep quiet, filter in the
// kernel (much faster: the untraced calls never stop the program). A
// signal sent at a call's entry needs the ordinary stop there, which the
// kernel's filter does not give.
std::vector<std::string> strace_base(const std::string& log, bool filter_in_kernel = true) {
    std::vector<std::string> words = {STRACE, "-f", "-qq", "-o", log};
    if (filter_in_kernel) words.push_back("--seccomp-bpf");
    return words;
}

void add_paths(std::vector<std::string>& words, const std::vector<std::string>& paths) {
    for (const std::string& p : paths) {
        words.push_back("-P");
        words.push_back(p);
    }
}
} // namespace

std::string strace_unusable() {
    if (::access(STRACE, X_OK) != 0) return "strace is not installed";
    pid_t pid = ::fork();
    if (pid < 0) return "cannot fork";
    if (pid == 0) {
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execl(STRACE, STRACE, "-f", "-qq", "-o", "/dev/null", "/bin/true", nullptr);
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
    return "strace cannot trace a child here (ptrace refused?)";
}

std::vector<std::string> strace_wrapper(const Injection& fault) {
    std::vector<std::string> words = strace_base("/dev/null", fault.signal.empty());
    std::string when = std::to_string(fault.nth) + (fault.from_on ? "+" : "");
    words.push_back("-e");
    words.push_back("trace=" + fault.syscall);
    words.push_back("-e");
    const std::string what = fault.signal.empty() ? "error=" + fault.error : "signal=" + fault.signal;
    words.push_back("inject=" + fault.syscall + ":" + what + ":when=" + when);
    add_paths(words, fault.paths);
    return words;
}

std::vector<std::string> strace_counting(const std::vector<std::string>& syscalls,
                                         const std::vector<std::string>& paths,
                                         const std::string& log) {
    std::vector<std::string> words = strace_base(log);
    std::string set;
    for (const std::string& s : syscalls)
        set += (set.empty() ? "" : ",") + s;
    words.push_back("-e");
    words.push_back("trace=" + set);
    add_paths(words, paths);
    return words;
}

// With -f every line begins with the thread's id; a call cut by another
// thread's shows as "name(... <unfinished ...>" and later "<... name
// resumed>", counted once. strace counts per thread, and only the main
// thread touches these files in a set this small.
std::map<std::string, long> read_syscall_counts(const std::string& log) {
    std::map<std::string, long> counts;
    std::ifstream in(log);
    std::string line;
    static const std::regex call(R"(^(?:\d+\s+)?([a-z0-9_]+)\()");
    std::smatch m;
    while (std::getline(in, line))
        if (std::regex_search(line, m, call)) ++counts[m[1]];
    return counts;
}

std::vector<long> call_numbers(long count, Sample sample) {
    std::set<long> n;
    count = std::min(count, 65534L); // strace's range
    const long ends = sample == Sample::light ? 2 : 3, between = sample == Sample::light ? 2 : 6;
    if (sample == Sample::every) {
        for (long i = 1; i <= count; ++i)
            n.insert(i);
    } else {
        for (long i = 1; i <= ends; ++i) {
            n.insert(i);
            n.insert(std::max(1L, count + 1 - i));
        }
        for (long k = 1; k <= between; ++k)
            n.insert(std::max(1L, count * k / (between + 1)));
    }
    std::vector<long> numbers;
    for (long i : n)
        if (i <= count) numbers.push_back(i);
    return numbers;
}

} // namespace e2e
