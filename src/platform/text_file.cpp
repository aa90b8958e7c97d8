/*
 * DOS text files: lines end with CR LF, and a Ctrl-Z byte marks the end of
 * the text (DOS editors and copy /a left one behind the last line). Also the
 * write-failure hook through which the writers' error paths are tested.
 */
#include <stdio_ext.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

namespace {
constexpr int CTRL_Z = 0x1A;

struct WriteHook {
    bool started = false;
    long limit = -1; // bytes that may still be written; negative: no limit
    bool failed = false;
};

WriteHook& hook() {
    static WriteHook h;
    if (!h.started) {
        h.started = true;
        if (const char* v = std::getenv("VEXLAN_TEST_FAIL_WRITES_AFTER"); v && *v) {
            char* end = nullptr;
            long n = std::strtol(v, &end, 10);
            if (end != v && n >= 0) h.limit = n;
        }
    }
    return h;
}

// fwrite that honours the hook: writes what still fits, then fails.
bool hooked_write(std::FILE* f, const char* data, size_t size) {
    WriteHook& h = hook();
    size_t allowed = size;
    if (h.limit >= 0 && static_cast<unsigned long>(h.limit) < size) allowed = h.limit;
    bool ok = allowed == 0 || std::fwrite(data, 1, allowed, f) == allowed;
    if (h.limit >= 0) h.limit -= static_cast<long>(allowed);
    if (ok && allowed < size) {
        errno = ENOSPC;
        ok = false;
    }
    if (!ok) h.failed = true;
    return ok;
}
} // namespace

void platform_fail_writes_after(long bytes) {
    WriteHook& h = hook();
    h.limit = bytes < 0 ? -1 : bytes;
    h.failed = false;
}

bool platform_write_failed() {
    return hook().failed;
}

namespace {
// Copies the plain bytes at the front of the stream's buffer, at most
// `room`, and takes them from the stream. glibc's stream keeps its read
// buffer in these fields (getc_unlocked reads them too); elsewhere the
// bytes go one by one through the slow path.
size_t take_plain(std::FILE* f, char* out, size_t room) {
#if defined(__GLIBC__)
    const char* p = f->_IO_read_ptr;
    if (!p) return 0; // no buffer yet: the first getc makes it
    size_t avail = static_cast<size_t>(f->_IO_read_end - p);
    size_t limit = avail < room ? avail : room;
    // The run ends at the first LF, CR or Ctrl-Z; in a DOS line that is the
    // CR just before the LF, so each search is one quick pass.
    const char* stop = static_cast<const char*>(std::memchr(p, '\n', limit));
    if (!stop) stop = p + limit;
    if (const char* cr = static_cast<const char*>(std::memchr(p, '\r', size_t(stop - p))))
        stop = cr;
    if (const char* z = static_cast<const char*>(std::memchr(p, CTRL_Z, size_t(stop - p))))
        stop = z;
    size_t n = size_t(stop - p);
    if (n == 0) return 0;
    std::memcpy(out, p, n);
    f->_IO_read_ptr += n;
    return n;
#else
    (void)f, (void)out, (void)room;
    return 0;
#endif
}
} // namespace

namespace {
// read_line's work: the number of bytes stored (0 at the end), so that a
// caller can tell whether the piece ended its line.
int read_line_piece(char* buf, int size, std::FILE* f) {
    if (!buf || size < 2 || !f) return 0;
    int n = 0;
    // A stream of dos_fopen locks nothing (only its own thread uses it);
    // another, such as one a test opens, is locked for the line.
    const bool locked = __fsetlocking(f, FSETLOCKING_QUERY) == FSETLOCKING_INTERNAL;
    if (locked) flockfile(f);
    while (n < size - 1) {
        n += static_cast<int>(take_plain(f, buf + n, static_cast<size_t>(size - 1 - n)));
        if (n == size - 1) break;
        int c = getc_unlocked(f);
        if (c == EOF) break;
        if (c == CTRL_Z) {
            // Pushed back, so that every later read stops at it again.
            ungetc(c, f);
            break;
        }
        if (c == '\r') {
            int next = getc_unlocked(f);
            if (next == '\n')
                c = '\n';
            else if (next != EOF)
                ungetc(next, f);
        }
        buf[n++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    if (locked) funlockfile(f);
    buf[n] = '\0';
    return n;
}

// One read_line piece; true when it ends its line.
bool read_piece(char* buf, int size, std::FILE* f, bool& ended) {
    const int n = read_line_piece(buf, size, f);
    ended = n > 0 && buf[n - 1] == '\n';
    return n > 0;
}
} // namespace

char* read_line(char* buf, int size, std::FILE* f) {
    return read_line_piece(buf, size, f) == 0 ? nullptr : buf;
}

char* read_whole_line(char* buf, int size, std::FILE* f) {
    bool ended = false;
    if (size < 2 || !read_piece(buf, size, f, ended)) return nullptr;
    // A Ctrl-Z or the end of the file stops the rest too.
    char rest[LINE_SIZE];
    while (!ended && read_piece(rest, sizeof rest, f, ended)) {
    }
    return buf;
}

bool write_text(std::FILE* f, std::string_view text) {
    if (!f) return false;
    return hooked_write(f, text.data(), text.size());
}

bool write_line(std::FILE* f, std::string_view text) {
    // A line that fits goes out with its line end in one write: the
    // history of a large forum is a million of them.
    char line[256];
    if (!f || text.size() > sizeof line - 2)
        return write_text(f, text) && hooked_write(f, "\r\n", 2);
    text.copy(line, text.size());
    line[text.size()] = '\r';
    line[text.size() + 1] = '\n';
    return hooked_write(f, line, text.size() + 2);
}
