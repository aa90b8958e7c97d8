/*
 * The marking screen of one forum: place the list, draw what changed, carry
 * out one command, until a command ends the forum.
 */
#include <algorithm>

#include "driver/driver.h"
#include "marking/marking.h"
#include "screen/kit.h"

int run_marking_screen(Forum& forum, Settings& settings) {
    if (forum.thread_count <= 0) return MARK_DONE;
    rebuild_category_starts(forum);
    // The list, its mouse zones and the column headers follow one setting.
    set_display_format(settings.display_format);
    set_date_format(settings.date_format);
    redraw_menu_bar(settings);
    int32_t cursor = 0, cursor_row = 1;
    int rows_before = 0;
    for (;;) {
        win_select(list_window);
        const int h = win_rows();
        // A resized window may no longer hold the row asked for. On the last
        // thread the "END OF FORUM" line stays on screen below it.
        if (h != rows_before && cursor == forum.thread_count - 1 && cursor_row >= h - 1)
            cursor_row = h - 2;
        rows_before = h;
        cursor_row = std::clamp(cursor_row, int32_t(1), std::max(int32_t(1), int32_t(h - 1)));
        int32_t top_thread = 0, top_row = 1;
        place_list_window(forum, cursor, cursor_row, top_thread, top_row, h);
        draw_thread_list(forum, top_thread, top_row, cursor, cursor_row);
        screen_update();
        int result =
            handle_marking_command(forum, top_thread, top_row, cursor, cursor_row, settings);
        if (result != MARK_CONTINUE) return result;
    }
}
