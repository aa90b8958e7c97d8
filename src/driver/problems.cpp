/*
 * Problem reports: a numbered problem in a centred window whose last lines
 * point the user to the manual's "Problem Solving" appendix.
 */
#include <cstdio>

#include "driver/driver.h"
#include "screen/kit.h"

std::vector<std::string> problem_lines(int number, const char* line1, const char* line2,
                                       const char* line3, const char* line4, const char* line5) {
    std::vector<std::string> lines = {"Problem Encountered:"};
    for (const char* line : {line1, line2, line3, line4, line5})
        if (line) lines.emplace_back(line);
    char look_up[40];
    std::snprintf(look_up, sizeof look_up, "Look up Error #%d in the", number);
    lines.emplace_back(look_up);
    lines.emplace_back("Manual's Appendix titled 'Problem Solving'");
    return lines;
}

int problem_report(int number, const char* line1, const char* line2, const char* line3,
                   const char* line4, const char* line5) {
    help_push(HELP_PROBLEMS);
    message_box(-1, -1, 8, problem_lines(number, line1, line2, line3, line4, line5));
    help_pop();
    return 0;
}
