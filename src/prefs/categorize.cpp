/*
 * Categorization: every thread gets its category and default mark from its
 * messages to the user, its history and the nine keyword lists, and the
 * forum's threads are put into the marking list's order. The estimates and
 * the list's category starts are the marking screen's, brought up to date by
 * the caller.
 */
#include <vector>

#include "forum/report.h"
#include "platform/work_split.h"
#include "prefs/keyword_index.h"
#include "prefs/prefs.h"

namespace {

constexpr uint8_t GLOBAL_FLAGS = global_suppression | global_preference | global_non_preference;
constexpr uint8_t KEYWORD_FLAGS = forum_suppression | forum_preference | forum_non_preference |
                                  section_suppression | section_preference |
                                  section_non_preference | section_number_preference;

const Section* section_of(const Forum& forum, int section) {
    if (section < 0 || section >= SECTION_COUNT) return nullptr;
    return forum.sections[section].get();
}

// The flag each rule of the keyword pass sets, in its order, and the
// category or mark the first one set gives.
struct FlagRule {
    bool in_history;
    uint8_t bit;
    bool preference;
    uint8_t reason;
};
constexpr FlagRule FLAG_RULES[] = {
    {false, section_suppression, false, REASON_SECTION_SUPPRESSION},
    {false, section_preference, true, REASON_SECTION_PREFERENCE},
    {false, section_non_preference, false, REASON_SECTION_NON_PREFERENCE},
    {false, forum_suppression, false, REASON_FORUM_SUPPRESSION},
    {false, forum_preference, true, REASON_FORUM_PREFERENCE},
    {false, forum_non_preference, false, REASON_FORUM_NON_PREFERENCE},
    {true, global_suppression, false, REASON_GLOBAL_SUPPRESSION},
    {true, global_preference, true, REASON_GLOBAL_PREFERENCE},
    {true, global_non_preference, false, REASON_GLOBAL_NON_PREFERENCE},
};

// Only the candidate keywords are searched, in rule order and list order,
// so the first keyword of a list that matches is the one the lists'
// order says, and a thread's matching ends at the first list that matches.
void match_thread(const KeywordIndex& keyword_index, const Forum& forum, Thread& thread,
                  const Settings& settings, KeywordScratch& scratch) {
    thread.history_flags &= static_cast<uint8_t>(~GLOBAL_FLAGS);
    thread.keyword_flags &= static_cast<uint8_t>(~KEYWORD_FLAGS);
    thread.reason_index = -1;
    char framed[FRAMED_TITLE_SIZE];
    frame_title(thread.title, framed);
    keyword_index.literals_in(framed, scratch);
    bool in_range = thread.section >= 0 && thread.section < SECTION_COUNT;
    bool matched = false;
    for (int rank = in_range ? 0 : 3; rank < 9; ++rank) {
        int slot = keyword_slot(rank, thread.section);
        if (!keyword_index.lists[slot]) continue;
        const KeywordList& list = *keyword_index.lists[slot];
        keyword_index.candidates(slot, scratch.found, scratch.candidates);
        for (int32_t index : scratch.candidates) {
            if (!pattern_search(list[index].c_str(), framed)) continue;
            const FlagRule& rule = FLAG_RULES[rank];
            (rule.in_history ? thread.history_flags : thread.keyword_flags) |= rule.bit;
            // The first list that matched is the one the rules read first.
            if (!matched) thread.reason_index = index;
            matched = true;
            break;
        }
        if (matched && settings.first_match_only) break;
    }
    const Section* section = section_of(forum, thread.section);
    if ((!matched || !settings.first_match_only) && section && section->number_preference)
        thread.keyword_flags |= section_number_preference;
}

// The category each rule gives, indexed by the REASON_ code.
constexpr Category REASON_CATEGORIES[REASON_COUNT] = {
    CATEGORY_NONE,       CATEGORY_PERSONAL,   CATEGORY_READ,       CATEGORY_BYPASSED,
    CATEGORY_READ,       CATEGORY_SUPPRESSED, CATEGORY_PREFERENCE, CATEGORY_SUPPRESSED,
    CATEGORY_SUPPRESSED, CATEGORY_PREFERENCE, CATEGORY_SUPPRESSED, CATEGORY_SUPPRESSED,
    CATEGORY_PREFERENCE, CATEGORY_SUPPRESSED, CATEGORY_SECTION,    CATEGORY_UNKNOWN,
};

const FlagRule* first_flag(const Thread& thread) {
    for (const FlagRule& rule : FLAG_RULES)
        if ((rule.in_history ? thread.history_flags : thread.keyword_flags) & rule.bit)
            return &rule;
    return nullptr;
}

} // namespace

namespace {
// Threads matched by one worker at least: fewer are not worth a worker.
constexpr size_t MATCHED_TOGETHER = 1 << 15;
constexpr unsigned MATCHERS = 8;
} // namespace

void match_every_thread(Forum& forum, const Settings& settings, const GlobalKeywords& global) {
    // The keywords' literals and automaton; the lists do not change while
    // the pass runs.
    KeywordIndex keyword_index;
    keyword_index.build(forum, global);
    // Each thread's flags follow from its own title and section alone, so
    // parts of the list are matched side by side, each with its scratch.
    split_work(forum.threads.size(), MATCHED_TOGETHER, MATCHERS, [&](size_t first, size_t last) {
        KeywordScratch scratch;
        for (size_t i = first; i < last; ++i)
            match_thread(keyword_index, forum, forum.threads[i], settings, scratch);
    });
}

uint8_t category_reason(const Thread& thread, const Settings& settings) {
    if (personal_count(thread) > 0) return REASON_PERSONAL;
    if (settings.history_mode == HISTORY_READ) {
        if (thread.history_flags & read_before) return REASON_HISTORY_READ;
        if (thread.history_flags & seen_before) return REASON_HISTORY_BYPASSED;
    } else if (settings.history_mode == HISTORY_NONE && message_stats(thread)) {
        return REASON_ON_DISK;
    }
    if (const FlagRule* rule = first_flag(thread)) return rule->reason;
    if (thread.keyword_flags & section_number_preference) return REASON_SECTION_NUMBER;
    return REASON_UNKNOWN;
}

Category reason_category(uint8_t reason) {
    reason &= static_cast<uint8_t>(~REASON_RERUN_MARK);
    if (reason >= REASON_COUNT) return CATEGORY_NONE;
    return REASON_CATEGORIES[reason];
}

Category thread_category(const Thread& thread, const Settings& settings) {
    return reason_category(category_reason(thread, settings));
}

char default_mark(const Thread& thread, const Settings& settings) {
    // A rerun on the same thread list gives back the marks of the earlier run.
    if (settings.rerun_mode == 2) return (thread.history_flags & read_in_this_list) ? 'R' : ' ';
    if (personal_count(thread) > 0)
        return settings.skip_complete && personal_count(thread) == thread.message_count ? ' ' : 'R';
    if (settings.history_mode == HISTORY_READ && (thread.history_flags & seen_before))
        return (thread.history_flags & read_before) ? 'R' : ' ';
    if (settings.history_mode == HISTORY_NONE && message_stats(thread)) return 'R';
    if (const FlagRule* rule = first_flag(thread)) return rule->preference ? 'R' : ' ';
    if (thread.keyword_flags & section_number_preference) return 'R';
    return ' ';
}

void categorize_forum(Forum& forum, bool first_time, Settings& settings,
                      const GlobalKeywords& global) {
    match_every_thread(forum, settings, global);
    settings.rerun_mode = forum.rerun ? 2 : 1;
    if (first_time) report_port().line("   Categorizing Threads");
    for (Thread& thread : forum.threads) {
        thread.reason = category_reason(thread, settings);
        thread.category = reason_category(thread.reason);
        if (settings.rerun_mode == 2) thread.reason |= REASON_RERUN_MARK;
        if (!first_time) continue;
        thread.mark = default_mark(thread, settings);
    }
    if (first_time) report_port().line("   Sorting threads");
    sort_threads(forum);
}
