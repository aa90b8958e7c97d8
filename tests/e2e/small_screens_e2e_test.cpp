// End-to-end: the marking screen at other terminal sizes than 80x25 and
// through resizes: pop-ups and overlays follow the new size and stay up
// until they are answered.
#include <gtest/gtest.h>

#include <cstdio>

#include "harness.h"

namespace {

using e2e::forum_of;

using e2e::row_has;

// The column headers ('H') wait for a key; a resize is not one. The overlay
// is drawn again over the new width, and the key then brings back the whole
// screen at the new size.
TEST(ScaleScreen, ColumnHeadersStayUpThroughAResize) {
    e2e::Scratch dir;
    dir.write("PARAMS.CIS", e2e::params_file("FORUMS"));
    forum_of(dir, "HEADS", 40);
    auto s = e2e::start({.dir = dir.path});
    ASSERT_TRUE(s->wait_for([&] { return row_has(*s, 4, "Thread 01"); })) << s->screen_text();
    s->send("h");
    ASSERT_TRUE(s->wait_for([&] { return row_has(*s, 1, "Section Number"); }));
    const int popup_bg = s->cell(0, 0).bg;
    s->resize(30, 100);
    ASSERT_TRUE(s->wait_for([&] { return s->row_text(29).substr(90, 9) == "F1 = Help"; }))
        << s->screen_text();
    ASSERT_TRUE(s->wait_for([&] {
        return row_has(*s, 0, "  Num Msgs to DL") && row_has(*s, 1, "Section Number") &&
               s->cell(0, 99).bg == popup_bg && s->cell(3, 99).bg == popup_bg;
    })) << s->screen_text();
    EXPECT_FALSE(row_has(*s, 0, "File  Movement"));

    s->send("x");
    ASSERT_TRUE(s->wait_for([&] {
        return row_has(*s, 0, "File  Movement") && row_has(*s, 1, "HEADS:") &&
               row_has(*s, 4, "Thread 01") && row_has(*s, 28, "Thread 25");
    })) << s->screen_text();
    ASSERT_TRUE(e2e::done_without_marks(*s)) << s->screen_text();
    ASSERT_TRUE(s->wait_exit());
    EXPECT_EQ(s->exit_code(), 1);
}

} // namespace

namespace {
// At the end of the list the "END OF FORUM" line stays on the last row when
// the terminal shrinks, and the last thread just above it.
TEST(ScaleScreen, EndOfForumStaysInViewWhenTheTerminalShrinks) {
    e2e::Scratch dir;
    dir.write("PARAMS.CIS", e2e::params_file("FORUMS"));
    forum_of(dir, "LONG", 60);
    auto s = e2e::start({.dir = dir.path});
    ASSERT_TRUE(s->wait_for([&] { return row_has(*s, 4, "Thread 01"); })) << s->screen_text();
    s->send(e2e::key::end);
    ASSERT_TRUE(s->wait_for([&] { return row_has(*s, 23, "END OF FORUM"); })) << s->screen_text();
    for (auto [rows, cols] : {std::pair{10, 40}, std::pair{8, 20}, std::pair{7, 80}}) {
        s->resize(rows, cols);
        ASSERT_TRUE(s->wait_for([&, rows = rows] {
            return row_has(*s, rows - 2, "END OF") && row_has(*s, rows - 3, "Thread 60");
        })) << rows
            << "x" << cols << "\n"
            << s->screen_text();
    }
    ASSERT_TRUE(e2e::done_without_marks(*s)) << s->screen_text();
    ASSERT_TRUE(s->wait_exit());
    EXPECT_EQ(s->exit_code(), 1);
}
} // namespace

namespace {
// "Page at top/bottom" on a terminal of six lines, whose list shows a single
// thread: Down and Up still move one thread and the keys typed after them
// are read (the page and step they queue must not queue themselves again).
TEST(ScaleScreen, EdgePagingInAOneThreadWindowAnswersTheNextKey) {
    e2e::Scratch dir;
    dir.write("PARAMS.CIS", e2e::params_file("FORUMS"));
    dir.write("FORUMS/VEXLAN.VXH", "\n\nEDGEPAGE=1\n");
    forum_of(dir, "TINY", 30);
    auto s = e2e::start({.dir = dir.path, .rows = 6});
    ASSERT_TRUE(s->wait_for([&] { return row_has(*s, 4, "Thread 01"); })) << s->screen_text();
    s->send(e2e::key::down);
    ASSERT_TRUE(s->wait_for([&] { return row_has(*s, 4, "Thread 02"); })) << s->screen_text();
    s->send(e2e::key::down);
    ASSERT_TRUE(s->wait_for([&] { return row_has(*s, 4, "Thread 03"); })) << s->screen_text();
    s->send(e2e::key::up);
    ASSERT_TRUE(s->wait_for([&] { return row_has(*s, 4, "Thread 02"); })) << s->screen_text();
    ASSERT_TRUE(e2e::done_without_marks(*s)) << s->screen_text();
    ASSERT_TRUE(s->wait_exit()) << s->screen_text();
    EXPECT_EQ(s->exit_code(), 1);
}
} // namespace

namespace {
// Started on a terminal of two to four lines, where the list has no room,
// and grown afterwards: the list is in its own window below the estimates
// panel, with its header on row 3 and the cursor thread on row 4.
TEST(ScaleScreen, ListStartedWithoutRoomTakesItsPlaceWhenTheTerminalGrows) {
    for (int rows : {2, 3, 4}) {
        SCOPED_TRACE(testing::Message() << "started with " << rows << " rows");
        e2e::Scratch dir;
        dir.write("PARAMS.CIS", e2e::params_file("FORUMS"));
        forum_of(dir, "SMALL", 40);
        auto s = e2e::start({.dir = dir.path, .rows = rows});
        ASSERT_TRUE(s->wait_for([&] { return row_has(*s, 0, "File  Movement"); }))
            << s->screen_text();
        s->send(e2e::key::down);
        s->send(e2e::key::up);
        s->resize(12, 80);
        ASSERT_TRUE(s->wait_for([&] {
            return row_has(*s, 1, "Thread 1 of 40") && row_has(*s, 2, "All Forums:") &&
                   row_has(*s, 3, "UNKNOWN") && row_has(*s, 4, "Thread 01") &&
                   row_has(*s, 10, "Thread 07") && row_has(*s, 11, "F1 = Help");
        })) << s->screen_text();
        s->send(e2e::key::down);
        ASSERT_TRUE(s->wait_for([&] {
            return row_has(*s, 1, "Thread 2 of 40") && s->cell(5, 8).fg != s->cell(4, 8).fg;
        })) << s->screen_text();
        ASSERT_TRUE(e2e::done_without_marks(*s)) << s->screen_text();
        ASSERT_TRUE(s->wait_exit());
    }
}
} // namespace

namespace {
// A resize while a help topic is up: the list and the estimates behind it
// are drawn at the new size at once, not only when the topic is closed, and
// their click zones take the new size.
TEST(ScaleScreen, ListBehindAHelpTopicFollowsAResize) {
    e2e::Scratch dir;
    dir.write("PARAMS.CIS", e2e::params_file("FORUMS"));
    forum_of(dir, "BEHIND", 40);
    auto s = e2e::start({.dir = dir.path});
    ASSERT_TRUE(s->wait_for([&] { return row_has(*s, 4, "Thread 01"); })) << s->screen_text();
    s->send(e2e::key::f1);
    ASSERT_TRUE(s->wait_for_text("Marking Threads -- Keystrokes")) << s->screen_text();
    s->resize(40, 100);
    ASSERT_TRUE(s->wait_for([&] {
        return row_has(*s, 38, "Thread 35") && s->has_text("Marking Threads -- Keystrokes");
    })) << s->screen_text();
    s->send(e2e::key::esc);
    ASSERT_TRUE(s->wait_gone("Marking Threads -- Keystrokes")) << s->screen_text();
    EXPECT_TRUE(row_has(*s, 38, "Thread 35")) << s->screen_text();
    // The click zones follow the new size too: a thread far down the taller
    // list, then the estimates panel's new right end (page up).
    s->send(e2e::key::click(38, 50));
    ASSERT_TRUE(s->wait_for_text("Thread 35 of 40")) << s->screen_text();
    s->send(e2e::key::click(1, 95));
    ASSERT_TRUE(s->wait_for_text("Thread 1 of 40")) << s->screen_text();
    ASSERT_TRUE(e2e::done_without_marks(*s)) << s->screen_text();
    ASSERT_TRUE(s->wait_exit());
    EXPECT_EQ(s->exit_code(), 1);
}
} // namespace
