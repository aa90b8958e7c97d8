/*
 * The marking screen's command table: every command it knows is one row
 * with its keys, its menu item, its cell in the key help (F1) and its
 * handler. The key dispatch, the menu bar's lists, the key help topic and
 * the README's key table are all read from it, so a command cannot be
 * bound without being listed, nor listed without being bound.
 *
 * A new command is one row here (command_table.cpp) and its handler.
 */
#pragma once

#include <string>
#include <vector>

#include "marking/commands.h"

// The menu-bar titles, in bar order.
enum MenuTitleIndex {
    NO_MENU = -1,
    FILE_MENU,
    MOVEMENT_MENU,
    MARKING_MENU,
    PREFERENCES_MENU,
    INTERFACE_MENU,
    OTHER_MENU
};

// Where a command stands in the key help: its text from `column` of line
// `line` (from 0); no text, not in the key help.
struct HelpCell {
    int line = -1;
    int column = 0;
    const char* text = nullptr;
};

struct CommandRow {
    const char* does;      // what it does, as the README's key table says it
    std::vector<int> keys; // the keys that run it; none for a menu-only command
    int menu = NO_MENU;    // the title whose list holds its item
    const char* item;      // the item's label (first capital: its hot letter), or null
    int item_command = 0;  // what the item gives: its key + 1000, or a menu-only code
    const char* under;     // the label of the Interface item whose submenu holds it, or null
    HelpCell help;
    CommandHandler run; // null: carried out elsewhere (menu-only codes, the help keys)
};

const std::vector<CommandRow>& command_rows();
// The row whose keys hold `key`, or null.
const CommandRow* command_for_key(int key);
// The key help topic's lines ("Marking Threads -- Keystrokes").
const std::vector<std::string>& marking_key_help_lines();
// How a key is written in the docs: `R`, Space, Alt-D, Ctrl-X, Shift-Tab ...
std::string key_name(int key);
// The README's key table: a header line, a rule line and one line per row
// that has keys and a text, in the table's order.
std::vector<std::string> key_table_markdown();
