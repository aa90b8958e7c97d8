/*
 * The files that belong to this run only: its work files (the temporaries
 * ending in "$") and its locks on the forum and history directories.
 *
 * A fatal signal must not leave the work files for the next run to find, so
 * their names are kept in fixed buffers as they are made, and the signal
 * path removes them with unlink alone (no allocation, no stdio).
 *
 * Two runs on the same files would each rewrite them from what it read and
 * lose the other's marks, so a run takes an advisory lock (flock) on a lock
 * file in the forum directory and in the history directory before it reads
 * any of its own files, and a second run is refused at once, also one with
 * another history directory on the same forums (the mark files' work files
 * lie beside the forums). The lock files are removed at the end of the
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
#include <algorithm>
#include <utility>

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

// The locks this run holds: on its forum directory and its history
// directory (one when they are the same).
constexpr int LOCKS = 2;
struct HeldLock {
    int fd = -1;
    dev_t dir_dev = 0;
    ino_t dir_ino = 0;
    volatile sig_atomic_t ready = 0;
    char path[PATH_ROOM] = {};
};
HeldLock locks[LOCKS];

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
    for (HeldLock& l : locks)
        if (l.ready) {
            l.ready = 0;
            ::unlink(l.path);
        }
}

int work_files_noted() {
    int n = 0;
    for (const Slot& s : slots)
        n += s.ready ? 1 : 0;
    return n;
}

namespace {
// The directory of a lock file, as the file system knows it: two names of
// one directory share one lock.
bool directory_identity(const std::string& lock_name, struct stat& dir) {
    const auto slash = lock_name.find_last_of('/');
    const std::string d = slash == std::string::npos ? "." : lock_name.substr(0, slash + 1);
    return ::stat(d.c_str(), &dir) == 0;
}

HeldLock* lock_of_directory(const struct stat& dir) {
    for (HeldLock& l : locks)
        if (l.fd >= 0 && l.dir_dev == dir.st_dev && l.dir_ino == dir.st_ino) return &l;
    return nullptr;
}

// Opens the lock file, taking the place of a symbolic link (dangling or
// not) or of anything else that is not a regular file but a directory,
// which is refused: a lock through either would guard nothing. -1 with
// `code` set when there is no file to lock.
int open_lock_file(const std::string& name, int& code) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
        struct stat st {};
        if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return fd;
        if (fd < 0 && errno == EISDIR) break;
        if (fd < 0 && errno != ELOOP) {
            code = RUN_LOCK_UNAVAILABLE;
            return -1;
        }
        if (fd >= 0) ::close(fd);
        if (::unlink(name.c_str()) != 0 && errno != ENOENT) break;
    }
    code = RUN_LOCK_NOT_A_FILE;
    return -1;
}

// Locks the file at `name` into `slot`.
int lock_file(const std::string& name, const struct stat& dir, HeldLock& slot) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        int code = RUN_LOCK_UNAVAILABLE;
        int fd = open_lock_file(name, code);
        if (fd < 0) return code;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            int error = errno;
            ::close(fd);
            // A file system without locks: the run goes on unguarded.
            return error == EWOULDBLOCK ? RUN_LOCK_HELD : RUN_LOCK_UNAVAILABLE;
        }
        struct stat held, named;
        if (::fstat(fd, &held) == 0 && ::lstat(name.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            slot.fd = fd;
            slot.dir_dev = dir.st_dev;
            slot.dir_ino = dir.st_ino;
            std::memcpy(slot.path, name.c_str(), name.size() + 1);
            slot.ready = 1;
            static bool registered = false;
            if (!registered) registered = std::atexit(release_run_lock_at_exit) == 0;
            return RUN_LOCKED;
        }
        ::close(fd); // removed by the run that held it: lock the one there now
    }
    return RUN_LOCK_UNAVAILABLE;
}

void release(HeldLock& l) {
    if (l.fd < 0) return;
    l.ready = 0;
    ::unlink(l.path); // while still held, so no run locks a file about to go
    ::close(l.fd);
    l.fd = -1;
}

// take_run_lock; `newly` gets the lock when this call took it.
int take_lock(std::string_view dos_dir, std::string& lock_name, HeldLock** newly) {
    lock_name = resolve_path(std::string(dos_dir) + RUN_LOCK_NAME);
    struct stat dir {};
    if (lock_name.empty() || lock_name.size() >= PATH_ROOM || !directory_identity(lock_name, dir))
        return RUN_LOCK_UNAVAILABLE;
    if (lock_of_directory(dir)) return RUN_LOCKED;
    for (HeldLock& slot : locks)
        if (slot.fd < 0) {
            const int code = lock_file(lock_name, dir, slot);
            if (code == RUN_LOCKED && newly) *newly = &slot;
            return code;
        }
    return RUN_LOCK_UNAVAILABLE;
}
} // namespace

int take_run_lock(std::string_view dos_dir, std::string& lock_name) {
    return take_lock(dos_dir, lock_name, nullptr);
}

int take_run_locks(const std::vector<std::string>& dos_dirs, std::string& lock_name,
                   size_t& refused) {
    // A fixed order (by the directories' full paths), so that of two runs
    // that want the same two directories one always gets both.
    std::vector<std::pair<std::string, size_t>> order;
    for (size_t i = 0; i < dos_dirs.size(); ++i) {
        char* real = ::realpath(resolve_path(dos_dirs[i]).c_str(), nullptr);
        order.emplace_back(real ? real : dos_dirs[i], i);
        std::free(real);
    }
    std::sort(order.begin(), order.end());
    std::vector<HeldLock*> taken;
    for (const auto& entry : order) {
        HeldLock* newly = nullptr;
        const int code = take_lock(dos_dirs[entry.second], lock_name, &newly);
        if (code == RUN_LOCK_HELD || code == RUN_LOCK_NOT_A_FILE) {
            for (HeldLock* l : taken)
                release(*l);
            refused = entry.second;
            return code;
        }
        if (newly) taken.push_back(newly);
    }
    return RUN_LOCKED;
}

void release_run_lock() {
    for (int i = LOCKS - 1; i >= 0; --i)
        release(locks[i]);
}
