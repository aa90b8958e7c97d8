/*
 * The message-file stage of the forum reader: a scan of the forum's *.MSG
 * file that gathers each thread's and section's message statistics and, in
 * a second pass over the last on-line session's part, the new messages to
 * the user. The file is read in blocks, and a large file's first pass is
 * found ahead on several threads, batch by batch, while the steps apply
 * what was found in file order; memory does not grow with the file's size.
 * Session ends are marked by 0xFF bytes.
 */
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>

#include "forum/message_scan.h"
#include "forum/report.h"
#include "forum/scan_fields.h"

namespace {
// The last session's part must end at the file's end, give or take the few
// bytes a session end may leave after its marker.
constexpr int64_t MARKER_TAIL = 20;
// Sessions further apart than this mean the file was edited by hand.
constexpr int64_t SESSION_SPAN_MAX = 150000;
// Below this size a file without markers is taken as a fresh one.
constexpr int64_t UNMARKED_SIZE_MAX = 10000;
constexpr char MARKER = '\xFF';

struct Header {
    int64_t start = 0;
    int section = 0;
    DosDateTime date;
    int64_t seconds = 0;
    char title[TITLE_MAX + 1] = {};
};

// "#: %ld S%hd" at the start of the line; the rest is not used.
bool parse_header_line(const char* line, int& section) {
    const char* p = line;
    int32_t number = 0;
    int16_t s = 0;
    if (!scan::literal(p, '#') || !scan::literal(p, ':')) return false;
    scan::skip_space(p);
    if (!scan::long32(p, number)) return false;
    scan::skip_space(p);
    if (!scan::literal(p, 'S') || !scan::short16(p, s)) return false;
    section = s;
    return true;
}

// "Sb: #%*d-%24[^\n]" (a reply), else "Sb: %24[^\n]"; trailing blanks and
// line ends removed.
bool parse_subject_line(const char* line, char* title) {
    const char* p = line;
    if (!scan::literal(p, 'S') || !scan::literal(p, 'b') || !scan::literal(p, ':')) return false;
    scan::skip_space(p);
    const char* after_blank = p;
    int32_t replied = 0;
    bool reply = scan::literal(p, '#') && scan::long32(p, replied) && scan::literal(p, '-') &&
                 scan::up_to_newline(p, TITLE_MAX, title);
    if (!reply) {
        p = after_blank;
        if (!scan::up_to_newline(p, TITLE_MAX, title)) return false;
    }
    scan::trim_right(title, " \r\n");
    return true;
}

// A block holds at least a header's first bytes and a line.
constexpr size_t BLOCK_SIZE_MIN = 256;
// A thread's block for a piece: small enough to stay in the processor's
// cache while it is searched and its lines are read.
constexpr size_t PIECE_BLOCK_SIZE = size_t(1) << 18;

// Makes the block start at the position. A short read is the end of the
// file; a failed one keeps its reason, and no more is read.
void refill(MessageFile& f) {
    const size_t size = f.bytes.size() - 1;
    int64_t got = f.error ? 0
                  : f.fd >= 0 ? read_descriptor_at(f.fd, f.position, f.bytes.data(), size)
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

enum Mark { MARK_NONE, MARK_MARKER, MARK_HEADER, MARK_LIMIT };

// The next marker or message header at or after the position, which moves
// to it; MARK_NONE (the position at the end of the file) when there is
// neither, MARK_LIMIT (the position at `limit`) when neither begins before
// `limit`. A header needs its three bytes held, so the block is refilled
// from where one might begin.
Mark next_mark(MessageFile& f, int64_t limit = INT64_MAX) {
    for (;;) {
        if (f.position >= limit) return MARK_LIMIT;
        if (f.position < f.start || f.position > f.end || (!f.at_end && f.end - f.position < 3)) refill(f);
        const char* data = f.bytes.data();
        const char* from = data + (f.position - f.start);
        if (f.marker_from < 0 || f.position < f.marker_from || f.position > f.marker) {
            const void* m = std::memchr(from, MARKER, static_cast<size_t>(f.end - f.position));
            f.marker_from = f.position;
            f.marker = m ? f.start + (static_cast<const char*>(m) - data) : f.end;
        }
        // Before a marker a header fits whole: its bytes are no markers.
        bool marked = f.marker < f.end;
        int64_t candidates_end = marked ? f.marker : std::max(f.position, f.end - 2);
        bool limited = limit <= candidates_end;
        const char* last = data + (limited ? limit : candidates_end) - f.start;
        for (const char* p = from; p < last; ++p) {
            p = static_cast<const char*>(std::memchr(p, '#', static_cast<size_t>(last - p)));
            if (!p) break;
            if (p[1] == ':' && p[2] == ' ') {
                f.position = f.start + (p - data);
                return MARK_HEADER;
            }
        }
        if (limited) {
            f.position = limit;
            return MARK_LIMIT;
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

// One line as BufferedReader reads it into a LINE_SIZE buffer: line feed
// included, carriage returns and Ctrl-Z bytes left out; nothing when the
// file ends first or the line does not fit. The position moves past the
// bytes looked at. A line of plain text before its CR LF is copied whole.
bool read_line(MessageFile& f, char* buffer) {
    constexpr int size = LINE_SIZE;
    if (f.position < f.start || f.position > f.end || (!f.at_end && f.position + size > f.end)) refill(f);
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

// The three lines of a message from the header at the position; false when
// one is missing or does not fit.
bool read_header(MessageFile& f, Header& h) {
    char line[LINE_SIZE];
    h.start = f.position;
    if (!read_line(f, line) || !parse_header_line(line, h.section)) return false;
    if (!read_line(f, line) || !parse_date_text(line, h.date)) return false;
    if (!read_line(f, line) || !parse_subject_line(line, h.title)) return false;
    return h.section >= 0 && h.section < SECTION_COUNT;
}

// The thread of a section and title; the last look-up is remembered, since
// a thread's messages mostly come one after another.
int32_t thread_of(TitleLookup& l, const TitleIndex& titles, const Forum& forum, const Header& h) {
    if (l.have && l.section == h.section && std::strcmp(l.title, h.title) == 0) return l.thread;
    l.have = true;
    l.section = h.section;
    std::memcpy(l.title, h.title, sizeof l.title);
    l.thread = titles.find(forum, h.section, h.title);
    return l.thread;
}

void end_run(Forum& forum, int32_t thread, int64_t at) {
    MessageStats& st = *message_stats(forum.threads[thread]);
    st.text_end = at;
    st.byte_count += at - st.text_start;
}

// The seconds of a thread's first and last dates, 0 and 0 until set.
MessageStage::Seconds& seconds_of(MessageStage& s, int32_t index) {
    int32_t& slot = s.seconds_slot[size_t(index)];
    if (slot < 0) {
        slot = int32_t(s.seconds.size());
        s.seconds.push_back({});
    }
    return s.seconds[size_t(slot)];
}

// Dates are compared by their difference in seconds.
void add_to_stats(MessageStage& s, Thread& t, int32_t index, const Header& h) {
    MessageStage::Seconds& sec = seconds_of(s, index);
    MessageStats* on_disk = message_stats(t);
    if (!on_disk) {
        on_disk = &add_message_stats(t);
        on_disk->first_date = on_disk->last_date = h.date;
        sec.first = sec.last = h.seconds;
    }
    if (index != s.previous_thread) on_disk->text_start = h.start;
    MessageStats& st = *on_disk;
    ++st.message_count;
    if (h.seconds < sec.first) {
        st.first_date = h.date;
        sec.first = h.seconds;
    }
    if (h.seconds > sec.last) {
        st.last_date = h.date;
        sec.last = h.seconds;
    }
}

void count_message(MessageStage& s, Forum& forum, const Header& h, int32_t thread) {
    bool first_pass = s.pass == 1;
    Section* section = forum.sections[h.section].get();
    if (first_pass && section) ++section->message_count;
    if (first_pass && s.previous_thread >= 0 && s.previous_thread != thread)
        end_run(forum, s.previous_thread, h.start);
    if (thread >= 0) {
        if (!first_pass)
            add_personal_count(forum.threads[thread], 1); // has statistics from pass 1
        else
            add_to_stats(s, forum.threads[thread], thread, h);
    }
    s.previous_thread = thread;
    if (!first_pass) return;
    if (s.previous_section >= 0)
        if (Section* prev = forum.sections[s.previous_section].get())
            prev->byte_count += h.start - s.previous_start;
    s.previous_section = h.section;
    s.previous_start = h.start;
}

// Opens the file as BufferedReader does: false, with errno, when the
// allocation hook refuses, the block cannot be had, or the file will not open.
bool open_file(MessageFile& f, const std::string& name) {
    if (!file_call_alloc(name)) return false;
    try {
        f.bytes.assign(std::max(scan_plan().block_size, BLOCK_SIZE_MIN) + 1, '\0');
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        return false;
    }
    f.handle = dos_fopen(name, "rb");
    if (!f.handle) {
        int error = errno;
        f.bytes = {};
        errno = error;
        return false;
    }
    return true;
}

void close_file(MessageFile& f) {
    if (f.handle) std::fclose(f.handle);
    f.handle = nullptr;
    f.bytes = {};
}

// The end of a pass: the open runs are closed, and either the last
// session's part is read again or the scan is over.
int end_pass(MessageStage& s, Forum& forum, Settings& settings) {
    if (s.pass == 1) {
        int64_t e = s.file.position;
        if (s.previous_section >= 0)
            if (Section* prev = forum.sections[s.previous_section].get())
                prev->byte_count += e - s.previous_start;
        if (s.previous_thread >= 0) end_run(forum, s.previous_thread, e);
    }
    bool far_apart = s.last_marker - s.marker_before > SESSION_SPAN_MAX;
    if (s.pass == 1 && s.length - s.last_marker <= MARKER_TAIL && !far_apart &&
        s.last_marker != 0) {
        s.pass = 2;
        s.file.position = s.marker_before;
        s.previous_thread = -1;
        s.lookup.have = false;
        return STAGE_MORE;
    }
    bool unmarked = s.last_marker == 0 && s.length > UNMARKED_SIZE_MAX;
    if ((far_apart || unmarked) && !settings.no_warnings && !forum.rerun) report_port().altered_message_file();
    close_file(s.file);
    s.previous_thread = -1;
    s.lookup.have = false;
    return STAGE_DONE;
}

// ---- the first pass over a large file, found ahead on several threads ----
constexpr uint8_t EVENT_MARKER = 0, EVENT_HEADER = 1, EVENT_UNCOUNTED = 2;
// Room in a small piece's block past its end, for its last message's lines.
constexpr int64_t PIECE_OVERRUN = 4096;

int ahead_threads() {
    return std::clamp(int(std::thread::hardware_concurrency()), 1, scan_plan().threads_max);
}

// A piece found on a thread of its own, with the search and line reads of
// the steps themselves; what cannot be allocated is told, not thrown, since
// an exception may not leave the thread.
void find_piece(int fd, const Forum& forum, const TitleIndex& titles, ScanPiece& piece) {
    try {
        MessageFile f;
        f.fd = fd;
        // A small piece needs no whole block (its last message may reach
        // a little past it).
        int64_t span = piece.stop - piece.from, block = int64_t(PIECE_BLOCK_SIZE);
        int64_t room = span < block - PIECE_OVERRUN ? span + PIECE_OVERRUN : block;
        f.bytes.assign(size_t(room) + 1, '\0');
        f.position = f.start = f.end = piece.from;
        DateClock clock;
        TitleLookup lookup;
        for (;;) {
            if (piece.events.size() >= scan_plan().piece_events_max) {
                piece.full = true;
                return;
            }
            Mark mark = next_mark(f, piece.stop);
            if (f.error) break;
            if (mark == MARK_LIMIT) return;
            if (mark == MARK_NONE) {
                piece.file_end = true;
                piece.end_position = f.position;
                return;
            }
            ScanEvent e;
            e.start = f.position;
            if (mark == MARK_MARKER) {
                e.kind = EVENT_MARKER;
                e.resume = ++f.position;
            } else {
                Header h;
                bool whole = read_header(f, h);
                if (f.error) break;
                e.resume = f.position;
                e.kind = whole ? EVENT_HEADER : EVENT_UNCOUNTED;
                if (whole) {
                    e.section = int16_t(h.section);
                    e.date = h.date;
                    e.seconds = clock.seconds(h.date);
                    e.thread = thread_of(lookup, titles, forum, h);
                }
            }
            piece.events.push_back(e);
        }
        piece.error = f.error;
    } catch (const std::bad_alloc&) {
        piece.no_memory = true;
    }
}

// Takes a piece's events where they continue the scan that stands at
// `at`; false when they do not (the piece began inside a message that
// reached into it and its search went another way).
bool join_piece(MessageStage& s, const ScanPiece& piece, int64_t& at) {
    size_t first = 0;
    if (at > piece.from) {
        while (first < piece.events.size() && piece.events[first].start < at)
            ++first;
        int64_t searched_from = first == 0 ? piece.from : piece.events[first - 1].resume;
        if (searched_from > at) return false;
    }
    if (first == piece.events.size()) return true;
    s.events.insert(s.events.end(), piece.events.begin() + std::ptrdiff_t(first), piece.events.end());
    at = s.events.back().resume;
    return true;
}

// Starts the threads that find the next batch of pieces. Where a thread
// cannot be had, its piece is found here and now.
void start_batch(MessageStage& s, const Forum& forum) {
    s.pieces.clear();
    const int64_t size = scan_plan().piece_size;
    for (int64_t from = s.ahead_from; int(s.pieces.size()) < ahead_threads(); from += size) {
        ScanPiece& p = s.pieces.emplace_back();
        p.from = from;
        p.stop = from + size >= s.length ? INT64_MAX : from + size;
        if (p.stop == INT64_MAX) break;
    }
    // The batch's reads count as one for the fault hook.
    int error = platform_fault(FileCall::read, stream_path(s.file.handle));
    if (error && error != EINTR) {
        s.pieces.clear();
        s.ahead_done = true;
        s.ahead_error = error;
        return;
    }
    int fd = stream_fd(s.file.handle);
    for (ScanPiece& p : s.pieces) {
        try {
            s.finders.emplace_back(find_piece, fd, std::cref(forum), std::cref(s.titles), std::ref(p));
        } catch (const std::system_error&) {
            find_piece(fd, forum, s.titles, p);
        }
    }
}

void wait_for_batch(MessageStage& s) {
    for (std::thread& t : s.finders)
        t.join();
    s.finders.clear();
}

// The batch found, joined in file order as the steps' events; the next one
// is started.
void take_batch(MessageStage& s, const Forum& forum) {
    wait_for_batch(s);
    s.events.clear();
    s.next_event = 0;
    if (s.pieces.empty()) return; // a failed read
    int64_t at = s.ahead_from;
    for (const ScanPiece& p : s.pieces) {
        if (p.no_memory) throw std::bad_alloc();
        if (!join_piece(s, p, at)) break;
        if (p.error || p.file_end) {
            s.ahead_done = true;
            s.ahead_error = p.error;
            s.ahead_end = p.end_position;
            s.pieces.clear();
            return;
        }
        if (p.full) break;
        // No header or marker begins between where the scan stands and the
        // next piece.
        at = std::max(at, p.stop);
    }
    s.ahead_from = at;
    start_batch(s, forum);
}

// The threads of the headers a few steps on are fetched meanwhile: they lie
// anywhere in a large list.
void prefetch_ahead(const MessageStage& s, const Forum& forum) {
    constexpr size_t NEAR = 8, FAR = 16;
    if (s.next_event + FAR < s.events.size()) {
        int32_t t = s.events[s.next_event + FAR].thread;
        if (t >= 0) {
            prefetch_thread(forum.threads[size_t(t)]);
            prefetch(&s.seconds_slot[size_t(t)]);
        }
    }
    if (s.next_event + NEAR < s.events.size()) {
        int32_t t = s.events[s.next_event + NEAR].thread;
        if (t >= 0) {
            if (const MessageStats* st = message_stats(forum.threads[size_t(t)])) prefetch(st);
            int32_t slot = s.seconds_slot[size_t(t)];
            if (slot >= 0) prefetch(&s.seconds[size_t(slot)]);
        }
    }
}

// One step of the first pass over a large file: the markers before the next
// header found ahead, and that header, or the end of the pass.
int step_ahead(MessageStage& s, Forum& forum, Settings& settings) {
    for (;;) {
        if (s.next_event == s.events.size()) {
            if (!s.ahead_done) {
                take_batch(s, forum);
                continue;
            }
            if (s.ahead_error) {
                s.error = s.ahead_error;
                return STAGE_READ_ERROR;
            }
            s.ahead = false;
            s.file.position = s.ahead_end;
            return end_pass(s, forum, settings);
        }
        prefetch_ahead(s, forum);
        const ScanEvent& e = s.events[s.next_event++];
        s.file.position = e.resume;
        if (e.kind == EVENT_MARKER) {
            s.marker_before = s.last_marker;
            s.last_marker = e.start;
            continue;
        }
        if (e.kind == EVENT_HEADER) {
            Header h;
            h.start = e.start;
            h.section = e.section;
            h.date = e.date;
            h.seconds = e.seconds;
            count_message(s, forum, h, e.thread);
        }
        return STAGE_MORE;
    }
}

int open_scan(MessageStage& s, Forum& forum, Settings& settings) {
    s.opened = true;
    const std::string name = settings.forum_dir + forum.name + ".msg";
    if (!open_file(s.file, name)) {
        // A real message file that fails to open (no permission, a disk
        // error) would lose the personal marks it gives without a word; what
        // is no regular file at all (a device, a directory) is no message
        // file, and the forum goes on without one.
        s.error = errno;
        bool not_a_file = s.error == EINVAL || s.error == EISDIR || s.error == ENOENT;
        return !not_a_file && dos_exists(name) ? STAGE_UNREADABLE : STAGE_DONE;
    }
    s.length = file_length(s.file.handle);
    if (s.titles.slots.empty()) s.titles.build(forum); // else the history stage's
    s.seconds_slot.assign(forum.threads.size(), -1);
    s.ahead = s.length >= scan_plan().file_min && ahead_threads() > 1;
    if (s.ahead) start_batch(s, forum);
    report_port().line("   Processing MSG");
    return STAGE_MORE;
}
} // namespace

ScanPlan& scan_plan() {
    static ScanPlan plan;
    return plan;
}

MessageStage::~MessageStage() {
    wait_for_batch(*this);
}

MessageFile::~MessageFile() {
    if (handle) std::fclose(handle);
}

int64_t DateClock::seconds(DosDateTime d) {
    uint32_t key = uint32_t(d.date) << 5 | uint32_t(d.time >> 11);
    Entry& e = cache[(key ^ (key >> 8)) & 0xFF];
    if (e.key != key) {
        e.key = key;
        e.base = time_from_dos_datetime({d.date, uint16_t(d.time & 0xF800)});
    }
    int minute = (d.time >> 5) & 0x3F, second = (d.time & 0x1F) * 2;
    // As the platform's conversion: 60 seconds (from ":59") carry over.
    if (e.base == -1 || minute > 59 || second > 60) return -1;
    return e.base + minute * 60 + second;
}

std::unique_ptr<MessageStage> message_stage_begin(Forum&, Settings&) {
    return std::make_unique<MessageStage>();
}

// One step: the opening, or the next message header (with the markers
// before it), or the end of a pass.
int message_stage_step(MessageStage& s, Forum& forum, Settings& settings) {
    if (!s.opened) return open_scan(s, forum, settings);
    MessageFile& f = s.file;
    if (!f.handle) return STAGE_DONE;
    if (s.ahead) return step_ahead(s, forum, settings);
    for (;;) {
        Mark mark = next_mark(f);
        if (f.error) break;
        if (mark == MARK_NONE) return end_pass(s, forum, settings);
        if (mark == MARK_HEADER) break;
        s.marker_before = s.last_marker;
        s.last_marker = f.position;
        ++f.position;
    }
    if (f.error) {
        s.error = f.error;
        return STAGE_READ_ERROR;
    }
    Header h;
    bool whole = read_header(f, h);
    if (f.error) {
        s.error = f.error;
        return STAGE_READ_ERROR;
    }
    if (whole) {
        if (s.pass == 1) h.seconds = s.clock.seconds(h.date);
        count_message(s, forum, h, thread_of(s.lookup, s.titles, forum, h));
    }
    return STAGE_MORE;
}

int message_stage_percent(const MessageStage& s) {
    if (!s.file.handle || s.length <= 0) return 0;
    return static_cast<int>(s.file.position * 100 / s.length);
}

void message_stage_end(std::unique_ptr<MessageStage>& stage) {
    stage.reset();
}
