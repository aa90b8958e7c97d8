/*
 * The colour settings: the menu bar, the estimates panel (with the status
 * line, which shares its colours), the thread list and the pop-ups, each
 * chosen in the kit's colour picker and applied at once.
 */
#include "marking/dialogs.h"
#include "marking/help_contexts.h"
#include "marking/layout.h"
#include "marking/marking.h"
#include "screen/kit.h"

namespace {

struct ColorGroup {
    int code;
    const char* title;
    int Settings::*normal;
    int Settings::*reverse;
    int Settings::*bright;
    int first_stored;  // index of the group's normal colour in COLOR_FIELDS
    const int* window; // the layout window it colours; none for the pop-ups
};

const ColorGroup groups[] = {
    {CODE_COLORS_MENU, "Menu Colors", &Settings::menu_normal, &Settings::menu_reverse,
     &Settings::menu_bright, 9, &menu_bar_window},
    {CODE_COLORS_ESTIMATES, "Estimates Colors", &Settings::estimates_normal,
     &Settings::estimates_reverse, &Settings::estimates_bright, 0, &estimates_window},
    {CODE_COLORS_THREADS, "Threads Colors", &Settings::threads_normal, &Settings::threads_reverse,
     &Settings::threads_bright, 3, &list_window},
    {CODE_COLORS_POPUPS, "Pop-up Colors", &Settings::popup_normal, &Settings::popup_reverse,
     &Settings::popup_bright, 6, nullptr},
};

// A monochrome run writes the colours the global file held; colours the
// user picks in it are his choice, and are kept too.
void store_group(const ColorGroup& g, Settings& s, int normal, int reverse, int bright) {
    s.*g.normal = normal;
    s.*g.reverse = reverse;
    s.*g.bright = bright;
    s.stored_colors[g.first_stored] = normal; // order in the file: normal, bright, reverse
    s.stored_colors[g.first_stored + 1] = bright;
    s.stored_colors[g.first_stored + 2] = reverse;
}

void refresh_group(Forum& forum, int code, const Settings& settings) {
    switch (code) {
    case CODE_COLORS_MENU:
        redraw_menu_bar(settings);
        break;
    case CODE_COLORS_ESTIMATES:
        draw_estimates_panel(forum, settings);
        draw_status_line(settings); // shares the estimates colours
        break;
    case CODE_COLORS_THREADS:
        set_full_redraw_needed();
        break;
    }
}

} // namespace

void edit_colors(Forum& forum, int code, Settings& settings) {
    const ColorGroup* group = nullptr;
    for (const ColorGroup& g : groups)
        if (g.code == code) group = &g;
    if (!group) return;
    help_push(HELP_COLORS);
    int normal = 0, reverse = 0, bright = 0, border = 0;
    if (code == CODE_COLORS_POPUPS) {
        popup_get_colors(&normal, &reverse, &bright, &border);
        color_picker(group->title, &normal, &reverse, &bright);
        popup_set_colors(normal, reverse, bright, normal);
        store_group(*group, settings, normal, reverse, bright);
    } else if (int window = group->window ? *group->window : 0) {
        win_push();
        win_select(window);
        win_get_colors(&normal, &reverse, &bright, &border);
        win_pop();
        // Esc leaves the values as they were, and they are applied all the same.
        color_picker(group->title, &normal, &reverse, &bright);
        store_group(*group, settings, normal, reverse, bright);
        win_push();
        win_select(window);
        win_set_colors(normal, reverse, bright, normal);
        win_pop();
        refresh_group(forum, code, settings);
    }
    help_pop();
}
