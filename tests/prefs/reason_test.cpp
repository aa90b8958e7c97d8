// The rule the categorization records for each thread (its code and, for a
// keyword, the keyword's place in its list) and the words that tell it; and
// the part of a title a pattern matched.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "prefs/keyword_lists_fixture.h"
#include "prefs/prefs.h"

namespace {

// One thread "Old flame war" in section 1 "Chat"; every list holds a keyword
// that does not match, and `matching` one that does behind it.
struct Case {
    // The rows name their members, and the names must follow the order of declaration here. A row
    // gives only what differs from the defaults: no history, three messages, no keyword that
    // matches.
    const char* what;
    // The expected code, together with the rerun bit where the earlier mark is kept.
    uint8_t reason;
    int history_mode = HISTORY_NONE;
    int personal = 0, messages = 3;
    uint8_t history = 0;
    bool stats = false, preferred = false, skip_complete = false, rerun = false;
    // The list that gets a matching keyword. It need not be the list that decides, as a rule of
    // higher rank may come first.
    List matching = NO_LIST;
    const char* rule;    // the rule line
    const char* details; // its particulars
    // 'R' for proposed for download, a blank for bypass.
    char mark;
};

// Several rows set up two rules at once to fix their rank. The first row has a matching section
// suppression keyword, yet the personal message decides; history and messages on disk also outrank
// a keyword; and the forum preference row shows that a keyword goes before a preferred section.
// The two rows with all messages personal differ only in skip_complete, which changes the mark and
// the details but not the rule.
const Case CASES[] = {
    {.what = "personal",
     .reason = REASON_PERSONAL,
     .personal = 1,
     .matching = SS,
     .rule = "PERSONAL: 1 of its 3 messages came to you in the last session",
     .details = "",
     .mark = 'R'},
    {.what = "personal, all of them, with S",
     .reason = REASON_PERSONAL,
     .personal = 3,
     .skip_complete = true,
     .rule = "PERSONAL: 3 of its 3 messages came to you in the last session",
     .details = "All of them are to you, so S proposes it for bypass",
     .mark = ' '},
    {.what = "personal, all of them, without S",
     .reason = REASON_PERSONAL,
     .personal = 3,
     .rule = "PERSONAL: 3 of its 3 messages came to you in the last session",
     .details = "All of them are to you: with S it would be proposed for bypass",
     .mark = 'R'},
    {.what = "read before",
     .reason = REASON_HISTORY_READ,
     .history_mode = HISTORY_READ,
     .history = seen_before | read_before,
     .matching = SS,
     .rule = "READ: the history shows it marked for download before",
     .details = "History line \"R 1old flame war\" in the block of 14-Feb-91 14:30:02",
     .mark = 'R'},
    {.what = "bypassed before",
     .reason = REASON_HISTORY_BYPASSED,
     .history_mode = HISTORY_READ,
     .history = seen_before,
     .matching = FP,
     .rule = "BYPASSED: the history shows it offered before and not marked",
     .details = "History line \"  1old flame war\" in the block of 14-Feb-91 14:30:02",
     .mark = ' '},
    {.what = "messages on disk, no history",
     .reason = REASON_ON_DISK,
     .stats = true,
     .matching = GS,
     .rule = "READ: there is no history file and messages of it are on disk",
     .details = "Messages on disk: 2",
     .mark = 'R'},
    {.what = "section suppression",
     .reason = REASON_SECTION_SUPPRESSION,
     .matching = SS,
     .rule = "SUPPRESSED: section 1 suppression keyword",
     .details = "\"|flame\" matched \" flame\"",
     .mark = ' '},
    {.what = "section preference",
     .reason = REASON_SECTION_PREFERENCE,
     .matching = SP,
     .rule = "PREFERENCE: section 1 preference keyword",
     .details = "\"|flame\" matched \" flame\"",
     .mark = 'R'},
    {.what = "section non-preference",
     .reason = REASON_SECTION_NON_PREFERENCE,
     .matching = SN,
     .rule = "SUPPRESSED: section 1 non-preference keyword",
     .details = "\"|flame\" matched \" flame\"",
     .mark = ' '},
    {.what = "forum suppression",
     .reason = REASON_FORUM_SUPPRESSION,
     .matching = FS,
     .rule = "SUPPRESSED: forum suppression keyword",
     .details = "\"|flame\" matched \" flame\"",
     .mark = ' '},
    {.what = "forum preference",
     .reason = REASON_FORUM_PREFERENCE,
     .preferred = true,
     .matching = FP,
     .rule = "PREFERENCE: forum preference keyword",
     .details = "\"|flame\" matched \" flame\"",
     .mark = 'R'},
    {.what = "forum non-preference",
     .reason = REASON_FORUM_NON_PREFERENCE,
     .matching = FN,
     .rule = "SUPPRESSED: forum non-preference keyword",
     .details = "\"|flame\" matched \" flame\"",
     .mark = ' '},
    {.what = "global suppression",
     .reason = REASON_GLOBAL_SUPPRESSION,
     .history_mode = HISTORY_READ,
     .matching = GS,
     .rule = "SUPPRESSED: global suppression keyword",
     .details = "\"|flame\" matched \" flame\"",
     .mark = ' '},
    {.what = "global preference",
     .reason = REASON_GLOBAL_PREFERENCE,
     .matching = GP,
     .rule = "PREFERENCE: global preference keyword",
     .details = "\"|flame\" matched \" flame\"",
     .mark = 'R'},
    {.what = "global non-preference",
     .reason = REASON_GLOBAL_NON_PREFERENCE,
     .matching = GN,
     .rule = "SUPPRESSED: global non-preference keyword",
     .details = "\"|flame\" matched \" flame\"",
     .mark = ' '},
    {.what = "preferred section",
     .reason = REASON_SECTION_NUMBER,
     .preferred = true,
     .rule = "SECTION: section 1 is a preferred section",
     .details = "Section 1: Chat",
     .mark = 'R'},
    {.what = "nothing applies",
     .reason = REASON_UNKNOWN,
     .history_mode = HISTORY_READ,
     .rule = "UNKNOWN: no rule applied",
     .details = "No message to you, not in the history, no keyword, no preferred section",
     .mark = ' '},
    {.what = "rerun: the earlier mark, whatever the rule",
     .reason = REASON_FORUM_PREFERENCE | REASON_RERUN_MARK,
     .history = seen_in_this_list,
     .rerun = true,
     .matching = FP,
     .rule = "PREFERENCE: forum preference keyword",
     .details = "\"|flame\" matched \" flame\"",
     .mark = ' '},
};

void build(Forum& forum, Settings& settings, const Case& c) {
    // The section must exist before the keyword loop below, because list_of dereferences section
    // 1.
    define_section(forum, 1, "Chat");
    forum.sections[1]->number_preference = c.preferred;
    forum.rerun = c.rerun;
    add_thread(forum, "Old flame war", 1, 100, c.messages);
    Thread& t = forum.threads[0];
    t.history_flags = c.history;
    // The date and time are packed in the DOS way: year since 1980 times 512, month times 32, day;
    // then hour times 2048, minute times 32, and seconds in units of two. 11, 2 and 14 give
    // 14-Feb-91, and 14, 30 and 1 give 14:30:02, the block named in the history rows.
    t.seen_block = {static_cast<uint16_t>(11 * 512 + 2 * 32 + 14),
                    static_cast<uint16_t>(14 * 2048 + 30 * 32 + 1)};
    if (c.stats) {
        add_message_stats(t).message_count = 2;
    }
    // Zero adds no record at all, so rows without personal messages test a thread that has none.
    if (c.personal) add_personal_count(t, c.personal);
    // The keyword that does not match goes first into all nine lists and takes place 0. The
    // matching one therefore lands at place 1, and a place left at zero by mistake would be
    // noticed.
    for (int list = SS; list <= GN; ++list)
        add_keyword(list_of(forum, List(list)), "nothing*like*it");
    if (c.matching != NO_LIST) add_keyword(list_of(forum, c.matching), "|flame");
    settings.history_mode = c.history_mode;
    settings.skip_complete = c.skip_complete;
}

} // namespace

TEST(Reason, EachRuleIsRecordedAndToldInItsOwnWords) {
    for (const Case& c : CASES) {
        // Declared inside the loop, so the global lists are emptied after each row. Otherwise
        // keywords of earlier rows would pile up there and later rows would find other matches and
        // places.
        GlobalListsCleared cleanup;
        Forum forum;
        Settings settings;
        build(forum, settings, c);
        categorize_forum(forum, true, settings);
        const Thread& t = forum.threads[0];
        EXPECT_EQ(t.reason, c.reason) << c.what;
        EXPECT_EQ(t.category, reason_category(c.reason)) << c.what;
        EXPECT_EQ(t.mark, c.mark) << c.what;
        // The rerun bit is masked off for the upper bound, or the rerun row would lie above the
        // range and skip the keyword checks. The lower bound needs no mask, since the bit can only
        // raise the value.
        const bool keyword = c.reason >= REASON_SECTION_SUPPRESSION &&
                             (c.reason & ~REASON_RERUN_MARK) <= REASON_GLOBAL_NON_PREFERENCE;
        if (keyword) {
            // Behind the keyword that does not match.
            EXPECT_EQ(t.reason_index, 1) << c.what;
            // The addresses are compared, not the contents: the list returned must be the very one
            // that took the keyword. A failure ends the test, as the words below are drawn from
            // that list.
            ASSERT_EQ(reason_list(forum, t), &list_of(forum, c.matching)) << c.what;
        }
        const ReasonWords w = describe_reason(forum, t, settings);
        EXPECT_EQ(w.rule, c.rule) << c.what;
        EXPECT_EQ(w.details, c.details) << c.what;
        EXPECT_EQ(w.mark_from_rerun, c.rerun) << c.what;
        // rfind with position 0 can only find the text at the very start, so this checks the
        // beginning of the sentence and leaves the rest free.
        EXPECT_EQ(w.mark.rfind(c.mark == 'R' ? "Proposed for download" : "Proposed for bypass", 0),
                  0u)
            << c.what;
        if (keyword) {
            EXPECT_EQ(w.keyword, "|flame") << c.what;
            // The place counts from 0 in the title without markers. In "Old flame war" the bar
            // takes the blank at 3 and "flame" the next five characters, six in all.
            EXPECT_EQ(w.match_start, 3) << c.what;
            EXPECT_EQ(w.match_length, 6) << c.what;
        }
    }
}

// The first keyword of a list that matches is the one recorded, and a later
// categorization records afresh: a thread that no keyword takes any more
// holds no stale keyword place.
TEST(Reason, FirstMatchingKeywordIsRecordedAndForgottenWhenGone) {
    GlobalListsCleared cleanup;
    Forum forum;
    Settings settings;
    define_section(forum, 1, "Chat");
    add_thread(forum, "Printer jams", 1, 100, 1);
    add_keyword(forum.preference_keywords, "modem");
    // Both "jam" and "printer" match the title. "jam" must win with place 1, because the order of
    // the list decides and not the place in the title, where "Printer" comes first.
    add_keyword(forum.preference_keywords, "jam");
    add_keyword(forum.preference_keywords, "printer");
    categorize_forum(forum, true, settings);
    EXPECT_EQ(forum.threads[0].reason, REASON_FORUM_PREFERENCE);
    EXPECT_EQ(forum.threads[0].reason_index, 1);
    // The single line joins the rule and its details with a semicolon.
    EXPECT_EQ(reason_line(describe_reason(forum, forum.threads[0], settings)),
              "PREFERENCE: forum preference keyword; \"jam\" matched \"jam\"");

    // The thread still holds place 1 from the first run, which would now point into an empty list.
    // The second run has to set it back to -1, and reason_list then gives null.
    forum.preference_keywords.clear();
    categorize_forum(forum, false, settings);
    EXPECT_EQ(forum.threads[0].reason, REASON_UNKNOWN);
    EXPECT_EQ(forum.threads[0].reason_index, -1);
    EXPECT_EQ(reason_list(forum, forum.threads[0]), nullptr);
}

TEST(Reason, SpanIsTheShortestMatchAtTheFirstPlace) {
    // The start is the first place where the pattern matches, and the length is the shortest that
    // will do from there. "Fi*t" takes all ten characters of "FIRE FIGHT", as its only "T" is the
    // last one, while the asterisk of "dog*" takes nothing and leaves length 3. Markers count
    // neither for start nor for length, so "^?" on "Fit" gives 0 and 1.
    struct Span {
        const char* pattern;
        const char* title;
        bool found;
        int start, length;
    } spans[] = {
        {"dog", "what is ENDOGAMY?", true, 10, 3},
        {"|dog|", "I am a dog", true, 6, 4}, // the marker after it is not shown
        {"Fi*t", "FIRE FIGHT", true, 0, 10},
        {"80#86", "the 80386 chip", true, 4, 5},
        {"\\?$", "Why?", true, 3, 1},
        {" dog", "dog days", true, 0, 3}, // the blank covers the start marker
        {"a b", "a   b", true, 0, 5},
        {"dog*", "hot dog days", true, 4, 3},
        {"^?", "Fit", true, 0, 1},
        {"", "anything", true, 0, 0},
        {"DOG", "hot dog", false, 0, 0},
        {"*z", "no such letter", false, 0, 0},
    };
    for (const Span& s : spans) {
        // Both start at -1, which no row expects, so a result that was not written shows up as a
        // failure.
        int start = -1, length = -1;
        EXPECT_EQ(pattern_span(s.pattern, s.title, start, length), s.found) << s.pattern;
        // Without a match only the return value is checked; the zeros in those rows are fillers.
        if (!s.found) continue;
        EXPECT_EQ(start, s.start) << s.pattern << " in " << s.title;
        EXPECT_EQ(length, s.length) << s.pattern << " in " << s.title;
    }
}
