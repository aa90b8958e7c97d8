/*
 * Context help: the hot-key handler that shows the topic of the kit's help
 * context on top from inside any key wait.
 */
#include "driver/driver.h"
#include "screen/kit.h"

namespace {

// Set while a help window is up, so a help key inside it cannot nest.
bool help_busy = false;

void show_topic(const HelpTopic* topic, int row, int col) {
    if (!topic) return;
    std::vector<std::string> lines(topic->lines.begin(), topic->lines.end());
    message_box_titled(row, col, 0, topic->title, lines);
}

} // namespace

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
