/*
 * The files that belong to this run only: its work files (the temporaries
 * ending in "$") and its lock on the history directory.
 *
 * A fatal signal must not leave the work files for the next run to find, so
 * their names are kept in fixed buffers as they are made, and the signal
 * path removes them with unlink alone (no allocation, no stdio).
 *
 * Two runs on the same files would each rewrite them from what it read and
 * lose the other's marks, so a run takes an advisory lock (flock) on a lock
 * file in the history directory before it reads any of its own files, and a
 * second run is refused at once. The lock file is removed at the end of the
 * run; a run that finds the lock file it locked no longer at its name (the
 * first run removed it meanwhile) locks the new one instead.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

namespace {
constexpr int SLOTS = 32;
constexpr size_t PATH_ROOM = 4096;

// A slot is usable by the signal path only while `ready` is set, which
// happens after its name is complete.
struct Slot {
    volatile sig_atomic_t ready = 0;
    char path[PATH_ROOM] = {};
};
Slot slots[SLOTS];

int lock_fd = -1;
char lock_path[PATH_ROOM] = {};
volatile sig_atomic_t lock_ready = 0;

bool ends_in_dollar(const std::string& path) {
    return !path.empty() && path.back() == '$';
}

void forget_work_file(const std::string& path) {
    for (Slot& s : slots)
        if (s.ready && std::strcmp(s.path, path.c_str()) == 0) s.ready = 0;
}

void release_run_lock_at_exit() {
    release_run_lock();
}
} // namespace

bool note_work_file(const std::string& path) {
    if (!ends_in_dollar(path) || path.size() >= PATH_ROOM) return false;
    for (Slot& s : slots)
        if (s.ready && std::strcmp(s.path, path.c_str()) == 0) return false;
    for (Slot& s : slots)
        if (!s.ready) {
            std::memcpy(s.path, path.c_str(), path.size() + 1);
            s.ready = 1;
            return true;
        }
    return false;
}

void work_file_gone(const std::string& path) {
    if (ends_in_dollar(path)) forget_work_file(path);
}

void remove_run_files_in_signal() {
    for (Slot& s : slots)
        if (s.ready) {
            s.ready = 0;
            ::unlink(s.path);
        }
    if (lock_ready) {
        lock_ready = 0;
        ::unlink(lock_path);
    }
}

int work_files_noted() {
    int n = 0;
    for (const Slot& s : slots)
        n += s.ready ? 1 : 0;
    return n;
}

int take_run_lock(std::string_view dos_dir, std::string& lock_name) {
    if (lock_fd >= 0) return RUN_LOCKED;
    lock_name = resolve_path(std::string(dos_dir) + RUN_LOCK_NAME);
    if (lock_name.empty() || lock_name.size() >= PATH_ROOM) return RUN_LOCK_UNAVAILABLE;
    for (int attempt = 0; attempt < 10; ++attempt) {
        int fd = ::open(lock_name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) return RUN_LOCK_UNAVAILABLE;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            int error = errno;
            ::close(fd);
            // A file system without locks: the run goes on unguarded.
            return error == EWOULDBLOCK ? RUN_LOCK_HELD : RUN_LOCK_UNAVAILABLE;
        }
        struct stat held, named;
        if (::fstat(fd, &held) == 0 && ::stat(lock_name.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            lock_fd = fd;
            std::memcpy(lock_path, lock_name.c_str(), lock_name.size() + 1);
            lock_ready = 1;
            std::atexit(release_run_lock_at_exit);
            return RUN_LOCKED;
        }
        ::close(fd); // removed by the run that held it: lock the one there now
    }
    return RUN_LOCK_UNAVAILABLE;
}

void release_run_lock() {
    if (lock_fd < 0) return;
    lock_ready = 0;
    ::unlink(lock_path); // while still held, so no run locks a file about to go
    ::close(lock_fd);
    lock_fd = -1;
}
