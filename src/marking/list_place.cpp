/*
 * Placement of the list window over the virtual list: which thread is on the
 * top row, so that the cursor thread lands on the row asked for, the list's
 * start is never below row 0, its end never leaves empty rows at the
 * bottom, and the header on row 0 has a thread of its own under it.
 */
#include <algorithm>

#include "marking/marking.h"

namespace {
// Walks up from the cursor's line on its row to the top thread. The walk
// keeps line(t) - k constant, and that is at least 1, so it ends before
// thread 0's line.
void walk_to_top(const Forum& forum, int32_t cursor, int32_t cursor_row, int32_t& top_thread,
                 int32_t& top_row) {
    int32_t t = cursor, k = cursor_row;
    for (;;) {
        if (k <= 1) break;
        bool starts = starts_category(forum, t);
        if (k == 2 && starts) break;
        if (starts) --k;
        --t;
        --k;
    }
    top_thread = t;
    top_row = k;
}
} // namespace

void place_list_window(const Forum& forum, int32_t cursor, int32_t& cursor_row, int32_t& top_thread,
                       int32_t& top_row, int window_rows) {
    int32_t n = forum.thread_count;
    int32_t h = window_rows;
    // A row outside the window cannot be shown; keeping the request inside
    // also bounds the walk below by the window's height.
    cursor_row = std::clamp(cursor_row, int32_t(1), std::max(int32_t(1), h - 1));
    int32_t hb = headers_through(forum, cursor);
    int32_t ha = lines_after(forum, cursor);
    if (n + hb + ha <= h || cursor + hb <= cursor_row) {
        top_thread = 0;
        top_row = 1;
        cursor_row = cursor + hb;
        return;
    }
    if ((n - cursor) + ha < h - cursor_row) cursor_row = h - (n - cursor) - ha;
    walk_to_top(forum, cursor, cursor_row, top_thread, top_row);
    // Stopped with the first thread of a category on row 2, row 0 would show
    // the previous category's header with that category's own header right
    // under it and none of its threads: a category that looks empty. The
    // cursor goes one row lower, so that row 1 shows the previous category's
    // last thread; on the last row it goes one row higher instead, so that
    // row 0 shows that category's own header. PgUp, which asks for the last
    // row, takes the row above it as the bottom then (lowest_cursor_row).
    if (top_row != 2) return;
    const int32_t row = cursor_row + 1 < h ? cursor_row + 1 : cursor_row - 1;
    if (row < 1) return;
    int32_t top = top_thread, top_at = top_row;
    walk_to_top(forum, cursor, row, top, top_at);
    if (top_at == 2) return;
    cursor_row = row;
    top_thread = top;
    top_row = top_at;
}

int32_t lowest_cursor_row(const Forum& forum, int32_t cursor, int window_rows) {
    int32_t row = window_rows - 1, top_thread = 0, top_row = 1;
    place_list_window(forum, cursor, row, top_thread, top_row, window_rows);
    return row;
}
