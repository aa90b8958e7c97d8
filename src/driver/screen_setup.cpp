/*
 * The screen around the forum loop: colours and palette, the start of the
 * terminal, building the marking screen's layout, and the restore at the end.
 */
#include <cstdlib>

#include "driver/driver.h"
#include "marking/layout.h"
#include "screen/kit.h"

namespace {

bool screen_started = false;
int saved_normal = 0x07, saved_reverse = 0x70, saved_bright = 0x0F, saved_border = 0x07;

} // namespace

void set_color_defaults(Settings& s) {
    s.menu_normal = 0x71, s.menu_bright = 0x7F, s.menu_reverse = 0x17;
    s.estimates_normal = 0x20, s.estimates_bright = 0x2F, s.estimates_reverse = 0x02;
    s.threads_normal = 0x17, s.threads_bright = 0x1F, s.threads_reverse = 0x71;
    s.popup_normal = 0x71, s.popup_bright = 0x7F, s.popup_reverse = 0x17;
}

void set_mono_palette(Settings& s) {
    s.menu_normal = 0x70, s.menu_bright = 0x7F, s.menu_reverse = 0x07;
    s.estimates_normal = 0x07, s.estimates_bright = 0x0F, s.estimates_reverse = 0x70;
    s.threads_normal = 0x07, s.threads_bright = 0x0F, s.threads_reverse = 0x70;
    s.popup_normal = 0x07, s.popup_bright = 0x0F, s.popup_reverse = 0x70;
}

// NO_COLOR asks for the monochrome palette as a display without colour does.
// A palette taken for the display makes the run monochrome as "mon=m" does:
// the global file's colours, chosen on a colour display, are then neither
// shown (some would be unreadable without colour) nor overwritten by the
// palette when the file is written.
void choose_palette(Settings& s, bool has_color) {
    const char* no_color = std::getenv("NO_COLOR");
    bool for_display = !has_color || (no_color && *no_color);
    if (for_display && !s.mono_plain) s.mono = 1;
    if (for_display || s.mono || s.mono_plain) set_mono_palette(s);
    if (s.mono_plain) {
        s.menu_bright = 0x07, s.estimates_bright = 0x07, s.threads_bright = 0x07;
        s.popup_bright = 0x70;
    }
}

bool screen_start(Settings& settings) {
    if (!video_init()) {
        std::fputs("Vexlan: this terminal cannot be used for a full-screen program.\n", stderr);
        return false;
    }
    screen_started = true;
    video_set_signal_cleanup(remove_run_files_in_signal);
    choose_palette(settings, video_has_color());
    critical_error_handler();
    cursor_hide();
    win_get_colors(&saved_normal, &saved_reverse, &saved_bright, &saved_border);
    win_default_style(STYLE_CLEAR);
    win_clear();
    // Problem reports before the layout exists use the run's pop-up colours.
    popup_set_colors(settings.popup_normal, settings.popup_reverse, settings.popup_bright,
                     settings.popup_normal);
    return true;
}

// The layout is the marking screen's; the driver only says when it is built.
void screen_build(Settings& settings) {
    popup_set_colors(settings.popup_normal, settings.popup_reverse, settings.popup_bright,
                     settings.popup_normal);
    if (settings.mouse_enabled) mouse_init();
    layout_build(settings);
}

// Safe to call on every way out, more than once, and before the layout
// exists: every end of the program leaves the terminal as it found it.
void screen_end() {
    if (!screen_started) return;
    screen_started = false;
    mouse_off();
    status_close();
    layout_destroy();
    win_select(0); // the full screen
    win_set_colors(saved_normal, saved_reverse, saved_bright, saved_normal);
    rect_clear(0, 0, rows_last(), cols_last());
    cursor_show();
    win_cursor_move(0, 0);
    screen_update();
    video_end();
}
