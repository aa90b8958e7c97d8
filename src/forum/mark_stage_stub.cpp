/*
 * Stand-in for the mark-file stage and writer until it lands: done at once, writes nothing.
 */
#include "forum/stages.h"

struct MarkStage {};

std::unique_ptr<MarkStage> mark_stage_begin(Forum&, Settings&) {
    return std::make_unique<MarkStage>();
}
int mark_stage_step(MarkStage&, Forum&, Settings&) { return STAGE_DONE; }
int mark_stage_percent(const MarkStage&) { return 0; }
void mark_stage_end(std::unique_ptr<MarkStage>& stage) { stage.reset(); }
int write_mark_file(Forum&, Settings&) { return 1; }
