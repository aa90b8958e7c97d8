/*
 * The marking screen's layout: the four windows (menu bar, estimates,
 * thread list, status line) with their mouse zones, the status line, and
 * the rebuild after a terminal resize.
 */
#include <algorithm>

#include "marking/layout.h"
#include "marking/marking.h"
#include "screen/kit.h"

int menu_bar_window = 0;
int estimates_window = 0;
int list_window = 0;
int status_line_window = 0;

namespace {

const Settings* screen_settings = nullptr; // the run's settings, for redraws

std::vector<int> layout_zones;

int make_window(int top, int left, int bottom, int right, int normal, int bright, int reverse) {
    int id = win_create(top, left, bottom, right);
    if (id) {
        win_select(id);
        win_set_colors(normal, reverse, bright, normal);
    }
    return id;
}

// The list has one row at least, even where the status line covers it on a
// terminal of a few lines: without a list window of its own the list would
// be drawn on the whole screen, and stay there after the terminal grows.
int list_bottom() {
    return std::max(rows_last() - 1, 3);
}

void create_layout(const Settings& s) {
    int rows = rows_last(), cols = cols_last();
    menu_bar_window = make_window(0, 0, 1, cols, s.menu_normal, s.menu_bright, s.menu_reverse);
    estimates_window =
        make_window(1, 0, 2, cols, s.estimates_normal, s.estimates_bright, s.estimates_reverse);
    list_window = make_window(3, 0, list_bottom(), cols, s.threads_normal, s.threads_bright,
                              s.threads_reverse);
    status_line_window = make_window(rows, 0, rows, cols, s.estimates_normal, s.estimates_bright,
                                     s.estimates_reverse);
}

// Clicks: the estimates panel pages up, the status line pages down; in the
// thread list the two edge columns on each side step between categories
// and the middle asks the marking screen to look at the click.
struct ZoneSpec {
    int window, top, left, bottom, right, key;
};

std::vector<ZoneSpec> layout_zone_specs() {
    int list_rows = rows_last() - 3, width = cols_last() + 1;
    return {{estimates_window, 0, 0, 1, width - 1, VK_PGUP},
            {list_window, 0, 0, list_rows - 1, 1, VK_LEFT},
            {list_window, 0, width - 2, list_rows - 1, width - 1, VK_RIGHT},
            {list_window, 0, 2, list_rows - 1, width - 3, VK_MOUSE},
            {status_line_window, 0, 0, 0, width - 1, VK_PGDN}};
}

void add_layout_zones() {
    for (int zone : layout_zones)
        mouse_zone_remove(zone);
    layout_zones.clear();
    for (const ZoneSpec& z : layout_zone_specs()) {
        if (!z.window) continue;
        win_select(z.window);
        layout_zones.push_back(mouse_zone_add(z.top, z.left, z.bottom, z.right, z.key));
    }
}

// A resize may come while a pop-up has set the screen's zones aside (a help
// topic, say): zones added then would be the pop-up's and go with it, and
// the screen's own would keep the old size. So the zones keep their place
// and take the new size; only one that cannot (it was empty on a tiny
// screen) makes them all new.
void resize_layout_zones() {
    std::vector<ZoneSpec> specs = layout_zone_specs();
    bool moved = specs.size() == layout_zones.size();
    for (size_t i = 0; moved && i < specs.size(); ++i) {
        const ZoneSpec& z = specs[i];
        moved = !z.window ||
                mouse_zone_move(layout_zones[i], z.top, z.left, z.bottom, z.right);
    }
    if (!moved) add_layout_zones();
}

void destroy_layout() {
    for (int* id : {&status_line_window, &list_window, &estimates_window, &menu_bar_window}) {
        if (*id) win_destroy(*id);
        *id = 0;
    }
}

// The titles belong to the marking screen, which also draws them each time
// it opens and gives them their mouse zones.
void draw_menu_bar_area(const Settings& settings) {
    if (!menu_bar_window) return;
    win_select(menu_bar_window);
    redraw_menu_bar(settings);
}

// Called by the kit when the terminal has changed size. The windows keep
// their ids and their place in the stack, so a status window or pop-up over
// the layout stays on top; their click zones follow the new widths.
void rebuild_layout() {
    if (!screen_settings) return;
    const int rows = rows_last(), cols = cols_last();
    win_push();
    win_move(menu_bar_window, 0, 0, 1, cols);
    win_move(estimates_window, 1, 0, 2, cols);
    win_move(list_window, 3, 0, list_bottom(), cols);
    win_move(status_line_window, rows, 0, rows, cols);
    draw_menu_bar_area(*screen_settings);
    resize_layout_zones();
    win_pop();
    draw_status_line(*screen_settings);
    set_full_redraw_needed(); // for the list drawn next, when no marking screen is open
    redraw_marking_screen_after_resize();
}

} // namespace

void layout_build(const Settings& settings) {
    screen_settings = &settings;
    create_layout(settings);
    draw_menu_bar_area(settings);
    add_layout_zones();
    add_menu_bar_zones();
    draw_status_line(settings);
    kit_set_resize_handler(rebuild_layout);
}

void layout_destroy() {
    kit_set_resize_handler(nullptr);
    for (int zone : layout_zones)
        mouse_zone_remove(zone);
    layout_zones.clear();
    destroy_layout();
}

const Settings* layout_settings() {
    return screen_settings;
}

void draw_status_line(const Settings& s) {
    if (!status_line_window) return;
    win_push();
    win_select(status_line_window);
    win_set_colors(s.estimates_normal, s.estimates_reverse, s.estimates_bright, s.estimates_normal);
    win_clear();
    const int attr = s.estimates_reverse;
    const std::string help = "F1 = Help";
    win_print(0, 1, attr, "Vexlan");
    win_print(0, 43, attr, VEXLAN_VERSION_TEXT);
    win_print(0, cols_last() - static_cast<int>(help.size()), attr, help);
    win_pop();
    screen_update();
}
