/*
 * Every call the program makes on files goes through here, so that the
 * tests can make any one of them fail: open, read, write, fsync, close,
 * rename, unlink, the directory flush after a rename, and the allocations
 * of the file code. A stream opened by dos_fopen reads and writes through
 * these calls (a stdio cookie stream over the descriptor), so a read error
 * reaches the stream's error flag exactly as a failing disk's would.
 *
 * The hook counts the calls of each kind; a plan fails the N-th call of one
 * kind once, or every call from the N-th on, with the errno it names. EINTR
 * stands for an interrupted transfer: the read or write moves only part of
 * its bytes and succeeds, as a signal arriving mid-transfer makes it.
 */
#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>

#include "platform/platform.h"

namespace {
constexpr const char* CALL_NAMES[FILE_CALL_KINDS] = {
    "open", "read", "write", "fsync", "close", "rename", "unlink", "dir_fsync", "alloc"};

struct FaultState {
    bool started = false;
    FaultPlan plan;
    int64_t counts[FILE_CALL_KINDS] = {};
    int64_t injected = 0;
    std::string counts_file; // where the counts go at exit, for the fault loop
};

void write_counts_at_exit();

int errno_of(std::string_view name) {
    if (name == "EIO") return EIO;
    if (name == "ENOSPC") return ENOSPC;
    if (name == "EACCES") return EACCES;
    if (name == "EINTR") return EINTR;
    if (name == "ENOMEM") return ENOMEM;
    if (name == "KILL") return FAULT_KILL;
    return 0;
}

FaultState& faults() {
    static FaultState s;
    if (!s.started) {
        s.started = true;
        if (const char* v = std::getenv("VEXLAN_TEST_FAULT"); v && *v) parse_fault_plan(v, s.plan);
        if (const char* v = std::getenv("VEXLAN_TEST_FAULT_COUNTS"); v && *v) {
            s.counts_file = v;
            std::atexit(write_counts_at_exit);
        }
    }
    return s;
}

// "open 31\nread 40\n...\ninjected 1\n": what the loop needs to know how
// far N goes for each kind, and whether a planned fault was reached.
void write_counts_at_exit() {
    const FaultState& s = faults();
    int fd = ::open(s.counts_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    std::string text;
    for (int i = 0; i < FILE_CALL_KINDS; ++i)
        text += std::string(CALL_NAMES[i]) + " " + std::to_string(s.counts[i]) + "\n";
    text += "injected " + std::to_string(s.injected) + "\n";
    ssize_t ignored = ::write(fd, text.data(), text.size());
    (void)ignored;
    ::close(fd);
}
} // namespace

bool parse_fault_plan(std::string_view text, FaultPlan& out) {
    // kind:N[+]:ERRNO[:NAME], for example "read:3:EIO", "write:1+:ENOSPC" or
    // "read:1+:EIO:.VXH".
    auto first = text.find(':');
    auto second = first == std::string_view::npos ? first : text.find(':', first + 1);
    if (second == std::string_view::npos) return false;
    auto third = text.find(':', second + 1);
    std::string_view kind = text.substr(0, first);
    std::string number(text.substr(first + 1, second - first - 1));
    int error = errno_of(text.substr(second + 1, third == std::string_view::npos
                                                      ? std::string_view::npos
                                                      : third - second - 1));
    FaultPlan plan;
    if (third != std::string_view::npos) plan.only = text.substr(third + 1);
    plan.from_on = !number.empty() && number.back() == '+';
    if (plan.from_on) number.pop_back();
    char* end = nullptr;
    plan.nth = std::strtoll(number.c_str(), &end, 10);
    if (number.empty() || *end != '\0' || plan.nth < 1 || error == 0) return false;
    for (int i = 0; i < FILE_CALL_KINDS; ++i)
        if (kind == CALL_NAMES[i]) {
            plan.call = static_cast<FileCall>(i);
            plan.error = error;
            out = plan;
            return true;
        }
    return false;
}

void platform_inject_fault(const FaultPlan& plan) {
    FaultState& s = faults();
    s.plan = plan;
    s.injected = 0;
    for (int64_t& c : s.counts)
        c = 0;
}

int64_t platform_call_count(FileCall call) {
    return faults().counts[static_cast<int>(call)];
}

int64_t platform_faults_injected() {
    return faults().injected;
}

namespace {
bool ends_with_ignoring_case(std::string_view text, std::string_view tail) {
    if (tail.size() > text.size()) return false;
    text = text.substr(text.size() - tail.size());
    for (size_t i = 0; i < tail.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(tail[i])))
            return false;
    return true;
}
} // namespace

int platform_fault(FileCall call, std::string_view path) {
    FaultState& s = faults();
    const FaultPlan& p = s.plan;
    if (!p.only.empty() && !ends_with_ignoring_case(path, p.only)) return 0;
    int64_t n = ++s.counts[static_cast<int>(call)];
    if (p.nth < 1 || p.call != call || n < p.nth || (!p.from_on && n != p.nth)) return 0;
    ++s.injected;
    // A kill stands for a crash or a power cut just before the call.
    if (p.error == FAULT_KILL) ::kill(::getpid(), SIGKILL);
    return p.error;
}

bool fault_fails(FileCall call, std::string_view path) {
    int error = platform_fault(call, path);
    if (error == 0 || error == EINTR) return false;
    errno = error;
    return true;
}

namespace {
// The descriptor under each stream dos_fopen made: a cookie stream has none
// of its own for fileno. The entry goes when the stream closes, however it
// is closed, so a later stream at the same address never finds it.
struct Cookie {
    int fd;
    std::string path;
    std::FILE* stream = nullptr;
};

std::unordered_map<std::FILE*, Cookie*>& stream_fds() {
    static std::unordered_map<std::FILE*, Cookie*> fds;
    return fds;
}

int fd_of(void* cookie) {
    return static_cast<Cookie*>(cookie)->fd;
}

// Asks the hook about one transfer: false (errno set) when it is to fail;
// an injected EINTR halves `size`.
bool transfer_allowed(FileCall call, std::string_view path, size_t& size) {
    int error = platform_fault(call, path);
    if (error && error != EINTR) {
        errno = error;
        return false;
    }
    if (error == EINTR && size > 1) size /= 2;
    return true;
}

// A short read is passed on (stdio reads again); an injected EINTR moves
// about half of the bytes asked for.
ssize_t cookie_read(void* cookie, char* buf, size_t size) {
    if (!transfer_allowed(FileCall::read, static_cast<Cookie*>(cookie)->path, size)) return -1;
    ssize_t got;
    do
        got = ::read(fd_of(cookie), buf, size);
    while (got < 0 && errno == EINTR);
    return got;
}

// stdio takes a short write from a cookie for an error, so the rest is
// written here, as stdio itself does over a plain descriptor; an injected
// EINTR makes the first transfer a short one. On an error the bytes that
// did go are given, 0 when none did, never -1: stdio counts the result as
// bytes taken, and -1 would have it skip forward over its own buffer and
// go on as if all were written (its error flag set, but no call failing).
ssize_t cookie_write(void* cookie, const char* buf, size_t size) {
    size_t chunk = size;
    if (!transfer_allowed(FileCall::write, static_cast<Cookie*>(cookie)->path, chunk)) return 0;
    size_t done = 0;
    while (done < size) {
        ssize_t put = ::write(fd_of(cookie), buf + done, chunk);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) break;
        if (put == 0) {
            errno = ENOSPC; // a write that takes nothing is a full disk
            break;
        }
        done += static_cast<size_t>(put);
        chunk = size - done;
    }
    return static_cast<ssize_t>(done);
}

int cookie_seek(void* cookie, off64_t* position, int whence) {
    off64_t at = ::lseek64(fd_of(cookie), *position, whence);
    if (at < 0) return -1;
    *position = at;
    return 0;
}

int cookie_close(void* cookie) {
    Cookie* c = static_cast<Cookie*>(cookie);
    stream_fds().erase(c->stream);
    bool fail = fault_fails(FileCall::close, c->path);
    int saved = errno;
    int r = ::close(c->fd);
    delete c;
    if (fail) {
        errno = saved;
        return -1;
    }
    return r;
}
} // namespace

std::FILE* platform_stream(int fd, const char* stdio_mode, std::string_view path) {
    if (fault_fails(FileCall::alloc, path)) return nullptr;
    Cookie* c = new (std::nothrow) Cookie{fd, std::string(path)};
    if (!c) {
        errno = ENOMEM;
        return nullptr;
    }
    cookie_io_functions_t io = {cookie_read, cookie_write, cookie_seek, cookie_close};
    c->stream = ::fopencookie(c, stdio_mode, io);
    if (!c->stream) {
        delete c;
        return nullptr;
    }
    // Only the thread that opened a stream uses it (the helper threads
    // touch no stream), so it takes no lock at every call: once the program
    // has started a thread, that lock costs as much as a short line.
    __fsetlocking(c->stream, FSETLOCKING_BYCALLER);
    stream_fds()[c->stream] = c;
    return c->stream;
}

int stream_fd(std::FILE* f) {
    auto it = stream_fds().find(f);
    return it != stream_fds().end() ? it->second->fd : f ? ::fileno(f) : -1;
}

std::string stream_path(std::FILE* f) {
    auto it = stream_fds().find(f);
    return it != stream_fds().end() ? it->second->path : std::string();
}

// An open cut short by a signal (a slow or network file system) is made
// again: it says nothing about the file.
int file_call_open(const char* path, int flags, mode_t mode) {
    if (fault_fails(FileCall::open, path)) return -1;
    int fd;
    do
        fd = ::open(path, flags, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

int file_call_fsync(int fd, std::string_view path) {
    if (fault_fails(FileCall::fsync, path)) return -1;
    return ::fsync(fd);
}

int file_call_rename(const char* from, const char* to) {
    if (fault_fails(FileCall::rename, to)) return -1;
    return ::rename(from, to);
}

int file_call_unlink(const char* path) {
    if (fault_fails(FileCall::unlink, path)) return -1;
    return ::unlink(path);
}

int file_call_dir_fsync(int fd, std::string_view path) {
    if (fault_fails(FileCall::dir_fsync, path)) return -1;
    return ::fsync(fd);
}

bool file_call_alloc(std::string_view path) {
    return !fault_fails(FileCall::alloc, path);
}

// pread until `size` bytes are in or the file ends, an interrupted transfer
// taken up again; each transfer asks the hook first.
ssize_t file_call_pread(int fd, void* buf, size_t size, off_t at, std::string_view path) {
    char* bytes = static_cast<char*>(buf);
    size_t done = 0;
    while (done < size) {
        size_t chunk = size - done;
        if (!transfer_allowed(FileCall::read, path, chunk)) return -1;
        ssize_t got = ::pread(fd, bytes + done, chunk, at + off_t(done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        done += size_t(got);
    }
    return ssize_t(done);
}

void start_writeback(int fd, off_t at, off_t size) {
    if (fd >= 0) ::sync_file_range(fd, at, size, SYNC_FILE_RANGE_WRITE);
}
