/*
 * What the history file, the mark file and update_forum_files share: the
 * names of a forum's files, the write-error report and the two halves of
 * update_forum_files. Their problem reports, question and stage lines go
 * through the report port.
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "forum/forum.h"
#include "settings/settings.h"

// The second line of problem 3: the reading stages' work files end without
// a period, the writers' with one.
constexpr const char* VXH_READ_FAILED = "while attempting to write VXH file";
constexpr const char* VXH_WRITE_FAILED = "while attempting to write VXH file.";
constexpr const char* MRK_READ_FAILED = "while attempting to write MRK file";
constexpr const char* MRK_WRITE_FAILED = "while attempting to write MRK file.";

// Problem 3 with `what` as its second line.
void report_write_problem(const char* what);

// A file of the forum: `dir` + name + `ext`.
std::string forum_file_name(const std::string& dir, const Forum& forum, const char* ext);

// Closes a stdio file when it goes out of scope (errors ignored: files that
// were written are closed explicitly with close_checked).
struct WorkFileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using WorkFile = std::unique_ptr<std::FILE, WorkFileCloser>;
// Closes the file; false when buffered data could not be written.
bool close_checked(WorkFile& file);

// Two characters of a history line's section number ("%2d"), a blank tens
// digit counting as 0; -1 when they are not digits. Inline: the history's
// readers take it on every line.
inline int two_digit_number(char tens, char units) {
    const int t = tens == ' ' ? 0 : (tens >= '0' && tens <= '9') ? tens - '0' : -1;
    if (t < 0 || units < '0' || units > '9') return -1;
    return t * 10 + (units - '0');
}

// Position of an open input file in percent of its length, 0 when none.
int file_percent(std::FILE* f, long long length);

// A line as read_line gave it, without its line feed.
std::string_view without_line_end(const char* line);

// The history's temporary file built by this run's reading stage, waiting
// for the writer; a stale one left by an earlier run is not taken.
void history_temp_built(const std::string& temp_name);
bool history_temp_take(const std::string& temp_name);

// The order the writers take the threads in: by section, then by title
// (what sort_threads gives once the categories are cleared), settled once
// before either writer writes. `at[j]` is the index of the j-th thread to
// write; empty when the threads stand in that order. `requests` holds the
// numbers the mark file asks for in that order: every number of each thread
// marked "R", in merge order.
struct WritingOrder {
    std::vector<uint32_t> at;
    std::vector<int32_t> requests;
    uint32_t operator[](size_t j) const { return at.empty() ? uint32_t(j) : at[j]; }
};
// The writing order of the forum's threads, with its requests: from their
// list ranks, without moving a thread, when they are known and every thread
// sorts strictly after the one before; otherwise the categories are cleared
// and the threads sorted into it.
WritingOrder writing_order(Forum& forum);

// The halves of update_forum_files, sharing the write-error flag. Each
// first writes its temporary file in full (1, or 0 after a reported write
// error, the temporary removed), then replaces the old file with it (1, or 0
// after a reported failure). `written` tells whether there is a history
// temporary to replace; `empty` whether the new mark file holds nothing.
int write_history_temp(Forum& forum, Settings& settings, const WritingOrder& order,
                       bool& write_error, bool& written);
int replace_history(Forum& forum, Settings& settings);
int write_mark_temp(Forum& forum, Settings& settings, const std::vector<int32_t>& requests,
                    bool& write_error, bool& empty);
int replace_mark_file(Forum& forum, Settings& settings, bool empty);

// A mark-file request: "REA THR NUM : %ld" with every blank standing for any
// run of white space. False when the line is not one.
bool parse_request(const char* line, int64_t& number);
