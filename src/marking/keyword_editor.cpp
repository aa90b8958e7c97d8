/*
 * The keyword editor of one scope: the choice of kind (suppression,
 * preference, non-preference), then that list's keywords as editable lines.
 * F7 saves the lines in their order; Esc leaves the list as it was.
 */
#include "marking/help_contexts.h"
#include "marking/marking.h"
#include "prefs/prefs.h"
#include "screen/kit.h"

namespace {

const char* const KIND_LABELS[] = {"Suppression keywords", "Preference keywords",
                                   "Non-preference keywords"};
constexpr int NON_PREFERENCE = 2;
constexpr int KIND_MENU_LEFT = 5;
constexpr int EDITOR_ROWS = 10;

// The kind from 0, or -1 after Esc. Clicks reach only the menu.
int choose_kind(const std::string& scope_label) {
    help_push(HELP_KEYWORD_KIND);
    mouse_zones_push();
    const std::string title = "Select Which Type of " + scope_label + " Keywords to Edit";
    int choice = popup_menu(-1, KIND_MENU_LEFT, {KIND_LABELS[0], KIND_LABELS[1], KIND_LABELS[2]},
                            {VK_ESC}, title, 2);
    mouse_zones_pop();
    help_pop();
    return choice - 1;
}

// The global file holds a non-preference keyword as a line of its own and
// the history after an "f" (or " 63SPf" and the section); both read such a
// line that begins with "~" as a suppression keyword. A non-preference
// keyword that begins with "~" would come back as another kind, so it is
// not taken; "\~" matches the same titles and reads back as it was written.
// The other kinds are written after a letter or a "~" of their own and
// read back whatever they begin with.
const char* keyword_refusal(int kind, const std::string& line) {
    if (kind == NON_PREFERENCE && !line.empty() && line[0] == '~')
        return "A leading ~ reads as suppression: type \\~";
    return nullptr;
}

} // namespace

bool edit_keywords(const std::string& scope_label, KeywordList& suppression,
                   KeywordList& preference, KeywordList& non_preference) {
    const int kind = choose_kind(scope_label);
    if (kind < 0 || kind > 2) return false;
    KeywordList* lists[] = {&suppression, &preference, &non_preference};
    KeywordList& list = *lists[kind];
    std::vector<std::string> lines = keyword_lines(list);
    if (lines.empty()) return false; // no memory for them

    help_push(HELP_KEYWORDS);
    mouse_zones_push();
    const std::string title = "Add/Modify/Erase " + scope_label + " " + KIND_LABELS[kind];
    int line = edit_lines(-1, -1, lines, title, EDITOR_ROWS, 0,
                          [kind](const std::string& text) { return keyword_refusal(kind, text); });
    mouse_zones_pop();
    help_pop();
    if (line <= 0) return false;
    save_keyword_lines(list, lines);
    return true;
}
