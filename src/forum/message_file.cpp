/*
 * The message scan's block reader (message_file.h): a block of the file at
 * a time, searched for session markers and message headers, and lines
 * copied out of it as the buffered reader copies them.
 */
#include "forum/message_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "forum/scan_fields.h"

namespace {
// A block holds at least a header's first bytes and a line.
constexpr size_t BLOCK_SIZE_MIN = 256;

// Makes the block start at the position. A short read is the end of the
// file; a failed one keeps its reason, and no more is read.
void refill(MessageFile& f) {
    const size_t size = f.bytes.size() - 1;
    int64_t got = f.error ? 0
                          : file_call_pread(stream_fd(f.handle), f.bytes.data(), size,
                                            off_t(f.position), stream_path(f.handle));
    if (got < 0) {
        f.error = errno ? errno : EIO;
        got = 0;
    }
    f.at_end = got < int64_t(size) || f.error;
    f.start = f.position;
    f.end = f.position + got;
    f.bytes[size_t(got)] = '\0';
    f.marker_from = -1;
}

// True when none of the n bytes is a carriage return or a Ctrl-Z, eight
// bytes at a time.
bool plain_text(const char* p, size_t n) {
    constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        uint64_t cr = w ^ (ones * 0x0D), eof = w ^ (ones * 0x1A);
        if (((cr - ones) & ~cr & highs) | ((eof - ones) & ~eof & highs)) return false;
    }
    for (; i < n; ++i)
        if (p[i] == '\r' || p[i] == 0x1A) return false;
    return true;
}
} // namespace

size_t& message_block_size() {
    static size_t size = size_t(1) << 20;
    return size;
}

MessageFile::~MessageFile() {
    if (handle) std::fclose(handle);
}

bool open_message_file(MessageFile& f, const std::string& dos_name) {
    if (!file_call_alloc(dos_name)) return false;
    try {
        f.bytes.assign(std::max(message_block_size(), BLOCK_SIZE_MIN) + 1, '\0');
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        return false;
    }
    f.handle = dos_fopen(dos_name, "rb");
    if (!f.handle) {
        int error = errno;
        f.bytes = {};
        errno = error;
        return false;
    }
    return true;
}

void close_message_file(MessageFile& f) {
    if (f.handle) std::fclose(f.handle);
    f.handle = nullptr;
    f.bytes = {};
}

// A header needs its three bytes held, so the block is refilled from where
// one might begin.
Mark next_mark(MessageFile& f) {
    for (;;) {
        if (f.position < f.start || f.position > f.end || (!f.at_end && f.end - f.position < 3))
            refill(f);
        const char* data = f.bytes.data();
        const char* from = data + (f.position - f.start);
        if (f.marker_from < 0 || f.position < f.marker_from || f.position > f.marker) {
            const void* m = std::memchr(from, SESSION_MARKER, static_cast<size_t>(f.end - f.position));
            f.marker_from = f.position;
            f.marker = m ? f.start + (static_cast<const char*>(m) - data) : f.end;
        }
        // Before a marker a header fits whole: its bytes are no markers.
        bool marked = f.marker < f.end;
        int64_t candidates_end = marked ? f.marker : std::max(f.position, f.end - 2);
        const char* last = data + candidates_end - f.start;
        for (const char* p = from; p < last; ++p) {
            p = static_cast<const char*>(std::memchr(p, '#', static_cast<size_t>(last - p)));
            if (!p) break;
            if (p[1] == ':' && p[2] == ' ') {
                f.position = f.start + (p - data);
                return MARK_HEADER;
            }
        }
        if (marked) {
            f.position = f.marker;
            return MARK_MARKER;
        }
        if (f.at_end) {
            f.position = f.end;
            return MARK_NONE;
        }
        f.position = candidates_end;
    }
}

// A line of plain text before its CR LF is copied whole.
bool read_message_line(MessageFile& f, char* buffer) {
    constexpr int size = LINE_SIZE;
    if (f.position < f.start || f.position > f.end || (!f.at_end && f.position + size > f.end))
        refill(f);
    int stored = 0;
    int64_t p = f.position;
    for (;;) {
        if (p >= f.end) {
            if (f.at_end) break;
            f.position = p;
            refill(f);
            if (p >= f.end) break;
        }
        const char* w = f.bytes.data() + (p - f.start);
        // The bytes looked at go no further than a full buffer can need
        // unless carriage returns were passed over.
        size_t available = std::min(static_cast<size_t>(f.end - p), size_t(2 * size));
        const char* lf = static_cast<const char*>(std::memchr(w, '\n', available));
        size_t segment = lf ? size_t(lf - w) + 1 : available;
        if (lf) {
            size_t kept = segment > 1 && w[segment - 2] == '\r' ? segment - 2 : segment - 1;
            if (stored + int(kept) < size - 1 && plain_text(w, kept)) {
                std::memcpy(buffer + stored, w, kept);
                stored += int(kept);
                buffer[stored++] = '\n';
                buffer[stored] = '\0';
                f.position = p + int64_t(segment);
                return true;
            }
        }
        size_t i = scan::copy_line_bytes(w, segment, buffer, size, stored);
        p += static_cast<int64_t>(i);
        if (lf && i == segment && buffer[stored - 1] == '\n') {
            buffer[stored] = '\0';
            f.position = p;
            return true;
        }
        if (i < segment || stored == size - 1) break; // the buffer is full
    }
    buffer[stored] = '\0';
    f.position = p;
    return false;
}
