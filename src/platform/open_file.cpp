/*
 * Opening a file for a stream of dos_fopen, with the guards the program's
 * files need. The program writes only its own work files, so a file opened
 * to be written is one this run makes: whatever stands at its name (a
 * temporary an earlier run left, a symbolic link, a hard link to another
 * file, another user's file in a shared directory) is removed and a fresh
 * file created exclusively, so nothing is ever written through a name that
 * leads elsewhere. The name is noted as this run's before the file exists,
 * so that a signal at any moment after the create removes it.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/platform.h"

namespace {
// fopen's mode as open flags. The open never waits (O_NONBLOCK), so a FIFO
// standing where a forum file is expected cannot hang the run; a file to
// be written is never reached through a symbolic link.
int open_flags(const char* mode) {
    bool plus = std::strchr(mode, '+') != nullptr;
    int flags = plus ? O_RDWR : mode[0] == 'r' ? O_RDONLY : O_WRONLY;
    if (mode[0] != 'r' || plus) flags |= O_NOFOLLOW;
    if (mode[0] == 'a') flags |= O_APPEND;
    return flags | O_NONBLOCK | O_CLOEXEC;
}

// Removes what stands at the name and creates the file exclusively (which
// follows no link). -1 with errno when what is there cannot be removed.
int create_fresh(const std::string& path, int flags) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        int fd = file_call_open(path.c_str(), flags | O_CREAT | O_EXCL, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
        if (file_call_unlink(path.c_str()) != 0 && errno != ENOENT) return -1;
    }
    errno = EEXIST; // someone keeps making it again
    return -1;
}

// A file written on in place must be this user's and have no other name:
// else it is not a work file this run made.
bool own_single_file(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && (!S_ISREG(st.st_mode) ||
                                     (st.st_nlink == 1 && st.st_uid == ::geteuid()));
}

// Appending: to the work file the run made, or else to a fresh one.
int open_to_append(const std::string& path, int flags, bool& created) {
    int fd = file_call_open(path.c_str(), flags);
    if (fd >= 0 && own_single_file(fd)) return fd;
    if (fd >= 0)
        ::close(fd);
    else if (errno != ENOENT && errno != ELOOP)
        return -1;
    fd = create_fresh(path, flags);
    created = fd >= 0;
    return fd;
}
} // namespace

int open_for_stream(const std::string& path, const char* mode, bool& created) {
    const int flags = open_flags(mode);
    created = false;
    if (mode[0] == 'r' && !(flags & O_NOFOLLOW)) return file_call_open(path.c_str(), flags);
    const bool noted_here = note_work_file(path);
    int fd = -1;
    if (mode[0] == 'w') {
        fd = std::strchr(mode, 'x') ? file_call_open(path.c_str(), flags | O_CREAT | O_EXCL, 0666)
                                    : create_fresh(path, flags);
        created = fd >= 0;
    } else if (mode[0] == 'a') {
        fd = open_to_append(path, flags, created);
    } else {
        fd = file_call_open(path.c_str(), flags);
        if (fd >= 0 && !own_single_file(fd)) {
            ::close(fd);
            fd = -1;
            errno = EPERM;
        }
    }
    if (fd < 0 && noted_here) {
        const int error = errno;
        work_file_gone(path);
        errno = error;
    }
    return fd;
}
