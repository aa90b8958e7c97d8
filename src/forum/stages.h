/*
 * The reading stages of read_forum after the thread list: the history file,
 * the message file and the mark file. Each stage is begun once, then stepped
 * until it answers STAGE_DONE or STAGE_WRITE_ERROR; one step is one unit of
 * work (one line, one message header, one request, one open or close).
 * read_forum (forum_reader.cpp) owns the order and the progress bar; the
 * stage files own their formats.
 */
#pragma once

#include <memory>

#include "forum/forum.h"
#include "settings/settings.h"

constexpr int STAGE_MORE = 0;
constexpr int STAGE_DONE = 1;
constexpr int STAGE_WRITE_ERROR = 3;
// The stage's old file exists but cannot be opened (no permission, not a
// regular file): the forum is passed over, since rebuilding its file from
// nothing would replace what could not be read.
constexpr int STAGE_UNREADABLE = 4;
// A read of the stage's old file failed part way: the forum is passed over
// in the same way, since what was read is not the whole file. The stage
// keeps the system's reason (stage_errno).
constexpr int STAGE_READ_ERROR = 5;

// ---- history (history_file.cpp) ---------------------------------------------------
struct HistoryStage;
std::unique_ptr<HistoryStage> history_stage_begin(Forum& forum, Settings& settings,
                                                  DosDateTime list_time);
int history_stage_step(HistoryStage& stage, Forum& forum, Settings& settings);
int history_stage_percent(const HistoryStage& stage);         // of the old history read
void history_stage_end(std::unique_ptr<HistoryStage>& stage); // closes files
// The first half of update_forum_files. 1 done, 0 after a write error.
int write_history(Forum& forum, Settings& settings);

// ---- message file (message_scan.cpp) -------------------------------------------------
struct MessageStage;
std::unique_ptr<MessageStage> message_stage_begin(Forum& forum, Settings& settings);
int message_stage_step(MessageStage& stage, Forum& forum, Settings& settings);
int message_stage_percent(const MessageStage& stage);
void message_stage_end(std::unique_ptr<MessageStage>& stage);

// ---- mark file (mark_file.cpp) ----------------------------------------------------------
struct MarkStage;
std::unique_ptr<MarkStage> mark_stage_begin(Forum& forum, Settings& settings);
int mark_stage_step(MarkStage& stage, Forum& forum, Settings& settings);
int mark_stage_percent(const MarkStage& stage);
void mark_stage_end(std::unique_ptr<MarkStage>& stage);
// The second half of update_forum_files. 1 done, 0 after a write error.
int write_mark_file(Forum& forum, Settings& settings);
