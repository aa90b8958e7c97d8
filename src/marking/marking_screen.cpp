/*
 * The marking screen of one forum: place the list, draw what changed, carry
 * out one command, until a command ends the forum.
 */
#include <algorithm>

#include "marking/layout.h"
#include "marking/marking.h"
#include "screen/kit.h"

namespace {

// Where the open marking screen stands, so that a resize noticed inside a
// pop-up (a help topic, say) can draw the list behind it at the new size.
struct ScreenPlace {
    Forum* forum = nullptr;
    Settings* settings = nullptr;
    int32_t cursor = 0, cursor_row = 1;
    int rows_before = 0;
};
ScreenPlace open_screen;
ListWindowDraw list_window_draw = nullptr;

void place_and_draw(ScreenPlace& s, int32_t& top_thread, int32_t& top_row) {
    win_select(list_window);
    const int h = win_rows();
    // A resized window may no longer hold the row asked for. On the last
    // thread the "END OF FORUM" line stays on screen below it.
    if (h != s.rows_before && s.cursor == s.forum->thread_count - 1 && s.cursor_row >= h - 1)
        s.cursor_row = h - 2;
    s.rows_before = h;
    s.cursor_row = std::clamp(s.cursor_row, int32_t(1), std::max(int32_t(1), int32_t(h - 1)));
    top_thread = 0, top_row = 1;
    place_list_window(*s.forum, s.cursor, s.cursor_row, top_thread, top_row, h);
    draw_thread_list(*s.forum, top_thread, top_row, s.cursor, s.cursor_row, *s.settings);
}

} // namespace

int run_marking_screen(Forum& forum, Settings& settings) {
    if (forum.thread_count <= 0) return MARK_DONE;
    rebuild_category_starts(forum);
    redraw_menu_bar(settings);
    open_screen = ScreenPlace{&forum, &settings};
    struct Closer {
        ~Closer() { open_screen = ScreenPlace{}; }
    } closer;
    for (;;) {
        int32_t top_thread = 0, top_row = 1;
        place_and_draw(open_screen, top_thread, top_row);
        screen_update();
        int result = handle_marking_command(forum, top_thread, top_row, open_screen.cursor,
                                            open_screen.cursor_row, settings);
        if (result != MARK_CONTINUE) return result;
    }
}

void redraw_marking_screen_after_resize() {
    ScreenPlace& s = open_screen;
    if (!s.forum || s.cursor < 0 || s.cursor >= s.forum->thread_count) return;
    win_push();
    set_full_redraw_needed();
    // The panel first: the list's draw ends with the thread-position line
    // that the panel's own draw would clear.
    draw_estimates_panel(*s.forum, *s.settings);
    if (list_window_draw) {
        draw_thread_position(*s.forum, s.cursor);
        win_select(list_window);
        list_window_draw();
    } else {
        int32_t top_thread = 0, top_row = 1;
        place_and_draw(s, top_thread, top_row);
    }
    win_pop();
}

void set_list_window_draw(ListWindowDraw draw) {
    list_window_draw = draw;
}
