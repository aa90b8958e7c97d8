/*
 * Stand-in for the history stage and writer until it lands: done at once, writes nothing.
 */
#include "forum/stages.h"

struct HistoryStage {};

std::unique_ptr<HistoryStage> history_stage_begin(Forum&, Settings&, DosDateTime) {
    return std::make_unique<HistoryStage>();
}
int history_stage_step(HistoryStage&, Forum&, Settings&) { return STAGE_DONE; }
int history_stage_percent(const HistoryStage&) { return 0; }
void history_stage_end(std::unique_ptr<HistoryStage>& stage) { stage.reset(); }
int write_history(Forum&, Settings&) { return 1; }
