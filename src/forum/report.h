/*
 * The report port: what the forum readers and writers (and categorization)
 * need from outside, gathered in one table of plain functions. Its defaults
 * are silent, so the logic runs, and is tested, without a screen; the driver
 * installs the real ones (status window, problem window, the questions with
 * their texts, buttons and help) at start-up.
 */
#pragma once

#include <cstdint>
#include <string>

struct ReportPort {
    // A numbered problem with up to five lines; lines that are nullptr are skipped.
    int (*problem)(int number, const char* line1, const char* line2, const char* line3,
                   const char* line4, const char* line5);
    // A line and the progress of the status window.
    void (*line)(const std::string& text);
    void (*progress)(int percent);
    // The mark file held `count` requests for threads not in the thread
    // list: true to drop them, false to keep them.
    bool (*drop_unknown_requests)(int32_t count);
    // The message file looks altered since the last run: a warning.
    void (*altered_message_file)();
};

// The table in force; a caller replaces entries to install its own.
ReportPort& report_port();
// The silent table the program starts with.
ReportPort silent_report_port();
