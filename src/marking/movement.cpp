/*
 * Cursor movement: one thread up or down inside the no-scroll zone, paging
 * in the "Current" and "Full page" modes, the list's ends, and the jumps by
 * section group and category run. Moving past either end leaves the cursor
 * outside the list; the final check puts it back with a tone.
 */
#include <algorithm>

#include "marking/commands.h"
#include "screen/kit.h"

namespace {
// The last thread whose line is at or above the window's bottom row.
int32_t last_thread_shown(const MarkingTurn& t) {
    int32_t last = t.top_thread;
    list_line_at_row(t.forum, t.top_thread, t.top_row, t.window_rows - 1, nullptr, &last,
                     t.window_rows);
    return last;
}

// A negative zone (from a hand-edited global file) would put the highlight
// on row 1 after every Down and on the bottom row after every Up.
int32_t stable_zone(const MarkingTurn& t) {
    return std::max(t.settings.stable_zone, 0);
}

void queue_two(int first, int second) {
    marking_queue_key(first);
    marking_queue_key(second);
}
} // namespace

// The edge action needs a window of two thread rows at least: in one of
// two rows the cursor is always both the first and the last thread shown,
// and the queued page and step would queue themselves again for ever.
int command_down(MarkingTurn& t) {
    const int32_t h = t.window_rows, n = t.forum.thread_count;
    if (t.settings.edge_page && h > 2 && t.cursor == last_thread_shown(t)) {
        queue_two(VK_PGDN, VK_DOWN);
        return MARK_CONTINUE;
    }
    ++t.cursor;
    ++t.cursor_row;
    if (t.cursor < n && starts_category(t.forum, t.cursor)) ++t.cursor_row;
    t.cursor_row = std::min(t.cursor_row, h / 2 + stable_zone(t));
    t.cursor_row = std::min(t.cursor_row, t.cursor < n ? h - 1 : h - 2);
    return MARK_CONTINUE;
}

int command_up(MarkingTurn& t) {
    const int32_t h = t.window_rows;
    if (t.settings.edge_page && h > 2 && t.cursor_row == 1) {
        queue_two(VK_PGUP, VK_UP);
        return MARK_CONTINUE;
    }
    int32_t old = t.cursor;
    --t.cursor;
    --t.cursor_row;
    if (t.cursor >= 0 && starts_category(t.forum, old)) --t.cursor_row;
    t.cursor_row = std::max(t.cursor_row, h / 2 - stable_zone(t));
    t.cursor_row = std::max(t.cursor_row, int32_t(1));
    return MARK_CONTINUE;
}

// "Current" first brings the cursor thread to the top row and moves it only
// from there; "Full page" always moves to the last thread shown.
int command_page_down(MarkingTurn& t) {
    const int32_t n = t.forum.thread_count;
    if (t.cursor == n - 1) {
        ++t.cursor;
    } else {
        int32_t last = last_thread_shown(t);
        if (last == n - 1 || t.cursor == t.top_thread || t.settings.full_page) t.cursor = last;
        // A window of two or three rows may show no thread after the top
        // one: the page is then one thread, or the key would never move.
        if (t.cursor == t.top_thread && last == t.cursor) ++t.cursor;
    }
    t.cursor_row = 1;
    return MARK_CONTINUE;
}

int command_page_up(MarkingTurn& t) {
    const int32_t n = t.forum.thread_count;
    // On the bottom row, or as low as placement lets this cursor go.
    const bool at_bottom = t.cursor_row >= lowest_cursor_row(t.forum, t.cursor, t.window_rows);
    if (t.cursor == 0)
        --t.cursor;
    else if (t.top_thread == 0)
        t.cursor = 0;
    else if (t.cursor == n - 1 || at_bottom || t.settings.full_page) {
        // Likewise upward: the top thread already on the bottom row of a
        // tiny window pages one thread.
        if (t.cursor == t.top_thread && at_bottom)
            --t.cursor;
        else
            t.cursor = t.top_thread;
    }
    t.cursor_row = t.window_rows - 1;
    return MARK_CONTINUE;
}

int command_first(MarkingTurn& t) {
    t.cursor = 0;
    return MARK_CONTINUE;
}

int command_last(MarkingTurn& t) {
    t.cursor = t.forum.thread_count - 1;
    return MARK_CONTINUE;
}

int command_next_section(MarkingTurn& t) {
    t.cursor = section_group_end(t.forum, t.cursor);
    t.cursor_row = 1;
    return MARK_CONTINUE;
}

int command_previous_section(MarkingTurn& t) {
    int32_t c = t.cursor;
    if (c == 0 || section_group_start(t.forum, c) == c) --c;
    if (c >= 0) c = section_group_start(t.forum, c);
    t.cursor = c;
    t.cursor_row = 1;
    return MARK_CONTINUE;
}

int command_next_category(MarkingTurn& t) {
    // Past the last run the command is F7; if its question is cancelled the
    // cursor check brings the cursor back to the last thread, with a tone.
    t.cursor = category_run_end(t.forum, t.cursor);
    t.cursor_row = 1;
    if (t.cursor >= t.forum.thread_count) return command_done(t);
    return MARK_CONTINUE;
}

int command_previous_category(MarkingTurn& t) {
    if (t.cursor == 0) return MARK_PREVIOUS;
    int32_t c = t.cursor;
    if (category_run_start(t.forum, c) == c) --c;
    t.cursor = category_run_start(t.forum, c);
    t.cursor_row = 1;
    return MARK_CONTINUE;
}
