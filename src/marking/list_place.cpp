/*
 * Placement of the list window over the virtual list: which thread is on the
 * top row, so that the cursor thread lands on the row asked for, the list's
 * start is never below row 0 and its end never leaves empty rows at the
 * bottom.
 */
#include <algorithm>

#include "marking/marking.h"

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
    // The walk keeps line(t) - k constant, and that is at least 1, so it ends
    // before thread 0's line.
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
