/*
 * Makes curses send each screen update in one write. It would look for
 * waiting keys while updating and flush before every look; and until it
 * has once come back from endwin, it flushes after every cursor movement
 * too: a key's update would go out in a score of small writes.
 */
#include <curses.h>
#include <term.h>

#include "screen/terminal.h"

namespace kit {

void batch_screen_output() {
    // Keys wait until the next read anyway.
    typeahead(-1);
    // The round trip through endwin, with the alternate screen's enter and
    // leave strings held back meanwhile (blanked in place where curses keeps
    // them): the terminal sees only the keypad mode off and on and a clear
    // of the screen that is blank still.
    char* enter = tigetstr("smcup");
    char* leave = tigetstr("rmcup");
    auto usable = [](char* s) { return s != nullptr && s != reinterpret_cast<char*>(-1) && *s; };
    char enter_first = usable(enter) ? enter[0] : 0;
    char leave_first = usable(leave) ? leave[0] : 0;
    if (enter_first) enter[0] = 0;
    if (leave_first) leave[0] = 0;
    endwin();
    doupdate();
    if (enter_first) enter[0] = enter_first;
    if (leave_first) leave[0] = leave_first;
}

} // namespace kit
