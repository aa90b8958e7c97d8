/*
 * The kill question: a forum killed for this pass has every mark cleared,
 * and its thread list and mark file are removed when the forum is written.
 */
#include "marking/dialogs.h"
#include "marking/help_contexts.h"
#include "marking/marking.h"
#include "screen/kit.h"

namespace {
constexpr int YES = 1, NO = 2;
} // namespace

int confirm_kill(Forum& forum, int key, int result, const Settings& settings) {
    const std::vector<std::string> lines = {
        key == alt_key('K') ? "Please confirm kill request."
                            : "You've selected no threads for download.",
        "Do you wish to 'Kill' the QSN file, i.e.",
        "delete the *.QSN file and abandon download",
        "of threads from this forum on this pass?",
    };
    // The figures of a mark changed just before show behind the question.
    flush_estimates_figures();
    help_push(HELP_KILL);
    int answer =
        popup_buttons(-1, -1, lines, {" Yes ", "  No "}, YES, "Kill Forum? -- F1 for help");
    help_pop();
    if (answer == YES) {
        for (int32_t i = 0; i < forum.thread_count; ++i) {
            if (forum.threads[i].mark == ' ') continue;
            forum.threads[i].mark = ' ';
            update_thread_estimate(forum, i, settings);
        }
        forum.killed = 1;
        return result;
    }
    if (answer == NO && key != alt_key('K')) return result; // done with nothing marked
    return MARK_CONTINUE;
}
