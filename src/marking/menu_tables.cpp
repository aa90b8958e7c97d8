/*
 * The menu bar: six titles, their drop-down lists and the Interface
 * submenus, read from the command table. An item that repeats a key
 * carries that key's code + 1000, so the dispatcher carries out a chosen
 * item with the key's own handler; the items above 11000 exist only in the
 * menu.
 */
#include "marking/command_table.h"
#include "marking/dialogs.h"
#include "marking/marking.h"
#include "screen/kit.h"

namespace {

// A check mark (code page 437) after the choice in effect.
const char* const CHOICE_MARK = " \xFB";

const char* const CAPTIONS[MENU_TITLE_COUNT] = {"File",        "Movement",  "mArking",
                                                "Preferences", "Interface", "Other"};

MenuItem item_of(const CommandRow& row) {
    MenuItem m;
    m.caption = row.item;
    m.command = row.item_command;
    return m;
}

// The submenu of the item labelled `under` in `items`, or null.
std::vector<MenuItem>* submenu_under(std::vector<MenuItem>& items, const char* under) {
    for (MenuItem& parent : items)
        if (parent.caption == under) return &parent.submenu;
    return nullptr;
}

// Each row's item in its title's list, in the table's order; a row "under"
// an item goes into that item's submenu.
MenuBar build_menu_bar() {
    MenuBar bar;
    bar.titles.resize(MENU_TITLE_COUNT);
    for (int t = 0; t < MENU_TITLE_COUNT; ++t)
        bar.titles[static_cast<size_t>(t)].caption = CAPTIONS[t];
    for (const CommandRow& row : command_rows()) {
        if (row.menu == NO_MENU || !row.item) continue;
        std::vector<MenuItem>& items = bar.titles[static_cast<size_t>(row.menu)].items;
        std::vector<MenuItem>* list = row.under ? submenu_under(items, row.under) : &items;
        if (list) list->push_back(item_of(row));
    }
    return bar;
}

} // namespace

const int menu_numbers[MENU_TITLE_COUNT] = {1, 2, 3, 4, 6, 5};

MenuBar& marking_menu_bar() {
    static MenuBar bar = build_menu_bar();
    return bar;
}

// The mark stands after the label, so the hot letter and the labels' starts
// stay where they were.
void mark_choices_in_effect(MenuBar& bar, const Settings& settings) {
    for (const CommandRow& row : command_rows()) {
        if (row.menu != INTERFACE_MENU || !row.under) continue;
        std::vector<MenuItem>* choices = submenu_under(bar.titles[INTERFACE_MENU].items, row.under);
        if (!choices) continue;
        const bool in_effect =
            interface_choice_in_effect(row.item_command - MENU_KEY_BASE, settings);
        for (MenuItem& choice : *choices)
            if (choice.command == row.item_command)
                choice.caption = std::string(row.item) + (in_effect ? CHOICE_MARK : "");
    }
}

int menu_title_index(int menu_number) {
    for (int i = 0; i < MENU_TITLE_COUNT; ++i)
        if (menu_numbers[i] == menu_number) return i;
    return -1;
}
