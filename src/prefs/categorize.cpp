/*
 * Categorization: every thread gets its category and default mark from its
 * messages to the user, its history and the nine keyword lists, and the
 * forum's threads are put into the marking list's order. The estimates and
 * the list's category starts are the marking screen's, brought up to date by
 * the caller.
 */
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "forum/report.h"
#include "prefs/keyword_filter.h"
#include "prefs/prefs.h"

namespace {

constexpr uint8_t GLOBAL_FLAGS = global_suppression | global_preference | global_non_preference;
constexpr uint8_t KEYWORD_FLAGS = forum_suppression | forum_preference | forum_non_preference |
                                  section_suppression | section_preference |
                                  section_non_preference | section_number_preference;

// The keyword pass's place between calls: one pass at a time.
struct KeywordPass {
    bool running = false;
    int32_t next = 0;
    const Forum* forum = nullptr;
};
KeywordPass pass;

// The character classes each keyword needs, per list, worked out once per
// pass (the lists do not change while a pass runs).
std::unordered_map<const KeywordList*, std::vector<uint64_t>> needed_classes;

const std::vector<uint64_t>& classes_of(const KeywordList& list) {
    std::vector<uint64_t>& classes = needed_classes[&list];
    if (classes.size() != list.size()) {
        classes.clear();
        for (const std::string& keyword : list)
            classes.push_back(pattern_classes(keyword.c_str()));
    }
    return classes;
}

bool list_matches(const KeywordList& list, const char* framed, uint64_t title) {
    const std::vector<uint64_t>& classes = classes_of(list);
    for (size_t i = 0; i < list.size(); ++i)
        if (may_match(classes[i], title) && pattern_search(list[i].c_str(), framed)) return true;
    return false;
}

const Section* section_of(const Forum& forum, int section) {
    if (section < 0 || section >= SECTION_COUNT) return nullptr;
    return forum.sections[section].get();
}

// The nine lists in the order of their rules: narrow scope first, and within
// a scope suppression, preference, non-preference.
void match_thread(const Forum& forum, Thread& thread, const Settings& settings) {
    static const KeywordList no_keywords;
    const ForumTable& table = the_forum_table();
    const Section* section = section_of(forum, thread.section);
    struct Rule {
        const KeywordList& list;
        uint8_t* flags;
        uint8_t bit;
    };
    const Rule rules[] = {
        {section ? section->suppression_keywords : no_keywords, &thread.keyword_flags,
         section_suppression},
        {section ? section->preference_keywords : no_keywords, &thread.keyword_flags,
         section_preference},
        {section ? section->non_preference_keywords : no_keywords, &thread.keyword_flags,
         section_non_preference},
        {forum.suppression_keywords, &thread.keyword_flags, forum_suppression},
        {forum.preference_keywords, &thread.keyword_flags, forum_preference},
        {forum.non_preference_keywords, &thread.keyword_flags, forum_non_preference},
        {table.global_suppression_keywords, &thread.history_flags, global_suppression},
        {table.global_preference_keywords, &thread.history_flags, global_preference},
        {table.global_non_preference_keywords, &thread.history_flags, global_non_preference},
    };

    thread.history_flags &= static_cast<uint8_t>(~GLOBAL_FLAGS);
    thread.keyword_flags &= static_cast<uint8_t>(~KEYWORD_FLAGS);
    char framed[FRAMED_TITLE_SIZE];
    frame_title(thread.title, framed);
    uint64_t title = title_classes(framed);
    bool matched = false;
    for (const Rule& rule : rules) {
        if (!list_matches(rule.list, framed, title)) continue;
        *rule.flags |= rule.bit;
        matched = true;
        if (settings.first_match_only) break;
    }
    if ((!matched || !settings.first_match_only) && section && section->number_preference)
        thread.keyword_flags |= section_number_preference;
}

// Category or mark of the first match flag, in the order of the keyword pass.
struct FlagRule {
    bool in_history;
    uint8_t bit;
    bool preference;
};
constexpr FlagRule FLAG_RULES[] = {
    {false, section_suppression, false},    {false, section_preference, true},
    {false, section_non_preference, false}, {false, forum_suppression, false},
    {false, forum_preference, true},        {false, forum_non_preference, false},
    {true, global_suppression, false},      {true, global_preference, true},
    {true, global_non_preference, false},
};

const FlagRule* first_flag(const Thread& thread) {
    for (const FlagRule& rule : FLAG_RULES)
        if ((rule.in_history ? thread.history_flags : thread.keyword_flags) & rule.bit)
            return &rule;
    return nullptr;
}

} // namespace

bool match_keywords_step(Forum& forum, int32_t step_budget, Settings& settings) {
    // A pass left half done on another forum starts afresh.
    if (pass.running && pass.forum != &forum) pass.running = false;
    for (int32_t steps = 0; steps < step_budget; ++steps) {
        if (!pass.running) {
            pass = {true, 0, &forum};
            needed_classes.clear();
        } else if (pass.next < static_cast<int32_t>(forum.threads.size())) {
            match_thread(forum, forum.threads[pass.next++], settings);
        } else {
            pass = {};
            return true;
        }
    }
    return false;
}

Category thread_category(const Thread& thread, const Settings& settings) {
    if (thread.personal_count > 0) return CATEGORY_PERSONAL;
    if (settings.history_mode == HISTORY_READ) {
        if (thread.history_flags & read_before) return CATEGORY_READ;
        if (thread.history_flags & seen_before) return CATEGORY_BYPASSED;
    } else if (settings.history_mode == HISTORY_NONE && thread.stats) {
        return CATEGORY_READ;
    }
    if (const FlagRule* rule = first_flag(thread))
        return rule->preference ? CATEGORY_PREFERENCE : CATEGORY_SUPPRESSED;
    if (thread.keyword_flags & section_number_preference) return CATEGORY_SECTION;
    return CATEGORY_UNKNOWN;
}

char default_mark(const Thread& thread, const Settings& settings) {
    // A rerun on the same thread list gives back the marks of the earlier run.
    if (settings.rerun_mode == 2) return (thread.history_flags & read_in_this_list) ? 'R' : ' ';
    if (thread.personal_count > 0)
        return settings.skip_complete && thread.personal_count == thread.message_count ? ' ' : 'R';
    if (settings.history_mode == HISTORY_READ && (thread.history_flags & seen_before))
        return (thread.history_flags & read_before) ? 'R' : ' ';
    if (settings.history_mode == HISTORY_NONE && thread.stats) return 'R';
    if (const FlagRule* rule = first_flag(thread)) return rule->preference ? 'R' : ' ';
    if (thread.keyword_flags & section_number_preference) return 'R';
    return ' ';
}

void categorize_forum(Forum& forum, bool first_time, Settings& settings) {
    // The budget only sets how often the pass comes up for air; it always
    // runs to the end, however many threads the forum has.
    while (!match_keywords_step(forum, 1000000, settings)) {
    }
    settings.rerun_mode = forum.rerun ? 2 : 1;
    if (first_time) report_port().line("   Categorizing Threads");
    for (Thread& thread : forum.threads) {
        thread.category = thread_category(thread, settings);
        if (!first_time) continue;
        thread.mark = default_mark(thread, settings);
    }
    if (first_time) report_port().line("   Sorting threads");
    std::sort(forum.threads.begin(), forum.threads.end(),
              [](const Thread& a, const Thread& b) { return compare_threads(a, b) < 0; });
}
