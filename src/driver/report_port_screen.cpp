/*
 * install_report_port: points the logic's report port at the status window,
 * the problem window and the two questions of the readers, with their texts,
 * buttons and help contexts.
 */
#include <cstdio>

#include "driver/driver.h"
#include "driver/help_ids.h"
#include "forum/report.h"
#include "screen/kit.h"

namespace {
constexpr int YES_BUTTON = 1;

bool ask_drop_unknown_requests(int32_t count) {
    char first[64];
    std::snprintf(first, sizeof first, "There were %d threads found in the pre-existing",
                  static_cast<int>(count));
    const std::vector<std::string> lines = {first,
                                            "MRK file which had no matches in the QSN file.",
                                            "Should they be deleted?",
                                            "",
                                            "(See item 8 in the 'Problem Solving' appendix",
                                            " of the manual for more information.)"};
    help_push(HELP_UNKNOWN_THREADS);
    int answer = popup_buttons(-1, -1, lines, {" Yes ", "  No "}, 2, "Unknown Threads in MRK");
    help_pop();
    return answer == YES_BUTTON;
}

// The warning is the help topic of its context, shown as F1 would show it.
void warn_altered_message_file() {
    help_push(HELP_ALTERED_MSG);
    help_hotkey(VK_F1);
    help_pop();
}
} // namespace

void install_report_port() {
    ReportPort& port = report_port();
    port.problem = problem_report;
    port.line = status_line;
    port.progress = status_progress;
    port.drop_unknown_requests = ask_drop_unknown_requests;
    port.altered_message_file = warn_altered_message_file;
}
