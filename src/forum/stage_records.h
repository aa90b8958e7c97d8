/*
 * The stage records, complete, for read_forum: a function that returns a
 * std::unique_ptr by value can only be called where the pointee's type is
 * complete (the caller must be able to destroy the result), so the records
 * that stages.h only declares are defined for forum_reader.cpp here.
 *
 * The history and mark-file records are still the stand-ins' empty ones.
 * When their own files replace the stand-ins, their definitions must be
 * included here instead; the checks below stop the build until then, since
 * two different definitions would corrupt memory silently.
 */
#pragma once

#include "forum/message_scan.h"
#include "forum/stages.h"

#if __has_include("forum/history_stage_stub.cpp")
struct HistoryStage {};
#else
#error "HistoryStage is no longer the stand-in's: include its real definition here"
#endif

#if __has_include("forum/mark_stage_stub.cpp")
struct MarkStage {};
#else
#error "MarkStage is no longer the stand-in's: include its real definition here"
#endif
