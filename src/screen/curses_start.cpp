/*
 * Curses' start-up output in one go: the alternate screen, the keypad mode
 * and the first clear. The kit draws every update itself; this round trip
 * through endwin is the last screen curses sends, and it leaves curses
 * never looking for waiting keys or flushing after each cursor movement.
 */
#include <curses.h>
#include <term.h>

#include "screen/terminal.h"

namespace kit {

void finish_curses_start() {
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
