// The menu bar's tables against the list of titles and items the marking
// screen promises: labels, hot letters, command values and the keys they
// stand for; the bar as drawn, and which Alt keys open a title.
#include <gtest/gtest.h>

#include "marking/marking.h"
#include "screen/kit.h"

namespace {

// A row is compared with the MenuItem at the same position. The label must match byte for byte,
// padding and key hint included. A nonzero key ties the command to a key press, and 0 makes
// check_items test the command against the interface range instead.
struct Expected {
    const char* label;
    char hot;
    int command;
    int key; // the key the command is carried out as; 0: a menu-only code
};

// Alt keys are negative, so they cannot be mistaken for character keys such as 'r' or ' '. They
// still fit the command arithmetic: 968 less a base of 1000 is -32, alt-D.
constexpr int ALT_D = -32, ALT_R = -19, ALT_K = -37, ALT_N = -49, ALT_C = -46, ALT_S = -31;

const std::vector<std::vector<Expected>> dropdowns = {
    {{"Done, next forum          F7", 'D', 935, VK_F7},
     {"done, Choose forum     alt-D", 'C', 968, ALT_D},
     {"Reset this forum       alt-R", 'R', 981, ALT_R},
     {"Kill this forum        alt-K", 'K', 963, ALT_K},
     {"abort, Next forum      alt-N", 'N', 951, ALT_N},
     {"abort, Exit vexlan     alt-C", 'E', 954, ALT_C}},
    {{"Up one                up-arrow", 'U', 928, VK_UP},
     {"Down one            down-arrow", 'D', 920, VK_DOWN},
     {"page uP                   PGUP", 'P', 927, VK_PGUP},
     {"page doWn                 PDDN", 'W', 919, VK_PGDN},
     {"Next section               TAB", 'N', 1009, VK_TAB},
     {"previous Section     shift-TAB", 'S', 985, VK_SHIFT_TAB},
     {"First                     HOME", 'F', 929, VK_HOME},
     {"Last                       END", 'L', 921, VK_END},
     {"nExt category      right-arrow", 'E', 923, VK_RIGHT},
     {"pRevious category   left-arrow", 'R', 925, VK_LEFT},
     {"fInd title                   /", 'I', 1047, '/'},
     {"find neXt                    n", 'X', 1110, 'n'}},
    {{"mark for Read/download       R", 'R', 1114, 'r'},
     {"mark for No download   <space>", 'N', 1032, ' '},
     {"toggle entire Section        S", 'S', 1115, 's'},
     {"Toggle download status", 'T', 1046, '.'},
     {"Why this proposal            W", 'W', 1119, 'w'}},
    {{"Global  word preferences   G", 'G', 1103, 'g'},
     {"Forum   word preferences   F", 'F', 1102, 'f'},
     {"sEction word preferences   E", 'E', 1101, 'e'},
     {"section Number prefs   alt-S", 'N', 969, ALT_S},
     {"sUggest keywords           U", 'U', 1117, 'u'}},
    {{"no-Scroll area", 'S', 11020, 0},
     {"dAte format...", 'A', 11002, 0},
     {"dIsplay format...", 'I', 11031, 0},
     {"Colors...", 'C', 11004, 0},
     {"cLicks...", 'L', 11041, 0},
     {"Paging...", 'P', 11051, 0},
     {"Edge action...", 'E', 11061, 0}},
    {{"access Text          T", 'T', 1116, 't'},
     {"show column Headers  H", 'H', 1104, 'h'},
     {"set Modem rate", 'M', 11001, 0}},
};

// The Interface submenus, in the order of their items.
const std::vector<std::vector<Expected>> submenus = {
    {{"Mm/dd", 'M', 11002, 0}, {"Dd/mm", 'D', 11003, 0}},
    {{"Msg/thread/section", 'M', 11031, 0}, {"Thread/msg/section", 'T', 11030, 0}},
    {{"Menu", 'M', 11011, 0},
     {"Estimates", 'E', 11012, 0},
     {"Threads", 'T', 11013, 0},
     {"Pop-ups", 'P', 11014, 0}},
    {{"Two click action", 'T', 11042, 0}, {"One click action", 'O', 11041, 0}},
    {{"Current", 'C', 11051, 0}, {"Full page", 'F', 11052, 0}},
    {{"Scroll at top/bottom", 'S', 11061, 0}, {"Page at top/bottom", 'P', 11062, 0}},
};

// The kit's hot letter: the first capital or digit.
char hot_letter(const std::string& text) {
    // The scan stops at the first match, so the key hint on the right does not count: "done,
    // Choose forum     alt-D" gives C, and "pRevious category" gives R.
    for (char c : text)
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
    // No row expects 0, so a caption without a capital or digit fails the comparison.
    return 0;
}

void check_items(const std::vector<MenuItem>& items, const std::vector<Expected>& expected,
                 const std::string& where) {
    ASSERT_EQ(items.size(), expected.size()) << where;
    // A hot letter chooses the first item that has it: two in one list
    // would leave the second out of reach.
    std::string letters;
    for (const MenuItem& item : items) {
        EXPECT_EQ(letters.find(hot_letter(item.caption)), std::string::npos) << item.caption;
        letters += hot_letter(item.caption);
    }
    for (size_t i = 0; i < items.size(); ++i) {
        const Expected& e = expected[i];
        EXPECT_EQ(items[i].caption, e.label) << where;
        EXPECT_EQ(hot_letter(items[i].caption), e.hot) << e.label;
        EXPECT_EQ(items[i].command, e.command) << e.label;
        EXPECT_TRUE(items[i].enabled) << e.label;
        if (e.key != 0)
            EXPECT_EQ(items[i].command - MENU_KEY_BASE, e.key) << e.label;
        else
            EXPECT_TRUE(items[i].command - MENU_KEY_BASE >= INTERFACE_FIRST &&
                        items[i].command - MENU_KEY_BASE <= INTERFACE_LAST)
                << e.label;
    }
}

} // namespace

TEST(MenuTables, TitlesItemsAndCommands) {
    const MenuBar& bar = marking_menu_bar();
    const std::vector<std::string> captions = {"File",        "Movement",  "mArking",
                                               "Preferences", "Interface", "Other"};
    // Stops the test before captions and dropdowns are indexed with a title they do not have.
    ASSERT_EQ(bar.titles.size(), captions.size());
    for (size_t t = 0; t < captions.size(); ++t) {
        EXPECT_EQ(bar.titles[t].caption, captions[t]);
        EXPECT_TRUE(bar.titles[t].enabled);
        check_items(bar.titles[t].items, dropdowns[t], captions[t]);
    }
    // Menu numbers are not simply the index plus one: Interface at index 4 has number 6, and Other
    // at index 5 has number 5. menu_title_index goes the other way, and gives -1 for a number no
    // title has.
    EXPECT_EQ(std::vector<int>(menu_numbers, menu_numbers + MENU_TITLE_COUNT),
              (std::vector<int>{1, 2, 3, 4, 6, 5}));
    EXPECT_EQ(menu_title_index(5), 5);
    EXPECT_EQ(menu_title_index(6), 4);
    EXPECT_EQ(menu_title_index(7), -1);

    // Only the last six Interface items open a submenu; the rest give their command.
    const std::vector<MenuItem>& interface = bar.titles[4].items;
    // A submenu must be empty outside title 4, and also for item 0 of that title, "no-Scroll
    // area".
    for (size_t t = 0; t < bar.titles.size(); ++t)
        for (size_t i = 0; i < bar.titles[t].items.size(); ++i)
            EXPECT_EQ(bar.titles[t].items[i].submenu.empty(), t != 4 || i == 0)
                << bar.titles[t].items[i].caption;
    // Item 0 has no submenu, so the table is shifted by one: item 1, "dAte format...", goes with
    // submenus[0].
    for (size_t i = 1; i < interface.size(); ++i)
        check_items(interface[i].submenu, submenus[i - 1], interface[i].caption);
}

TEST(MenuTables, BarColumnsAndAltKeys) {
    // The kit's screen is shared by its free functions, so the test resets it before drawing and
    // again at the end.
    kit_reset();
    win_create(0, 0, 1, cols_last());
    draw_menu_bar(marking_menu_bar(), 0x70, 0x7F);
    const std::string row = screen_text(0);
    // Titles are two blanks apart and start at column 0. The text takes 54 columns, and the 26
    // blanks fill the row to 80.
    EXPECT_EQ(row, "File  Movement  mArking  Preferences  Interface  Other" + std::string(26, ' '));
    // Hot letters in the second colour: F, M, A (of "mArking"), P, I, O.
    for (int col : {0, 6, 17, 25, 38, 49})
        EXPECT_EQ(screen_attr(0, col), 0x7F) << col;
    // The small m of "mArking" keeps the first colour; its hot letter is one column further on.
    EXPECT_EQ(screen_attr(0, 16), 0x70);

    const MenuBar& bar = marking_menu_bar();
    const std::vector<std::pair<char, int>> titles = {{'F', 0}, {'M', 1}, {'A', 2},
                                                      {'P', 3}, {'I', 4}, {'O', 5}};
    // The result is the index in bar.titles, not the menu number: alt-I gives 4 and alt-O gives 5.
    for (const auto& [letter, title] : titles)
        EXPECT_EQ(menu_bar_find_alt(bar, alt_key(letter)), title) << letter;
    // The forum-control Alt keys are no titles: they reach the dispatcher.
    for (char letter : {'R', 'K', 'N', 'C', 'D', 'S'})
        EXPECT_EQ(menu_bar_find_alt(bar, alt_key(letter)), -1) << letter;
    // Without Alt a letter opens no title, even one that is a hot letter.
    EXPECT_EQ(menu_bar_find_alt(bar, 'f'), -1);
    kit_reset();
}

// Each Interface submenu marks the choice the settings hold, and only that
// one; the other labels stay as they are.
TEST(MenuTables, SubmenusMarkTheChoiceInEffect) {
    struct Case {
        const char* what;
        void (*set)(Settings&);
        std::vector<std::string> marked; // the labels that carry the mark
    };
    const Case cases[] = {
        {"defaults",
         [](Settings&) {},
         {"Mm/dd", "Thread/msg/section", "Two click action", "Current", "Scroll at top/bottom"}},
        {"changed",
         [](Settings& s) {
             s.date_format = 10003;
             s.display_format = 10031;
             s.single_click = 1;
             s.full_page = 1;
             s.edge_page = 1;
         },
         {"Dd/mm", "Msg/thread/section", "One click action", "Full page", "Page at top/bottom"}},
    };
    const std::string mark = " \xFB";
    for (const Case& c : cases) {
        Settings settings;
        settings.date_format = 10002;
        settings.display_format = 10030;
        c.set(settings);
        MenuBar& bar = marking_menu_bar();
        mark_choices_in_effect(bar, settings);
        std::vector<std::string> marked;
        for (const MenuItem& parent : bar.titles[4].items)
            for (const MenuItem& choice : parent.submenu) {
                const bool has = choice.caption.ends_with(mark);
                if (has) marked.push_back(choice.caption.substr(0, choice.caption.size() - 2));
                if (parent.caption == "Colors...") {
                    EXPECT_FALSE(has) << choice.caption;
                }
            }
        EXPECT_EQ(marked, c.marked) << c.what;
    }
    // The plain labels back, as the other tests of this binary expect them.
    for (MenuItem& parent : marking_menu_bar().titles[4].items)
        for (MenuItem& choice : parent.submenu)
            if (choice.caption.ends_with(mark)) choice.caption.resize(choice.caption.size() - 2);
}
