/*
 * U: the keywords the history suggests, as a check list with the evidence
 * of each. The ticked ones go into the lists the keyword editors fill, and
 * the forum is categorized again as after those editors; Esc changes
 * nothing. With nothing to suggest a message says why.
 */
#include <algorithm>
#include <cstdio>

#include "marking/commands.h"
#include "marking/help_contexts.h"
#include "prefs/suggest.h"
#include "screen/kit.h"

namespace {

constexpr int LIST_ROWS = 15;
constexpr const char* TITLE = "Suggested Keywords: Space ticks, Enter adds, F1";

// "|scsi|   preference      forum       R in 14 of 15 titles", the patterns
// padded to the longest.
std::vector<std::string> suggestion_lines(const std::vector<KeywordSuggestion>& list) {
    size_t widest = 0;
    for (const KeywordSuggestion& s : list)
        widest = std::max(widest, s.pattern.size());
    std::vector<std::string> lines;
    for (const KeywordSuggestion& s : list) {
        char line[128];
        std::snprintf(line, sizeof line, "%-*s  %-14s  %-10s  %s", static_cast<int>(widest),
                      s.pattern.c_str(), suggestion_kind_name(s.kind), suggestion_scope(s).c_str(),
                      suggestion_evidence(s).c_str());
        lines.push_back(line);
    }
    return lines;
}

} // namespace

int command_suggest_keywords(MarkingTurn& t) {
    Suggestions found;
    {
        // The evidence points into the threads' titles: it goes before
        // anything can move them.
        const SuggestionEvidence evidence = gather_evidence(t.forum, t.settings);
        found = suggest_keywords(evidence, t.forum, the_forum_table());
    }
    help_push(HELP_SUGGEST);
    mouse_zones_push();
    std::vector<int> ticks;
    int accepted = 0;
    if (found.list.empty())
        message_box_titled(-1, -1, 0, "Suggested Keywords", {no_suggestion_reason(found)});
    else
        accepted = popup_checklist(-1, -1, LIST_ROWS, suggestion_lines(found.list), ticks, TITLE);
    mouse_zones_pop();
    help_pop();
    set_full_redraw_needed();
    if (!accepted) return MARK_CONTINUE;
    for (size_t i = 0; i < found.list.size() && i < ticks.size(); ++i)
        if (ticks[i]) take_suggestion(t.forum, found.list[i]);
    recategorize(t);
    return MARK_CONTINUE;
}
