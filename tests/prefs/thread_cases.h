// One thread "Old flame war" in section 1 "Chat" set up for each rule of the
// categorization, with what the rule gives: the category and default mark
// (the categorization's tests) and the rule recorded and its words (the Why
// pop-up's and the report's). Every list holds a keyword that does not
// match, and each list of `matching` one that does behind it.
#pragma once

#include <vector>

#include "prefs/keyword_lists_fixture.h"
#include "prefs/prefs.h"

// The members down to `matching` are what build_case sets up; those after it are what the rules
// must give. The table names members in its initializers, which C++ accepts only in the order of
// declaration, so moving a member here breaks the rows that use it.
struct ThreadCase {
    const char* what;
    int history_mode = HISTORY_NONE;
    // A rerun takes the mark from the earlier run of the same list; `skip_complete` matters only
    // to threads whose messages are all personal.
    bool rerun = false, skip_complete = false;
    // `personal` is how many of the thread's `messages` came to the user. It should not exceed
    // `messages`, and 0 means that no personal count is added at all.
    int personal = 0, messages = 1;
    // These bits are put on the thread whatever the history mode. One row sets `seen_before`
    // without a history and expects them to be ignored.
    uint8_t history = 0;
    // `stats` puts two messages of the thread on disk, which counts only when there is no history.
    // `preferred` marks section 1 as wanted by its number.
    bool stats = false, preferred = false;
    // The lists that get the matching keyword; their order here does not matter. Left empty, no
    // keyword applies.
    std::vector<List> matching = {};
    // This and the next three members have no default, so each row has to name them: a designated
    // initializer fills a forgotten one with zero without an error.
    Category category;
    // On a rerun the mark follows `read_in_this_list` alone and the category does not change it: a
    // suppressed thread marked in the earlier run keeps its R, and a preferred one left unmarked
    // stays blank.
    char mark;
    // The deciding rule, with REASON_RERUN_MARK added as a bit when the mark came from the earlier
    // run. The rule itself stays readable, so the explanation can still name it.
    uint8_t reason;
    const char* rule;
    // Empty when the rule's own words say everything, as for a thread with only some of its
    // messages personal.
    const char* details = "";
};

// The particulars of a keyword rule: the keyword and the part of the title
// it matched.
constexpr const char* FLAME_MATCHED = "\"|flame\" matched \" flame\"";
// Shared by the rows where nothing applied; it lists what was looked for, in the order of the
// rules.
constexpr const char* NO_RULE = "No message to you, not in the history, no keyword, no preferred section";

// The rows fix the order of the rules: personal messages, then history, then keywords, then a
// preferred section. Among keywords the narrower scope wins, section before forum before global,
// whatever the kind: a forum preference beats a global suppression. Within one scope suppression
// beats preference, and preference beats non-preference. A row with two matching lists tests one
// such step, so a change in the order shows up in the row named for it. With S, 3 personal of 3
// messages gives a blank mark, 1 of 2 an R.
const ThreadCase THREAD_CASES[] = {
    {.what = "personal beats history and keywords", .history_mode = HISTORY_READ, .personal = 1,
     .messages = 3, .history = seen_before, .matching = {SS}, .category = CATEGORY_PERSONAL,
     .mark = 'R', .reason = REASON_PERSONAL,
     .rule = "PERSONAL: 1 of its 3 messages came to you in the last session"},
    {.what = "personal, all of them, with S", .skip_complete = true, .personal = 3, .messages = 3,
     .category = CATEGORY_PERSONAL, .mark = ' ', .reason = REASON_PERSONAL,
     .rule = "PERSONAL: 3 of its 3 messages came to you in the last session",
     .details = "All of them are to you, so S proposes it for bypass"},
    {.what = "personal, some of them, with S", .skip_complete = true, .personal = 1,
     .messages = 2, .category = CATEGORY_PERSONAL, .mark = 'R', .reason = REASON_PERSONAL,
     .rule = "PERSONAL: 1 of its 2 messages came to you in the last session"},
    {.what = "personal, all of them, without S", .personal = 2, .messages = 2,
     .category = CATEGORY_PERSONAL, .mark = 'R', .reason = REASON_PERSONAL,
     .rule = "PERSONAL: 2 of its 2 messages came to you in the last session",
     .details = "All of them are to you: with S it would be proposed for bypass"},
    {.what = "seen before without R beats a preference", .history_mode = HISTORY_READ,
     .history = seen_before, .matching = {FP}, .category = CATEGORY_BYPASSED, .mark = ' ',
     .reason = REASON_HISTORY_BYPASSED,
     .rule = "BYPASSED: the history shows it offered before and not marked",
     .details = "History line \"  1old flame war\" in the block of 14-Feb-91 14:30:02"},
    {.what = "read before", .history_mode = HISTORY_READ, .history = seen_before | read_before,
     .matching = {SS}, .category = CATEGORY_READ, .mark = 'R', .reason = REASON_HISTORY_READ,
     .rule = "READ: the history shows it marked for download before",
     .details = "History line \"R 1old flame war\" in the block of 14-Feb-91 14:30:02"},
    {.what = "no history, messages on disk", .stats = true, .matching = {GS},
     .category = CATEGORY_READ, .mark = 'R', .reason = REASON_ON_DISK,
     .rule = "READ: there is no history file and messages of it are on disk",
     .details = "Messages on disk: 2"},
    {.what = "history read: messages on disk do not count", .history_mode = HISTORY_READ,
     .stats = true, .category = CATEGORY_UNKNOWN, .mark = ' ', .reason = REASON_UNKNOWN,
     .rule = "UNKNOWN: no rule applied", .details = NO_RULE},
    {.what = "no history: history bits do not count", .history = seen_before,
     .category = CATEGORY_UNKNOWN, .mark = ' ', .reason = REASON_UNKNOWN,
     .rule = "UNKNOWN: no rule applied", .details = NO_RULE},
    {.what = "forum preference beats global suppression", .matching = {FP, GS},
     .category = CATEGORY_PREFERENCE, .mark = 'R', .reason = REASON_FORUM_PREFERENCE,
     .rule = "PREFERENCE: forum preference keyword", .details = FLAME_MATCHED},
    {.what = "section non-preference beats forum preference", .matching = {SN, FP},
     .category = CATEGORY_SUPPRESSED, .mark = ' ', .reason = REASON_SECTION_NON_PREFERENCE,
     .rule = "SUPPRESSED: section 1 non-preference keyword", .details = FLAME_MATCHED},
    {.what = "section suppression over preference", .matching = {SS, SP},
     .category = CATEGORY_SUPPRESSED, .mark = ' ', .reason = REASON_SECTION_SUPPRESSION,
     .rule = "SUPPRESSED: section 1 suppression keyword", .details = FLAME_MATCHED},
    {.what = "forum suppression over preference", .matching = {FS, FP},
     .category = CATEGORY_SUPPRESSED, .mark = ' ', .reason = REASON_FORUM_SUPPRESSION,
     .rule = "SUPPRESSED: forum suppression keyword", .details = FLAME_MATCHED},
    {.what = "global suppression over preference", .history_mode = HISTORY_READ,
     .matching = {GS, GP}, .category = CATEGORY_SUPPRESSED, .mark = ' ',
     .reason = REASON_GLOBAL_SUPPRESSION, .rule = "SUPPRESSED: global suppression keyword",
     .details = FLAME_MATCHED},
    {.what = "preference over non-preference", .matching = {GP, GN},
     .category = CATEGORY_PREFERENCE, .mark = 'R', .reason = REASON_GLOBAL_PREFERENCE,
     .rule = "PREFERENCE: global preference keyword", .details = FLAME_MATCHED},
    {.what = "section preference", .matching = {SP}, .category = CATEGORY_PREFERENCE,
     .mark = 'R', .reason = REASON_SECTION_PREFERENCE,
     .rule = "PREFERENCE: section 1 preference keyword", .details = FLAME_MATCHED},
    {.what = "forum non-preference", .matching = {FN}, .category = CATEGORY_SUPPRESSED,
     .mark = ' ', .reason = REASON_FORUM_NON_PREFERENCE,
     .rule = "SUPPRESSED: forum non-preference keyword", .details = FLAME_MATCHED},
    {.what = "global preference", .history_mode = HISTORY_READ, .matching = {GP},
     .category = CATEGORY_PREFERENCE, .mark = 'R', .reason = REASON_GLOBAL_PREFERENCE,
     .rule = "PREFERENCE: global preference keyword", .details = FLAME_MATCHED},
    {.what = "global non-preference", .matching = {GN}, .category = CATEGORY_SUPPRESSED,
     .mark = ' ', .reason = REASON_GLOBAL_NON_PREFERENCE,
     .rule = "SUPPRESSED: global non-preference keyword", .details = FLAME_MATCHED},
    {.what = "a keyword beats a preferred section", .preferred = true, .matching = {FP},
     .category = CATEGORY_PREFERENCE, .mark = 'R', .reason = REASON_FORUM_PREFERENCE,
     .rule = "PREFERENCE: forum preference keyword", .details = FLAME_MATCHED},
    {.what = "preferred section, no keyword", .preferred = true, .category = CATEGORY_SECTION,
     .mark = 'R', .reason = REASON_SECTION_NUMBER,
     .rule = "SECTION: section 1 is a preferred section", .details = "Section 1: Chat"},
    {.what = "preferred section, a suppressing keyword decides", .preferred = true,
     .matching = {GN}, .category = CATEGORY_SUPPRESSED, .mark = ' ',
     .reason = REASON_GLOBAL_NON_PREFERENCE, .rule = "SUPPRESSED: global non-preference keyword",
     .details = FLAME_MATCHED},
    {.what = "nothing known", .history_mode = HISTORY_READ, .category = CATEGORY_UNKNOWN,
     .mark = ' ', .reason = REASON_UNKNOWN, .rule = "UNKNOWN: no rule applied",
     .details = NO_RULE},
    {.what = "rerun: marked in this list, though suppressed", .history_mode = HISTORY_READ,
     .rerun = true, .history = seen_in_this_list | read_in_this_list, .matching = {SS},
     .category = CATEGORY_SUPPRESSED, .mark = 'R',
     .reason = REASON_SECTION_SUPPRESSION | REASON_RERUN_MARK,
     .rule = "SUPPRESSED: section 1 suppression keyword", .details = FLAME_MATCHED},
    {.what = "rerun: personal, not marked in this list", .history_mode = HISTORY_READ,
     .rerun = true, .personal = 1, .history = seen_in_this_list, .category = CATEGORY_PERSONAL,
     .mark = ' ', .reason = REASON_PERSONAL | REASON_RERUN_MARK,
     .rule = "PERSONAL: 1 of its 1 messages came to you in the last session",
     .details = "All of them are to you: with S it would be proposed for bypass"},
    {.what = "rerun: read before, not marked in this list", .history_mode = HISTORY_READ,
     .rerun = true, .history = seen_before | read_before | seen_in_this_list,
     .category = CATEGORY_READ, .mark = ' ', .reason = REASON_HISTORY_READ | REASON_RERUN_MARK,
     .rule = "READ: the history shows it marked for download before",
     .details = "History line \"R 1old flame war\" in the block of 14-Feb-91 14:30:02"},
    {.what = "rerun: preferred section, not marked in this list", .rerun = true,
     .preferred = true, .category = CATEGORY_SECTION, .mark = ' ',
     .reason = REASON_SECTION_NUMBER | REASON_RERUN_MARK,
     .rule = "SECTION: section 1 is a preferred section", .details = "Section 1: Chat"},
    {.what = "rerun: the earlier mark, whatever the rule", .rerun = true,
     .history = seen_in_this_list, .matching = {FP}, .category = CATEGORY_PREFERENCE,
     .mark = ' ', .reason = REASON_FORUM_PREFERENCE | REASON_RERUN_MARK,
     .rule = "PREFERENCE: forum preference keyword", .details = FLAME_MATCHED},
};

// The case's forum, settings and global lists.
inline void build_case(Forum& forum, GlobalKeywords& global, Settings& settings,
                       const ThreadCase& c) {
    // The section must exist before the next line reaches through its pointer.
    define_section(forum, 1, "Chat");
    forum.sections[1]->number_preference = c.preferred;
    forum.rerun = c.rerun;
    add_thread(forum, "Old flame war", 1, 100, c.messages);
    // The forum has to arrive without threads. The first one is taken to be the one just added,
    // and with others before it the case's values would land on the wrong thread.
    Thread& t = forum.threads[0];
    t.history_flags = c.history;
    // The block's time in the packed DOS form. The date is years since 1980 times 512, plus month
    // times 32, plus day: 11, 2 and 14 give 14-Feb-91. The time is hour times 2048, plus minutes
    // times 32, plus seconds halved: 14, 30 and 1 give 14:30:02. The history details in the table
    // quote this moment, so both must change together.
    t.seen_block = {static_cast<uint16_t>(11 * 512 + 2 * 32 + 14),
                    static_cast<uint16_t>(14 * 2048 + 30 * 32 + 1)};
    // Called only for rows with messages on disk, since the mere presence of these numbers could
    // decide the category. The 2 appears again in that row's details.
    if (c.stats) add_message_stats(t).message_count = 2;
    if (c.personal) add_personal_count(t, c.personal);
    // Runs through the enumeration from its first list to its last, so the values in between must
    // stay consecutive. The keyword fits no part of the title; a rule that fired on any keyword in
    // a list, matching or not, would fail nearly every row.
    for (int list = SS; list <= GN; ++list)
        add_keyword(list_of(forum, global, List(list)), "nothing*like*it");
    // Added after the other one, so the search has to go past a keyword that fails before it finds
    // this one, and the details must quote the second.
    for (List list : c.matching)
        add_keyword(list_of(forum, global, list), "|flame");
    // Only these two settings are written. The rerun is recorded in the forum above and not here,
    // and anything else in `settings` stays as the caller left it.
    settings.history_mode = c.history_mode;
    settings.skip_complete = c.skip_complete;
}
