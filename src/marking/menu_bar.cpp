/*
 * The menu bar's titles on the top screen row. The marking screen draws
 * them whenever it opens and after anything has covered the row.
 */
#include <string>

#include "marking/layout.h"
#include "marking/marking.h"
#include "screen/kit.h"

namespace {
const char* const menu_titles[] = {"File",        "Movement",  "mArking",
                                   "Preferences", "Interface", "Other"};
} // namespace

// Each title starts two columns after the end of the one before it.
void draw_menu_bar(int normal_attr, int hot_attr) {
    win_fill(0, 0, cols_last() + 1, ' ', normal_attr);
    int col = 0;
    for (const char* title : menu_titles) {
        print_hot(0, col, normal_attr, hot_attr, title);
        col += int(std::string(title).size()) + 2;
    }
}

void redraw_menu_bar(const Settings& settings) {
    if (menu_bar_window == 0) return;
    win_push();
    win_select(menu_bar_window);
    draw_menu_bar(settings.menu_normal, settings.menu_bright);
    win_pop();
}
