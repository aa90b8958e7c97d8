/*
 * Estimates panel: messages, kilobytes and transfer time of the threads
 * marked for download, for the forum on screen and for the whole run, and
 * the cursor's position line. Every change of a mark adds or removes the
 * thread's share at once; no total is ever recomputed over the threads.
 */
#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "marking/layout.h"
#include "marking/marking.h"
#include "screen/kit.h"

int32_t all_forums_messages = 0;
int64_t all_forums_bytes = 0;

namespace {
// Figures still to be drawn: copies, so no record has to outlive the call.
struct PendingFigures {
    bool waiting = false;
    int32_t messages = 0;
    int64_t bytes = 0;
    int modem_speed = 200;
    int attr = 0;
};
PendingFigures pending;

// Before the screen is built (and in tests) there is no panel to draw on.
bool panel_exists() {
    return estimates_window != 0;
}

// The figures of a line without padding, each whole: those of `keep`
// (bits: 1 messages, 2 kilobytes, 4 time) in their order.
std::string compact_figures(int32_t messages, int64_t bytes, int modem_speed, int keep) {
    int64_t seconds = bytes / (modem_speed < 1 ? 200 : modem_speed);
    char figure[3][48];
    std::snprintf(figure[0], sizeof figure[0], "Msgs: %d", messages);
    std::snprintf(figure[1], sizeof figure[1], "KBytes: %" PRId64, bytes / 1000);
    std::snprintf(figure[2], sizeof figure[2], "Time: %" PRId64 ":%02" PRId64, seconds / 60,
                  seconds % 60);
    std::string text;
    for (int i = 0; i < 3; ++i)
        if (keep & (1 << i)) text += (text.empty() ? "" : " ") + std::string(figure[i]);
    return text;
}

// A large figure widens its line; the row is blanked to its end first, so
// a line that narrows again leaves nothing of the wider one behind. Lines
// too wide to end on the screen lose their padding and start further left,
// though not over the labels (columns 25 to 35). What still does not fit
// is left out a figure at a time, kilobytes first (the time says what the
// bytes cost), and never cut: a cut figure would show a wrong number. Both
// lines keep the same figures, so that they stay one above the other.
void print_figures_lines(int32_t messages, int64_t bytes, int modem_speed, int attr) {
    constexpr int COLUMN = 40, LABELS_END = 36;
    const int end = cols_last() + 1;
    std::string lines[2] = {format_figures(messages, bytes, modem_speed),
                            format_figures(all_forums_messages, all_forums_bytes, modem_speed)};
    int col = COLUMN;
    if (COLUMN + int(std::max(lines[0].size(), lines[1].size())) > end) {
        for (int keep : {7, 5, 1, 0}) {
            lines[0] = compact_figures(messages, bytes, modem_speed, keep);
            lines[1] = compact_figures(all_forums_messages, all_forums_bytes, modem_speed, keep);
            int widest = int(std::max(lines[0].size(), lines[1].size()));
            col = std::clamp(end - widest, LABELS_END + 1, COLUMN);
            if (col + widest <= end) break;
        }
    }
    for (int row = 0; row < 2; ++row) {
        win_fill(row, LABELS_END, end - LABELS_END, ' ', attr);
        win_print(row, col, attr, lines[row]);
    }
}
} // namespace

int64_t average_message_size(const Forum& forum, const Thread& thread) {
    const MessageStats* stats = message_stats(thread);
    if (stats && stats->message_count > 0) return stats->byte_count / stats->message_count;
    if (thread.section >= 0 && thread.section < SECTION_COUNT) {
        const Section* section = forum.sections[thread.section].get();
        if (section && section->message_count > 0)
            return section->byte_count / section->message_count;
    }
    return 1000;
}

// Sizes and times are 64-bit so that large marks show their true figures. A
// rate below 1 is never a divisor: the default rate stands in for it, as in
// the run summary.
std::string format_figures(int32_t messages, int64_t bytes, int modem_speed) {
    int64_t speed = modem_speed < 1 ? 200 : modem_speed;
    int64_t seconds = bytes / speed;
    char text[96];
    std::snprintf(text, sizeof text,
                  "Msgs: %4d   KBytes: %4" PRId64 "   Time: %3" PRId64 ":%02" PRId64, messages,
                  bytes / 1000, seconds / 60, seconds % 60);
    return text;
}

void update_thread_estimate(Forum& forum, int32_t i, const Settings& settings) {
    if (i < 0 || i >= forum.thread_count) return;
    const Thread& thread = forum.threads[i];
    int32_t dm = thread.mark == 'R' ? thread.message_count : -thread.message_count;
    int64_t db = int64_t(dm) * average_message_size(forum, thread);
    add_to_estimates(forum, dm, db, dm, db, settings);
}

void add_default_marks_to_estimates(Forum& forum, const Settings& settings) {
    for (int32_t i = 0; i < forum.thread_count; ++i)
        if (forum.threads[i].mark == 'R') update_thread_estimate(forum, i, settings);
}

void add_to_estimates(Forum& forum, int32_t dm_forum, int64_t db_forum, int32_t dm_all,
                      int64_t db_all, const Settings& settings) {
    forum.marked_messages += dm_forum;
    forum.marked_bytes += db_forum;
    all_forums_messages += dm_all;
    all_forums_bytes += db_all;
    pending = {true, forum.marked_messages, forum.marked_bytes, settings.modem_speed,
               settings.estimates_normal};
}

// Many changes in a row (the first categorization of a large forum, a reset)
// draw the figures once: they are written when the marking screen next
// draws or waits for a key, or when a caller flushes them before its own wait.
void flush_estimates_figures() {
    if (!pending.waiting) return;
    pending.waiting = false;
    if (!panel_exists()) return;
    win_push();
    win_select(estimates_window);
    print_figures_lines(pending.messages, pending.bytes, pending.modem_speed, pending.attr);
    win_pop();
}

// Remembers and restores the caller's window itself, so it nests with any
// caller.
void draw_estimates_panel(const Forum& forum, const Settings& settings) {
    pending.waiting = false;
    if (!panel_exists()) return;
    win_push();
    win_select(estimates_window);
    win_clear();
    win_printf(0, 25, settings.estimates_normal, "%10.10s:", forum.name.c_str());
    win_print(1, 25, settings.estimates_normal, "All Forums:");
    print_figures_lines(forum.marked_messages, forum.marked_bytes, settings.modem_speed,
                        settings.estimates_normal);
    win_pop();
}

void reset_forum_estimates(Forum& forum, const Settings& settings) {
    if (forum.marked_messages != 0 || forum.marked_bytes != 0) {
        all_forums_messages -= forum.marked_messages;
        all_forums_bytes -= forum.marked_bytes;
        forum.marked_messages = 0;
        forum.marked_bytes = 0;
    }
    draw_estimates_panel(forum, settings);
}

// The line owns columns 0 to 24, before the forum name at 25: the text
// starts at column 1, or at column 0 when it needs all 25 (a million
// threads), and blanks after it wipe a longer earlier text.
void draw_thread_position(const Forum& forum, int32_t cursor) {
    if (!panel_exists()) return;
    constexpr size_t FIELD = 25;
    char text[64];
    std::snprintf(text, sizeof text, "Thread %d of %d", cursor + 1, forum.thread_count);
    std::string line(text);
    if (line.size() < FIELD) line.insert(0, 1, ' ');
    if (line.size() < FIELD) line.append(FIELD - line.size(), ' ');
    int normal = 0, reverse = 0, bright = 0, border = 0;
    win_push();
    win_select(estimates_window);
    win_get_colors(&normal, &reverse, &bright, &border);
    win_print(0, 0, normal, line);
    win_pop();
}
