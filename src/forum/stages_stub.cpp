/*
 * Stand-ins for the history, message-file and mark-file stages until they
 * land: each is done at once and writes nothing.
 */
#include "forum/stages.h"

// Empty but complete: make_unique and the unique_ptr's deleter, both used below, need the full
// type, so the forward declarations in stages.h would not be enough here.
struct HistoryStage {};
struct MessageStage {};
struct MarkStage {};

std::unique_ptr<HistoryStage> history_stage_begin(Forum&, Settings&, DosDateTime) {
    return std::make_unique<HistoryStage>();
}
// Done on the first step; answering STAGE_MORE would keep a caller that steps until the end
// looping forever, as no state here ever changes.
int history_stage_step(HistoryStage&, Forum&, Settings&) { return STAGE_DONE; }
int history_stage_percent(const HistoryStage&) { return 0; }
// Resets the caller's own pointer, leaving it null, so ending a stage twice is harmless.
void history_stage_end(std::unique_ptr<HistoryStage>& stage) { stage.reset(); }
int write_history(Forum&, Settings&) { return 1; }

std::unique_ptr<MessageStage> message_stage_begin(Forum&, Settings&) {
    return std::make_unique<MessageStage>();
}
int message_stage_step(MessageStage&, Forum&, Settings&) { return STAGE_DONE; }
int message_stage_percent(const MessageStage&) { return 0; }
void message_stage_end(std::unique_ptr<MessageStage>& stage) { stage.reset(); }

std::unique_ptr<MarkStage> mark_stage_begin(Forum&, Settings&) {
    return std::make_unique<MarkStage>();
}
int mark_stage_step(MarkStage&, Forum&, Settings&) { return STAGE_DONE; }
int mark_stage_percent(const MarkStage&) { return 0; }
void mark_stage_end(std::unique_ptr<MarkStage>& stage) { stage.reset(); }
// Not a stage code: 0 here would mean a write error, whereas from a step it is STAGE_MORE.
int write_mark_file(Forum&, Settings&) { return 1; }
