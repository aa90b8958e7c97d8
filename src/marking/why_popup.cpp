/*
 * The Why pop-up (W): for the cursor thread, the rule that gave its
 * category and default mark, as the categorization recorded it, with the
 * part of the title a keyword matched highlighted. Any key closes it; F1
 * inside it shows the order in which the rules are tried.
 */
#include <algorithm>

#include "marking/commands.h"
#include "marking/help_contexts.h"
#include "prefs/prefs.h"
#include "screen/kit.h"

namespace {

constexpr const char* WHY_TITLE = "Why Here";
constexpr const char* WHY_FOOTER = "F1 the rules' order, any key closes";
constexpr int TITLE_ROW = 0;
constexpr int LABEL_WIDTH = 9; // "Keyword: "

std::string with_label(const char* label, const std::string& text) {
    std::string line(label);
    line.resize(LABEL_WIDTH, ' ');
    return line + text;
}

std::vector<std::string> why_lines(const Forum& forum, const Thread& thread, const ReasonWords& w) {
    const Section* section = thread.section >= 0 && thread.section < SECTION_COUNT
                                 ? forum.sections[thread.section].get()
                                 : nullptr;
    std::vector<std::string> lines = {
        with_label("Thread:", thread.title),
        with_label("Section:",
                   std::to_string(thread.section) + " " + (section ? section->name : "")),
        "",
        w.rule,
    };
    if (!w.keyword.empty() || !w.kind.empty()) {
        lines.push_back(with_label("Keyword:", w.keyword));
        lines.push_back(with_label("Kind:", w.kind));
        lines.push_back(with_label("Scope:", w.scope));
        if (w.match_start >= 0) lines.push_back(with_label("Matched:", "\"" + w.matched + "\""));
    } else if (!w.details.empty()) {
        lines.push_back(w.details);
    }
    lines.push_back("");
    lines.push_back(w.mark);
    if (thread.mark != w.proposed)
        lines.push_back(thread.mark == 'R' ? "Marked now for download" : "Marked now for bypass");
    return lines;
}

// Draws the pop-up centred on the screen; gives its window id (0 when the
// screen has no room for it).
int open_why(const std::vector<std::string>& lines, const ReasonWords& w) {
    size_t widest = std::string_view(WHY_FOOTER).size() + 2;
    for (const std::string& line : lines)
        widest = std::max(widest, line.size());
    const int width = std::min(static_cast<int>(widest) + 4, cols_last() + 1);
    const int height = std::min(static_cast<int>(lines.size()) + 2, rows_last() + 1);
    int id = popup_open(-1, -1, height, width, WHY_TITLE);
    if (!id) return 0;
    int normal = 0, reverse = 0, bright = 0, fourth = 0;
    popup_get_colors(&normal, &reverse, &bright, &fourth);
    win_set_footer(WHY_FOOTER, normal);
    for (size_t i = 0; i < lines.size(); ++i)
        win_print(static_cast<int>(i), 1, normal, lines[i]);
    if (w.match_length > 0) {
        const std::string& title_line = lines[TITLE_ROW];
        win_print(TITLE_ROW, 1 + LABEL_WIDTH + w.match_start, reverse,
                  title_line.substr(LABEL_WIDTH + w.match_start, w.match_length));
    }
    return id;
}

} // namespace

int command_why(MarkingTurn& t) {
    const Thread& thread = t.forum.threads[t.cursor];
    const ReasonWords w = describe_reason(t.forum, thread, t.settings, the_forum_table());
    const std::vector<std::string> lines = why_lines(t.forum, thread, w);
    help_push(HELP_WHY);
    flush_estimates_figures();
    // A resize has the layout redrawn behind the pop-up; it is then placed
    // again in the middle of the new screen.
    for (;;) {
        int id = open_why(lines, w);
        screen_update();
        int key = key_wait();
        if (id) popup_close(id);
        if (key != VK_RESIZE) break;
    }
    help_pop();
    return MARK_CONTINUE;
}
