/*
 * The status window: a bordered box in which start-up, the forum readers and
 * writers report what they are doing. Line 0 holds the title and doubles as
 * a progress bar.
 */
#include <algorithm>

#include "driver/driver.h"
#include "marking/layout.h"
#include "marking/marking.h"
#include "screen/kit.h"

namespace {

int status_window = 0;
int status_counter = 0;
// The bar last drawn: a reading reports progress every few threads, and a
// forum of a million threads would otherwise spend most of its reading
// time redrawing a bar that has not changed.
int bar_window = 0;
int bar_percent = -1;

bool select_status() {
    if (!status_window) return false;
    win_select(status_window);
    return true;
}

} // namespace

void status_open(const std::string& title) {
    status_close();
    if (list_window) {
        win_select(list_window);
        win_clear();
    }
    set_full_redraw_needed();
    // Right of the middle on a large screen; pulled left and up as far as a
    // small one needs, so the lines and the bar are not cut off at its edges.
    int left = std::min(cols_last() / 2, std::max(cols_last() - 35, 0));
    int top = std::min(5, std::max(rows_last() - 15, 0));
    status_window = win_create(top, left, top + 15, left + 35);
    if (!status_window) return;
    win_select(status_window);
    win_set_style(STYLE_SHADOW | STYLE_BORDER | STYLE_CLEAR);
    Settings defaults;
    const Settings* screen_settings = layout_settings();
    if (!screen_settings) set_color_defaults(defaults);
    const Settings& s = screen_settings ? *screen_settings : defaults;
    win_set_colors(s.popup_normal, s.popup_reverse, s.popup_bright, s.popup_normal);
    status_counter = 0;
    status_line(title);
}

void status_line(const std::string& text) {
    if (!select_status()) return;
    int normal = 0, reverse = 0, bright = 0, border = 0;
    win_get_colors(&normal, &reverse, &bright, &border);
    win_print(status_counter, 1, normal, text);
    ++status_counter;
    screen_update();
}

void status_progress(int percent) {
    if (status_window == bar_window && percent == bar_percent) return;
    if (!select_status()) return;
    bar_window = status_window;
    bar_percent = percent;
    int normal = 0, reverse = 0, bright = 0, border = 0;
    win_get_colors(&normal, &reverse, &bright, &border);
    const int width = win_cols();
    for (int i = 0; i < width; ++i)
        win_set_attr(0, i, i < width * percent / 100 ? bright : normal);
    screen_update();
}

void status_close() {
    if (status_window) win_destroy(status_window);
    status_window = 0;
    bar_window = 0;
    bar_percent = -1;
}

void status_hide() {
    if (status_window) win_save_under(status_window);
}

void status_show() {
    if (status_window) win_restore_under(status_window);
}
