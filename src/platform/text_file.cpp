/*
 * DOS text files: lines end with CR LF, and a Ctrl-Z byte marks the end of
 * the text (DOS editors and copy /a left one behind the last line). Also the
 * write-failure hook through which the writers' error paths are tested.
 */
#include <cerrno>
#include <cstdlib>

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

char* read_line(char* buf, int size, std::FILE* f) {
    if (!buf || size < 2 || !f) return nullptr;
    int n = 0;
    flockfile(f);
    while (n < size - 1) {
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
    funlockfile(f);
    buf[n] = '\0';
    return n == 0 ? nullptr : buf;
}

bool write_text(std::FILE* f, std::string_view text) {
    if (!f) return false;
    return hooked_write(f, text.data(), text.size());
}

bool write_line(std::FILE* f, std::string_view text) {
    return write_text(f, text) && hooked_write(f, "\r\n", 2);
}
