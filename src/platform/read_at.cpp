/*
 * Reads at a file position straight into the caller's memory without the
 * fault hook, for the threads that scan a large message file at once: the
 * hook's counts belong to one thread (the scan counts the threads' reads
 * through it on its own).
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
