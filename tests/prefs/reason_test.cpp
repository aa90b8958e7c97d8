// The rule the categorization records for each thread (its code and, for a
// keyword, the keyword's place in its list) and the words that tell it; and
// the part of a title a pattern matched.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "prefs/thread_cases.h"

TEST(Reason, EachRuleIsRecordedAndToldInItsOwnWords) {
    for (const ThreadCase& c : THREAD_CASES) {
        Forum forum;
        GlobalKeywords global;
        Settings settings;
        build_case(forum, global, settings, c);
        categorize_forum(forum, true, settings, global);
        const Thread& t = forum.threads[0];
        EXPECT_EQ(t.reason, c.reason) << c.what;
        EXPECT_EQ(reason_category(c.reason), c.category) << c.what;
        EXPECT_EQ(t.mark, c.mark) << c.what;
        const int rule = c.reason & ~REASON_RERUN_MARK;
        const bool keyword =
            rule >= REASON_SECTION_SUPPRESSION && rule <= REASON_GLOBAL_NON_PREFERENCE;
        if (keyword) {
            // Behind the keyword that does not match.
            EXPECT_EQ(t.reason_index, 1) << c.what;
            ASSERT_EQ(reason_list(forum, t, global), &list_of(forum, global, c.matching[0]))
                << c.what;
        }
        const ReasonWords w = describe_reason(forum, t, settings, global);
        EXPECT_EQ(w.rule, c.rule) << c.what;
        EXPECT_EQ(w.details, c.details) << c.what;
        EXPECT_EQ(w.mark_from_rerun, c.rerun) << c.what;
        EXPECT_EQ(w.mark.rfind(c.mark == 'R' ? "Proposed for download" : "Proposed for bypass", 0),
                  0u)
            << c.what;
        if (keyword) {
            EXPECT_EQ(w.keyword, "|flame") << c.what;
            EXPECT_EQ(w.match_start, 3) << c.what;
            EXPECT_EQ(w.match_length, 6) << c.what;
        }
    }
}

// The first keyword of a list that matches is the one recorded, and a later
// categorization records afresh: a thread that no keyword takes any more
// holds no stale keyword place.
TEST(Reason, FirstMatchingKeywordIsRecordedAndForgottenWhenGone) {
    Forum forum;
    GlobalKeywords global;
    Settings settings;
    define_section(forum, 1, "Chat");
    add_thread(forum, "Printer jams", 1, 100, 1);
    add_keyword(forum.preference_keywords, "modem");
    add_keyword(forum.preference_keywords, "jam");
    add_keyword(forum.preference_keywords, "printer");
    categorize_forum(forum, true, settings, global);
    EXPECT_EQ(forum.threads[0].reason, REASON_FORUM_PREFERENCE);
    EXPECT_EQ(forum.threads[0].reason_index, 1);
    EXPECT_EQ(reason_line(describe_reason(forum, forum.threads[0], settings, global)),
              "PREFERENCE: forum preference keyword; \"jam\" matched \"jam\"");

    forum.preference_keywords.clear();
    categorize_forum(forum, false, settings, global);
    EXPECT_EQ(forum.threads[0].reason, REASON_UNKNOWN);
    EXPECT_EQ(forum.threads[0].reason_index, -1);
    EXPECT_EQ(reason_list(forum, forum.threads[0], global), nullptr);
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
