/*
 * Reads at a file position straight into the caller's memory, for the
 * scan of large message files: a stream would copy every byte through its
 * own buffer first.
 */
#include <unistd.h>

#include <cerrno>

#include "platform/platform.h"

int64_t read_descriptor_at(int fd, int64_t position, char* buffer, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t got = ::pread(fd, buffer + done, size - done, static_cast<off_t>(position + int64_t(done)));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    return static_cast<int64_t>(done);
}

// One call of the fault hook, as one read of a stream; an injected EINTR
// is one the loop above would retry.
int64_t read_at(std::FILE* f, int64_t position, char* buffer, size_t size) {
    int error = platform_fault(FileCall::read, stream_path(f));
    if (error && error != EINTR) {
        errno = error;
        return -1;
    }
    return read_descriptor_at(stream_fd(f), position, buffer, size);
}
