// The command table against what is read from it: every key runs one row,
// every menu item is carried out by its own row's key, every command typed
// on the keyboard is in a menu and in the key help, and the README's key
// table is the one the table gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "marking/command_table.h"
#include "screen/kit.h"

namespace {

bool is_menu_only_code(int command) {
    const int code = command - MENU_KEY_BASE;
    return code >= INTERFACE_FIRST && code <= INTERFACE_LAST;
}

TEST(CommandTable, EachKeyRunsOneRow) {
    std::map<int, const CommandRow*> owner;
    for (const CommandRow& row : command_rows())
        for (int key : row.keys) {
            EXPECT_EQ(owner.count(key), 0u) << key_name(key) << " is bound twice";
            owner[key] = &row;
            EXPECT_EQ(command_for_key(key), &row) << key_name(key);
        }
    EXPECT_EQ(command_for_key('x'), nullptr);
    EXPECT_EQ(command_for_key(alt_key('Z')), nullptr);
}

TEST(CommandTable, AMenuItemIsCarriedOutByItsRowsOwnKey) {
    for (const CommandRow& row : command_rows()) {
        if (!row.item) continue;
        EXPECT_NE(row.menu, NO_MENU) << row.item;
        if (row.keys.empty()) {
            EXPECT_TRUE(is_menu_only_code(row.item_command)) << row.item;
            EXPECT_EQ(row.run, nullptr) << row.item;
        } else {
            const int key = row.item_command - MENU_KEY_BASE;
            EXPECT_NE(std::find(row.keys.begin(), row.keys.end(), key), row.keys.end())
                << row.item << " gives " << row.item_command;
        }
    }
}

// Nothing can be bound but unlisted: a command the keyboard reaches has a
// menu item and a place in the key help (the help keys are in the help;
// a click is no key).
TEST(CommandTable, EveryKeyboardCommandIsInAMenuAndInTheKeyHelp) {
    const std::vector<std::string>& help = marking_key_help_lines();
    for (const CommandRow& row : command_rows()) {
        if (!row.run || row.keys == std::vector<int>{VK_MOUSE}) continue;
        const std::string name = key_name(row.keys.front());
        EXPECT_NE(row.item, nullptr) << name << " is in no menu";
        ASSERT_NE(row.help.text, nullptr) << name << " is not in the key help";
        ASSERT_LT(row.help.line, static_cast<int>(help.size()));
        EXPECT_EQ(help[static_cast<size_t>(row.help.line)].substr(
                      static_cast<size_t>(row.help.column), std::string(row.help.text).size()),
                  row.help.text)
            << "cells overlap on line " << row.help.line;
    }
}

// The README's key table, from its header line to the first line that is
// not part of it.
std::vector<std::string> readme_key_table() {
    const char* data = std::getenv("VEXLAN_TEST_DATA");
    std::ifstream in(std::string(data ? data : "tests") + "/../README.md");
    EXPECT_TRUE(in.good()) << "README.md not found";
    std::vector<std::string> table;
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line == "| key | does |") inside = true;
        if (!inside) continue;
        if (line.empty() || line[0] != '|') break;
        table.push_back(line);
    }
    return table;
}

TEST(CommandTable, TheReadmeKeyTableIsTheTables) {
    const std::vector<std::string> expected = key_table_markdown();
    const std::vector<std::string> readme = readme_key_table();
    EXPECT_EQ(readme, expected) << "write the README's key table as these lines:\n"
                                << [&] {
                                       std::string all;
                                       for (const std::string& line : expected)
                                           all += line + "\n";
                                       return all;
                                   }();
    // The lines the docs name by hand are there.
    for (const char* needle : {"| Alt-R |", "| `H` |", "| Alt-F1 |", "| `G` |", "| `/` |"})
        EXPECT_TRUE(std::any_of(expected.begin(), expected.end(), [&](const std::string& l) {
            return l.rfind(needle, 0) == 0;
        })) << needle;
}

} // namespace
