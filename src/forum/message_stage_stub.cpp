/*
 * Stand-in for the message-file stage until it lands: done at once, writes nothing.
 */
#include "forum/stages.h"

struct MessageStage {};

std::unique_ptr<MessageStage> message_stage_begin(Forum&, Settings&) {
    return std::make_unique<MessageStage>();
}
int message_stage_step(MessageStage&, Forum&, Settings&) { return STAGE_DONE; }
int message_stage_percent(const MessageStage&) { return 0; }
void message_stage_end(std::unique_ptr<MessageStage>& stage) { stage.reset(); }
