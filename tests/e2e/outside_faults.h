/*
 * Faults from outside the program: the real binary run under strace, which
 * makes one system call on one file fail (`-e inject=`). Unlike the
 * program's own fault hook, this reaches the C library's handling of the
 * failure too: its stream buffers, its retries, its error flags.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "harness.h"
#include "run_through.h"

namespace e2e {

// Empty when strace can trace a child here; otherwise why not (not
// installed, or ptrace refused, as in some containers).
std::string strace_unusable();

// One injected fault: `syscall` on the files `paths` fails with `error` at
// its `nth` call on them, or at every call from the nth on. With `signal`
// instead of an error, the call goes ahead and the signal is sent as it
// is entered (the program takes it as the call returns).
struct Injection {
    std::string syscall;
    std::string error;
    long nth = 0;
    bool from_on = false;
    std::vector<std::string> paths; // as the program names them, and full
    std::string signal = {};
};

// The strace words that run the program with the fault injected.
std::vector<std::string> strace_wrapper(const Injection& fault);
// The strace words that only count the calls of `syscalls` on `paths` into
// `log`; read_syscall_counts then gives the count of each.
std::vector<std::string> strace_counting(const std::vector<std::string>& syscalls,
                                         const std::vector<std::string>& paths,
                                         const std::string& log);
std::map<std::string, long> read_syscall_counts(const std::string& log);

// The call numbers of a loop over `count` calls: every one, or a sample
// (the first ones, the last ones and a few between; fewer when light).
enum class Sample { every, usual, light };
std::vector<long> call_numbers(long count, Sample sample);

} // namespace e2e
