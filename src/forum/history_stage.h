/*
 * The history reading stage's record, complete, so that read_forum can own
 * and destroy it (stages.h only declares it). Its fields are the business of
 * history_file.cpp.
 */
#pragma once

#include "forum/forum_files.h"
#include "forum/stages.h"
#include "platform/work_split.h"

enum class HistoryStep {
    open,
    create,
    current_start,
    current_threads,
    current_end,
    old_lines,
    history_threads,
    closing,
    finished
};

struct HistoryStage {
    HistoryStep step = HistoryStep::open;
    std::string old_name, temp_name;
    WorkFile old_file;
    long long old_length = 0;
    WorkFile temp;
    DosDateTime list_time, block_time;
    bool block_is_this_list = false; // block_time equals list_time
    int32_t line_count = 0;          // lines in the dated part
    bool copying_over = false;       // an aged-out block or the history section was met
    int32_t thread_index = 0;
    bool write_error = false;
    bool unreadable = false; // the old history exists but would not open
    TitleIndex titles;       // the threads by title, built when first needed
    // Builds `titles` while the current block is written, for a long list
    // with an old file whose titles may need it; waited for before they
    // are looked up, and when the stage ends.
    BackgroundWork title_builder;
    int32_t last_found = 0;  // the thread of the last line that found one
    int error = 0;           // why it would not open, or why a read of it failed
};
