/*
 * Reads at a file position straight into the caller's memory, for the
 * scan of large message files: a stream would copy every byte through its
 * own buffer first. The read goes through the fault hook as a stream's
 * reads do.
 */
#include <unistd.h>

#include <cerrno>

#include "platform/platform.h"

int64_t read_at(std::FILE* f, int64_t position, char* buffer, size_t size) {
    int fd = stream_fd(f);
    size_t done = 0;
    while (done < size) {
        int error = platform_fault(FileCall::read, stream_path(f));
        if (error && error != EINTR) {
            errno = error;
            return -1;
        }
        // An injected EINTR moves about half of the bytes asked for.
        size_t want = error == EINTR && size - done > 1 ? (size - done) / 2 : size - done;
        ssize_t got = ::pread(fd, buffer + done, want, static_cast<off_t>(position + int64_t(done)));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    return static_cast<int64_t>(done);
}
