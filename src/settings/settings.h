/*
 * Settings: the one record of the run's interface settings, file locations,
 * command-line flags and per-forum working values, and the global file that
 * keeps the stored settings and the global keyword lists between runs.
 *
 * Files:
 *   settings.cpp           the record's defaults
 *   global_file.cpp        read_global_file
 *   global_file_write.cpp  write_global_file
 *   number_scan.cpp        the numbers of the settings lines
 *   keywords.cpp           keyword lists and the global ones (keywords.h)
 *
 * Layering: logic; includes platform/ only.
 */
#pragma once

#include <string>

struct GlobalKeywords;

// Values of date_format and display_format.
constexpr int DATE_MONTH_FIRST = 10002;
constexpr int DATE_DAY_FIRST = 10003;
constexpr int DISPLAY_THREAD_FIRST = 10030;
constexpr int DISPLAY_MESSAGES_FIRST = 10031;

// Values of history_mode.
constexpr int HISTORY_READ = 1;
constexpr int HISTORY_NONE = 3;

struct Settings {
    // Stored in the global file.
    int aging_count = 4000;
    int aging_days = 21;
    int modem_speed = 200; // bytes per second; never below 1
    int display_format = DISPLAY_THREAD_FIRST;
    int date_format = DATE_MONTH_FIRST;
    int stable_zone = 0;
    int single_click = 0;
    int full_page = 0;
    int edge_page = 0;

    // PC text attributes (high nibble background, low nibble foreground);
    // the colour-display defaults are set at start-up.
    int menu_normal = 0, menu_bright = 0, menu_reverse = 0;
    int estimates_normal = 0, estimates_bright = 0, estimates_reverse = 0;
    int threads_normal = 0, threads_bright = 0, threads_reverse = 0;
    int popup_normal = 0, popup_bright = 0, popup_reverse = 0;
    // The colours the global file keeps, in the order of its colour lines. A
    // monochrome run ("mon=m", "C") shows its own palette, and the global
    // file keeps these instead, so the user's colours survive such a run.
    int stored_colors[12] = {};

    // Command-line flags.
    int create_history = 1;
    int mouse_enabled = 1;
    int scan_messages = 1;
    int flush_keys = 0;
    int forums_from_params = 0;
    int mono_plain = 0;
    int mono = 0; // also set when the display cannot show colour
    int skip_complete = 0;
    int no_warnings = 0;
    int aging_from_command_line = 0;

    // Working values.
    int first_match_only = 1;
    int history_mode = HISTORY_NONE;
    int history_mode_default = HISTORY_READ;
    int rerun_mode = 2;
    // The global file exists but could not be opened (no permission, say):
    // the run goes on with the defaults and leaves that file as it is.
    // Also set when a read of it failed part way; global_file_error is the
    // system's reason in either case.
    int keep_global_file = 0;
    int global_file_error = 0;

    // Locations, in DOS form: directories end with "\".
    std::string tapcis_dir;
    std::string forum_dir;
    std::string history_dir;
    std::string global_file;
    std::string params_ext;
};

// The colours in the order of the global file's colour lines.
inline constexpr int Settings::*COLOR_FIELDS[12] = {
    &Settings::estimates_normal, &Settings::estimates_bright, &Settings::estimates_reverse,
    &Settings::threads_normal,   &Settings::threads_bright,   &Settings::threads_reverse,
    &Settings::popup_normal,     &Settings::popup_bright,     &Settings::popup_reverse,
    &Settings::menu_normal,      &Settings::menu_bright,      &Settings::menu_reverse,
};

// Takes the record's colours as the ones the global file keeps; called once
// the colour-display defaults are set, before any palette replaces them.
void store_current_colors(Settings& settings);

// Reads the global file named by settings.global_file; a missing file leaves
// the defaults and empty lists.
void read_global_file(GlobalKeywords& keywords, Settings& settings);

// Writes the global file through a temporary beside it; on any failure the old
// file stays as it was. Returns 1 when written, 0 otherwise.
int write_global_file(const GlobalKeywords& keywords, const Settings& settings);

// The temporary beside the global file: its name with the last character
// replaced by "$" ("VEXLAN.VXH" gives "VEXLAN.VX$").
std::string global_temp_name(const std::string& global_file);
