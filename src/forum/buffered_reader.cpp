/*
 * Windowed, byte-exact reading of message files: a window of the file kept
 * in memory, from which lines are read and short byte patterns searched at
 * any file position. The file is repositioned only when its own position
 * differs from the one a fill needs.
 */
#include <cstring>
#include <new>

#include "forum/forum.h"

namespace {
// The stream's own buffer: large reads keep the system calls few while the
// window stays at the size its users ask for.
constexpr size_t STREAM_BUFFER = 1 << 16;

void set_at_end(BufferedReader* r, size_t wanted, size_t got) {
    r->at_end = got < wanted;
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
    bool seek_failed = false;
    if (r->file_position != pos) {
        seek_failed = ::fseeko(r->handle, static_cast<off_t>(pos), SEEK_SET) != 0;
        r->file_position = pos;
    }
    r->window_start = r->window_end = pos;
    size_t got = seek_failed ? 0 : std::fread(r->window.data(), 1, cap, r->handle);
    set_at_end(r, cap, got);
}
} // namespace

BufferedReader* reader_open(std::string_view dos_path, int32_t capacity) {
    if (capacity < 1) return nullptr;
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
        delete r;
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
        char c = r->window[static_cast<size_t>(p - r->window_start)];
        ++p;
        if (c == '\r' || c == 0x1A) continue;
        buffer[stored++] = c;
        if (c == '\n') {
            buffer[stored] = '\0';
            r->position = p;
            return buffer;
        }
        if (stored == size - 1) break;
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
        const char* best = nullptr;
        int best_index = -1;
        for (size_t i = 0; i < patterns.size(); ++i) {
            std::string_view pat = patterns[i];
            if (pat.empty()) continue;
            size_t span = best ? static_cast<size_t>(best - base) + pat.size() - 1 : length;
            if (span > length) span = length;
            const void* hit = pat.size() == 1 ? std::memchr(base, pat[0], span)
                                              : ::memmem(base, span, pat.data(), pat.size());
            if (hit && (!best || static_cast<const char*>(hit) < best)) {
                best = static_cast<const char*>(hit);
                best_index = static_cast<int>(i);
            }
        }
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
