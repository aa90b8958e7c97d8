// Categories, default marks and the thread order from history, messages to
// the user, preferred sections and the nine keyword lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "forum/reader_fixture.h"
#include "prefs/thread_cases.h"

// Both settings of first_match_only must give the same category and mark: the setting decides how
// many match flags are collected, not which rule wins. Forum, keywords and settings are new for
// each run, so nothing carries over from the case before.
TEST(Categorize, CategoryAndDefaultMarkOfEachCase) {
    for (int first_match_only : {1, 0}) {
        for (const ThreadCase& c : THREAD_CASES) {
            Forum forum;
            GlobalKeywords global;
            Settings settings;
            settings.first_match_only = first_match_only;
            build_case(forum, global, settings, c);
            categorize_forum(forum, true, settings, global);
            const Thread& t = forum.threads[0];
            EXPECT_EQ(t.category, c.category)
                << c.what << ", first_match_only " << first_match_only;
            EXPECT_EQ(t.mark, c.mark) << c.what << ", first_match_only " << first_match_only;
            EXPECT_EQ(settings.rerun_mode, c.rerun ? 2 : 1) << c.what;
            // The history bits read from the file are never touched.
            EXPECT_EQ(t.history_flags & 0x0F, c.history & 0x0F) << c.what;
        }
    }
}

TEST(Categorize, MatchFlagsStopAtTheFirstListWithAMatch) {
    Forum forum;
    GlobalKeywords global;
    Settings settings;
    build_case(forum, global, settings,
               {.what = "", .preferred = true, .matching = {SN, FP, GS},
                .category = CATEGORY_SUPPRESSED, .mark = ' ', .reason = 0, .rule = ""});
    Thread& t = forum.threads[0];
    // No forum suppression keyword matches here, so this flag can only survive if the pass adds to
    // the old flags instead of replacing them.
    t.keyword_flags = forum_suppression; // stale, from an earlier pass
    // The flags of the global lists share this byte with the history bits. The pass has to clear
    // the first and keep the second, so one of each is set.
    t.history_flags = global_preference | read_before;
    categorize_forum(forum, true, settings, global);
    // SN comes before FP and GS in matching order, so the pass ends there. Neither the later
    // matches nor the preferred section number leave a flag.
    EXPECT_EQ(t.keyword_flags, section_non_preference);
    EXPECT_EQ(t.history_flags, read_before);

    // Now the pass goes on after a match: FP and GS add their flags, and the preferred section
    // adds its own. This is a later call, which shows that flags are worked out afresh each time,
    // unlike marks.
    settings.first_match_only = 0;
    categorize_forum(forum, false, settings, global);
    EXPECT_EQ(t.keyword_flags,
              section_non_preference | forum_preference | section_number_preference);
    EXPECT_EQ(t.history_flags, read_before | global_suppression);
}

TEST(Categorize, LaterCallsChangeCategoriesButNeverMarks) {
    Forum forum;
    GlobalKeywords global;
    Settings settings;
    settings.history_mode = HISTORY_NONE;
    define_section(forum, 1, "Chat");
    // "Flame war" holds both keywords and "Cold war" only the second. Section lists are tried
    // before forum lists, so the first title is SUPPRESSED although the forum prefers "war".
    add_keyword(forum.sections[1]->suppression_keywords, "flame");
    add_keyword(forum.preference_keywords, "war");
    add_thread(forum, "Flame war", 1, 100, 1);
    add_thread(forum, "Cold war", 1, 101, 1);
    categorize_forum(forum, true, settings, global);
    // PREFERENCE comes before SUPPRESSED.
    Thread& cold = forum.threads[0];
    // The call has sorted the vector, so the thread added first is now second. These references
    // name places in the vector, not threads, which is why they are bound after the sort and the
    // checks after the next call index anew.
    Thread& flame = forum.threads[1];
    ASSERT_EQ(std::string(flame.title), "Flame war");
    EXPECT_EQ(cold.category, CATEGORY_PREFERENCE);
    EXPECT_EQ(cold.mark, 'R');
    EXPECT_EQ(flame.category, CATEGORY_SUPPRESSED);
    EXPECT_EQ(flame.mark, ' ');
    // Each mark is set to the opposite of its default, so that a default set again would show.
    cold.mark = ' '; // the user's choices
    flame.mark = 'R';

    // Without "flame" the title "Flame war" matches only "war", and its category changes in the
    // later call.
    forum.sections[1]->suppression_keywords.clear();
    categorize_forum(forum, false, settings, global);
    // Both are PREFERENCE now, in title order; the user's marks stay.
    EXPECT_EQ(std::string(forum.threads[0].title), "Cold war");
    // This is the telling check: the default for PREFERENCE is 'R', so a blank can only be the
    // user's. The 'R' of the other thread would also be its new default.
    EXPECT_EQ(forum.threads[0].mark, ' ');
    EXPECT_EQ(forum.threads[1].category, CATEGORY_PREFERENCE);
    EXPECT_EQ(forum.threads[1].mark, 'R');
}

TEST(Categorize, ThreadsAreGroupedByCategorySectionAndFoldedTitle) {
    Forum forum;
    GlobalKeywords global;
    Settings settings;
    settings.history_mode = HISTORY_NONE;
    define_section(forum, 2, "Two");
    define_section(forum, 5, "Five");
    // Small letters in a keyword match capitals too, so this takes both "Wanted: CPU" and "wanted:
    // RAM".
    add_keyword(global.global_preference_keywords, "^want");
    add_thread(forum, "Zebra", 2, 1, 1);
    add_thread(forum, "ABD", 5, 2, 1);
    add_thread(forum, "abc", 5, 3, 1);
    add_thread(forum, "Wanted: CPU", 5, 4, 1);
    add_thread(forum, "Help", 2, 5, 1);
    add_thread(forum, "wanted: RAM", 2, 6, 1);
    // Index 4 is "Help" only while the threads stand in the order they were added, so this has to
    // come before the call.
    add_personal_count(forum.threads[4], 1);
    categorize_forum(forum, true, settings, global);
    std::vector<std::string> order;
    for (const Thread& t : forum.threads)
        order.push_back(t.title);
    // "Help" leads through its message to the user. Of the two preferred titles, section 2 comes
    // before section 5, although "CPU" sorts before "RAM". Within section 5 "abc" precedes "ABD"
    // because case is folded; by plain bytes 'A' (65) would come before 'a' (97).
    EXPECT_EQ(order, (std::vector<std::string>{"Help", "wanted: RAM", "Wanted: CPU", "Zebra", "abc",
                                               "ABD"}));
}

// The pass skips keywords that lack a title's characters; that must never
// change a flag.
TEST(Categorize, QuickTestNeverChangesAMatch) {
    std::mt19937 rng(99);
    const char pattern_chars[] = "aAbB1!\\*? #|^$\x01\xe9";
    const char title_chars[] = "aAbB1! \\*?\xe9\x1d";
    auto text = [&](const char* set, size_t max) {
        // Lengths run from 0 to max, so empty keywords and empty titles are tried as well.
        std::string s(rng() % (max + 1), ' ');
        for (char& c : s)
            c = set[rng() % std::strlen(set)];
        return s;
    };
    for (int round = 0; round < 300; ++round) {
        Forum forum;
        GlobalKeywords global;
        define_section(forum, 1, "S");
        Settings settings;
        // With first_match_only set, a match in an early list would hide the later ones, and the
        // nine lists could not be checked one by one.
        settings.first_match_only = 0;
        for (int list = SS; list <= GN; ++list) {
            list_of(forum, global, List(list)).clear();
            for (int k = rng() % 4; k > 0; --k)
                add_keyword(list_of(forum, global, List(list)), text(pattern_chars, 6));
        }
        for (int t = 0; t < 30; ++t)
            add_thread(forum, text(title_chars, TITLE_MAX).c_str(), 1, t, 1);
        match_every_thread(forum, settings, global);
        for (const Thread& t : forum.threads) {
            char framed[FRAMED_TITLE_SIZE];
            frame_title(t.title, framed);
            // In the order of List, so that a list's number finds its flag. The last three belong
            // to history_flags, hence the test for GS below.
            const uint8_t bits[] = {section_suppression, section_preference, section_non_preference,
                                    forum_suppression,   forum_preference,   forum_non_preference,
                                    global_suppression,  global_preference,  global_non_preference};
            for (int list = SS; list <= GN; ++list) {
                bool expected = false;
                for (const std::string& k : list_of(forum, global, List(list)))
                    expected = expected || pattern_search(k.c_str(), framed);
                uint8_t flags = list >= GS ? t.history_flags : t.keyword_flags;
                // Fails both for a match that was skipped and for a flag without a match.
                ASSERT_EQ((flags & bits[list]) != 0, expected)
                    << "title '" << t.title << "' list " << list;
            }
        }
    }
}

TEST(Categorize, OnlyTheFirstCallSetsTheDefaultMarks) {
    Forum forum;
    GlobalKeywords global;
    Settings settings;
    settings.history_mode = HISTORY_NONE;
    define_section(forum, 1, "Chat");
    add_keyword(forum.preference_keywords, "want");
    add_thread(forum, "wanted", 1, 1, 4); // PREFERENCE
    add_thread(forum, "other", 1, 2, 7);  // UNKNOWN
    add_thread(forum, "on disk", 1, 3, 2); // READ
    add_message_stats(forum.threads[2]);
    auto marks = [&] { // by title: a later call may change the order
        std::vector<std::string> m;
        for (const Thread& t : forum.threads)
            m.push_back(std::string(t.title) + "=" + t.mark);
        // The sorted "title=mark" texts compare equal whatever order the threads stand in.
        std::sort(m.begin(), m.end());
        return m;
    };
    categorize_forum(forum, true, settings, global);
    const std::vector<std::string> first = marks();
    EXPECT_EQ(first, (std::vector<std::string>{"on disk=R", "other= ", "wanted=R"}));
    // Later calls leave the marks as they are, whatever changed.
    forum.preference_keywords.clear();
    // "wanted" has lost the keyword that earned its 'R', yet must keep the mark.
    categorize_forum(forum, false, settings, global);
    EXPECT_EQ(marks(), first);
}

// The status window tells the first categorization's two stages, under the
// forum's name and indented by three blanks; a later call adds no line.
TEST(Categorize, FirstCallShowsItsStagesInTheStatusWindow) {
    ServiceRecorder report;
    Forum forum;
    GlobalKeywords global;
    Settings settings;
    define_section(forum, 1, "Chat");
    add_thread(forum, "Flame war", 1, 100, 1);
    categorize_forum(forum, true, settings, global);
    EXPECT_EQ(report.lines,
              (std::vector<std::string>{"   Categorizing Threads", "   Sorting threads"}));
    // Without this the two lines of the first call would still be there and fail the next check.
    report.clear();
    categorize_forum(forum, false, settings, global);
    EXPECT_TRUE(report.lines.empty());
}
