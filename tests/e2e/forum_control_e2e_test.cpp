// End-to-end: the forum chooser, the kill question and the section check
// list in the real program, and the help topic of each screen and dialog.
#include <gtest/gtest.h>

#include "harness.h"

namespace {

using e2e::forum_of;
using e2e::row_has;

constexpr const char* CHOOSER_TITLE = " Select Forum to Mark ";

bool shows_forum(const e2e::Session& s, const std::string& name) {
    return row_has(s, 1, name + ":") && row_has(s, 1, "Thread 1 of");
}

TEST(ForumChooser, JumpsToTheThirdForumAndToExit) {
    e2e::Scratch dir;
    dir.write("PARAMS.CIS", e2e::params_file("FORUMS"));
    forum_of(dir, "FIRST", 3, 9);
    forum_of(dir, "SECOND", 3, 10);
    forum_of(dir, "THIRD", 3, 11);
    auto s = e2e::start({.dir = dir.path});
    ASSERT_TRUE(s->wait_for([&] { return shows_forum(*s, "FIRST"); })) << s->screen_text();
    s->send("R"); // something marked: the chooser asks nothing more
    ASSERT_TRUE(s->wait_for([&] { return row_has(*s, 1, "Msgs:    1"); })) << s->screen_text();
    s->send(e2e::key::alt('D'));
    ASSERT_TRUE(s->wait_for_all({CHOOSER_TITLE, "FIRST", "SECOND", "THIRD", "**EXIT**"}))
        << s->screen_text();
    s->send("T"); // a letter moves to the next forum starting with it
    s->send(e2e::key::enter);
    ASSERT_TRUE(s->wait_for([&] { return shows_forum(*s, "THIRD"); })) << s->screen_text();
    EXPECT_TRUE(dir.exists("FORUMS/FIRST.MRK")); // the forum left was written

    s->send("R");
    ASSERT_TRUE(s->wait_for([&] { return row_has(*s, 1, "Msgs:    1"); })) << s->screen_text();
    s->send(e2e::key::alt('D'));
    ASSERT_TRUE(s->wait_for_text(CHOOSER_TITLE)) << s->screen_text();
    s->send(e2e::key::end); // "**EXIT**" is the last entry
    s->send(e2e::key::enter);
    ASSERT_TRUE(s->wait_exit()) << s->screen_text();
    EXPECT_EQ(s->exit_code(), 3);
    EXPECT_TRUE(dir.exists("FORUMS/THIRD.MRK"));
    EXPECT_FALSE(dir.exists("FORUMS/SECOND.VXH")); // never visited
    EXPECT_NE(s->text_after_screen().find("Msgs:    2"), std::string::npos);
}

// A forum killed by Alt-K or by F7 with nothing marked loses its thread

// Picking the forum on screen with nothing marked and killing it: the
// forum is gone, so the run goes on with the next one, as after Alt-K,
// instead of reading the thread list it has just removed.
TEST(ForumChooser, ForumOnScreenKilledFromTheChooserGoesOn) {
    e2e::Scratch dir;
    dir.write("PARAMS.CIS", e2e::params_file("FORUMS"));
    forum_of(dir, "DOOMED", 3, 9);
    forum_of(dir, "AFTER", 3, 10);
    auto s = e2e::start({.dir = dir.path});
    ASSERT_TRUE(s->wait_for([&] { return shows_forum(*s, "DOOMED"); })) << s->screen_text();
    s->send(e2e::key::alt('D'));
    ASSERT_TRUE(s->wait_for_text(CHOOSER_TITLE)) << s->screen_text();
    s->send(e2e::key::enter); // the forum on screen is the initial choice
    ASSERT_TRUE(s->wait_for_text("You've selected no threads for download."))
        << s->screen_text();
    s->send(e2e::key::enter); // " Yes "
    ASSERT_TRUE(s->wait_for([&] { return shows_forum(*s, "AFTER"); })) << s->screen_text();
    EXPECT_FALSE(dir.exists("FORUMS/DOOMED.QSN"));
    ASSERT_TRUE(e2e::done_without_marks(*s)) << s->screen_text();
    ASSERT_TRUE(s->wait_exit()) << s->screen_text();
    EXPECT_EQ(s->exit_code(), 2);
}
// list and mark file; the forum after it is shown.
TEST(KillForum, YesRemovesTheThreadListAndMarkFile) {
    for (bool by_alt_k : {true, false}) {
        SCOPED_TRACE(by_alt_k ? "Alt-K" : "F7 with nothing marked");
        e2e::Scratch dir;
        dir.write("PARAMS.CIS", e2e::params_file("FORUMS"));
        forum_of(dir, "DOOMED", 3, 9);
        forum_of(dir, "AFTER", 3, 10);
        dir.write("FORUMS/DOOMED.MRK", "REA THR NUM: 1002\n");
        auto s = e2e::start({.dir = dir.path});
        ASSERT_TRUE(s->wait_for([&] { return shows_forum(*s, "DOOMED"); })) << s->screen_text();
        if (by_alt_k) {
            // Marks are cleared by the kill, and the estimates with them.
            s->send("R");
            ASSERT_TRUE(s->wait_for([&] { return row_has(*s, 2, "Msgs:    1"); }))
                << s->screen_text();
            s->send(e2e::key::alt('K'));
        } else {
            s->send(e2e::key::f7);
        }
        const char* opening =
            by_alt_k ? "Please confirm kill request." : "You've selected no threads for download.";
        ASSERT_TRUE(s->wait_for_all({e2e::kill_title.data(), opening,
                                     "Do you wish to 'Kill' the QSN file, i.e.",
                                     "delete the *.QSN file and abandon download",
                                     "of threads from this forum on this pass?", " Yes ", "  No "}))
            << s->screen_text();
        s->send(e2e::key::enter); // " Yes " is the default
        ASSERT_TRUE(s->wait_for([&] { return shows_forum(*s, "AFTER"); })) << s->screen_text();
        EXPECT_TRUE(row_has(*s, 2, "Msgs:    0")) << s->screen_text();
        EXPECT_FALSE(dir.exists("FORUMS/DOOMED.QSN"));
        EXPECT_FALSE(dir.exists("FORUMS/DOOMED.MRK"));
        EXPECT_TRUE(dir.exists("FORUMS/AFTER.QSN"));
        ASSERT_TRUE(e2e::done_without_marks(*s)) << s->screen_text();
        ASSERT_TRUE(s->wait_exit()) << s->screen_text();
        EXPECT_EQ(s->exit_code(), 2);
    }
}

// "  No " after F7 with nothing marked: the forum is done with, not killed.
// After Alt-K it stays on screen with its marks.
TEST(KillForum, NoKeepsTheForum) {
    e2e::Scratch dir;
    dir.write("PARAMS.CIS", e2e::params_file("FORUMS"));
    forum_of(dir, "KEPT", 3, 9);
    forum_of(dir, "AFTER", 3, 10);
    auto s = e2e::start({.dir = dir.path});
    ASSERT_TRUE(s->wait_for([&] { return shows_forum(*s, "KEPT"); })) << s->screen_text();
    s->send(e2e::key::alt('K'));
    ASSERT_TRUE(s->wait_for_text("Please confirm kill request.")) << s->screen_text();
    s->send(e2e::key::right); // to "  No "
    s->send(e2e::key::enter);
    ASSERT_TRUE(s->wait_gone(e2e::kill_title)) << s->screen_text();
    EXPECT_TRUE(shows_forum(*s, "KEPT")) << s->screen_text();

    ASSERT_TRUE(e2e::done_without_marks(*s)) << s->screen_text();
    ASSERT_TRUE(s->wait_for([&] { return shows_forum(*s, "AFTER"); })) << s->screen_text();
    EXPECT_TRUE(dir.exists("FORUMS/KEPT.QSN"));
    EXPECT_TRUE(dir.exists("FORUMS/KEPT.VXH"));

    s->send(e2e::key::f7); // Esc keeps the forum on screen
    ASSERT_TRUE(s->wait_for_text(e2e::kill_title)) << s->screen_text();
    s->send(e2e::key::esc);
    ASSERT_TRUE(s->wait_gone(e2e::kill_title)) << s->screen_text();
    EXPECT_TRUE(shows_forum(*s, "AFTER"));
    ASSERT_TRUE(e2e::done_without_marks(*s)) << s->screen_text();
    ASSERT_TRUE(s->wait_exit()) << s->screen_text();
    EXPECT_EQ(s->exit_code(), 2);
    EXPECT_TRUE(dir.exists("FORUMS/AFTER.QSN"));
}

// The check list takes the section names from the reader's file (here in
// lower case); a ticked section's threads come up as SECTION.
TEST(SectionNumbers, TickedSectionShowsAsSection) {
    e2e::Scratch dir;
    dir.write("PARAMS.CIS", e2e::params_file("FORUMS"));
    dir.write("FORUMS/SECS.QSN", e2e::qsn_thread(1001, "Chips", 1, "General", 0) +
                                     e2e::qsn_thread(1002, "Disks", 3, "Hardware", 0));
    dir.set_time("FORUMS/SECS.QSN", 2024, 3, 5, 9, 0);
    dir.write("secs.sec", "Sections of SECS\n\n 1 General\n 2 Software\n 3 Hardware help\n"
                          " 0 (end)\n 4 Never shown\n");
    auto s = e2e::start({.dir = dir.path});
    ASSERT_TRUE(s->wait_for([&] { return shows_forum(*s, "SECS"); })) << s->screen_text();
    s->send(e2e::key::alt('S'));
    ASSERT_TRUE(s->wait_for_all(
        {"Mouse or Space For Selections", " 1 General", " 2 Software", " 3 Hardware help"}))
        << s->screen_text();
    EXPECT_FALSE(s->has_text("Never shown"));
    s->send(e2e::key::down);
    s->send(e2e::key::down);
    s->send(e2e::key::space);
    ASSERT_TRUE(s->wait_for_text("[X]  3 Hardware help")) << s->screen_text();
    s->send(e2e::key::enter);
    ASSERT_TRUE(s->wait_for([&] {
        return row_has(*s, 3, "SECTION  -- These threads are among") && row_has(*s, 4, "Disks") &&
               row_has(*s, 5, "UNKNOWN") && row_has(*s, 6, "Chips");
    })) << s->screen_text();
    ASSERT_TRUE(e2e::done_without_marks(*s)) << s->screen_text();
    ASSERT_TRUE(s->wait_exit()) << s->screen_text();
    EXPECT_NE(dir.read("FORUMS/SECS.VXH").find("\r\nS  3\r\n"), std::string::npos)
        << dir.read("FORUMS/SECS.VXH");
}

// F1 shows the topic of what is on top: the marking screen, then each
// dialog's own, and the marking screen's again once it is closed.
TEST(DialogHelp, EachDialogShowsItsOwnTopic) {
    e2e::Scratch dir;
    dir.write("PARAMS.CIS", e2e::params_file("FORUMS"));
    forum_of(dir, "HELPED", 3, 9);
    auto s = e2e::start({.dir = dir.path});
    ASSERT_TRUE(s->wait_for([&] { return shows_forum(*s, "HELPED"); })) << s->screen_text();
    struct Step {
        std::string open;       // keys that open the dialog ("" for the screen itself)
        std::string dialog;     // text of the dialog
        std::string topic_line; // a line of its help topic
    };
    const std::vector<Step> steps = {
        {"", "", "Thread Marking:"},
        {e2e::key::alt('K'), "Please confirm kill request.",
         "You've requested no threads from the forum just exited."},
        {e2e::key::alt('S'), "Mouse or Space For Selections",
         "Use the up- and down-arrow keys.  Use the space bar to toggle"},
        {e2e::key::alt('D'), CHOOSER_TITLE,
         "Thread Marking:"}, // the chooser has no topic of its own
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.topic_line);
        if (!step.open.empty()) {
            s->send(step.open);
            ASSERT_TRUE(s->wait_for_text(step.dialog)) << s->screen_text();
        }
        s->send(e2e::key::f1);
        ASSERT_TRUE(s->wait_for_text(step.topic_line)) << s->screen_text();
        s->send(e2e::key::esc);
        ASSERT_TRUE(s->wait_gone(step.topic_line)) << s->screen_text();
        if (!step.open.empty()) {
            s->send(e2e::key::esc);
            ASSERT_TRUE(s->wait_gone(step.dialog)) << s->screen_text();
        }
    }
    // Alt-F1 in a dialog without a mouse topic shows nothing.
    s->send(e2e::key::alt('K'));
    ASSERT_TRUE(s->wait_for_text("Please confirm kill request.")) << s->screen_text();
    s->send(e2e::key::alt_f1);
    s->send(e2e::key::f1);
    ASSERT_TRUE(s->wait_for_text("Choose")) << s->screen_text(); // "Kill Options" came
    EXPECT_FALSE(s->has_text("Using the Mouse"));
    s->send(e2e::key::esc);
    ASSERT_TRUE(s->wait_gone("Choose")) << s->screen_text();
    s->send(e2e::key::esc);
    ASSERT_TRUE(s->wait_gone(e2e::kill_title)) << s->screen_text();
    s->send(e2e::key::alt('C'));
    ASSERT_TRUE(s->wait_exit()) << s->screen_text();
}

} // namespace
