// End-to-end: the keyword editors of the marking screen (G, F, E): a new
// keyword re-sorts the list at once and is written where its scope lives.
#include <gtest/gtest.h>

#include "harness.h"

namespace {

using e2e::row_has;

constexpr int LIST_TOP = 3;

// Four threads nobody knows yet: two in section 1, two in section 5.
std::unique_ptr<e2e::Session> open_forum(const e2e::Scratch& dir) {
    dir.write("PARAMS.CIS", e2e::params_file("FORUMS"));
    dir.write("FORUMS/WORDS.QSN", e2e::qsn_thread(7001, "Apple pie", 1, "Kitchen", 0) +
                                      e2e::qsn_thread(7002, "Bread rolls", 1, "Kitchen", 0) +
                                      e2e::qsn_thread(7003, "Carrot seeds", 5, "Garden", 0) +
                                      e2e::qsn_thread(7004, "Daisy chains", 5, "Garden", 0));
    dir.set_time("FORUMS/WORDS.QSN", 2024, 3, 5, 10, 0);
    auto s = e2e::start({.dir = dir.path});
    bool shown = s->wait_for([&] {
        return row_has(*s, 1, "Thread 1 of 4") && row_has(*s, LIST_TOP + 4, "Daisy chains");
    });
    EXPECT_TRUE(shown) << s->screen_text();
    return s;
}

TEST(KeywordEditor, GlobalPreferenceMovesAThreadIntoPreference) {
    e2e::Scratch dir;
    auto s = open_forum(dir);
    s->send("G");
    ASSERT_TRUE(s->wait_for_all({"Select Which Type of Global Keywords to Edit",
                                 "Suppression keywords", "Non-preference keywords"}))
        << s->screen_text();
    s->send(e2e::key::f1);
    ASSERT_TRUE(s->wait_for_all(
        {"Selecting Keyword Preference Categories", "Either hit 'ESC' to cancel or....."}))
        << s->screen_text();
    s->send(e2e::key::esc);
    ASSERT_TRUE(s->wait_gone("Either hit 'ESC' to cancel")) << s->screen_text();
    s->send(e2e::key::enter); // "Preference keywords" is highlighted
    ASSERT_TRUE(
        s->wait_for_all({"Add/Modify/Erase Global Preference keywords", "F7 or ESC    F1 = Help"}))
        << s->screen_text();
    s->send(e2e::key::f1);
    ASSERT_TRUE(
        s->wait_for_all({"Help with Keywords", "Enter and/or modify keywords one per line."}))
        << s->screen_text();
    s->send(e2e::key::esc);
    ASSERT_TRUE(s->wait_gone("Enter and/or modify keywords")) << s->screen_text();
    s->send("carrot");
    s->send(e2e::key::down);
    s->send("apple");
    s->send(e2e::key::f7);
    // Re-sorted: both threads head the list under PREFERENCE, the cursor
    // stays at index 0, which is now "Apple pie".
    ASSERT_TRUE(s->wait_for([&] {
        return row_has(*s, LIST_TOP, "PREFERENCE") && row_has(*s, LIST_TOP + 1, "Apple pie") &&
               row_has(*s, LIST_TOP + 2, "Carrot seeds") && row_has(*s, LIST_TOP + 3, "UNKNOWN");
    })) << s->screen_text();
    EXPECT_EQ(s->cell(LIST_TOP + 2, 5).text, " "); // marks stay as they were
    EXPECT_FALSE(s->has_text("Add/Modify/Erase"));
    EXPECT_TRUE(row_has(*s, 1, "Thread 1 of 4"));
    s->send(e2e::key::f1); // the marking screen's own topic again
    ASSERT_TRUE(s->wait_for_text("Marking Threads -- Keystrokes")) << s->screen_text();
    s->send(e2e::key::esc);
    ASSERT_TRUE(s->wait_gone("Marking Threads -- Keystrokes"));

    // The editor shows the keywords sorted; Esc keeps them whatever was typed.
    s->send("g");
    ASSERT_TRUE(s->wait_for_text("Select Which Type of Global Keywords to Edit"));
    s->send(e2e::key::enter);
    ASSERT_TRUE(s->wait_for_all({"Add/Modify/Erase Global Preference keywords", "apple", "carrot"}))
        << s->screen_text();
    EXPECT_EQ(s->find("apple").first + 1, s->find("carrot").first);
    s->send("junk");
    s->send(e2e::key::esc);
    ASSERT_TRUE(s->wait_gone("Add/Modify/Erase")) << s->screen_text();
    ASSERT_TRUE(s->wait_for([&] { return row_has(*s, LIST_TOP + 1, "Apple pie"); }));

    // A click picks the line; Ctrl-End blanks it, and F7 erases the keyword.
    s->send("g");
    ASSERT_TRUE(s->wait_for_text("Select Which Type of Global Keywords to Edit"));
    s->send(e2e::key::enter);
    ASSERT_TRUE(s->wait_for_all({"Add/Modify/Erase Global Preference keywords", "apple"}));
    const auto [row, col] = s->find("apple");
    s->send(e2e::key::click(row, col + 2));
    s->send("\x1b[1;5F"); // Ctrl-End, at the start of the line
    s->send(e2e::key::f7);
    ASSERT_TRUE(s->wait_for([&] {
        return row_has(*s, LIST_TOP + 1, "Carrot seeds") && row_has(*s, LIST_TOP + 3, "Apple pie");
    })) << s->screen_text();

    // Done: the global file keeps the keyword.
    ASSERT_TRUE(e2e::done_without_marks(*s)) << s->screen_text();
    ASSERT_TRUE(s->wait_exit()) << s->screen_text();
    const std::string global = dir.read("FORUMS/VEXLAN.VXH");
    EXPECT_NE(global.find("carrot\r\n"), std::string::npos) << global;
    EXPECT_EQ(global.find("apple"), std::string::npos) << global;
}

TEST(KeywordEditor, SectionKeywordsOfTheChosenSection) {
    e2e::Scratch dir;
    auto s = open_forum(dir);
    s->send(e2e::key::down);
    s->send(e2e::key::down);
    ASSERT_TRUE(s->wait_for([&] { return row_has(*s, 1, "Thread 3 of 4"); }));
    s->send("E");
    ASSERT_TRUE(s->wait_for_all({"Select Section,   F1=Help, F7=Done, ESC", "Section: 5"}))
        << s->screen_text();
    s->send(e2e::key::f1);
    ASSERT_TRUE(s->wait_for_all({"Selecting the Section for Section Preference Keywords",
                                 "apply, then hit ENTER.  Or, hit ESC to cancel this operation."}))
        << s->screen_text();
    s->send(e2e::key::esc);
    ASSERT_TRUE(s->wait_gone("apply, then hit ENTER.")) << s->screen_text();
    // No section 7 in this forum: refused with a tone, the form stays.
    int bells = s->bells;
    s->send("7");
    s->send(e2e::key::f7);
    ASSERT_TRUE(s->wait_for([&] { return s->bells > bells; })) << s->screen_text();
    EXPECT_TRUE(s->has_text("Select Section,"));
    s->send("5");
    s->send(e2e::key::f7);
    ASSERT_TRUE(s->wait_for_text("Select Which Type of Section  5 Keywords to Edit"))
        << s->screen_text();
    s->send(e2e::key::down); // "Non-preference keywords"
    s->send(e2e::key::enter);
    ASSERT_TRUE(s->wait_for_text("Add/Modify/Erase Section  5 Non-preference keywords"))
        << s->screen_text();
    s->send("daisy");
    s->send(e2e::key::f7);
    ASSERT_TRUE(s->wait_for([&] {
        return row_has(*s, LIST_TOP, "SUPPRESSED") && row_has(*s, LIST_TOP + 1, "Daisy chains");
    })) << s->screen_text();

    // Esc in the form edits nothing.
    s->send("e");
    ASSERT_TRUE(s->wait_for_text("Select Section,"));
    s->send(e2e::key::esc);
    ASSERT_TRUE(s->wait_gone("Select Section,")) << s->screen_text();
    EXPECT_FALSE(s->has_text("Select Which Type"));

    // F (and L) edit the forum's lists; they live in the history file.
    s->send("L");
    ASSERT_TRUE(s->wait_for_text("Select Which Type of Forum Keywords to Edit"))
        << s->screen_text();
    s->send(e2e::key::esc);
    ASSERT_TRUE(s->wait_gone("Select Which Type")) << s->screen_text();
    s->send("f");
    ASSERT_TRUE(s->wait_for_text("Select Which Type of Forum Keywords to Edit"));
    s->send(e2e::key::up); // "Suppression keywords"
    s->send(e2e::key::enter);
    ASSERT_TRUE(s->wait_for_text("Add/Modify/Erase Forum Suppression keywords"))
        << s->screen_text();
    s->send("bread");
    s->send(e2e::key::f7);
    // Suppressed too, and ahead of the section 5 thread.
    ASSERT_TRUE(s->wait_for([&] {
        return row_has(*s, LIST_TOP + 1, "Bread rolls") &&
               row_has(*s, LIST_TOP + 2, "Daisy chains");
    })) << s->screen_text();
    EXPECT_TRUE(row_has(*s, 1, "Thread 3 of 4")); // the cursor keeps its index
    ASSERT_TRUE(e2e::done_without_marks(*s)) << s->screen_text();
    ASSERT_TRUE(s->wait_exit()) << s->screen_text();
    const std::string history = dir.read("FORUMS/WORDS.VXH");
    EXPECT_NE(history.find("bread"), std::string::npos) << history;
    EXPECT_NE(history.find("daisy"), std::string::npos) << history;
}

// A non-preference keyword that begins with "~" would be written where the
// next run reads a suppression keyword: the editor refuses it where it is
// typed, with the tone and the reason, in every scope, until it is mended
// (here to "\~", which matches the same titles) or given up with Esc.
TEST(KeywordEditor, ANonPreferenceKeywordBeginningWithATildeIsRefused) {
    const char* const reason = "A leading ~ reads as suppression: type \\~";
    e2e::Scratch dir;
    auto s = open_forum(dir);
    auto open_non_preference = [&](const char* key, const char* title) {
        s->send(key);
        EXPECT_TRUE(s->wait_for_text("Select Which Type of")) << s->screen_text();
        s->send(e2e::key::down);
        s->send(e2e::key::enter);
        EXPECT_TRUE(s->wait_for_text(title)) << s->screen_text();
    };
    auto refused = [&](std::string_view key) {
        const int bells = s->bells;
        s->send(key);
        return s->wait_for([&] { return s->bells > bells && s->has_text(reason); });
    };

    open_non_preference("G", "Add/Modify/Erase Global Non-preference keywords");
    s->send("~abc");
    ASSERT_TRUE(refused(e2e::key::f7)) << s->screen_text();
    EXPECT_TRUE(s->has_text("Add/Modify/Erase Global Non-preference keywords"));
    ASSERT_TRUE(refused(e2e::key::down)) << s->screen_text(); // nor can the line be left
    // The keyword help says why.
    s->send(e2e::key::f1);
    ASSERT_TRUE(s->wait_for_all({"Help with Keywords",
                                 "A non-preference keyword cannot begin with '~': the files would",
                                 "back as a suppression keyword."}))
        << s->screen_text();
    s->send(e2e::key::esc);
    ASSERT_TRUE(s->wait_gone("Help with Keywords")) << s->screen_text();
    s->send("\x1b[1;5F"); // Ctrl-End, at the start of the line
    s->send("\\~abc");
    s->send(e2e::key::f7);
    ASSERT_TRUE(s->wait_gone("Add/Modify/Erase")) << s->screen_text();

    // The forum and section scopes refuse it too; Esc gives up.
    open_non_preference("F", "Add/Modify/Erase Forum Non-preference keywords");
    s->send("~def");
    ASSERT_TRUE(refused(e2e::key::f7)) << s->screen_text();
    s->send(e2e::key::esc);
    ASSERT_TRUE(s->wait_gone("Add/Modify/Erase")) << s->screen_text();
    s->send("E");
    ASSERT_TRUE(s->wait_for_text("Select Section,")) << s->screen_text();
    s->send(e2e::key::f7);
    open_non_preference("", "Add/Modify/Erase Section  1 Non-preference keywords");
    s->send("~ghi");
    ASSERT_TRUE(refused(e2e::key::enter)) << s->screen_text();
    s->send(e2e::key::esc);
    ASSERT_TRUE(s->wait_gone("Add/Modify/Erase")) << s->screen_text();

    ASSERT_TRUE(e2e::done_without_marks(*s)) << s->screen_text();
    ASSERT_TRUE(s->wait_exit()) << s->screen_text();
    // Written as a non-preference line, which reads back as one.
    const std::string global = dir.read("FORUMS/VEXLAN.VXH");
    EXPECT_EQ(global.rfind("\r\n\\~abc\r\n\r\n", 0), 0u) << global;
    const std::string history = dir.read("FORUMS/WORDS.VXH");
    for (const char* word : {"def", "ghi"})
        EXPECT_EQ(history.find(word), std::string::npos) << history;
}

} // namespace
