// End-to-end: View Text from the marking screen: a thread's messages on
// disk in place of the list, its keys, clicks and menus, and the way back.
#include <gtest/gtest.h>

#include "harness.h"

namespace {

using e2e::row_has;

constexpr int LIST_TOP = 3; // 21 list rows on a 25-line screen
constexpr int H = 21;

// A forum whose thread "Long thread" has one message of 60 lines on disk
// (66 lines with its header), and a thread "No text" with nothing on disk.
void long_thread_forum(const e2e::Scratch& dir) {
    dir.write("PARAMS.CIS", e2e::params_file("FORUMS"));
    dir.write("FORUMS/TEXT.QSN", e2e::qsn_thread(5001, "Long thread", 1, "General", 0) +
                                     e2e::qsn_thread(5002, "No text", 1, "General", 0));
    dir.set_time("FORUMS/TEXT.QSN", 2024, 3, 5, 10, 0);
    std::string msg = "#: 5001 S1/General\n"
                      "    04-Mar-124 09:30:00\n"
                      "Sb: Long thread\n"
                      "Fm: A Writer\n"
                      "To: All\n"
                      "\n";
    for (int k = 1; k <= 60; ++k)
        msg += "Line " + std::string(k < 10 ? "0" : "") + std::to_string(k) + " \x82t\xE9\n";
    dir.write("FORUMS/TEXT.MSG", msg);
}

// Text row `row` of the view (0 = first row of the list window).
bool view_row(const e2e::Session& s, int row, const std::string& text) {
    return s.row_text(LIST_TOP + row).rfind(text, 0) == 0;
}

std::unique_ptr<e2e::Session> open_text_forum(const e2e::Scratch& dir) {
    long_thread_forum(dir);
    auto s = e2e::start({.dir = dir.path});
    // With no history the thread with messages on disk is READ, first.
    bool shown = s->wait_for([&] {
        return row_has(*s, 1, "Thread 1 of 2") && row_has(*s, LIST_TOP + 1, "Long thread");
    });
    EXPECT_TRUE(shown) << s->screen_text();
    return s;
}

TEST(ViewText, ShowsTheMessagesAndGoesBackToTheList) {
    e2e::Scratch dir;
    auto s = open_text_forum(dir);
    const int hot_fg = s->cell(0, 0).fg;  // the hot letter of "File"
    ASSERT_EQ(s->cell(0, 17).fg, hot_fg); // and of "mArking"
    s->send("t");
    ASSERT_TRUE(s->wait_for([&] {
        return view_row(*s, 0, "#: 5001 S1/General") && view_row(*s, 2, "Sb: Long thread") &&
               view_row(*s, 6, "Line 01") && view_row(*s, H - 1, "Line 15");
    })) << s->screen_text();
    // DOS bytes show as their PC characters.
    EXPECT_TRUE(view_row(*s, 6, "Line 01 \u00e9t\u0398")) << s->row_text(LIST_TOP + 6);
    // The titles that work on the list are disabled: no hot letter.
    EXPECT_NE(s->cell(0, 17).fg, hot_fg);
    EXPECT_EQ(s->cell(0, 6).fg, hot_fg); // Movement stays

    // Its own help topics while the text is shown.
    s->send(e2e::key::f1);
    ASSERT_TRUE(s->wait_for_all({"View Text -- Keystrokes", "done            ESC or F7"}))
        << s->screen_text();
    s->send(e2e::key::esc);
    ASSERT_TRUE(s->wait_gone("View Text -- Keystrokes"));
    s->send(e2e::key::alt_f1);
    ASSERT_TRUE(s->wait_for_all({"Using the Mouse when View Text", "                   one down"}))
        << s->screen_text();
    s->send(e2e::key::esc);
    ASSERT_TRUE(s->wait_gone("Using the Mouse when View Text"));
    ASSERT_TRUE(s->wait_for([&] { return view_row(*s, 0, "#: 5001 S1/General"); }));

    s->send(e2e::key::pgdn); // H - 1 lines: the old bottom line is now on top
    ASSERT_TRUE(s->wait_for([&] {
        return view_row(*s, 0, "Line 15") && view_row(*s, 1, "Line 16");
    })) << s->screen_text();
    s->send(e2e::key::down);
    ASSERT_TRUE(s->wait_for([&] { return view_row(*s, 0, "Line 16"); })) << s->screen_text();
    s->send(e2e::key::end); // the last page
    ASSERT_TRUE(s->wait_for([&] {
        return view_row(*s, H - 1, "Line 60") && view_row(*s, 0, "Line 40");
    })) << s->screen_text();
    int bells = s->bells;
    s->send(e2e::key::pgdn); // already at the end: a tone, nothing moves
    ASSERT_TRUE(s->wait_for([&] { return s->bells > bells; }));
    EXPECT_TRUE(view_row(*s, 0, "Line 40"));

    // A resize draws the text again at the new size, the panel complete.
    s->resize(30, 80);
    ASSERT_TRUE(s->wait_for([&] {
        return view_row(*s, 25, "Line 60") && view_row(*s, 0, "Line 35") &&
               row_has(*s, 1, "Thread 1 of 2");
    })) << s->screen_text();

    s->send(e2e::key::esc);
    ASSERT_TRUE(s->wait_for([&] {
        return row_has(*s, LIST_TOP + 1, "Long thread") && row_has(*s, LIST_TOP + 3, "No text");
    })) << s->screen_text();
    EXPECT_EQ(s->cell(0, 17).fg, hot_fg);
    EXPECT_TRUE(row_has(*s, 0, "File  Movement  mArking  Preferences  Interface  Other"));
    EXPECT_TRUE(row_has(*s, 1, "Thread 1 of 2"));

    // A thread with nothing on disk: only the tone.
    s->send(e2e::key::down);
    ASSERT_TRUE(s->wait_for([&] { return row_has(*s, 1, "Thread 2 of 2"); }));
    bells = s->bells;
    s->send("T");
    ASSERT_TRUE(s->wait_for([&] { return s->bells > bells; })) << s->screen_text();
    EXPECT_TRUE(row_has(*s, LIST_TOP + 3, "No text"));
    s->send(e2e::key::alt('c'));
    ASSERT_TRUE(s->wait_exit());
}

TEST(ViewText, ClicksAndMenusMoveTheText) {
    e2e::Scratch dir;
    auto s = open_text_forum(dir);
    s->send("T");
    ASSERT_TRUE(s->wait_for([&] { return view_row(*s, 0, "#: 5001"); })) << s->screen_text();
    s->send(e2e::key::click(LIST_TOP + 15, 40)); // lower half: one down
    ASSERT_TRUE(s->wait_for([&] { return view_row(*s, 0, "    04-Mar-124"); })) << s->screen_text();
    s->send(e2e::key::click(LIST_TOP + 2, 40)); // upper half: one up
    ASSERT_TRUE(s->wait_for([&] { return view_row(*s, 0, "#: 5001"); })) << s->screen_text();
    s->send(e2e::key::click(24, 10)); // the status line pages down
    ASSERT_TRUE(s->wait_for([&] { return view_row(*s, 0, "Line 15"); })) << s->screen_text();
    s->send(e2e::key::click(1, 10)); // the estimates panel pages up
    ASSERT_TRUE(s->wait_for([&] { return view_row(*s, 0, "#: 5001"); })) << s->screen_text();

    // Alt-A: the disabled "mArking" opens nothing and only sounds the tone.
    int bells = s->bells;
    s->send(e2e::key::alt('a'));
    ASSERT_TRUE(s->wait_for([&] { return s->bells > bells; })) << s->screen_text();
    EXPECT_FALSE(s->has_text("mark for Read/download"));
    // Movement's items act as their keys; its section and category jumps
    // cannot be chosen.
    s->send(e2e::key::alt('m'));
    ASSERT_TRUE(s->wait_for_text("page doWn")) << s->screen_text();
    s->send("w");
    ASSERT_TRUE(s->wait_for([&] { return view_row(*s, 0, "Line 15"); })) << s->screen_text();
    s->send(e2e::key::alt('m'));
    ASSERT_TRUE(s->wait_for_text("page doWn")) << s->screen_text();
    // "Next section" is disabled: its hot letter only sounds the error tone,
    // which also discards keys typed ahead.
    bells = s->bells;
    s->send("n");
    ASSERT_TRUE(s->wait_for([&] { return s->bells > bells; })) << s->screen_text();
    s->send("f"); // "First"
    ASSERT_TRUE(s->wait_for([&] { return view_row(*s, 0, "#: 5001"); })) << s->screen_text();
    EXPECT_FALSE(s->has_text("page doWn"));
    s->send(e2e::key::alt('f'));
    ASSERT_TRUE(s->wait_for_text("Done, next forum")) << s->screen_text();
    bells = s->bells;
    s->send("k"); // "Kill this forum": disabled too
    ASSERT_TRUE(s->wait_for([&] { return s->bells > bells; })) << s->screen_text();
    s->send("d"); // "Done, next forum" gives F7, which leaves the view
    ASSERT_TRUE(s->wait_for([&] { return row_has(*s, LIST_TOP + 1, "Long thread"); }))
        << s->screen_text();
    EXPECT_TRUE(s->has_text("Thread 1 of 2"));
    s->send(e2e::key::alt('c'));
    ASSERT_TRUE(s->wait_exit());
}

// A resize while a help topic or a menu covers the text draws the text at
// the new size around it, not the thread list.
TEST(ViewText, AResizeUnderAPopUpKeepsTheText) {
    e2e::Scratch dir;
    auto s = open_text_forum(dir);
    s->send("T");
    ASSERT_TRUE(s->wait_for([&] { return view_row(*s, 0, "#: 5001"); })) << s->screen_text();
    // Row 6 shows "Line 01"; the pop-ups cover the first rows.
    const auto text_around_the_pop_up = [&](int last_row) {
        return s->wait_for([&] {
            return view_row(*s, 14, "Line 09") && view_row(*s, 15, "Line 10") &&
                   view_row(*s, last_row, "Line " + std::to_string(last_row - 5));
        });
    };
    s->send(e2e::key::f1);
    ASSERT_TRUE(s->wait_for_text("View Text -- Keystrokes")) << s->screen_text();
    s->resize(30, 80); // 26 rows of text
    ASSERT_TRUE(text_around_the_pop_up(25)) << s->screen_text();
    s->send(e2e::key::esc);
    ASSERT_TRUE(s->wait_gone("View Text -- Keystrokes")) << s->screen_text();
    s->send(e2e::key::alt('m'));
    ASSERT_TRUE(s->wait_for_text("page doWn")) << s->screen_text();
    s->resize(25, 80);
    ASSERT_TRUE(text_around_the_pop_up(H - 1)) << s->screen_text();
    s->send(e2e::key::esc);
    ASSERT_TRUE(s->wait_gone("page doWn")) << s->screen_text();
    EXPECT_TRUE(view_row(*s, H - 1, "Line 15")) << s->screen_text();
    EXPECT_TRUE(row_has(*s, 1, "Thread 1 of 2")) << s->screen_text();
    s->send(e2e::key::esc);
    ASSERT_TRUE(s->wait_for([&] { return row_has(*s, LIST_TOP + 1, "Long thread"); }));
    s->send(e2e::key::alt('c'));
    ASSERT_TRUE(s->wait_exit());
}

} // namespace
