/*
 * Marking screen: the interactive marking list, its commands, the estimates
 * panel, the menu tables and the dialogs.
 *
 * Files:
 *   estimates.cpp      the estimates panel and the run totals
 *   list_model.cpp     the virtual list: category starts, headers_through,
 *                      lines_after, category runs, section groups, row lookup
 *   list_place.cpp     place_list_window
 *   list_draw.cpp      draw_thread_list, the redraw plan, ListView
 *   thread_line.cpp    draw_thread_line, column layout, short dates, column headers
 *   marking_screen.cpp run_marking_screen
 *   command_table.cpp  every command's row: keys, menu item, key help cell, handler;
 *                      the key help's lines and the README's key table read from it
 *   commands.cpp       handle_marking_command, its dispatch by the table, the cursor check
 *   movement.cpp       Up, Down, paging, Home, End, section and category jumps
 *   mark_commands.cpp  marking keys, section toggle, reset, the mouse thread area
 *   menu_bar.cpp       draw_menu_bar, the title zones, opening the bar by key
 *   menu_tables.cpp    the titles, and their lists and submenus from the command table
 *   layout.cpp         the four windows, their zones, the resize rebuild, the status line
 *   dialog_commands.cpp     the T, H, G, F and E commands around their dialogs
 *   view_text.cpp      View Text: the messages of a thread in place of the list
 *   text_lines.cpp     View Text's line index and its line reading
 *   keyword_editor.cpp edit_keywords: the kind menu, then the lines of one list
 *   edit_lines.cpp     edit_lines: a scrolling list of one-line entry fields
 *   section_form.cpp   the choice of section for section keywords
 *   forum_commands.cpp F7, Alt-D, Alt-K, Alt-S, Alt-N, Alt-C
 *   dialogs.h          the forum chooser, kill, section numbers and interface
 *                      settings dialogs (one file each)
 *   why_popup.cpp      W: why the cursor thread stands where it does
 *   title_search.cpp   "/" and "n": title search
 *
 * Layering: may include any part but driver/; its layout is layout.h and
 * the help contexts its dialogs push are help_contexts.h.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "forum/forum.h"
#include "settings/settings.h"

// The marking screen's answer to the forum loop.
constexpr int MARK_CONTINUE = 0;
constexpr int MARK_DONE = 1;
constexpr int MARK_ABANDON = 2;
constexpr int MARK_PREVIOUS = -1;
constexpr int MARK_QUIT = 998; // Alt-C: the program ends at once, writing nothing
constexpr int MARK_EXIT = 999;
constexpr int MARK_GOTO_BASE = 1000;

int run_marking_screen(Forum& forum, Settings& settings);
// Draws the open marking screen's list and estimates at the layout's new size;
// nothing when no marking screen is open. The layout's resize handler calls it,
// so that the list also follows a resize noticed inside a pop-up.
void redraw_marking_screen_after_resize();
// While the list window shows something else in place of the list (View
// Text), a resize draws that through this function instead of the list;
// nullptr gives the list back.
using ListWindowDraw = void (*)();
void set_list_window_draw(ListWindowDraw draw);
int handle_marking_command(Forum& forum, int32_t top_thread, int32_t top_row, int32_t& cursor,
                           int32_t& cursor_row, Settings& settings);

// ---- list model and drawing ------------------------------------------------------
// Drawing memory kept from forum to forum.
struct ListView {
    int32_t shown_top_thread = 0;
    int32_t shown_top_row = 1;
    int32_t shown_cursor = 0;
    int32_t shown_cursor_row = 1;
    bool full_redraw_needed = true;
    int32_t draw_count = 0;
};
ListView& list_view();
inline void set_full_redraw_needed() {
    list_view().full_redraw_needed = true;
}

int32_t headers_through(const Forum& forum, int32_t i);
int32_t lines_after(const Forum& forum, int32_t i);
// Rebuilds the table of category starts; call after the thread order changed.
void rebuild_category_starts(const Forum& forum);
void place_list_window(const Forum& forum, int32_t cursor, int32_t& cursor_row, int32_t& top_thread,
                       int32_t& top_row, int window_rows);
// The row placement gives a cursor asked for on the last row: that row, or
// the one above it where the last row would leave a category looking empty.
int32_t lowest_cursor_row(const Forum& forum, int32_t cursor, int window_rows);
// The list and its lines follow the settings' display and date formats.
void draw_thread_list(const Forum& forum, int32_t top_thread, int32_t top_row, int32_t cursor,
                      int32_t cursor_row, const Settings& settings);
void draw_thread_line(int row, int attr, const Forum& forum, const Thread& thread,
                      const Settings& settings);
// What the window shows on target_row: a thread index (>= 0), -1 to -7 the
// header of that category, or one of these.
constexpr int32_t LINE_END = -8;            // the "END OF FORUM" line or a row below it
constexpr int32_t LINE_OUTSIDE = -9;        // a row outside the window; nothing stored
constexpr int32_t LINE_UNCATEGORIZED = -10; // the header of category 0, which -0 cannot name
int32_t list_line_at_row(const Forum& forum, int32_t top_thread, int32_t top_row,
                         int32_t target_row, int32_t* thread_out, int32_t* last_out,
                         int window_rows);
const char* format_short_date(DosDateTime date, int date_format);
void draw_column_headers(const Settings& settings);

// ---- estimates -------------------------------------------------------------------------
// Messages and bytes marked for download in all forums of the run.
extern int32_t all_forums_messages;
extern int64_t all_forums_bytes;

// Average message size of a thread: its stats, its section's, or 1000.
int64_t average_message_size(const Forum& forum, const Thread& thread);
void update_thread_estimate(Forum& forum, int32_t i, const Settings& settings);
// After the first categorization: the threads it marked "R" are counted.
void add_default_marks_to_estimates(Forum& forum, const Settings& settings);
void add_to_estimates(Forum& forum, int32_t dm_forum, int64_t db_forum, int32_t dm_all,
                      int64_t db_all, const Settings& settings);
// The figures lines are drawn by the next flush: the marking screen flushes
// before every key wait; a dialog that waits for keys after changing marks
// flushes first.
void flush_estimates_figures();
void draw_estimates_panel(const Forum& forum, const Settings& settings);
void reset_forum_estimates(Forum& forum, const Settings& settings);
void draw_thread_position(const Forum& forum, int32_t cursor);
// The "Msgs: ... KBytes: ... Time: ..." figures line for a count and bytes.
std::string format_figures(int32_t messages, int64_t bytes, int modem_speed);

// ---- menu bar ----------------------------------------------------------------------
// The marking screen's menu bar (menu_tables.cpp). View Text disables some
// of its titles and items for its duration.
struct MenuBar;
MenuBar& marking_menu_bar();
constexpr int MENU_TITLE_COUNT = 6;
// The menu_number of each title in bar order (File 1 ... Interface 6, Other 5).
extern const int menu_numbers[MENU_TITLE_COUNT];
int menu_title_index(int menu_number); // -1 for a number no title has
// Marks, in the Interface submenus, the choice each setting holds now.
void mark_choices_in_effect(MenuBar& bar, const Settings& settings);
// Draws the titles on row 0 of the current window (callers select menu_bar_window).
void draw_menu_bar(const MenuBar& bar, int normal_attr, int hot_attr);
// Selects menu_bar_window, draws the titles in the menu colours, and returns
// to the window that was current.
void redraw_menu_bar(const Settings& settings);
// Gives each title a click zone that delivers its Alt-letter key.
void add_menu_bar_zones();
// When the key is the Alt-letter of an enabled title, runs the bar from that
// title and gives the chosen command (0: none); -1 for any other key.
int run_menu_bar_from_key(int key, const Settings& settings);
// Commands chosen from the menu above 11000 arrive as these codes, which no
// key produces: the interface settings and the modem rate.
constexpr int INTERFACE_FIRST = 10001;
constexpr int INTERFACE_LAST = 10062;

// ---- pieces shared by the marking files and their tests --------------------------
// Screen row of the list window's top line.
constexpr int LIST_WINDOW_TOP = 3;

// Column numbers of a thread line for one display format.
struct ColumnLayout {
    int thread_col, mark_zone_left, mark_zone_right;
    int disk_col, view_zone_left, view_zone_right;
    int section_col, section_zone_left, section_zone_right;
    int mark_col;
};
const ColumnLayout& column_layout(int display_format);
// Attribute of the mark cell of a line drawn in line_attr, or -1 when the mark
// keeps the line's attribute.
int mark_cell_attr(int line_attr, int reverse_attr);

bool starts_category(const Forum& forum, int32_t i);
int32_t category_run_start(const Forum& forum, int32_t i);
int32_t category_run_end(const Forum& forum, int32_t i); // one past the run's last thread
int32_t section_group_start(const Forum& forum, int32_t i);
int32_t section_group_end(const Forum& forum, int32_t i); // one past the group's last thread

// How a draw brings the window from the shown placement to the new one:
// scroll_lines > 0 scrolls up, < 0 down; flags[row] marks the rows to draw.
void plan_redraw(int32_t shift, int window_rows, std::vector<uint8_t>& flags,
                 int32_t& scroll_lines);

// The next thread after `from`, wrapping round to `from` itself, whose title
// holds `text` (ASCII letters in either case) or, when `text` begins with
// "=", matches the keyword pattern after it; -1 when none does.
int32_t find_title(const Forum& forum, int32_t from, const std::string& text);

// One command turn: the placement it was given and what it may change.
struct MarkingTurn {
    Forum& forum;
    Settings& settings;
    int32_t top_thread;
    int32_t top_row;
    int32_t& cursor;
    int32_t& cursor_row;
    int window_rows;
    bool from_mouse = false;
    int click_row = -1; // list-window row and column of a click in the thread area
    int click_col = -1;
};
// Carries out one key (a menu command already turned into its key), including
// the final cursor check.
int run_marking_key(MarkingTurn& turn, int key);
// The menu-only codes INTERFACE_FIRST .. INTERFACE_LAST.
int handle_interface_command(MarkingTurn& turn, int code);
// Where the screen queues keys for later turns (edge paging, mouse actions).
using KeyQueueFunction = void (*)(int key);
extern KeyQueueFunction marking_queue_key;

// ---- dialogs ---------------------------------------------------------------------------
// Shows the messages between text_start and text_end of the message file in
// the list window until Esc or F7. 0 when shown, -1 when the file cannot be
// opened or the line index cannot be had (nothing on the screen changed).
int view_text(const std::string& msg_path, int64_t text_start, int64_t text_end,
              const Settings& settings);
// View Text's line index: the file positions of the range's line starts
// (text_start first), at most VIEW_INDEX_MAX, the last ones kept.
constexpr int VIEW_INDEX_MAX = 500;
constexpr int VIEW_LINE_SIZE = 150; // the line buffer, terminating zero included
std::vector<int64_t> view_line_index(BufferedReader* reader, int64_t text_start, int64_t text_end);
// The text of one indexed line, its line feed removed: at most
// VIEW_LINE_SIZE - 1 bytes, never a byte at or past `limit` (the next line's
// start, or the range's end). A line too long for the buffer, or one
// without a line feed, comes cut.
std::string view_line_text(BufferedReader* reader, int64_t start, int64_t limit);

// The keyword editor of one scope ("Global", "Forum", "Section %2d"): the
// choice of kind, then the lines of that list. Gives true when a list was
// saved (F7), false after Esc or without memory for the lines.
bool edit_keywords(const std::string& scope_label, KeywordList& suppression,
                   KeywordList& preference, KeywordList& non_preference);
// A line a caller will not take: the one-line reason, or null when the
// line may stand.
using LineRefusal = std::function<const char*(const std::string& line)>;
// Edits blank-padded lines in place in a pop-up (top and left -1 centre it).
// Gives the current line's number (from 1) on F7, -1 on Esc, 0 when it
// cannot start. A line `refuse` gives a reason for cannot be left but with
// Esc: each try sounds the refusal tone and shows the reason in the footer.
int edit_lines(int top, int left, std::vector<std::string>& lines, std::string_view title,
               int visible_rows, int minimum_width, const LineRefusal& refuse = {});
// The section form of the E command, prefilled with `section`: the number
// chosen (one of the forum's sections), or -1 after Esc.
int choose_keyword_section(const Forum& forum, int section);
