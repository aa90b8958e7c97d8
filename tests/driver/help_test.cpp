// The help-context stack, the topic tables and the problem window's lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/driver.h"
#include "driver/help_ids.h"
#include "screen/kit.h"

namespace {

// The stack outlives each test, so its contents are whatever the last test left. Five pushes
// replace every entry, because it holds five, and leave 0 both on top and underneath.
void reset_stack() {
    for (int i = 0; i < 5; ++i)
        help_push(0);
}

TEST(HelpStack, PopOnAnEmptyStackKeepsContextZero) {
    reset_stack();
    // Nothing but zeros is left to uncover here, and the bottom entry survives a pop, so popping
    // more often than pushing still gives 0.
    help_pop();
    help_pop();
    EXPECT_EQ(help_context(), HELP_MARKING);
    // The extra pops must leave no debt behind: the next push shows at once, and a single pop
    // takes it off again.
    help_push(HELP_KEYWORDS);
    EXPECT_EQ(help_context(), HELP_KEYWORDS);
    help_pop();
    EXPECT_EQ(help_context(), HELP_MARKING);
}

TEST(HelpStack, HoldsTheFiveMostRecentContexts) {
    reset_stack();
    // Six values are one more than the stack holds: pushing 11 drops 6 and leaves 11, 10, 9, 8, 7
    // from the top down.
    const std::vector<int> pushed = {6, 7, 8, 9, 10, 11};
    for (int c : pushed)
        help_push(c);
    std::vector<int> seen;
    // The sixth read goes one past the depth, to show what stays once the five entries are used
    // up.
    for (int i = 0; i < 6; ++i) {
        seen.push_back(help_context());
        help_pop();
    }
    // The first one pushed and the base context have been lost; the last
    // entry keeps its value on a pop.
    EXPECT_EQ(seen, (std::vector<int>{11, 10, 9, 8, 7, 7}));
    // The loop's sixth pop came after its last read, so this checks that one more pop still leaves
    // 7.
    EXPECT_EQ(help_context(), 7);
    reset_stack(); // the tests that run after this one in the same binary start from 0
}

TEST(HelpTopics, EveryContextHasItsTopic) {
    const std::vector<std::pair<int, std::string>> keys = {
        {0, "Marking Threads -- Keystrokes"},
        {1, "View Text -- Keystrokes"},
        {2, "Help with Keywords"},
        {6, "Modem Speed"},
        {7, "Section Number Preferences"},
        {8, "Selecting Keyword Preference Categories"},
        {9, "'Left' Exit Options"},
        {10, "Kill Options"},
        {11, "Problems"},
        {12, "Selecting the Section for Section Preference Keywords"},
        {14, "Selecting Colors"},
        {15, "Setting the No-Scroll Zone"},
        {16, "Unknown Threads in *.MRK"},
        {17, "Altered MSG File"},
        {20, "Why a Thread Stands Where It Does"},
        {21, "Finding a Thread Title"},
    };
    for (const auto& [context, title] : keys) {
        // ASSERT rather than EXPECT, because the next lines dereference the topic; a null ends the
        // test here instead of crashing it.
        ASSERT_NE(key_topic(context), nullptr) << context;
        EXPECT_EQ(key_topic(context)->title, title);
        EXPECT_FALSE(key_topic(context)->lines.empty()) << context;
    }
    // A context without a key topic gives null, so a caller has to check before using the result.
    // 19 is in neither list and is not tested.
    for (int context : {3, 4, 5, 13, 18})
        EXPECT_EQ(key_topic(context), nullptr) << context;
    // The std::string makes this a comparison of text; EXPECT_EQ on two C strings would compare
    // their addresses.
    EXPECT_EQ(std::string(mouse_topic(0)->title), "Using the Mouse to Mark Threads");
    EXPECT_EQ(std::string(mouse_topic(1)->title), "Using the Mouse when View Text");
    EXPECT_EQ(std::string(mouse_topic(2)->title), "Help with Preferences and Wildcards");
    // Pointers are compared here: both contexts must give the very same topic, not two with equal
    // text.
    EXPECT_EQ(mouse_topic(HELP_FIND), mouse_topic(HELP_KEYWORDS)); // the wildcards
    // These three have a key topic in the table above but no mouse topic, so one lookup says
    // nothing about the other.
    for (int context : {6, 9, 11})
        EXPECT_EQ(mouse_topic(context), nullptr) << context;
}

// The marking screen's key topic is put together from the command table:
// the original lines come out exactly as they always read, blanks included,
// and the keys added since stand below them.
TEST(HelpTopics, MarkingKeysReadAsTheyAlwaysDid) {
    // The whole list is compared, so a changed key, label, order or number of blanks in the
    // marking topic has to be changed here too.
    const std::vector<std::string> expected = {
        "Thread Marking:                       Movement",
        "  mark read              R              down one      <down-arrow>",
        "  mark bypass         <space>           up one         <up-arrow>",
        "  toggle section         S              next category <right-arrow>",
        "                                        prev. category <left-arrow>",
        "Forum Control:                          page up           <pgup>",
        "  redo                 alt-R            page down         <pgdn>",
        "  kill                 alt-K            first thread       HOME",
        "  done, next forum       F7             last thread        END",
        "  abort, next forum    alt-N            next section       TAB",
        "  abort, exit Vexlan   alt-C            prev. section   <shift-TAB>",
        "",
        "Preferences:                          Other:",
        "  section numbers      alt-S            view text           T",
        "  section keywords       E              mouse help        alt-F1",
        "  forum keywords         F              column headers      H",
        "  global keywords        G",
        "",
        "More keys:",
        "  find title             /              why this proposal   W",
        "  find next              n              toggle mark         .",
        "  done, choose forum   alt-D            suggest keywords    U",
    };
    const HelpTopic* marking = key_topic(HELP_MARKING);
    EXPECT_EQ(std::vector<std::string>(marking->lines.begin(), marking->lines.end()), expected);
}

TEST(HelpTopics, BlankAndPaddedLinesAreKept) {
    // The blank at the end belongs to the line; trimming the table's text would fail here.
    EXPECT_STREQ(key_topic(HELP_LEFT_EXIT)->lines[1],
                 "Hit return to clear this screen, then 'Y' if you wish to ");
    EXPECT_EQ(mouse_topic(0)->lines.size(), 18u);
    EXPECT_EQ(mouse_topic(1)->lines.size(), 17u);
    // The doubled backslash is one character in the text, so this tenth line starts with a single
    // backslash.
    EXPECT_STREQ(mouse_topic(2)->lines[9],
                 "\\       forces immediately following ^$ ?*|# not to be a wildcard");
}

TEST(ProblemReport, LinesOfProblemTwo) {
    EXPECT_EQ(
        problem_lines(2, "No *.QSN files found in directory", "C:\\F\\", nullptr, nullptr, nullptr),
        (std::vector<std::string>{"Problem Encountered:", "No *.QSN files found in directory",
                                  "C:\\F\\", "Look up Error #2 in the",
                                  "Manual's Appendix titled 'Problem Solving'"}));
    // A null between two texts is skipped and does not end the list: the heading, "a", "c", "e"
    // and the two closing lines make 6. Stopping at the first null would give 4.
    EXPECT_EQ(problem_lines(4, "a", nullptr, "c", nullptr, "e").size(), 6u);
}

} // namespace
