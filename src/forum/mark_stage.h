/*
 * The mark-file reading stage's record, complete, so that read_forum can own
 * and destroy it (stages.h only declares it). Its fields are the business of
 * mark_file.cpp.
 */
#pragma once

#include "forum/forum_files.h"
#include "forum/stages.h"

enum class MarkStep { open, requests, finish, finished };

struct MarkStage {
    MarkStep step = MarkStep::open;
    std::string old_name, temp_name;
    WorkFile old_file;
    long long old_length = 0;
    WorkFile temp;
    int32_t kept = 0;          // requests set aside in the temporary file
    ThreadNumberIndex numbers; // built when the old file is opened
    bool write_error = false;
    bool unreadable = false; // the old mark file exists but would not open
    int error = 0;           // why it would not open, or why a read of it failed
};
