/*
 * The help-context stack: dialogs push their context on entry and pop it on
 * exit, and the help hot key shows the topic of the context on top. The
 * kit keeps only the numbers; what they mean is the caller's.
 */
#include "screen/kit.h"
#include "screen/kit_state.h"

namespace {
constexpr auto& help_stack = kit::the_kit.help_stack;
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
