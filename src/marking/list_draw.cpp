/*
 * Drawing of the thread list: only what changed since the last draw. A move
 * inside the window redraws the old and the new cursor lines; a shift of
 * fewer than a third of the window scrolls it line by line and draws the
 * uncovered rows; anything larger, or a disturbed window, draws every row.
 */
#include <cstdlib>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "marking/marking.h"
#include "screen/kit.h"

ListView& list_view() {
    static ListView view;
    return view;
}

void plan_redraw(int32_t shift, int window_rows, std::vector<uint8_t>& flags,
                 int32_t& scroll_lines) {
    flags.assign(size_t(window_rows > 0 ? window_rows : 0), 0);
    scroll_lines = 0;
    int64_t distance = std::llabs(int64_t(shift));
    if (distance >= window_rows / 3) {
        flags.assign(flags.size(), 1);
        return;
    }
    if (shift == 0) return;
    int32_t d = int32_t(distance);
    scroll_lines = shift;
    if (shift > 0) {
        for (int32_t r = window_rows - d; r < window_rows; ++r)
            flags[size_t(r)] = 1;
        flags[0] = 1; // its header may now belong to another category
    } else {
        for (int32_t r = 0; r <= d && r < window_rows; ++r)
            flags[size_t(r)] = 1;
    }
}

namespace {
struct ListColors {
    int normal = 0, reverse = 0, bright = 0, border = 0;
};

// Headers and the END line are written from column 1; the row is blanked
// first so nothing of an earlier thread line stays beside a short header.
void draw_header(int row, const ListColors& colors, Category c) {
    win_fill(row, 0, cols_last() + 1, ' ', colors.normal);
    win_print(row, 1, colors.reverse, category_header(c));
}

int32_t first_line(const Forum& forum, int32_t top_thread, int32_t top_row) {
    return top_thread + headers_through(forum, top_thread) - top_row;
}

// The shown placement is only usable while it fits the forum on screen.
bool shown_fits(const ListView& view, const Forum& forum, int window_rows) {
    return view.shown_top_thread >= 0 && view.shown_top_thread < forum.thread_count &&
           view.shown_cursor >= 0 && view.shown_cursor < forum.thread_count &&
           view.shown_cursor_row >= 0 && view.shown_cursor_row < window_rows;
}

void count_draw(ListView& view, const Forum& forum) {
    if (view.draw_count++ > forum.thread_count + 50) {
        view.draw_count = 0;
#if defined(__GLIBC__)
        malloc_trim(0); // give freed heap memory back to the system now and then
#endif
    }
}
} // namespace

void draw_thread_list(const Forum& forum, int32_t top_thread, int32_t top_row, int32_t cursor,
                      int32_t cursor_row, const Settings& settings) {
    ListView& view = list_view();
    const int32_t h = win_rows();
    int32_t n = forum.thread_count;
    ListColors colors;
    win_get_colors(&colors.normal, &colors.reverse, &colors.bright, &colors.border);
    static std::vector<uint8_t> flags;
    if (top_thread < 0 || top_thread >= n || (top_row == 2 && top_thread == 0)) n = 0;
    if (view.full_redraw_needed || !shown_fits(view, forum, h) || n <= 0) {
        flags.assign(size_t(h > 0 ? h : 0), 1);
        win_clear();
    } else {
        draw_thread_line(view.shown_cursor_row, colors.normal, forum,
                         forum.threads[view.shown_cursor], settings);
        int32_t shift = first_line(forum, top_thread, top_row) -
                        first_line(forum, view.shown_top_thread, view.shown_top_row);
        int32_t scroll = 0;
        plan_redraw(shift, h, flags, scroll);
        for (; scroll > 0; --scroll)
            win_scroll_up();
        for (; scroll < 0; ++scroll)
            win_scroll_down();
    }
    view.shown_top_thread = top_thread;
    view.shown_top_row = top_row;
    if (n > 0 && h > 0) {
        if (top_row == 2) draw_header(0, colors, forum.threads[top_thread - 1].category);
        if (top_row - 1 < h && flags[size_t(top_row - 1)])
            draw_header(top_row - 1, colors, forum.threads[top_thread].category);
        int32_t j = top_row, t = top_thread;
        while (j < h) {
            if (flags[size_t(j)] || j == cursor_row)
                draw_thread_line(j, j == cursor_row ? colors.bright : colors.normal, forum,
                                 forum.threads[t], settings);
            ++t;
            if (++j >= h) break;
            if (t == n) {
                if (flags[size_t(j)]) draw_header(j, colors, CATEGORY_END);
                // Rows below the END line are only ever blank.
                for (++j; j < h; ++j)
                    if (flags[size_t(j)]) win_fill(j, 0, cols_last() + 1, ' ', colors.normal);
                break;
            }
            if (starts_category(forum, t)) {
                if (flags[size_t(j)]) draw_header(j, colors, forum.threads[t].category);
                ++j;
            }
        }
    }
    count_draw(view, forum);
    view.shown_cursor_row = cursor_row;
    view.shown_cursor = cursor;
    view.full_redraw_needed = false;
    if (n > 0) draw_thread_position(forum, cursor);
    flush_estimates_figures();
}
