/*
 * The menu bar's tables: six titles, their drop-down lists and the
 * Interface submenus. An item that repeats a key carries that key's code
 * + 1000, so the dispatcher carries out a chosen item with the key's own
 * handler; the items above 11000 exist only in the menu.
 */
#include "marking/marking.h"
#include "screen/kit.h"

namespace {

MenuItem item(const char* label, int command, std::vector<MenuItem> submenu = {}) {
    MenuItem m;
    m.caption = label;
    m.command = command;
    m.submenu = std::move(submenu);
    return m;
}

std::vector<MenuItem> file_items() {
    return {item("Done, next forum          F7", 935), item("done, Choose forum     alt-D", 968),
            item("Reset this forum       alt-R", 981), item("Kill this forum        alt-K", 963),
            item("abort, Next forum      alt-N", 951), item("abort, Exit vexlan     alt-C", 954)};
}

std::vector<MenuItem> movement_items() {
    return {
        item("Up one                up-arrow", 928),  item("Down one            down-arrow", 920),
        item("page uP                   PGUP", 927),  item("page doWn                 PDDN", 919),
        item("Next section               TAB", 1009), item("previous Section     shift-TAB", 985),
        item("First                     HOME", 929),  item("Last                       END", 921),
        item("nExt category      right-arrow", 923),  item("pRevious category   left-arrow", 925)};
}

std::vector<MenuItem> marking_items() {
    return {item("mark for Read/download       R", 1114),
            item("mark for No download   <space>", 1032),
            item("toggle entire Section        S", 1115), item("Toggle download status", 1046)};
}

std::vector<MenuItem> preference_items() {
    return {item("Global  word preferences   G", 1103), item("Forum   word preferences   F", 1102),
            item("sEction word preferences   E", 1101), item("section Number prefs   alt-S", 969)};
}

// The items that open a submenu carry a command too (11004 for "Colors...",
// which no handler knows); it is never given back, as choosing them opens
// the submenu.
std::vector<MenuItem> interface_items() {
    return {item("no-Scroll area", 11020),
            item("dAte format...", 11002, {item("Mm/dd", 11002), item("Dd/mm", 11003)}),
            item("dIsplay format...", 11031,
                 {item("Msg/thread/section", 11031), item("Thread/msg/section", 11030)}),
            item("Colors...", 11004,
                 {item("Menu", 11011), item("Estimates", 11012), item("Threads", 11013),
                  item("Pop-ups", 11014)}),
            item("cLicks...", 11041,
                 {item("Two click action", 11042), item("One click action", 11041)}),
            item("Paging...", 11051, {item("Current", 11051), item("Full page", 11052)}),
            item("Edge action...", 11061,
                 {item("Scroll at top/bottom", 11061), item("Page at top/bottom", 11062)})};
}

std::vector<MenuItem> other_items() {
    return {item("access Text          T", 1116), item("show column Headers  H", 1104),
            item("set Modem rate", 11001)};
}

MenuTitle title(const char* caption, std::vector<MenuItem> dropdown) {
    MenuTitle t;
    t.caption = caption;
    t.items = std::move(dropdown);
    return t;
}

MenuBar build_menu_bar() {
    MenuBar bar;
    bar.titles = {title("File", file_items()),           title("Movement", movement_items()),
                  title("mArking", marking_items()),     title("Preferences", preference_items()),
                  title("Interface", interface_items()), title("Other", other_items())};
    return bar;
}

} // namespace

const int menu_numbers[MENU_TITLE_COUNT] = {1, 2, 3, 4, 6, 5};

MenuBar& marking_menu_bar() {
    static MenuBar bar = build_menu_bar();
    return bar;
}

int menu_title_index(int menu_number) {
    for (int i = 0; i < MENU_TITLE_COUNT; ++i)
        if (menu_numbers[i] == menu_number) return i;
    return -1;
}
