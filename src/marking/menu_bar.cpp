/*
 * The menu bar on the top screen row: drawing its titles, their click
 * zones, and running a drop-down list from an Alt-letter key. The marking
 * screen draws the bar whenever it opens and after anything has covered
 * the row.
 */
#include "marking/layout.h"
#include "marking/marking.h"
#include "screen/kit.h"

// Titles the bar has disabled (View Text) are drawn dim, without hot letter.
void draw_menu_bar(const MenuBar& bar, int normal_attr, int hot_attr) {
    menu_bar_draw(bar, normal_attr, hot_attr);
}

void redraw_menu_bar(const Settings& settings) {
    if (menu_bar_window == 0) return;
    win_push();
    win_select(menu_bar_window);
    draw_menu_bar(marking_menu_bar(), settings.menu_normal, settings.menu_bright);
    win_pop();
}

// The zones follow the menu-bar window, and the titles keep their columns
// whatever the screen's width: one call when the layout is built will do.
void add_menu_bar_zones() {
    if (menu_bar_window == 0) return;
    win_push();
    win_select(menu_bar_window);
    menu_bar_zones(marking_menu_bar());
    win_pop();
}

int run_menu_bar_from_key(int key, const Settings& settings) {
    MenuBar& bar = marking_menu_bar();
    int title = menu_bar_find_alt(bar, key);
    if (title < 0 || menu_bar_window == 0) return -1;
    mark_choices_in_effect(bar, settings);
    win_push();
    win_select(menu_bar_window);
    int command = menu_bar_run(bar, title, {VK_ESC}, settings.menu_normal, settings.menu_reverse,
                               settings.menu_bright);
    win_pop();
    return command;
}
