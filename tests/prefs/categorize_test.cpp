// Categories, default marks and the thread order from history, messages to
// the user, preferred sections and the nine keyword lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "prefs/keyword_lists_fixture.h"
#include "prefs/prefs.h"
#include "forum/reader_fixture.h"

namespace {

// Runs the categorization on small forums and checks the categories, marks, match flags and thread
// order that come out. SETUPS holds one ThreadSetup per case; build turns a row into a forum with
// a single thread, and the first test tries the rows with both values of first_match_only. The
// other tests build their own forums to follow repeated calls, sorting, the resumable keyword pass
// and the status lines. The global keyword lists are shared through the_forum_table(), so each
// test holds a GlobalListsCleared object.
struct ThreadSetup {
    const char* what;
    // Chooses the evidence for a thread already read: with HISTORY_READ the history bits count,
    // with HISTORY_NONE the messages on disk do.
    int history_mode;
    // On a rerun the mark follows read_in_this_list and not the category, so even a suppressed
    // thread can keep its 'R'.
    bool rerun;
    // Leaves a thread unmarked when all its messages are to the user: 2 of 2 gives a blank, 1 of 2
    // still gives 'R'.
    bool skip_complete;
    // Messages to the user, and messages in the thread altogether.
    int personal, messages;
    uint8_t history;
    // Whether the thread gets message stats, which stand for messages on disk.
    bool stats;
    bool preferred_section;
    std::vector<List> matching; // lists that hold a keyword matching the title
    Category category;
    // 'R' when the thread is marked for reading, a blank when not.
    char mark;
};

// The rows pin down the order of decision: messages to the user first, then what was seen or read
// before, then keywords, and a preferred section last. Among keywords the section's lists beat the
// forum's and those beat the global ones; within one level suppression beats preference, and
// preference beats non-preference.
const ThreadSetup SETUPS[] = {
    {"personal beats history and keywords",
     HISTORY_READ,
     false,
     false,
     1,
     3,
     seen_before,
     false,
     false,
     {SS},
     CATEGORY_PERSONAL,
     'R'},
    {"personal, all to the user, skip_complete",
     HISTORY_NONE,
     false,
     true,
     2,
     2,
     0,
     false,
     false,
     {},
     CATEGORY_PERSONAL,
     ' '},
    {"personal, some to the user, skip_complete",
     HISTORY_NONE,
     false,
     true,
     1,
     2,
     0,
     false,
     false,
     {},
     CATEGORY_PERSONAL,
     'R'},
    {"personal, all to the user",
     HISTORY_NONE,
     false,
     false,
     2,
     2,
     0,
     false,
     false,
     {},
     CATEGORY_PERSONAL,
     'R'},
    {"seen before without R beats a preference",
     HISTORY_READ,
     false,
     false,
     0,
     1,
     seen_before,
     false,
     false,
     {FP},
     CATEGORY_BYPASSED,
     ' '},
    {"read before",
     HISTORY_READ,
     false,
     false,
     0,
     1,
     seen_before | read_before,
     false,
     false,
     {SS},
     CATEGORY_READ,
     'R'},
    {"no history, messages on disk",
     HISTORY_NONE,
     false,
     false,
     0,
     1,
     0,
     true,
     false,
     {GS},
     CATEGORY_READ,
     'R'},
    {"history read: messages on disk do not count",
     HISTORY_READ,
     false,
     false,
     0,
     1,
     0,
     true,
     false,
     {},
     CATEGORY_UNKNOWN,
     ' '},
    {"no history: history bits do not count",
     HISTORY_NONE,
     false,
     false,
     0,
     1,
     seen_before,
     false,
     false,
     {},
     CATEGORY_UNKNOWN,
     ' '},
    {"forum preference beats global suppression",
     HISTORY_NONE,
     false,
     false,
     0,
     1,
     0,
     false,
     false,
     {FP, GS},
     CATEGORY_PREFERENCE,
     'R'},
    {"section non-preference beats forum preference",
     HISTORY_NONE,
     false,
     false,
     0,
     1,
     0,
     false,
     false,
     {SN, FP},
     CATEGORY_SUPPRESSED,
     ' '},
    {"section suppression over preference",
     HISTORY_NONE,
     false,
     false,
     0,
     1,
     0,
     false,
     false,
     {SS, SP},
     CATEGORY_SUPPRESSED,
     ' '},
    {"forum suppression over preference",
     HISTORY_NONE,
     false,
     false,
     0,
     1,
     0,
     false,
     false,
     {FS, FP},
     CATEGORY_SUPPRESSED,
     ' '},
    {"global suppression over preference",
     HISTORY_NONE,
     false,
     false,
     0,
     1,
     0,
     false,
     false,
     {GS, GP},
     CATEGORY_SUPPRESSED,
     ' '},
    {"preference over non-preference",
     HISTORY_NONE,
     false,
     false,
     0,
     1,
     0,
     false,
     false,
     {GP, GN},
     CATEGORY_PREFERENCE,
     'R'},
    {"section preference",
     HISTORY_NONE,
     false,
     false,
     0,
     1,
     0,
     false,
     false,
     {SP},
     CATEGORY_PREFERENCE,
     'R'},
    {"forum non-preference",
     HISTORY_NONE,
     false,
     false,
     0,
     1,
     0,
     false,
     false,
     {FN},
     CATEGORY_SUPPRESSED,
     ' '},
    {"global preference",
     HISTORY_READ,
     false,
     false,
     0,
     1,
     0,
     false,
     false,
     {GP},
     CATEGORY_PREFERENCE,
     'R'},
    {"preferred section, no keyword",
     HISTORY_NONE,
     false,
     false,
     0,
     1,
     0,
     false,
     true,
     {},
     CATEGORY_SECTION,
     'R'},
    {"preferred section, a keyword decides",
     HISTORY_NONE,
     false,
     false,
     0,
     1,
     0,
     false,
     true,
     {GN},
     CATEGORY_SUPPRESSED,
     ' '},
    {"nothing known", HISTORY_READ, false, false, 0, 1, 0, false, false, {}, CATEGORY_UNKNOWN, ' '},
    {"rerun: marked in this list, though suppressed",
     HISTORY_READ,
     true,
     false,
     0,
     1,
     seen_in_this_list | read_in_this_list,
     false,
     false,
     {SS},
     CATEGORY_SUPPRESSED,
     'R'},
    {"rerun: personal, not marked in this list",
     HISTORY_READ,
     true,
     false,
     1,
     1,
     seen_in_this_list,
     false,
     false,
     {},
     CATEGORY_PERSONAL,
     ' '},
    {"rerun: read before, not marked in this list",
     HISTORY_READ,
     true,
     false,
     0,
     1,
     seen_before | read_before | seen_in_this_list,
     false,
     false,
     {},
     CATEGORY_READ,
     ' '},
    {"rerun: preferred section, not marked in this list",
     HISTORY_NONE,
     true,
     false,
     0,
     1,
     0,
     false,
     true,
     {},
     CATEGORY_SECTION,
     ' '},
};

// A forum with one thread "Flame war" in section 1 and the set-up applied.
void build(Forum& forum, Settings& settings, const ThreadSetup& c) {
    // The section must exist before its preference is set through the pointer on the next line.
    define_section(forum, 1, "Chat");
    forum.sections[1]->number_preference = c.preferred_section;
    forum.rerun = c.rerun;
    add_thread(forum, "Flame war", 1, 100, c.messages);
    Thread& t = forum.threads[0];
    // After matching, this byte also carries the global lists' match bits, which is why the table
    // test compares only the low four bits.
    t.history_flags = c.history;
    if (c.stats) add_message_stats(t);
    if (c.personal) add_personal_count(t, c.personal);
    // No list is left empty, and this pattern does not match the title, so a match can come only
    // from the lists named in the row. The loop relies on the List values running without gaps
    // from SS to GN.
    for (int list = SS; list <= GN; ++list)
        add_keyword(list_of(forum, List(list)), "nothing*like*it");
    // The pattern is in lower case and the title has a capital F, so the rows also need matching
    // to ignore case.
    for (List list : c.matching)
        add_keyword(list_of(forum, list), "|flame");
    settings.history_mode = c.history_mode;
    settings.skip_complete = c.skip_complete;
}

} // namespace

TEST(Categorize, CategoryAndDefaultMarkOfEachSetup) {
    // Stopping at the first match may save work and leave flags unset, but category and mark must
    // come out the same either way.
    for (int first_match_only : {1, 0}) {
        for (const ThreadSetup& c : SETUPS) {
            // One per row, because build adds to the global lists each time. Declared first, it is
            // destroyed after the forum and the settings.
            GlobalListsCleared cleanup;
            Forum forum;
            Settings settings;
            settings.first_match_only = first_match_only;
            build(forum, settings, c);
            categorize_forum(forum, true, settings);
            const Thread& t = forum.threads[0];
            EXPECT_EQ(t.category, c.category)
                << c.what << ", first_match_only " << first_match_only;
            EXPECT_EQ(t.mark, c.mark) << c.what << ", first_match_only " << first_match_only;
            // categorize_forum records in the settings which kind of run it found: 2 for a rerun,
            // 1 for a first run.
            EXPECT_EQ(settings.rerun_mode, c.rerun ? 2 : 1) << c.what;
            // The history bits read from the file are never touched.
            EXPECT_EQ(t.history_flags & 0x0F, c.history & 0x0F) << c.what;
        }
    }
}

TEST(Categorize, MatchFlagsStopAtTheFirstListWithAMatch) {
    GlobalListsCleared cleanup;
    Forum forum;
    Settings settings;
    build(forum, settings,
          {"",
           HISTORY_NONE,
           false,
           false,
           0,
           1,
           0,
           false,
           true,
           {SN, FP, GS},
           CATEGORY_SUPPRESSED,
           ' '});
    Thread& t = forum.threads[0];
    t.keyword_flags = forum_suppression; // stale, from an earlier pass
    // Mixes a stale match bit with a real history bit in one byte: the pass must clear the first
    // and keep the second.
    t.history_flags = global_preference | read_before;
    categorize_forum(forum, true, settings);
    // The section's non-preference list is the first to match, so the forum and global matches and
    // the preferred section leave no bit.
    EXPECT_EQ(t.keyword_flags, section_non_preference);
    EXPECT_EQ(t.history_flags, read_before);

    // Now the search goes on past the first match, and all four reasons show up: three bits in
    // keyword_flags, and the global one in history_flags beside the untouched read_before.
    settings.first_match_only = 0;
    categorize_forum(forum, false, settings);
    EXPECT_EQ(t.keyword_flags,
              section_non_preference | forum_preference | section_number_preference);
    EXPECT_EQ(t.history_flags, read_before | global_suppression);
}

TEST(Categorize, LaterCallsChangeCategoriesButNeverMarks) {
    GlobalListsCleared cleanup;
    Forum forum;
    Settings settings;
    settings.history_mode = HISTORY_NONE;
    define_section(forum, 1, "Chat");
    // "Flame war" matches this list and the forum's "war" as well; the section's list wins, so it
    // starts out suppressed while "Cold war" is preferred.
    add_keyword(forum.sections[1]->suppression_keywords, "flame");
    add_keyword(forum.preference_keywords, "war");
    add_thread(forum, "Flame war", 1, 100, 1);
    add_thread(forum, "Cold war", 1, 101, 1);
    categorize_forum(forum, true, settings);
    // PREFERENCE comes before SUPPRESSED.
    Thread& cold = forum.threads[0];
    // These references name places in the vector, not threads. The next categorization sorts
    // again, so the checks after it index the vector afresh.
    Thread& flame = forum.threads[1];
    ASSERT_EQ(std::string(flame.title), "Flame war");
    EXPECT_EQ(cold.category, CATEGORY_PREFERENCE);
    EXPECT_EQ(cold.mark, 'R');
    EXPECT_EQ(flame.category, CATEGORY_SUPPRESSED);
    EXPECT_EQ(flame.mark, ' ');
    // Both marks are set to the opposite of their defaults, so a second round of default marking
    // would show.
    cold.mark = ' '; // the user's choices
    flame.mark = 'R';

    // Without the suppression, "Flame war" falls through to the forum's preference for "war".
    forum.sections[1]->suppression_keywords.clear();
    categorize_forum(forum, false, settings);
    // Both are PREFERENCE now, in title order; the user's marks stay.
    EXPECT_EQ(std::string(forum.threads[0].title), "Cold war");
    EXPECT_EQ(forum.threads[0].mark, ' ');
    EXPECT_EQ(forum.threads[1].category, CATEGORY_PREFERENCE);
    EXPECT_EQ(forum.threads[1].mark, 'R');
}

TEST(Categorize, ThreadsAreGroupedByCategorySectionAndFoldedTitle) {
    GlobalListsCleared cleanup;
    Forum forum;
    Settings settings;
    settings.history_mode = HISTORY_NONE;
    define_section(forum, 2, "Two");
    define_section(forum, 5, "Five");
    // Matches both "Wanted: CPU" and "wanted: RAM", one in each section.
    add_keyword(the_forum_table().global_preference_keywords, "^want");
    add_thread(forum, "Zebra", 2, 1, 1);
    add_thread(forum, "ABD", 5, 2, 1);
    add_thread(forum, "abc", 5, 3, 1);
    add_thread(forum, "Wanted: CPU", 5, 4, 1);
    add_thread(forum, "Help", 2, 5, 1);
    add_thread(forum, "wanted: RAM", 2, 6, 1);
    // Index 4 is "Help" only while the threads are still in the order they were added, so this has
    // to come before the categorization sorts them.
    add_personal_count(forum.threads[4], 1);
    categorize_forum(forum, true, settings);
    std::vector<std::string> order;
    for (const Thread& t : forum.threads)
        order.push_back(t.title);
    // "Help" leads as personal. The two preferences follow by section, so RAM in section 2
    // precedes CPU in section 5 despite its title. The unknown ones come last: "Zebra" from
    // section 2, then "abc" before "ABD", which a comparison of raw bytes would turn round, as 'A'
    // (65) is below 'a' (97).
    EXPECT_EQ(order, (std::vector<std::string>{"Help", "wanted: RAM", "Wanted: CPU", "Zebra", "abc",
                                               "ABD"}));
}

TEST(Categorize, KeywordPassResumesWhereItStopped) {
    GlobalListsCleared cleanup;
    Forum forum;
    Settings settings;
    define_section(forum, 1, "Chat");
    add_keyword(forum.preference_keywords, "a");
    for (const char* title : {"a1", "a2", "a3"})
        add_thread(forum, title, 1, 1, 1);
    // One step starts the pass, one matches each thread, one ends it.
    EXPECT_FALSE(match_keywords_step(forum, 2, settings));
    EXPECT_EQ(forum.threads[0].keyword_flags, forum_preference);
    EXPECT_EQ(forum.threads[1].keyword_flags, 0);
    // Steps three and four match the second and third threads. The result is still false, because
    // the ending step has not been taken.
    EXPECT_FALSE(match_keywords_step(forum, 2, settings));
    EXPECT_EQ(forum.threads[2].keyword_flags, forum_preference);
    EXPECT_TRUE(match_keywords_step(forum, 1, settings));
    // The next call starts a new pass.
    forum.threads[0].keyword_flags = 0;
    // Ten steps are more than the five needed, so one call finishes the pass. The flag cleared
    // above comes back, which shows that the pass began again at the first thread.
    EXPECT_TRUE(match_keywords_step(forum, 10, settings));
    EXPECT_EQ(forum.threads[0].keyword_flags, forum_preference);
}

// The pass skips keywords that lack a title's characters; that must never
// change a flag.
TEST(Categorize, QuickTestNeverChangesAMatch) {
    GlobalListsCleared cleanup;
    std::mt19937 rng(99);
    // Both sets are small and overlap, so random patterns match often enough to test both
    // outcomes. They include both letter cases, pattern symbols, control bytes and a byte above
    // 0x7F.
    const char pattern_chars[] = "aAbB1!\\*? #|^$\x01\xe9";
    const char title_chars[] = "aAbB1! \\*?\xe9\x1d";
    auto text = [&](const char* set, size_t max) {
        // The length runs from 0 to max, so empty patterns and empty titles are drawn too.
        std::string s(rng() % (max + 1), ' ');
        for (char& c : s)
            c = set[rng() % std::strlen(set)];
        return s;
    };
    for (int round = 0; round < 300; ++round) {
        Forum forum;
        define_section(forum, 1, "S");
        Settings settings;
        // Each list is checked on its own below; stopping at the first match would leave the bits
        // of later lists unset.
        settings.first_match_only = 0;
        for (int list = SS; list <= GN; ++list) {
            // The global lists outlast the forum of one round, so they must be emptied before new
            // keywords go in.
            list_of(forum, List(list)).clear();
            // Adds none to three keywords, so empty lists occur as well.
            for (int k = rng() % 4; k > 0; --k)
                add_keyword(list_of(forum, List(list)), text(pattern_chars, 6));
        }
        for (int t = 0; t < 30; ++t)
            add_thread(forum, text(title_chars, TITLE_MAX).c_str(), 1, t, 1);
        // The pass reports its end by returning true; the body is empty because the call itself
        // does the work.
        while (!match_keywords_step(forum, 1000, settings)) {
        }
        for (const Thread& t : forum.threads) {
            char framed[FRAMED_TITLE_SIZE];
            // Patterns are matched against the framed form of the title, so the comparison has to
            // search that form too.
            frame_title(t.title, framed);
            // Indexed by List, so the order here must be the order of that enumeration.
            const uint8_t bits[] = {section_suppression, section_preference, section_non_preference,
                                    forum_suppression,   forum_preference,   forum_non_preference,
                                    global_suppression,  global_preference,  global_non_preference};
            for (int list = SS; list <= GN; ++list) {
                // The reference result comes from running pattern_search on every keyword in the
                // list, with none skipped.
                bool expected = false;
                for (const std::string& k : list_of(forum, List(list)))
                    expected = expected || pattern_search(k.c_str(), framed);
                // Nine lists need more bits than one uint8_t has, so the global ones are kept in
                // history_flags.
                uint8_t flags = list >= GS ? t.history_flags : t.keyword_flags;
                ASSERT_EQ((flags & bits[list]) != 0, expected)
                    << "title '" << t.title << "' list " << list;
            }
        }
    }
}

TEST(Categorize, OnlyTheFirstCallSetsTheDefaultMarks) {
    GlobalListsCleared cleanup;
    Forum forum;
    Settings settings;
    settings.history_mode = HISTORY_NONE;
    define_section(forum, 1, "Chat");
    add_keyword(forum.preference_keywords, "want");
    add_thread(forum, "wanted", 1, 1, 4); // PREFERENCE
    add_thread(forum, "other", 1, 2, 7);  // UNKNOWN
    add_thread(forum, "on disk", 1, 3, 2); // READ
    // Index 2 is "on disk" only before the first sort. With HISTORY_NONE its stats make the thread
    // count as read.
    add_message_stats(forum.threads[2]);
    auto marks = [&] { // by title: a later call may change the order
        std::vector<std::string> m;
        for (const Thread& t : forum.threads)
            m.push_back(std::string(t.title) + "=" + t.mark);
        // Sorting the texts makes two results comparable even when the threads have changed
        // places.
        std::sort(m.begin(), m.end());
        return m;
    };
    categorize_forum(forum, true, settings);
    const std::vector<std::string> first = marks();
    EXPECT_EQ(first, (std::vector<std::string>{"on disk=R", "other= ", "wanted=R"}));
    // Later calls leave the marks as they are, whatever changed.
    forum.preference_keywords.clear();
    // "wanted" no longer matches any keyword, so default marking done again would give it a blank
    // instead of its 'R'.
    categorize_forum(forum, false, settings);
    EXPECT_EQ(marks(), first);
}

// The status window tells the first categorization's two stages, under the
// forum's name and indented by three blanks; a later call adds no line.
TEST(Categorize, FirstCallShowsItsStagesInTheStatusWindow) {
    GlobalListsCleared cleanup;
    // Set up before the categorization, whose status lines are then found in report.lines.
    ServiceRecorder report;
    Forum forum;
    Settings settings;
    define_section(forum, 1, "Chat");
    add_thread(forum, "Flame war", 1, 100, 1);
    categorize_forum(forum, true, settings);
    EXPECT_EQ(report.lines,
              (std::vector<std::string>{"   Categorizing Threads", "   Sorting threads"}));
    // Dropping the first call's lines means that anything found afterwards comes from the second
    // call.
    report.clear();
    categorize_forum(forum, false, settings);
    EXPECT_TRUE(report.lines.empty());
}
