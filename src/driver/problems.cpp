/*
 * Problem reports: a numbered problem in a centred window whose last lines
 * point the user to the manual's "Problem Solving" appendix.
 */
#include <algorithm>
#include <cstdio>

#include "driver/driver.h"
#include "driver/help_ids.h"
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

namespace {

// A line wider than the screen (a deep directory's path) is cut into pieces
// that fit inside the frame, so that the whole name can be read.
std::vector<std::string> fit_to_screen(const std::vector<std::string>& lines) {
    const std::size_t width = static_cast<std::size_t>(std::max(20, cols_last() + 1 - 4));
    std::vector<std::string> fitted;
    for (const std::string& line : lines) {
        if (line.empty()) fitted.push_back(line);
        for (std::size_t at = 0; at < line.size(); at += width)
            fitted.push_back(line.substr(at, width));
    }
    return fitted;
}

} // namespace

namespace {
bool on_standard_error = false;
} // namespace

void problems_to_standard_error(bool on) {
    on_standard_error = on;
}

int problem_report(int number, const char* line1, const char* line2, const char* line3,
                   const char* line4, const char* line5) {
    if (on_standard_error) {
        for (const std::string& line : problem_lines(number, line1, line2, line3, line4, line5))
            std::fprintf(stderr, "%s\n", line.c_str());
        std::fputc('\n', stderr);
        return 0;
    }
    help_push(HELP_PROBLEMS);
    const std::vector<std::string> lines =
        fit_to_screen(problem_lines(number, line1, line2, line3, line4, line5));
    message_box(-1, -1, std::max(8, static_cast<int>(lines.size())), lines);
    help_pop();
    return 0;
}
