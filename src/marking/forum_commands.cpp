/*
 * The forum-control commands of the marking screen: done (F7, and Right
 * past the last category), choose forum (Alt-D), kill (Alt-K), the
 * section-number preferences (Alt-S) and the two aborts (Alt-N, Alt-C).
 */
#include "marking/commands.h"
#include "marking/dialogs.h"
#include "screen/kit.h"

// A forum left with no message marked is asked about first: the user may
// rather kill it. The test is on messages, so threads marked that count
// none do not avoid the question.
int command_done(MarkingTurn& t) {
    if (t.forum.marked_messages != 0) return MARK_DONE;
    return confirm_kill(t.forum, VK_F7, MARK_DONE, t.settings);
}

int command_choose_forum(MarkingTurn& t) {
    return choose_forum(t.forum, the_forum_table(), t.settings);
}

int command_kill_forum(MarkingTurn& t) {
    return confirm_kill(t.forum, alt_key('K'), MARK_DONE, t.settings);
}

int command_section_numbers(MarkingTurn& t) {
    return edit_section_numbers(t.forum, t.settings);
}

int command_abandon(MarkingTurn&) {
    return MARK_ABANDON;
}

// Asks for the end of the program at once: the driver writes nothing of
// this forum and no settings.
int command_exit_program(MarkingTurn&) {
    return MARK_QUIT;
}
