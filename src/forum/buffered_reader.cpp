/*
 * Windowed, byte-exact reading of message files: a window of the file kept
 * in memory, from which lines are read and short byte patterns searched at
 * any file position. The file is repositioned only when its own position
 * differs from the one a fill needs.
 */
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "forum/forum.h"
#include "forum/scan_fields.h"

namespace {
// The stream's own buffer: large reads keep the system calls few while the
// window stays at the size its users ask for.
constexpr size_t STREAM_BUFFER = 1 << 16;

// A short read is the end of the file, unless the stream says the read
// failed: then the reader keeps the reason and reads no more, so that its
// user can tell a damaged read from a file that ends there.
void set_at_end(BufferedReader* r, size_t wanted, size_t got) {
    if (got < wanted && std::ferror(r->handle) && !r->error) r->error = errno ? errno : EIO;
    r->at_end = got < wanted || r->error;
    r->window_end += static_cast<int64_t>(got);
    r->file_position += static_cast<int64_t>(got);
    r->window[static_cast<size_t>(r->window_end - r->window_start)] = '\0';
}

// Makes the window start at `position`. When the file stands right after the
// window and `position` lies inside it, the bytes already held are moved to
// the front and only the rest is read: the same bytes as a seek and a full
// read would give, without repositioning the file.
void fill(BufferedReader* r) {
    int64_t pos = r->position;
    size_t cap = static_cast<size_t>(r->capacity);
    if (r->file_position == r->window_end && pos >= r->window_start && pos <= r->window_end &&
        r->window_end > r->window_start) {
        size_t kept = static_cast<size_t>(r->window_end - pos);
        std::memmove(r->window.data(), r->window.data() + (pos - r->window_start), kept);
        r->window_start = pos;
        r->window_end = pos + static_cast<int64_t>(kept);
        size_t got = std::fread(r->window.data() + kept, 1, cap - kept, r->handle);
        set_at_end(r, cap - kept, got);
        return;
    }
    bool seek_failed = r->error != 0;
    if (!seek_failed && r->file_position != pos) {
        seek_failed = ::fseeko(r->handle, static_cast<off_t>(pos), SEEK_SET) != 0;
        if (seek_failed) r->error = errno ? errno : EIO;
        r->file_position = pos;
    }
    r->window_start = r->window_end = pos;
    size_t got = seek_failed ? 0 : std::fread(r->window.data(), 1, cap, r->handle);
    set_at_end(r, cap, got);
}
// A pattern within [base, base + span): the first byte by memchr, the rest
// compared; much faster than memmem for the short patterns used.
const char* find_in(const char* base, size_t span, std::string_view pat) {
    size_t n = pat.size();
    const char* end = base + span;
    for (const char* p = base; span >= n && p <= end - n; ++p) {
        p = static_cast<const char*>(std::memchr(p, pat[0], size_t(end - p) - (n - 1)));
        if (!p) return nullptr;
        if (std::memcmp(p + 1, pat.data() + 1, n - 1) == 0) return p;
    }
    return nullptr;
}

// The earliest match of any pattern in [base, base + length); of two at the
// same byte, the one listed first (a later pattern must start strictly
// earlier). The span grows by doubling, so that a rare pattern is not looked
// for through the whole window each time a frequent one is near.
const char* first_match(const char* base, size_t length,
                        const std::vector<std::string_view>& patterns, int& index) {
    for (size_t limit = 512;; limit *= 2) {
        size_t starts = std::min(limit, length);
        const char* best = nullptr;
        for (size_t i = 0; i < patterns.size(); ++i) {
            std::string_view pat = patterns[i];
            if (pat.empty()) continue;
            size_t excluded = best ? size_t(best - base) : starts;
            if (const char* hit = find_in(base, std::min(length, excluded + pat.size() - 1), pat)) {
                best = hit;
                index = int(i);
            }
        }
        if (best || starts == length) return best;
    }
}
} // namespace

BufferedReader* reader_open(std::string_view dos_path, int32_t capacity) {
    if (capacity < 1) return nullptr;
    if (!file_call_alloc(dos_path)) return nullptr;
    BufferedReader* r = nullptr;
    try {
        r = new BufferedReader;
        r->capacity = capacity;
        r->window.assign(static_cast<size_t>(capacity) + 1, '\0');
    } catch (const std::bad_alloc&) {
        delete r;
        return nullptr;
    }
    r->handle = dos_fopen(dos_path, "rb");
    if (!r->handle) {
        int error = errno;
        delete r;
        errno = error;
        return nullptr;
    }
    std::setvbuf(r->handle, nullptr, _IOFBF, STREAM_BUFFER);
    return r;
}

void reader_close(BufferedReader* reader) {
    if (!reader) return;
    if (reader->handle) std::fclose(reader->handle);
    delete reader;
}

void reader_seek(BufferedReader* reader, int64_t position) {
    reader->position = position < 0 ? 0 : position;
    reader->at_end = false;
}

int64_t reader_tell(const BufferedReader* reader) {
    return reader->position;
}

// One line, line feed included, without carriage returns and Ctrl-Z bytes;
// nothing when the file ends first or the line does not fit in the buffer.
char* reader_read_line(BufferedReader* r, char* buffer, int size) {
    if (!r || !buffer || size < 2) return nullptr;
    if (r->position < r->window_start || (!r->at_end && r->position + size > r->window_end) ||
        r->position > r->window_end)
        fill(r);
    int stored = 0;
    int64_t p = r->position;
    for (;;) {
        if (p >= r->window_end) {
            // Carriage returns may have eaten the bytes the fill made room for:
            // go on in a fresh window rather than lose a line that fits.
            if (r->at_end) break;
            r->position = p;
            fill(r);
            if (p >= r->window_end) break;
        }
        const char* w = r->window.data() + (p - r->window_start);
        size_t available = static_cast<size_t>(r->window_end - p);
        const char* lf = static_cast<const char*>(std::memchr(w, '\n', available));
        size_t segment = lf ? size_t(lf - w) + 1 : available;
        size_t i = scan::copy_line_bytes(w, segment, buffer, size, stored);
        p += static_cast<int64_t>(i);
        if (lf && i == segment && buffer[stored - 1] == '\n') {
            buffer[stored] = '\0';
            r->position = p;
            return buffer;
        }
        if (i < segment || stored == size - 1) break; // the buffer is full
    }
    buffer[stored] = '\0';
    r->position = p;
    return nullptr;
}

// The first match at or after the position of any of the patterns; of two
// at the same byte, the one listed first. Empty patterns never match.
int64_t reader_find_first(BufferedReader* r, const std::vector<std::string_view>& patterns,
                          int* chosen) {
    if (!r) return -1;
    int64_t overlap = 0;
    for (std::string_view p : patterns)
        overlap = std::max<int64_t>(overlap, static_cast<int64_t>(p.size()));
    if (overlap == 0) return -1;
    for (;;) {
        if (r->window_end - r->position < 100 || r->position < r->window_start) fill(r);
        const char* base = r->window.data() + (r->position - r->window_start);
        size_t length = static_cast<size_t>(r->window_end - r->position);
        int best_index = -1;
        const char* best = first_match(base, length, patterns, best_index);
        if (best) {
            if (chosen) *chosen = best_index;
            r->position += best - base;
            return r->position;
        }
        if (r->at_end) {
            r->position = r->window_end;
            return -1;
        }
        int64_t next = r->window_end - overlap;
        r->position = next > r->position ? next : r->position + 1;
    }
}
