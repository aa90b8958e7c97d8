/*
 * Marking screen: the interactive marking list, its commands, the estimates
 * panel, the menu tables and the dialogs.
 *
 * Files:
 *   estimates.cpp     the estimates panel and the run totals
 *   list_model.cpp    the virtual list: headers_through, lines_after, row lookup
 *   list_place.cpp    place_list_window
 *   list_draw.cpp     draw_thread_list, draw_thread_line, column headers, dates
 *   marking_screen.cpp run_marking_screen
 *   commands.cpp      handle_marking_command and its dispatch table
 */
#pragma once

#include <cstdint>

#include "forum/forum.h"
#include "settings/settings.h"

// The marking screen's answer to the forum loop.
constexpr int MARK_CONTINUE = 0;
constexpr int MARK_DONE = 1;
constexpr int MARK_ABANDON = 2;
constexpr int MARK_PREVIOUS = -1;
constexpr int MARK_EXIT = 999;
constexpr int MARK_GOTO_BASE = 1000;

int run_marking_screen(Forum& forum, Settings& settings);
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
inline void set_full_redraw_needed() { list_view().full_redraw_needed = true; }

int32_t headers_through(const Forum& forum, int32_t i);
int32_t lines_after(const Forum& forum, int32_t i);
// Rebuilds the table of category starts; call after the thread order changed.
void rebuild_category_starts(const Forum& forum);
void place_list_window(const Forum& forum, int32_t cursor, int32_t& cursor_row,
                       int32_t& top_thread, int32_t& top_row, int window_rows);
void draw_thread_list(const Forum& forum, int32_t top_thread, int32_t top_row, int32_t cursor,
                      int32_t cursor_row);
void draw_thread_line(int row, int attr, const Forum& forum, const Thread& thread);
int32_t list_line_at_row(const Forum& forum, int32_t top_thread, int32_t top_row,
                         int32_t target_row, int32_t* thread_out, int32_t* last_out,
                         int window_rows);
const char* format_short_date(DosDateTime date);
void set_date_format(int value);
void set_display_format(int value);
void draw_column_headers(const Settings& settings);

// ---- estimates -------------------------------------------------------------------------
// Messages and bytes marked for download in all forums of the run.
extern int32_t all_forums_messages;
extern int64_t all_forums_bytes;

// Average message size of a thread: its stats, its section's, or 1000.
int64_t average_message_size(const Forum& forum, const Thread& thread);
void update_thread_estimate(Forum& forum, int32_t i, const Settings& settings);
void add_to_estimates(Forum& forum, int32_t dm_forum, int64_t db_forum, int32_t dm_all,
                      int64_t db_all, const Settings& settings);
void draw_estimates_panel(const Forum& forum, const Settings& settings);
void reset_forum_estimates(Forum& forum, const Settings& settings);
void draw_thread_position(const Forum& forum, int32_t cursor);
// The "Msgs: ... KBytes: ... Time: ..." figures line for a count and bytes.
std::string format_figures(int32_t messages, int64_t bytes, int modem_speed);
