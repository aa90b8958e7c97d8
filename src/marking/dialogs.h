/*
 * The dialogs of the marking screen that act on more than the cursor
 * thread, and the interface settings. Each is called from the command
 * dispatcher and answers with a MarkingResult.
 *
 * Files:
 *   forum_chooser.cpp      choose_forum (Alt-D)
 *   kill_forum.cpp         confirm_kill (Alt-K, F7 with nothing marked)
 *   section_numbers.cpp    edit_section_numbers (Alt-S) and the section names file
 *   interface_settings.cpp apply_interface_command: the menu-only codes, and
 *                          handle_interface_command, the dispatcher's entry
 *   setting_forms.cpp      the modem-rate and no-scroll number forms
 *   color_settings.cpp     the four colour groups
 */
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "forum/forum.h"
#include "settings/settings.h"

// The forum to go to next (MARK_GOTO_BASE + position, MARK_EXIT), or
// MARK_CONTINUE when cancelled; a forum with nothing marked is offered the
// kill question first.
int choose_forum(Forum& forum, const ForumTable& table, Settings& settings);

// The kill question. `key` is the command that led here (Alt-K asks "Please
// confirm"; any other says nothing was marked); `result` is what to give
// when the forum is done with. " Yes " clears every mark and kills the forum.
int confirm_kill(Forum& forum, int key, int result, const Settings& settings);

// The section check list; always MARK_CONTINUE.
int edit_section_numbers(Forum& forum, Settings& settings);

// One line of the section check list: its text as the section names file
// has it (or " 0" .. "19"), the section number it starts with, its tick.
struct SectionEntry {
    std::string text;
    int number = 0;
    int ticked = 0;
};
// The entries of a section names file: from its first line that starts with
// a number up to the end of the file or the next line whose number is 0.
// Entries whose number is not a section (0 to 19) are left out, and at most
// SECTION_COUNT are taken.
std::vector<SectionEntry> read_section_entries(std::FILE* file);
// The entries shown for a forum: its section names file's, or the plain
// numbers when it has none (or none with entries); ticked from the forum's
// number preferences.
std::vector<SectionEntry> section_entries(const Forum& forum, const Settings& settings);
// Takes accepted ticks into the forum's sections ("unknown" ones created).
void apply_section_ticks(Forum& forum, const std::vector<SectionEntry>& entries);

// The menu-only codes 10001 .. 10062 (a menu command less 1000): the number
// forms, date and display formats, click, paging and edge flags, colours.
// Always MARK_CONTINUE; an unknown code only sounds key_error.
int apply_interface_command(Forum& forum, int code, Settings& settings);
// The choice of an Interface submenu that the settings hold now (its code,
// one of 10002 .. 10062); false for any other code.
bool interface_choice_in_effect(int code, const Settings& settings);

// Menu-only codes.
constexpr int CODE_MODEM_RATE = 10001;
constexpr int CODE_DATE_MONTH_FIRST = 10002;
constexpr int CODE_DATE_DAY_FIRST = 10003;
constexpr int CODE_COLORS_MENU = 10011;
constexpr int CODE_COLORS_ESTIMATES = 10012;
constexpr int CODE_COLORS_THREADS = 10013;
constexpr int CODE_COLORS_POPUPS = 10014;
constexpr int CODE_STABLE_ZONE = 10020;
constexpr int CODE_DISPLAY_THREAD_FIRST = 10030;
constexpr int CODE_DISPLAY_MESSAGES_FIRST = 10031;
constexpr int CODE_ONE_CLICK = 10041;
constexpr int CODE_TWO_CLICK = 10042;
constexpr int CODE_PAGE_CURRENT = 10051;
constexpr int CODE_PAGE_FULL = 10052;
constexpr int CODE_EDGE_SCROLL = 10061;
constexpr int CODE_EDGE_PAGE = 10062;

// setting_forms.cpp
void edit_modem_rate(Forum& forum, Settings& settings);
void edit_stable_zone(Settings& settings);
// color_settings.cpp
void edit_colors(Forum& forum, int code, Settings& settings);
