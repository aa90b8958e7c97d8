// The forum-control dialogs: the section names file and the check list's
// entries, the kill question and the forum chooser, run on the kit's model
// with queued keys.
#include <gtest/gtest.h>

#include "marking/dialogs.h"
#include "marking/help_contexts.h"
#include "marking_fixture.h"
#include "platform/temp_dir.h"
#include "screen/kit.h"

namespace {

const int KEY_ALT_K = alt_key('K');

// Runs one file text through read_section_entries and returns what it found. The file is opened in
// binary, so the CR LF and bare LF endings of the cases reach the reader unchanged on every
// platform. The stream belongs to this helper: it is closed here after the read, while the
// directory still exists.
std::vector<SectionEntry> entries_of(const std::string& text) {
    TempDir dir;
    dir.write("F.SEC", text);
    std::FILE* f = std::fopen((dir / "F.SEC").c_str(), "rb");
    auto entries = read_section_entries(f);
    std::fclose(f);
    return entries;
}

// Zeroes the totals over all forums on entry and again on leaving the scope. They are globals that
// every mark change adds to, so without this one case's marks would show up in the next one's
// expected counts, even after a failed ASSERT has left the test early.
struct Totals {
    Totals() { all_forums_messages = 0, all_forums_bytes = 0; }
    ~Totals() { all_forums_messages = 0, all_forums_bytes = 0; }
};

} // namespace

TEST(SectionNamesFile, EntryRules) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::pair<int, std::string>> expected; // number, text as shown
    };
    std::string twenty_five;
    // Builds lines numbered 0 to 19, then 5, 1, 2, 3, 4. The line for n = 20 gets 5 because a 0
    // there would end the list early and hide the limit tested below.
    for (int n = 0; n < 25; ++n)
        twenty_five += std::to_string(n % 20 == 0 && n ? 5 : n % 20) + " s\r\n";
    // Each expected text keeps its leading blank while the number is compared separately. A number
    // outside the range, such as 25, -3 or one too large for an integer, only drops its own line:
    // "2 Two" after them is still read. A line with no number, or a 0 once an entry exists, stops
    // the reading altogether.
    const std::vector<Case> cases = {
        {"heading lines before the list, a 0 line ends it",
         "Sections of the forum\r\n\r\n 1 General\r\n 2 Hardware\r\n 0 Misc\r\n 3 Late\r\n",
         {{1, " 1 General"}, {2, " 2 Hardware"}}},
        {"section 0 is taken as the first entry",
         "0 Library\r\n4 Four\r\n",
         {{0, "0 Library"}, {4, "4 Four"}}},
        {"a line without a number after the first ends the list",
         "1 One\r\n(end)\r\n2 Two\r\n",
         {{1, "1 One"}}},
        {"numbers that name no section are left out",
         "1 One\r\n25 Far\r\n-3 Negative\r\n99999999999999999999 Huge\r\n2 Two\r\n",
         {{1, "1 One"}, {2, "2 Two"}}},
        {"no numbered line: no entries", "Just a title\r\n\r\n", {}},
        {"an empty file", "", {}},
        {"LF line ends, and a last line without one",
         "7 Seven\n8 Eight",
         {{7, "7 Seven"}, {8, "8 Eight"}}},
    };
    for (const Case& c : cases) {
        auto got = entries_of(c.text);
        std::vector<std::pair<int, std::string>> seen;
        for (const auto& e : got)
            seen.emplace_back(e.number, e.text);
        EXPECT_EQ(seen, c.expected) << c.name;
    }
    // More than twenty numbered lines: the table holds twenty.
    auto many = entries_of("1 a\r\n" + twenty_five.substr(twenty_five.find("1 s")));
    // The text starts at "1 s", so 25 lines go in: "1 a", then 1 to 19, then five more. The first
    // twenty hold the number 1 twice, so a repeated number takes a place of its own.
    EXPECT_EQ(many.size(), 20u);
}

TEST(SectionNumbers, EntriesFromTheFileInAnyCaseOrThePlainNumbers) {
    TempDir dir;
    Settings s;
    s.tapcis_dir = dir.path.string() + "/";
    Forum f;
    f.name = "HARD";
    define_section(f, 2, "Hardware")->number_preference = true;
    define_section(f, 3, "Other");

    // The directory holds no names file yet, so the list falls back to the numbers 0 to 19, padded
    // to two columns. Entry n is then section n, and its tick comes from number_preference; a
    // section without a record is listed too.
    auto plain = section_entries(f, s);
    ASSERT_EQ(plain.size(), 20u);
    EXPECT_EQ(plain[0].text, " 0");
    EXPECT_EQ(plain[19].text, "19");
    EXPECT_EQ(plain[2].ticked, 1);
    EXPECT_EQ(plain[3].ticked, 0);

    // The forum is named HARD and the file hard.Sec, so the lookup must ignore case. The later
    // writes reuse this spelling to replace the file rather than add a second match.
    dir.write("hard.Sec", "Sections:\r\n 2 Hardware\r\n 3 Other\r\n 0\r\n");
    auto named = section_entries(f, s);
    ASSERT_EQ(named.size(), 2u);
    EXPECT_EQ(named[0].text, " 2 Hardware");
    EXPECT_EQ(named[0].ticked, 1);

    dir.write("hard.Sec", "No numbers here\r\n");
    EXPECT_EQ(section_entries(f, s).size(), 20u); // nothing to tick otherwise

    // A read that fails part way: not a list of some names, but all numbers.
    dir.write("hard.Sec", "Sections:\r\n 2 Hardware\r\n 3 Other\r\n 0\r\n");
    FaultPlan fault;
    ASSERT_TRUE(parse_fault_plan("read:1+:EIO:.sec", fault));
    platform_inject_fault(fault);
    auto unread = section_entries(f, s);
    EXPECT_EQ(platform_faults_injected(), 1);
    // The empty plan ends the injection. It comes before the ASSERT below, which would leave the
    // test on failure and keep the fault active for later tests.
    platform_inject_fault(FaultPlan{});
    ASSERT_EQ(unread.size(), 20u);
    EXPECT_EQ(unread[2].text, " 2");
}

TEST(SectionNumbers, AcceptedTicksCreateUnknownSectionsAndClearOthers) {
    Forum f;
    define_section(f, 2, "Hardware")->number_preference = true;
    // Each entry is text, number and tick. The three cover a known section losing its tick, an
    // unknown one gaining it, and an unknown one left alone.
    std::vector<SectionEntry> entries = {{" 2", 2, 0}, {" 5", 5, 1}, {" 6", 6, 0}};
    apply_section_ticks(f, entries);
    EXPECT_FALSE(f.sections[2]->number_preference);
    ASSERT_TRUE(f.sections[5]);
    EXPECT_EQ(f.sections[5]->name, "unknown");
    EXPECT_TRUE(f.sections[5]->number_preference);
    EXPECT_FALSE(f.sections[6]); // not ticked: no record made
}

TEST(SectionNumbers, CheckListTicksASectionThatThenShowsAsSection) {
    kit_reset();
    Totals totals;
    Settings s;
    // With no names file to find, the dialog lists the plain numbers, so four steps down from " 0"
    // land on " 4".
    s.tapcis_dir = "/nonexistent/";
    Forum f;
    fill_forum(f, {{CATEGORY_UNKNOWN, 1, 2}, {CATEGORY_UNKNOWN, 4, 2}});
    // Gives the help stack a known top, so the check after the call can tell whether the dialog
    // removed the context it pushed.
    help_push(HELP_MARKING);
    for (int k = 0; k < 4; ++k)
        key_push(VK_DOWN); // to " 4"
    key_push(' ');
    key_push(VK_ENTER);
    EXPECT_EQ(edit_section_numbers(f, s), MARK_CONTINUE);
    EXPECT_EQ(help_context(), HELP_MARKING); // its own context popped
    EXPECT_TRUE(f.sections[4]->number_preference);
    for (const Thread& t : f.threads)
        EXPECT_EQ(t.category, t.section == 4 ? CATEGORY_SECTION : CATEGORY_UNKNOWN);
    EXPECT_TRUE(list_view().full_redraw_needed);

    // The reopened list starts at section 0, so the blank ticks that entry. Esc must then discard
    // it, which shows in section 0 still having no record.
    key_push(' ');
    key_push(VK_ESC); // cancelled: nothing changes
    edit_section_numbers(f, s);
    EXPECT_FALSE(f.sections[0]);
    kit_reset();
}

TEST(KillQuestion, AnswersByCaller) {
    // The result field is what the caller would return if the user goes ahead. After No, only
    // Alt-K turns it into MARK_CONTINUE, since killing was the whole request; F7 and the chooser
    // carry on with theirs.
    struct Case {
        const char* name;
        int key, result, answer;
        int expected;
        bool killed;
    };
    const std::vector<Case> cases = {
        {"Alt-K, Yes", KEY_ALT_K, MARK_DONE, 'Y', MARK_DONE, true},
        {"Alt-K, No: stays on screen", KEY_ALT_K, MARK_DONE, 'N', MARK_CONTINUE, false},
        {"Alt-K, Esc", KEY_ALT_K, MARK_DONE, VK_ESC, MARK_CONTINUE, false},
        {"Alt-K, Enter takes Yes", KEY_ALT_K, MARK_DONE, VK_ENTER, MARK_DONE, true},
        {"F7, No: done, not killed", VK_F7, MARK_DONE, 'N', MARK_DONE, false},
        {"F7, Esc", VK_F7, MARK_DONE, VK_ESC, MARK_CONTINUE, false},
        {"chooser, Yes", alt_key('D'), MARK_GOTO_BASE + 2, 'Y', MARK_GOTO_BASE + 2, true},
        {"chooser, No", alt_key('D'), MARK_EXIT, 'N', MARK_EXIT, false},
    };
    for (const Case& c : cases) {
        kit_reset();
        Totals totals;
        Settings s;
        Forum f;
        fill_forum(f, {{0, 1, 4}}, 3);
        // Two of the four threads are marked at 3 messages each, which gives the 6 expected below.
        // A kill must take them out of both the forum's count and the overall one, and clear the
        // marks.
        for (int i : {0, 2}) {
            f.threads[i].mark = 'R';
            update_thread_estimate(f, i, s);
        }
        key_push(c.answer);
        EXPECT_EQ(confirm_kill(f, c.key, c.result, s), c.expected) << c.name;
        EXPECT_EQ(f.killed != 0, c.killed) << c.name;
        EXPECT_EQ(f.marked_messages, c.killed ? 0 : 6) << c.name;
        EXPECT_EQ(all_forums_messages, c.killed ? 0 : 6) << c.name;
        EXPECT_EQ(f.threads[0].mark, c.killed ? ' ' : 'R') << c.name;
    }
    kit_reset();
}

std::string screen_seen; // the screen when F1 was pressed
// Copies the whole screen while the question is still up, as it may be gone once confirm_kill
// returns. The text goes through a global because the hotkey takes a plain function, which cannot
// capture a local.
int capture_screen(int) {
    screen_seen.clear();
    for (int r = 0; r <= rows_last(); ++r)
        screen_seen += screen_text(r) + "\n";
    return 1;
}

TEST(KillQuestion, OpeningLineSaysWhy) {
    for (int key : {KEY_ALT_K, int(VK_F7)}) {
        kit_reset();
        Settings s;
        Forum f;
        fill_forum(f, {{0, 1, 1}});
        hotkey_set(VK_F1, capture_screen);
        key_push(VK_F1);
        // The F1 capture does not answer the question, so Esc is queued behind it to end the
        // dialog.
        key_push(VK_ESC);
        confirm_kill(f, key, MARK_DONE, s);
        for (const char* line :
             {"Kill Forum? -- F1 for help", "Do you wish to 'Kill' the QSN file, i.e.",
              "delete the *.QSN file and abandon download",
              "of threads from this forum on this pass?", " Yes ", "  No "})
            EXPECT_NE(screen_seen.find(line), std::string::npos) << line << "\n" << screen_seen;
        const char* opening = key == KEY_ALT_K ? "Please confirm kill request."
                                               : "You've selected no threads for download.";
        EXPECT_NE(screen_seen.find(opening), std::string::npos) << screen_seen;
    }
    kit_reset();
}

TEST(ForumChooser, OffersTheForumsNotKilledThenExit) {
    ForumTable table;
    // Fifty forums are more than the chooser offers: F48 and F49 stay out. The result counts
    // positions in the table, not rows in the list, so leaving out the killed F1 does not shift
    // the others.
    for (int p = 0; p < 50; ++p) {
        table.forums.push_back(std::make_unique<Forum>());
        table.forums.back()->name = "F" + std::to_string(p);
    }
    table.forums[1]->killed = 1;
    Forum& on_screen = *table.forums[2];
    on_screen.marked_messages = 1; // something marked: no kill question
    Settings s;
    struct Case {
        const char* name;
        std::vector<int> keys;
        int expected;
    };
    const std::vector<Case> cases = {
        {"the forum on screen is pre-selected", {VK_ENTER}, MARK_GOTO_BASE + 2},
        {"up from it skips the killed forum", {VK_UP, VK_ENTER}, MARK_GOTO_BASE + 0},
        {"the last item is **EXIT**", {VK_END, VK_ENTER}, MARK_EXIT},
        {"the last forum offered is position 47", {VK_END, VK_UP, VK_ENTER}, MARK_GOTO_BASE + 47},
        {"Esc cancels", {VK_ESC}, MARK_CONTINUE},
    };
    for (const Case& c : cases) {
        kit_reset();
        for (int k : c.keys)
            key_push(k);
        EXPECT_EQ(choose_forum(on_screen, table, s), c.expected) << c.name;
    }
    // Nothing marked: the kill question follows the choice.
    on_screen.marked_messages = 0;
    // End and Enter pick **EXIT**, then Y answers the kill question, and the choice is still
    // returned. This step stays last because it kills the forum that the cases above expect to
    // find pre-selected.
    for (int k : {int(VK_END), int(VK_ENTER), int('Y')})
        key_push(k);
    EXPECT_EQ(choose_forum(on_screen, table, s), MARK_EXIT);
    EXPECT_EQ(on_screen.killed, 1);
    kit_reset();
}
