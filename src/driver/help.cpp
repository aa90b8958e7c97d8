/*
 * Context help: the stack of help contexts that dialogs push on entry and
 * pop on exit, and the hot-key handler that shows the topic of the context
 * on top from inside any key wait.
 */
#include <array>
#include <cstdint>

#include "driver/driver.h"
#include "screen/kit.h"

namespace {

// The five most recent contexts, the top first. Context 0 (the marking
// screen) fills the stack at start, so it is in force when nothing is pushed.
std::array<uint8_t, 5> help_stack = {0, 0, 0, 0, 0};

// Set while a help window is up, so a help key inside it cannot nest.
bool help_busy = false;

void show_topic(const HelpTopic* topic, int row, int col) {
    if (!topic) return;
    std::vector<std::string> lines(topic->lines.begin(), topic->lines.end());
    message_box_titled(row, col, 0, topic->title, lines);
}

} // namespace

void help_push(int context) {
    for (std::size_t i = help_stack.size() - 1; i > 0; --i)
        help_stack[i] = help_stack[i - 1];
    help_stack[0] = static_cast<uint8_t>(context);
}

// The last entry keeps its value, so a pop never empties the stack.
void help_pop() {
    for (std::size_t i = 0; i + 1 < help_stack.size(); ++i)
        help_stack[i] = help_stack[i + 1];
}

int help_context() {
    return help_stack[0];
}

int help_hotkey(int key) {
    if (help_busy) {
        key_error();
        return 1;
    }
    help_busy = true;
    if (key == VK_F1 || key == VK_F3)
        show_topic(key_topic(help_context()), 0, 0);
    else if (key == VK_ALT_F1 || key == VK_ALT_F3)
        show_topic(mouse_topic(help_context()), 1, 1);
    help_busy = false;
    return 1;
}
