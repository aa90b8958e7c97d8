/*
 * The message-file stage of the forum reader: a scan of the forum's *.MSG
 * file that gathers each thread's and section's message statistics and, in
 * a second pass over the last on-line session's part, the new messages to
 * the user. One step is one message header, with the session markers
 * before it; the file is read a block at a time (message_file.cpp) and the
 * statistics kept in message_stats.cpp. Session ends are marked by 0xFF
 * bytes.
 */
#include <cerrno>
#include <cstring>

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

// The three lines of a message from the header at the position; false when
// one is missing or does not fit.
bool read_header(MessageFile& f, MessageHeader& h) {
    char line[LINE_SIZE];
    h.start = f.position;
    if (!read_message_line(f, line) || !parse_header_line(line, h.section)) return false;
    if (!read_message_line(f, line) || !parse_date_text(line, h.date)) return false;
    if (!read_message_line(f, line) || !parse_subject_line(line, h.title)) return false;
    return h.section >= 0 && h.section < SECTION_COUNT;
}

// The end of a pass: the open runs are closed, and either the last
// session's part is read again or the scan is over.
int end_pass(MessageStage& s, Forum& forum, Settings& settings) {
    if (s.pass == 1) close_first_pass(s, forum, s.file.position);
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
    if ((far_apart || unmarked) && !settings.no_warnings && !forum.rerun)
        report_port().altered_message_file();
    close_message_file(s.file);
    s.previous_thread = -1;
    s.lookup.have = false;
    return STAGE_DONE;
}

int open_scan(MessageStage& s, Forum& forum, Settings& settings) {
    s.opened = true;
    const std::string name = settings.forum_dir + forum.name + ".msg";
    if (!open_message_file(s.file, name)) {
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
    report_port().line("   Processing MSG");
    return STAGE_MORE;
}
} // namespace

std::unique_ptr<MessageStage> message_stage_begin(Forum&, Settings&) {
    return std::make_unique<MessageStage>();
}

// One step: the opening, or the next message header (with the markers
// before it), or the end of a pass.
int message_stage_step(MessageStage& s, Forum& forum, Settings& settings) {
    if (!s.opened) return open_scan(s, forum, settings);
    MessageFile& f = s.file;
    if (!f.handle) return STAGE_DONE;
    for (;;) {
        Mark mark = next_mark(f);
        if (f.error) break;
        if (mark == MARK_NONE) return end_pass(s, forum, settings);
        if (mark == MARK_HEADER) break;
        s.marker_before = s.last_marker;
        s.last_marker = f.position;
        ++f.position;
    }
    MessageHeader h;
    bool whole = !f.error && read_header(f, h);
    if (f.error) {
        s.error = f.error;
        return STAGE_READ_ERROR;
    }
    if (whole) {
        if (s.pass == 1) h.seconds = s.clock.seconds(h.date);
        count_message(s, forum, h, thread_of_header(s, forum, h));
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
