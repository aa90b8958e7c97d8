/*
 * The command table of the marking screen (see command_table.h), and what
 * is read from it: the key lookup, the key help's lines and the README's key
 * table. The rows stand in menu order; the menus' first items and the help
 * topic's first seventeen lines are the program's original ones, exactly as
 * they always were, and the commands added since (W, "/", "n") follow them,
 * with the two older ones the original key help left out (Alt-D and ".").
 */
#include "marking/command_table.h"

#include <algorithm>
#include <map>

#include "marking/dialogs.h"
#include "screen/kit.h"

namespace {

// Control-key alternatives of the movement keys.
constexpr int CTRL_C = 3, CTRL_D = 4, CTRL_E = 5, CTRL_R = 18, CTRL_X = 24;

// Left cells of the key help start in column 0, right ones in column 40.
constexpr int L = 0, R = 40;

// Each of these labels serves twice: as the item of the row that opens a submenu, and as the under
// field of the rows inside it. One constant for both keeps the two in step when a label is
// reworded. The first capital is the hot letter, so it has to differ between neighbours: Colors
// takes C, which leaves L for cLicks.
const char* const DATE = "dAte format...";
const char* const DISPLAY = "dIsplay format...";
const char* const COLORS = "Colors...";
const char* const CLICKS = "cLicks...";
const char* const PAGING = "Paging...";
const char* const EDGE = "Edge action...";

// clang-format off
std::vector<CommandRow> build_rows() {
    // The alt codes come from alt_key, and key_name finds the letter again by calling the same
    // function, so a row and its written name agree whatever values it gives.
    const int alt_d = alt_key('D'), alt_r = alt_key('R'), alt_k = alt_key('K'),
              alt_n = alt_key('N'), alt_c = alt_key('C'), alt_s = alt_key('S');
    // An item command is one of the row's own keys plus 1000, and it comes back through the same
    // lookup as a typed key. Mark for Read gives 1114, which is 114 or 'r' after the subtraction,
    // and that must be among the row's keys. Keys are matched exactly, so a letter meant to work
    // in both cases is listed in both; find next lists only the small n. Codes between
    // INTERFACE_FIRST and INTERFACE_LAST are taken by run_marking_key before the lookup, so their
    // rows need no handler.
    return {
    // does | keys | menu | item | item command | under | key help | handler
    {"done: write this forum's mark file and go on (with nothing marked, it offers to kill the forum)",
     {VK_F7}, FILE_MENU, "Done, next forum          F7", 935, nullptr, {8, L, "  done, next forum       F7"}, command_done},
    {"done: choose the forum to go to, or `**EXIT**`",
     {alt_d}, FILE_MENU, "done, Choose forum     alt-D", 968, nullptr, {21, L, "  done, choose forum   alt-D"}, command_choose_forum},
    {"reset: every mark back to the one proposed",
     {alt_r}, FILE_MENU, "Reset this forum       alt-R", 981, nullptr, {6, L, "  redo                 alt-R"}, command_reset_marks},
    {"kill the forum for this pass: its thread list and mark file are deleted",
     {alt_k}, FILE_MENU, "Kill this forum        alt-K", 963, nullptr, {7, L, "  kill                 alt-K"}, command_kill_forum},
    {"leave this forum without writing anything",
     {alt_n}, FILE_MENU, "abort, Next forum      alt-N", 951, nullptr, {9, L, "  abort, next forum    alt-N"}, command_abandon},
    {"end at once, writing nothing more",
     {alt_c}, FILE_MENU, "abort, Exit vexlan     alt-C", 954, nullptr, {10, L, "  abort, exit Vexlan   alt-C"}, command_exit_program},

    {"up one thread", {VK_UP, CTRL_E}, MOVEMENT_MENU, "Up one                up-arrow", 928, nullptr, {2, R, "up one         <up-arrow>"}, command_up},
    {"down one thread", {VK_DOWN, CTRL_X}, MOVEMENT_MENU, "Down one            down-arrow", 920, nullptr, {1, R, "down one      <down-arrow>"}, command_down},
    {"page up", {VK_PGUP, CTRL_R}, MOVEMENT_MENU, "page uP                   PGUP", 927, nullptr, {5, R, "page up           <pgup>"}, command_page_up},
    {"page down", {VK_PGDN, CTRL_C}, MOVEMENT_MENU, "page doWn                 PDDN", 919, nullptr, {6, R, "page down         <pgdn>"}, command_page_down},
    {"next section", {VK_TAB}, MOVEMENT_MENU, "Next section               TAB", 1009, nullptr, {9, R, "next section       TAB"}, command_next_section},
    {"previous section", {VK_SHIFT_TAB}, MOVEMENT_MENU, "previous Section     shift-TAB", 985, nullptr, {10, R, "prev. section   <shift-TAB>"}, command_previous_section},
    {"first thread", {VK_HOME}, MOVEMENT_MENU, "First                     HOME", 929, nullptr, {7, R, "first thread       HOME"}, command_first},
    {"last thread", {VK_END}, MOVEMENT_MENU, "Last                       END", 921, nullptr, {8, R, "last thread        END"}, command_last},
    {"next category (past the last one: as F7)", {VK_RIGHT, CTRL_D}, MOVEMENT_MENU, "nExt category      right-arrow", 923, nullptr, {3, R, "next category <right-arrow>"}, command_next_category},
    {"previous category (from the first thread: the previous forum)", {VK_LEFT}, MOVEMENT_MENU, "pRevious category   left-arrow", 925, nullptr, {4, R, "prev. category <left-arrow>"}, command_previous_category},
    {"find a title: text in any letter case, or `=pattern` in the keyword language",
     {'/'}, MOVEMENT_MENU, "fInd title                   /", 1047, nullptr, {19, L, "  find title             /"}, command_search},
    {"find the next title that matches", {'n'}, MOVEMENT_MENU, "find neXt                    n", 1110, nullptr, {20, L, "  find next              n"}, command_search_again},

    {"mark the thread for download, then go down", {'R', 'r', 'M', 'm'}, MARKING_MENU, "mark for Read/download       R", 1114, nullptr, {1, L, "  mark read              R"}, command_mark_download},
    {"mark the thread for no download, then go down", {' '}, MARKING_MENU, "mark for No download   <space>", 1032, nullptr, {2, L, "  mark bypass         <space>"}, command_mark_bypass},
    {"toggle the whole section", {'S', 's'}, MARKING_MENU, "toggle entire Section        S", 1115, nullptr, {3, L, "  toggle section         S"}, command_toggle_section},
    {"toggle the thread's mark, then go down", {'.'}, MARKING_MENU, "Toggle download status", 1046, nullptr, {20, R, "toggle mark         ."}, command_toggle_mark},
    {"why the thread stands where it does: the rule that placed it",
     {'W', 'w'}, MARKING_MENU, "Why this proposal            W", 1119, nullptr, {19, R, "why this proposal   W"}, command_why},

    {"edit the global keywords (all forums)", {'G', 'g'}, PREFERENCES_MENU, "Global  word preferences   G", 1103, nullptr, {16, L, "  global keywords        G"}, command_global_keywords},
    {"edit this forum's keywords", {'F', 'f', 'L', 'l'}, PREFERENCES_MENU, "Forum   word preferences   F", 1102, nullptr, {15, L, "  forum keywords         F"}, command_forum_keywords},
    {"edit a section's keywords (the section is asked for first)", {'E', 'e'}, PREFERENCES_MENU, "sEction word preferences   E", 1101, nullptr, {14, L, "  section keywords       E"}, command_section_keywords},
    {"preferred sections, named from the reader's `*.SEC` file", {alt_s}, PREFERENCES_MENU, "section Number prefs   alt-S", 969, nullptr, {13, L, "  section numbers      alt-S"}, command_section_numbers},
    {"suggest keywords from the titles you marked and bypassed before; tick the ones to take",
     {'U', 'u'}, PREFERENCES_MENU, "sUggest keywords           U", 1117, nullptr, {21, R, "suggest keywords    U"}, command_suggest_keywords},

    // The items that open a submenu carry a command too (11004 for
    // "Colors...", which no handler knows); it is never given back, as
    // choosing them opens the submenu.
    {"the no-scroll zone", {}, INTERFACE_MENU, "no-Scroll area", 11020, nullptr, {}, nullptr},
    {"the date format", {}, INTERFACE_MENU, DATE, 11002, nullptr, {}, nullptr},
    {"dates month first", {}, INTERFACE_MENU, "Mm/dd", 11002, DATE, {}, nullptr},
    {"dates day first", {}, INTERFACE_MENU, "Dd/mm", 11003, DATE, {}, nullptr},
    {"the display format", {}, INTERFACE_MENU, DISPLAY, 11031, nullptr, {}, nullptr},
    {"messages on disk first", {}, INTERFACE_MENU, "Msg/thread/section", 11031, DISPLAY, {}, nullptr},
    {"thread first", {}, INTERFACE_MENU, "Thread/msg/section", 11030, DISPLAY, {}, nullptr},
    {"the colours", {}, INTERFACE_MENU, COLORS, 11004, nullptr, {}, nullptr},
    {"the menu colours", {}, INTERFACE_MENU, "Menu", 11011, COLORS, {}, nullptr},
    {"the estimates colours", {}, INTERFACE_MENU, "Estimates", 11012, COLORS, {}, nullptr},
    {"the thread list's colours", {}, INTERFACE_MENU, "Threads", 11013, COLORS, {}, nullptr},
    {"the pop-ups' colours", {}, INTERFACE_MENU, "Pop-ups", 11014, COLORS, {}, nullptr},
    {"the click action", {}, INTERFACE_MENU, CLICKS, 11041, nullptr, {}, nullptr},
    {"a click moves, a second one acts", {}, INTERFACE_MENU, "Two click action", 11042, CLICKS, {}, nullptr},
    {"a click moves and acts", {}, INTERFACE_MENU, "One click action", 11041, CLICKS, {}, nullptr},
    {"paging", {}, INTERFACE_MENU, PAGING, 11051, nullptr, {}, nullptr},
    {"a page brings the cursor thread to the top first", {}, INTERFACE_MENU, "Current", 11051, PAGING, {}, nullptr},
    {"a page moves a full page", {}, INTERFACE_MENU, "Full page", 11052, PAGING, {}, nullptr},
    {"the edge action", {}, INTERFACE_MENU, EDGE, 11061, nullptr, {}, nullptr},
    {"the list scrolls at its edges", {}, INTERFACE_MENU, "Scroll at top/bottom", 11061, EDGE, {}, nullptr},
    {"the list pages at its edges", {}, INTERFACE_MENU, "Page at top/bottom", 11062, EDGE, {}, nullptr},

    {"read the thread's messages that are on disk", {'T', 't'}, OTHER_MENU, "access Text          T", 1116, nullptr, {13, R, "view text           T"}, command_view_text},
    {"show what the columns hold; any key goes back", {'H', 'h'}, OTHER_MENU, "show column Headers  H", 1104, nullptr, {15, R, "column headers      H"}, command_column_headers},
    {"the modem rate the times are worked out from", {}, OTHER_MENU, "set Modem rate", 11001, nullptr, {}, nullptr},

    // The help keys are served from inside every key wait (driver/help.cpp),
    // never by this screen's dispatch.
    {"the help of the screen or dialog in use", {VK_F1}, NO_MENU, nullptr, 0, nullptr, {}, nullptr},
    {"the mouse help; in a keyword editor and the `/` prompt, the pattern language", {VK_ALT_F1}, NO_MENU, nullptr, 0, nullptr, {14, R, "mouse help        alt-F1"}, nullptr},
    {nullptr, {VK_MOUSE}, NO_MENU, nullptr, 0, nullptr, {}, command_mouse_click},
    };
}

// The key help's headings; the rows' cells fill in the rest.
const HelpCell help_headings[] = {
    {0, L, "Thread Marking:"}, {0, 38, "Movement"},
    {5, L, "Forum Control:"},
    {12, L, "Preferences:"},   {12, 38, "Other:"},
    {18, L, "More keys:"},
};
// clang-format on

// The lines of the cells, each placed at its column; lines between cells
// stay empty.
std::vector<std::string> compose_help(const std::vector<HelpCell>& cells) {
    std::map<int, std::map<int, const char*>> placed;
    // A row written with empty braces for its cell has a null text and line -1, and drops out
    // here. The line test also keeps a negative number from becoming a huge index below.
    for (const HelpCell& c : cells)
        if (c.text && c.line >= 0) placed[c.line][c.column] = c.text;
    std::vector<std::string> lines(placed.empty() ? 0 : placed.rbegin()->first + 1);
    for (const auto& [line, by_column] : placed)
        for (const auto& [column, text] : by_column) {
            std::string& s = lines[static_cast<size_t>(line)];
            // Padding only ever lengthens the line. "Thread Marking:" is 15 characters, so 23
            // spaces bring "Movement" to column 38. A left text that already reaches past the next
            // column is not cut; the next text follows it directly, so left texts have to stay
            // shorter than 38 or 40 characters.
            if (s.size() < static_cast<size_t>(column)) s.resize(static_cast<size_t>(column), ' ');
            s += text;
        }
    return lines;
}

} // namespace

const std::vector<CommandRow>& command_rows() {
    // Built on the first call and kept until the program ends, so the row pointers handed out by
    // command_for_key stay valid, and so do the texts they point to.
    static const std::vector<CommandRow> rows = build_rows();
    return rows;
}

// Rows are searched in table order and the first match wins, so a key listed in two rows would
// only ever run the earlier one. Menu-only rows have no keys and are never found.
const CommandRow* command_for_key(int key) {
    for (const CommandRow& row : command_rows())
        if (std::find(row.keys.begin(), row.keys.end(), key) != row.keys.end()) return &row;
    // The caller treats null like a row without a handler: the key is refused with key_error and
    // the turn goes on.
    return nullptr;
}

const std::vector<std::string>& marking_key_help_lines() {
    static const std::vector<std::string> lines = [] {
        // The headings go in first and the rows after them, so a row given a heading's line and
        // column would overwrite that heading.
        std::vector<HelpCell> cells(std::begin(help_headings), std::end(help_headings));
        for (const CommandRow& row : command_rows())
            cells.push_back(row.help);
        // Composed once and cached, which is sound because the rows do not change after they are
        // built.
        return compose_help(cells);
    }();
    return lines;
}

std::string key_name(int key) {
    // This map is consulted before the Ctrl range below, and the order matters: Tab has the code
    // 9, which would otherwise be written as Ctrl-I.
    static const std::map<int, const char*> names = {
        {' ', "Space"},      {VK_UP, "Up"},         {VK_DOWN, "Down"},
        {VK_PGUP, "PgUp"},   {VK_PGDN, "PgDn"},     {VK_HOME, "Home"},
        {VK_END, "End"},     {VK_TAB, "Tab"},       {VK_SHIFT_TAB, "Shift-Tab"},
        {VK_RIGHT, "Right"}, {VK_LEFT, "Left"},     {VK_F1, "F1"},
        {VK_F7, "F7"},       {VK_ALT_F1, "Alt-F1"}, {VK_MOUSE, "a click"}};
    if (auto found = names.find(key); found != names.end()) return found->second;
    // Tries the 26 capitals until one has this alt code, so nothing here depends on how alt codes
    // are numbered.
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        if (key == alt_key(letter)) return std::string("Alt-") + letter;
    // Control codes run from 1 for A to 26 for Z: 24 gives 'A' + 23, written Ctrl-X.
    if (key >= 1 && key <= 26) return std::string("Ctrl-") + static_cast<char>('A' + key - 1);
    // What is left is taken to be a printable character and is cut to a single char. A special key
    // newly used in a row therefore needs an entry in the names map, or it comes out here as a
    // meaningless character.
    return "`" + std::string(1, static_cast<char>(key)) + "`";
}

std::vector<std::string> key_table_markdown() {
    std::vector<std::string> table = {"| key | does |", "|---|---|"};
    for (const CommandRow& row : command_rows()) {
        // Leaves out the mouse row, whose text is null and could not be joined to a string below,
        // and the menu-only rows, which would have an empty key cell.
        if (!row.does || row.keys.empty()) continue;
        std::string keys;
        for (int key : row.keys) {
            // A letter taken in either case is written once, as its capital.
            const bool lower_of_listed =
                key >= 'a' && key <= 'z' &&
                std::find(row.keys.begin(), row.keys.end(), key - 'a' + 'A') != row.keys.end();
            // The keys R, r, M, m come out as R and M. The n of find next stays small, since its
            // row does not list the capital.
            if (lower_of_listed) continue;
            keys += (keys.empty() ? "" : ", ") + key_name(key);
        }
        // The text goes in unescaped: its backquotes work as Markdown, but a vertical bar in it
        // would split the cell, so a row's description must not contain one.
        table.push_back("| " + keys + " | " + row.does + " |");
    }
    return table;
}
