/*
 * Why a thread stands where it does: the words for the rule that the
 * categorization recorded for it (Thread::reason and reason_index). Only
 * the recorded rule is read; no keyword list is searched again. The part of
 * the title a keyword matched is looked up for that one keyword.
 */
#include <cstdio>

#include "prefs/prefs.h"

namespace {

// category_name indexes this by the Category value, so the order has to follow that enum, with
// CATEGORY_UNKNOWN last.
const char* const CATEGORY_NAMES[] = {"uncategorized", "PERSONAL",   "READ",     "PREFERENCE",
                                      "SECTION",       "SUPPRESSED", "BYPASSED", "UNKNOWN"};

// Ties a keyword reason code to its wording; the scope number is also the row that reason_list
// picks in its table of lists.
struct KeywordRule {
    uint8_t reason;
    int scope; // 0 section, 1 forum, 2 global
    const char* kind;
};
constexpr KeywordRule KEYWORD_RULES[] = {
    {REASON_SECTION_SUPPRESSION, 0, "suppression"},
    {REASON_SECTION_PREFERENCE, 0, "preference"},
    {REASON_SECTION_NON_PREFERENCE, 0, "non-preference"},
    {REASON_FORUM_SUPPRESSION, 1, "suppression"},
    {REASON_FORUM_PREFERENCE, 1, "preference"},
    {REASON_FORUM_NON_PREFERENCE, 1, "non-preference"},
    {REASON_GLOBAL_SUPPRESSION, 2, "suppression"},
    {REASON_GLOBAL_PREFERENCE, 2, "preference"},
    {REASON_GLOBAL_NON_PREFERENCE, 2, "non-preference"},
};

// The rule code without the rerun flag: 0x85 gives 5, REASON_SECTION_SUPPRESSION. Comparing
// thread.reason directly would miss every rule of a rerun.
uint8_t rule_of(const Thread& thread) {
    return thread.reason & static_cast<uint8_t>(~REASON_RERUN_MARK);
}

// nullptr means the code is not a keyword reason; rule_words then goes on to its switch and
// reason_list gives up.
const KeywordRule* keyword_rule(uint8_t reason) {
    for (const KeywordRule& rule : KEYWORD_RULES)
        if (rule.reason == reason) return &rule;
    return nullptr;
}

// nullptr for a section number out of range as well as for a section without a record, so callers
// have to test it. The forum keeps ownership.
const Section* section_of(const Forum& forum, const Thread& thread) {
    if (thread.section < 0 || thread.section >= SECTION_COUNT) return nullptr;
    return forum.sections[thread.section].get();
}

// Only A to Z change; bytes outside ASCII pass through as they are, whatever the locale.
std::string lower_ascii(const char* text) {
    std::string s(text);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string number(long long n) {
    return std::to_string(n);
}

// The history line as the history file holds it: mark, section, title in
// lower case; and the date of its block.
std::string history_details(const Thread& thread) {
    char head[8];
    // The section is padded to two places: a marked title in section 4 gives "R 4", an unmarked
    // one in section 12 gives " 12".
    std::snprintf(head, sizeof head, "%c%2d", thread.history_flags & read_before ? 'R' : ' ',
                  thread.section);
    std::string text = "History line \"" + std::string(head) + lower_ascii(thread.title) + "\" ";
    if (thread.seen_block.date == 0) return text + "in the history section (no date)";
    return text + "in the block of " + format_date_text(thread.seen_block);
}

// The details stay empty unless every message is personal, since only then does the skip_complete
// setting matter to the wording.
void personal_words(const Thread& thread, const Settings& settings, ReasonWords& w) {
    w.rule = "PERSONAL: " + number(personal_count(thread)) + " of its " +
             number(thread.message_count) + " messages came to you in the last session";
    if (personal_count(thread) != thread.message_count) return;
    w.details = settings.skip_complete
                    ? "All of them are to you, so S proposes it for bypass"
                    : "All of them are to you: with S it would be proposed for bypass";
}

// Rule, kind and scope are filled in before the list is looked up, so they are still shown when
// reason_list finds no list; the keyword, match and details then keep their defaults.
void keyword_words(const Forum& forum, const Thread& thread, const KeywordRule& rule,
                   const GlobalKeywords& global, ReasonWords& w) {
    w.kind = rule.kind;
    w.scope = rule.scope == 0   ? "section " + number(thread.section)
              : rule.scope == 1 ? "forum"
                                : "global";
    bool preference = reason_category(rule.reason) == CATEGORY_PREFERENCE;
    w.rule = std::string(preference ? "PREFERENCE" : "SUPPRESSED") + ": " + w.scope + " " + w.kind +
             " keyword";
    const KeywordList* list = reason_list(forum, thread, global);
    if (!list) return;
    // The index needs no check here: reason_list returns a list only when reason_index lies within
    // it.
    w.keyword = (*list)[static_cast<size_t>(thread.reason_index)];
    // Start and length count title characters, without the frame's markers. In "hot dog", a match
    // on framed places 5 to 7 gives start 4 and length 3, hence "dog". An empty keyword gives 0
    // and 0, so the matched text is empty.
    if (pattern_span(w.keyword.c_str(), thread.title, w.match_start, w.match_length))
        w.matched =
            std::string(thread.title)
                .substr(static_cast<size_t>(w.match_start), static_cast<size_t>(w.match_length));
    w.details = "\"" + w.keyword + "\" matched \"" + w.matched + "\"";
}

void rule_words(const Forum& forum, const Thread& thread, const Settings& settings,
                const GlobalKeywords& global, ReasonWords& w) {
    const uint8_t rule = rule_of(thread);
    // The nine keyword codes are handled here through the table, which is why the switch below has
    // no cases for them.
    if (const KeywordRule* k = keyword_rule(rule))
        return keyword_words(forum, thread, *k, global, w);
    const Section* section = section_of(forum, thread);
    switch (rule) {
    case REASON_PERSONAL:
        return personal_words(thread, settings, w);
    case REASON_HISTORY_READ:
        w.rule = "READ: the history shows it marked for download before";
        w.details = history_details(thread);
        return;
    case REASON_HISTORY_BYPASSED:
        w.rule = "BYPASSED: the history shows it offered before and not marked";
        w.details = history_details(thread);
        return;
    case REASON_ON_DISK: {
        // Without statistics for the thread the count is given as 0.
        const MessageStats* stats = message_stats(thread);
        w.rule = "READ: there is no history file and messages of it are on disk";
        w.details = "Messages on disk: " + number(stats ? stats->message_count : 0);
        return;
    }
    case REASON_SECTION_NUMBER:
        w.rule = "SECTION: section " + number(thread.section) + " is a preferred section";
        w.details = "Section " + number(thread.section) + ": " + (section ? section->name : "");
        return;
    case REASON_UNKNOWN:
        w.rule = "UNKNOWN: no rule applied";
        w.details = "No message to you, not in the history, no keyword, no preferred section";
        return;
    // Takes REASON_NONE and any code that has no case above.
    default:
        w.rule = "Not categorized";
        return;
    }
}

} // namespace

// A value beyond CATEGORY_UNKNOWN reads as "uncategorized" instead of running past the table.
const char* category_name(Category c) {
    return c <= CATEGORY_UNKNOWN ? CATEGORY_NAMES[c] : CATEGORY_NAMES[0];
}

// The result points into the forum or the global lists, so it lasts only as long as they do.
const KeywordList* reason_list(const Forum& forum, const Thread& thread,
                               const GlobalKeywords& global) {
    const KeywordRule* rule = keyword_rule(rule_of(thread));
    if (!rule || thread.reason_index < 0) return nullptr;
    const Section* section = section_of(forum, thread);
    // Rows are the scopes of KEYWORD_RULES; columns are suppression, preference, non-preference,
    // the order of the codes within each scope. A section without a record leaves its row null.
    const KeywordList* lists[3][3] = {
        {section ? &section->suppression_keywords : nullptr,
         section ? &section->preference_keywords : nullptr,
         section ? &section->non_preference_keywords : nullptr},
        {&forum.suppression_keywords, &forum.preference_keywords, &forum.non_preference_keywords},
        {&global.global_suppression_keywords, &global.global_preference_keywords,
         &global.global_non_preference_keywords},
    };
    // Relies on the nine codes being consecutive, three to a scope. REASON_FORUM_NON_PREFERENCE is
    // 10; less 5 that is 5, and 5 % 3 is 2, so row 1, column 2: the forum's non-preference list.
    const KeywordList* list = lists[rule->scope][(rule->reason - REASON_SECTION_SUPPRESSION) % 3];
    // The index was recorded earlier, so it is held against the list's present size; the negative
    // case is already gone, which the cast to an unsigned type needs.
    if (!list || static_cast<size_t>(thread.reason_index) >= list->size()) return nullptr;
    return list;
}

ReasonWords describe_reason(const Forum& forum, const Thread& thread, const Settings& settings,
                            const GlobalKeywords& global) {
    ReasonWords w;
    rule_words(forum, thread, settings, global, w);
    // The mark comes from default_mark and not from the rule's words, so the two are worked out
    // independently.
    w.proposed = default_mark(thread, settings);
    w.mark = w.proposed == 'R' ? "Proposed for download (R)" : "Proposed for bypass";
    w.mark_from_rerun = (thread.reason & REASON_RERUN_MARK) != 0;
    if (w.mark_from_rerun) w.mark += ", as in the earlier run on this thread list";
    return w;
}

// The mark itself is left out; only its origin in an earlier run is added. Empty details add no
// separator.
std::string reason_line(const ReasonWords& words) {
    std::string line = words.rule;
    if (!words.details.empty()) line += "; " + words.details;
    if (words.mark_from_rerun) line += "; mark as in the earlier run on this thread list";
    return line;
}
