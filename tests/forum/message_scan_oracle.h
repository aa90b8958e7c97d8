/*
 * The message-file scan as it was before it read the file in large blocks,
 * kept beside the tests as the oracle the present scan must agree with:
 * the same records, steps, progress and reports for any file. It reads
 * through the windowed BufferedReader and shares DateClock, both unchanged.
 */
#pragma once

#include <cerrno>
#include <cstring>

#include "forum/message_scan.h"
#include "forum/report.h"
#include "forum/scan_fields.h"

// Internal linkage: the oracle is included by one test file.
namespace oracle {
namespace {

struct ReaderCloser {
    void operator()(BufferedReader* r) const { reader_close(r); }
};

struct MessageStage {
    std::unique_ptr<BufferedReader, ReaderCloser> reader;
    bool opened = false;
    int error = 0; // the message file would not open or a read of it failed
    int pass = 1;
    int64_t length = 0;
    int64_t last_marker = 0;
    int64_t marker_before = 0;
    int previous_section = -1; // none
    int64_t previous_start = 0;
    int32_t previous_thread = -1;
    bool have_lookup = false;
    int lookup_section = 0;
    char lookup_title[TITLE_MAX + 1] = {};
    int32_t lookup_thread = -1;
    DateClock clock;
    TitleIndex titles;
    // The seconds of the first and last dates of the threads met so far,
    // where seconds_slot (by thread index, -1 none) says: most threads of a
    // large list have no message in the file.
    struct Seconds {
        int64_t first = 0, last = 0;
    };
    std::vector<int32_t> seconds_slot;
    std::vector<Seconds> seconds;
};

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

// The three lines of a message from the header at the reader's position;
// false when one is missing or does not fit.
bool read_header(BufferedReader* r, Header& h) {
    char line[LINE_SIZE];
    h.start = reader_tell(r);
    if (!reader_read_line(r, line, LINE_SIZE) || !parse_header_line(line, h.section)) return false;
    if (!reader_read_line(r, line, LINE_SIZE) || !parse_date_text(line, h.date)) return false;
    if (!reader_read_line(r, line, LINE_SIZE) || !parse_subject_line(line, h.title)) return false;
    return h.section >= 0 && h.section < SECTION_COUNT;
}

// The thread of a section and title; the last look-up is remembered, since
// a thread's messages mostly come one after another.
int32_t thread_of(MessageStage& s, const Forum& forum, const Header& h) {
    if (s.have_lookup && s.lookup_section == h.section && std::strcmp(s.lookup_title, h.title) == 0)
        return s.lookup_thread;
    s.have_lookup = true;
    s.lookup_section = h.section;
    std::memcpy(s.lookup_title, h.title, sizeof s.lookup_title);
    s.lookup_thread = s.titles.find(forum, h.section, h.title);
    return s.lookup_thread;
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
    if (index != s.previous_thread) {
        if (!message_stats(t)) {
            MessageStats& made = add_message_stats(t);
            made.first_date = made.last_date = h.date;
            sec.first = sec.last = h.seconds;
        }
        message_stats(t)->text_start = h.start;
    }
    MessageStats& st = *message_stats(t);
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

void count_message(MessageStage& s, Forum& forum, const Header& h) {
    bool first_pass = s.pass == 1;
    Section* section = forum.sections[h.section].get();
    if (first_pass && section) ++section->message_count;
    int32_t thread = thread_of(s, forum, h);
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

// The end of a pass: the open runs are closed, and either the last
// session's part is read again or the scan is over.
int end_pass(MessageStage& s, Forum& forum, Settings& settings) {
    if (s.pass == 1) {
        int64_t e = reader_tell(s.reader.get());
        if (s.previous_section >= 0)
            if (Section* prev = forum.sections[s.previous_section].get())
                prev->byte_count += e - s.previous_start;
        if (s.previous_thread >= 0) end_run(forum, s.previous_thread, e);
    }
    bool far_apart = s.last_marker - s.marker_before > SESSION_SPAN_MAX;
    if (s.pass == 1 && s.length - s.last_marker <= MARKER_TAIL && !far_apart &&
        s.last_marker != 0) {
        s.pass = 2;
        reader_seek(s.reader.get(), s.marker_before);
        s.previous_thread = -1;
        s.have_lookup = false;
        return STAGE_MORE;
    }
    bool unmarked = s.last_marker == 0 && s.length > UNMARKED_SIZE_MAX;
    if ((far_apart || unmarked) && !settings.no_warnings && !forum.rerun) report_port().altered_message_file();
    s.reader.reset();
    s.previous_thread = -1;
    s.have_lookup = false;
    return STAGE_DONE;
}

int open_scan(MessageStage& s, Forum& forum, Settings& settings) {
    s.opened = true;
    const std::string name = settings.forum_dir + forum.name + ".msg";
    s.reader.reset(reader_open(name, READER_WINDOW));
    if (!s.reader) {
        // A real message file that fails to open (no permission, a disk
        // error) would lose the personal marks it gives without a word; what
        // is no regular file at all (a device, a directory) is no message
        // file, and the forum goes on without one.
        s.error = errno;
        bool not_a_file = s.error == EINVAL || s.error == EISDIR || s.error == ENOENT;
        return !not_a_file && dos_exists(name) ? STAGE_UNREADABLE : STAGE_DONE;
    }
    s.length = file_length(s.reader->handle);
    s.titles.build(forum);
    s.seconds_slot.assign(forum.threads.size(), -1);
    report_port().line("   Processing MSG");
    return STAGE_MORE;
}

std::unique_ptr<MessageStage> message_stage_begin(Forum&, Settings&) {
    return std::make_unique<MessageStage>();
}

// One step: the opening, or the next message header (with the markers
// before it), or the end of a pass.
int message_stage_step(MessageStage& s, Forum& forum, Settings& settings) {
    if (!s.opened) return open_scan(s, forum, settings);
    if (!s.reader) return STAGE_DONE;
    static const std::vector<std::string_view> patterns = {std::string_view(&MARKER, 1), "#: "};
    BufferedReader* r = s.reader.get();
    for (;;) {
        int chosen = -1;
        int64_t at = reader_find_first(r, patterns, &chosen);
        if (r->error) break;
        if (at < 0) return end_pass(s, forum, settings);
        if (chosen == 1) break;
        s.marker_before = s.last_marker;
        s.last_marker = at;
        reader_seek(r, at + 1);
    }
    if (r->error) {
        s.error = r->error;
        return STAGE_READ_ERROR;
    }
    Header h;
    bool whole = read_header(r, h);
    if (r->error) {
        s.error = r->error;
        return STAGE_READ_ERROR;
    }
    if (whole) {
        if (s.pass == 1) h.seconds = s.clock.seconds(h.date);
        count_message(s, forum, h);
    }
    return STAGE_MORE;
}

int message_stage_percent(const MessageStage& s) {
    if (!s.reader || s.length <= 0) return 0;
    return static_cast<int>(reader_tell(s.reader.get()) * 100 / s.length);
}

void message_stage_end(std::unique_ptr<MessageStage>& stage) {
    stage.reset();
}

} // namespace
} // namespace oracle
