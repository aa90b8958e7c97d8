/*
 * The first two stages of the forum reader: the *.QSN thread list read into
 * the forum's threads, sorted, and the entries that share a section and a
 * title merged. Internal to the forum folder (forum_reader.cpp drives it).
 */
#pragma once

#include <cstdio>
#include <memory>

#include "forum/forum.h"
#include "platform/work_split.h"

// One thread line as the thread list gives it.
struct ThreadLine {
    int32_t number = 0;
    int16_t section = 0;
    char title[TITLE_MAX + 1] = {};               // trailing blanks removed
    char section_name[SECTION_NAME_MAX + 1] = {}; // trailing blanks kept
};

// Either thread-line form; false for a line that is not a thread line (the
// section range is the caller's test).
bool parse_thread_line(const char* line, ThreadLine& out);
// The reply count of a count line (0 when it holds no number).
int16_t parse_count_line(const char* line);

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};

struct ThreadListStage {
    std::unique_ptr<std::FILE, FileCloser> file;
    int64_t length = 0;
    DosDateTime list_time;
    int error = 0;
    // Gives the thread array its pages ahead of the reading, until the
    // file's end.
    BackgroundWork prefault;
};

constexpr int LIST_MORE = 0;
constexpr int LIST_END = 1;     // the file is read and closed
constexpr int LIST_MISSING = 2; // the file could not be opened
constexpr int LIST_READ_ERROR = 3; // a read failed part way (stage.error says why)

// Opens the thread list and takes its time; the forum's threads, sections
// and keywords are cleared first.
int thread_list_open(ThreadListStage& stage, Forum& forum, const std::string& forum_dir);
// One thread entry. Throws std::bad_alloc when memory runs out.
int thread_list_step(ThreadListStage& stage, Forum& forum);
int thread_list_percent(const ThreadListStage& stage);


// The merge of equal neighbours, done in one compacting pass: `read` is the
// next thread to look at, `write` the count of threads kept.
struct DuplicateMerge {
    int32_t read = 0;
    int32_t write = 0;
};
// One kept thread with every equal thread after it; true when all are done
// and the array has been shrunk to fit.
bool merge_duplicates_step(DuplicateMerge& merge, Forum& forum);
