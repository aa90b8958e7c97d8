/*
 * Commands that change marks: the marking keys, the section toggle, the
 * reset to the default marks, and the mouse in the thread area, which moves
 * the cursor and queues the marking, view or section key of the column hit.
 */
#include "marking/commands.h"
#include "prefs/prefs.h"
#include "screen/kit.h"

namespace {
// Sets a mark and sums the estimate change it makes; bulk commands add the
// sum once, so a reset of a large forum redraws the figures once.
struct EstimateChange {
    int32_t messages = 0;
    int64_t bytes = 0;
};

void set_mark(Forum& forum, int32_t i, char mark, EstimateChange& change) {
    Thread& thread = forum.threads[i];
    if (thread.mark == mark) return;
    thread.mark = mark;
    int32_t dm = mark == 'R' ? thread.message_count : -thread.message_count;
    change.messages += dm;
    change.bytes += int64_t(dm) * average_message_size(forum, thread);
}

void apply(MarkingTurn& t, const EstimateChange& change) {
    if (change.messages != 0 || change.bytes != 0)
        add_to_estimates(t.forum, change.messages, change.bytes, change.messages, change.bytes,
                         t.settings);
}

// A keyboard mark moves on as Down does; one from the mouse stays put.
int mark_and_advance(MarkingTurn& t, char mark) {
    Thread& thread = t.forum.threads[t.cursor];
    if (thread.mark != mark) {
        thread.mark = mark;
        update_thread_estimate(t.forum, t.cursor, t.settings);
    }
    if (t.from_mouse || t.cursor == t.forum.thread_count - 1) return MARK_CONTINUE;
    return command_down(t);
}
} // namespace

int command_mark_download(MarkingTurn& t) {
    return mark_and_advance(t, 'R');
}
int command_mark_bypass(MarkingTurn& t) {
    return mark_and_advance(t, ' ');
}
int command_toggle_mark(MarkingTurn& t) {
    return mark_and_advance(t, t.forum.threads[t.cursor].mark == 'R' ? ' ' : 'R');
}

int command_toggle_section(MarkingTurn& t) {
    char mark = t.forum.threads[t.cursor].mark == 'R' ? ' ' : 'R';
    EstimateChange change;
    int32_t end = section_group_end(t.forum, t.cursor);
    for (int32_t i = section_group_start(t.forum, t.cursor); i < end; ++i)
        set_mark(t.forum, i, mark, change);
    apply(t, change);
    set_full_redraw_needed();
    return MARK_CONTINUE;
}

int command_reset_marks(MarkingTurn& t) {
    EstimateChange change;
    for (int32_t i = 0; i < t.forum.thread_count; ++i)
        set_mark(t.forum, i, default_mark(t.forum.threads[i], t.settings), change);
    apply(t, change);
    set_full_redraw_needed();
    return MARK_CONTINUE;
}

// A click on another row moves the cursor there; a click on the cursor row,
// or any thread row with single-click action, also acts by column.
int command_mouse_click(MarkingTurn& t) {
    const int row = t.click_row, x = t.click_col;
    if (row != t.cursor_row) {
        int32_t thread = t.cursor;
        int32_t line = list_line_at_row(t.forum, t.top_thread, t.top_row, row, &thread, nullptr,
                                        t.window_rows);
        if (line < 0) {
            if (line != LINE_OUTSIDE) t.cursor = thread;
            t.cursor_row = 1;
            return MARK_CONTINUE;
        }
        t.cursor = thread;
        t.cursor_row = row;
        if (!t.settings.single_click) return MARK_CONTINUE;
    }
    const ColumnLayout& cols = column_layout(t.settings.display_format);
    if (cols.mark_zone_left < x && x < cols.mark_zone_right)
        marking_queue_key('.');
    else if (cols.view_zone_left < x && x < cols.view_zone_right)
        marking_queue_key('t');
    else if (cols.section_zone_left < x && x < cols.section_zone_right)
        marking_queue_key('s');
    return MARK_CONTINUE;
}
