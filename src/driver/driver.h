/*
 * Program driver: start-up, file locations, the forum list and the loop over
 * the forums, problem reports, context help and the end of the run.
 *
 * Files:
 *   startup.cpp       program entry steps, memory test, environment
 *   usage.cpp         the text of --help
 *   command_line.cpp  parse_command_line, set_directory_value
 *   params_file.cpp   the parameter file: skip_lines, the forum directory
 *   screen_setup.cpp  screen_start, screen_build, screen_end (the layout is marking/layout.h)
 *   status_window.cpp status_open ... status_show
 *   problems.cpp      problem_report
 *   report_port_screen.cpp install_report_port: the report port's screen side
 *   help.cpp          help_hotkey (the stack is the kit's)
 *   help_ids.h        the help contexts (driver only)
 *   help_topics.cpp   the help texts
 *   forum_list.cpp    find_forums, select_forums_from_params, sort_forums
 *   forum_loop.cpp    run_forum_loop, print_summary
 *   proposal_list.cpp --report: the proposal list on standard output, no screen
 *
 * Layering: on top; includes any part. The driver's headers (this one and
 * help_ids.h) are included by driver/, main.cpp and tests alone.
 */
#pragma once

#ifdef VEXLAN_PART_MARKING
#error "marking/ sits below the driver and may not include driver/"
#endif

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "forum/forum.h"
#include "settings/settings.h"

// ---- start-up ----------------------------------------------------------------
// The whole program: returns the exit code.
int vexlan_main(int argc, char** argv);

// 1 when every word was understood; 0 after printing the invalid-text report.
// The problem goes to `messages`: standard output before the screen starts,
// standard error in a report run, whose standard output is the report.
int parse_command_line(int argc, char** argv, Settings& settings, std::FILE* messages = stdout);
// Stores a copy of value in field; a directory gets a final "\".
const std::string& set_directory_value(const std::string& value, std::string& field,
                                       bool is_directory);
// Reads `count` lines of at most size - 1 characters into buffer.
void skip_lines(char* buffer, int size, std::FILE* file, int count);

// Colour defaults (colour display or the monochrome palette).
void set_color_defaults(Settings& settings);
void set_mono_palette(Settings& settings);

// False, with a message on standard error, when the terminal cannot be
// used for a full-screen program.
bool screen_start(Settings& settings);
void screen_build(Settings& settings);
void screen_end();

// ---- status window -------------------------------------------------------------
void status_open(const std::string& title);
void status_line(const std::string& text);
void status_progress(int percent);
void status_close();
void status_hide();
void status_show();
// Points the logic's report port at the status window, the problem window
// and the readers' questions.
void install_report_port();

// ---- problems and help ----------------------------------------------------------
// Lines that are nullptr are skipped. Always returns 0.
int problem_report(int number, const char* line1 = nullptr, const char* line2 = nullptr,
                   const char* line3 = nullptr, const char* line4 = nullptr,
                   const char* line5 = nullptr);

// The proposal list (--report) has no screen: problems go to standard error, their
// lines as the window would show them.
void problems_to_standard_error(bool on);

// Shows the topic of the kit's help context on top (F1, F3, Alt-F1, Alt-F3).
int help_hotkey(int key);

struct HelpTopic {
    const char* title;
    std::vector<const char*> lines;
};
// The key topic (F1) and mouse topic (Alt-F1) of a context, or nullptr.
const HelpTopic* key_topic(int context);
const HelpTopic* mouse_topic(int context);

// ---- forum list and loop ------------------------------------------------------------
std::unique_ptr<Forum> new_forum(const std::string& name, uint16_t list_date, uint16_t list_time);
int find_forums(ForumTable& table, const std::string& forum_dir);
int select_forums_from_params(ForumTable& table, std::FILE* params_file);
int compare_forums(const Forum& a, const Forum& b);
void sort_forums(ForumTable& table, int count);
// Walks the forums. False when Alt-C ended the walk: the run then ends at
// once, with the screen restored and nothing more written.
bool run_forum_loop(ForumTable& table, Settings& settings);
void print_summary(const Settings& settings);

// ---- helpers shared inside the driver (and its tests) -------------------------------
// Line buffer of the parameter file: lines of at most 149 characters.
constexpr int PARAMS_LINE_SIZE = LINE_SIZE;
// Like skip_lines; gives the number of lines actually read. With
// `whole_lines` an over-long line counts once (its rest is dropped).
int read_lines(char* buffer, int size, std::FILE* file, int count, bool whole_lines = false);
std::string params_file_name(const Settings& settings);
std::string first_word(const char* text);
// Locations not given by the user: before the parameter file is opened,
// and after it has named the forum directory.
void set_params_defaults(Settings& settings);
void set_location_defaults(Settings& settings);
// Reads up to line 14 and sets forum_dir from its first word.
void read_forum_dir(std::FILE* params_file, Settings& settings);
// The problem window's lines for a number and its given lines.
std::vector<std::string> problem_lines(int number, const char* line1, const char* line2,
                                       const char* line3, const char* line4, const char* line5);
// The palette after the display and the command line are known.
void choose_palette(Settings& settings, bool has_color);
// The next table position of the walk from `position` by `step`
// (a MarkingResult); ask_exit is asked when stepping back past the first
// forum and answers true to end the walk. -1 ends the walk.
int next_forum_position(const ForumTable& table, int position, int step, bool (*ask_exit)());
// Builds, selects and sorts the forum list; closes params_file. Gives the count.
int build_forum_list(ForumTable& table, Settings& settings, std::FILE* params_file);
// Writes the global file, restores the screen, prints the summary; gives the exit code.
int end_of_run(const ForumTable& table, const Settings& settings, int count);
// The summary text that print_summary prints.
std::string summary_text(int32_t messages, int64_t bytes, int modem_speed);
// The text of --help; doc/vexlan.1 holds the same entries.
const char* usage_text();
// Linux words checked before the DOS-style ones: 1 when one was handled.
int handle_linux_options(int argc, char** argv, int& exit_code);

// ---- the proposal list (proposal_list.cpp) --------------------------------------------
enum class ListFormat { none, tsv, json };
// Takes --report and --format=tsv|json out of the words; the others stay for
// parse_command_line. False (after a message) for an unknown format.
bool take_list_words(int argc, char** argv, ListFormat& format, std::vector<char*>& words);
// Sets the problem reports and the readers' services up for a run without
// a screen.
void begin_proposal_list();
// Reads every forum of the run as a run would, writing no file, and prints
// each thread's category, default mark and rule. Gives the run's exit code.
int run_proposal_list(ForumTable& table, Settings& settings, std::FILE* params_file, ListFormat format);
// One thread's line of the list (TSV, without its line end) or JSON object.
std::string proposal_line(const Forum& forum, const Thread& thread, const Settings& settings,
                        const GlobalKeywords& global, ListFormat format);
// The UTF-8 text of DOS (code page 437) bytes.
std::string utf8_of_dos(std::string_view text);
