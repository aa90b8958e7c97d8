// End-to-end: the menu bar of the marking screen, opened by Alt-letter and
// by mouse, its items carried out as the keys they repeat.
#include <gtest/gtest.h>

#include "harness.h"

namespace {

using e2e::row_has;

constexpr int LIST_TOP = 3;
const char* const BAR = "File  Movement  mArking  Preferences  Interface  Other";

TEST(MenuBar, AltLetterOpensAListAndEscClosesItWithNoCommand) {
    e2e::Scratch dir;
    auto s = e2e::start_on_forum(dir, "MENUS", 30);
    s->send(e2e::key::alt('f'));
    ASSERT_TRUE(s->wait_for_all({"Done, next forum          F7", "abort, Exit vexlan     alt-C"}))
        << s->screen_text();
    // The list opens under its title (the box at its column).
    EXPECT_EQ(s->find("Done, next forum").second, 2) << s->screen_text();
    const int bells = s->bells;
    s->send(e2e::key::esc);
    ASSERT_TRUE(s->wait_gone("Done, next forum")) << s->screen_text();
    EXPECT_TRUE(row_has(*s, 0, BAR));
    EXPECT_TRUE(row_has(*s, 1, "Thread 1 of 30"));
    EXPECT_TRUE(row_has(*s, LIST_TOP + 1, "Thread 01"));
    EXPECT_EQ(s->bells, bells);

    // Right goes on to the next title's list; Left comes back.
    s->send(e2e::key::alt('f'));
    ASSERT_TRUE(s->wait_for_text("Done, next forum"));
    s->send(e2e::key::right);
    ASSERT_TRUE(s->wait_for_text("Down one            down-arrow")) << s->screen_text();
    EXPECT_FALSE(s->has_text("Done, next forum"));
    EXPECT_EQ(s->find("Up one").second, 8) << s->screen_text();
    s->send(e2e::key::left);
    ASSERT_TRUE(s->wait_for_text("Done, next forum")) << s->screen_text();
    s->send(e2e::key::esc);
    ASSERT_TRUE(s->wait_gone("Done, next forum"));

    // Esc in a submenu goes back to its parent list, a second Esc closes all.
    s->send(e2e::key::alt('i'));
    ASSERT_TRUE(s->wait_for_text("dAte format...")) << s->screen_text();
    s->send("a");
    ASSERT_TRUE(s->wait_for_all({"Mm/dd", "Dd/mm"})) << s->screen_text();
    s->send(e2e::key::esc);
    ASSERT_TRUE(s->wait_gone("Mm/dd")) << s->screen_text();
    EXPECT_TRUE(s->has_text("dAte format..."));
    s->send(e2e::key::esc);
    ASSERT_TRUE(s->wait_gone("dAte format...")) << s->screen_text();
    EXPECT_TRUE(row_has(*s, 1, "Thread 1 of 30"));

    // The submenu marks the choice in effect; choosing the other moves the mark.
    s->send(e2e::key::alt('i'));
    ASSERT_TRUE(s->wait_for_text("dAte format...")) << s->screen_text();
    s->send("a");
    ASSERT_TRUE(s->wait_for_all({"Mm/dd \u221A", "Dd/mm"})) << s->screen_text();
    EXPECT_FALSE(s->has_text("Dd/mm \u221A"));
    s->send("d");
    ASSERT_TRUE(s->wait_gone("Mm/dd")) << s->screen_text();
    s->send(e2e::key::alt('i'));
    ASSERT_TRUE(s->wait_for_text("dAte format...")) << s->screen_text();
    s->send("a");
    ASSERT_TRUE(s->wait_for_all({"Dd/mm \u221A", "Mm/dd"})) << s->screen_text();
    EXPECT_FALSE(s->has_text("Mm/dd \u221A"));
    s->send(e2e::key::esc);
    s->send(e2e::key::esc);
    ASSERT_TRUE(s->wait_gone("dAte format...")) << s->screen_text();

    // Alt-R is no title: it reaches the marking screen as the reset.
    s->send("R");
    ASSERT_TRUE(s->wait_for([&] { return row_has(*s, 1, "Msgs:    1"); })) << s->screen_text();
    s->send(e2e::key::alt('r'));
    ASSERT_TRUE(s->wait_for([&] { return row_has(*s, 1, "Msgs:    0"); })) << s->screen_text();
    s->send(e2e::key::alt('c'));
    ASSERT_TRUE(s->wait_exit());
}

TEST(MenuBar, ItemsAreCarriedOutAsTheirKeys) {
    e2e::Scratch dir;
    auto s = e2e::start_on_forum(dir, "ITEMS", 30);
    s->send(e2e::key::alt('m'));
    ASSERT_TRUE(s->wait_for_text("Down one            down-arrow")) << s->screen_text();
    s->send("d"); // the hot letter of "Down one"
    ASSERT_TRUE(s->wait_for([&] { return row_has(*s, 1, "Thread 2 of 30"); })) << s->screen_text();
    EXPECT_FALSE(s->has_text("Down one"));

    // From the keyboard, "mark for Read/download" marks and moves on, as R does.
    s->send(e2e::key::alt('a'));
    ASSERT_TRUE(s->wait_for_text("mark for Read/download       R")) << s->screen_text();
    s->send(e2e::key::enter); // the first item is highlighted
    ASSERT_TRUE(s->wait_for([&] {
        return row_has(*s, 1, "Thread 3 of 30") && row_has(*s, 1, "Msgs:    1") &&
               s->cell(LIST_TOP + 2, 5).text == "R";
    })) << s->screen_text();

    s->send(e2e::key::alt('o'));
    ASSERT_TRUE(s->wait_for_text("show column Headers  H")) << s->screen_text();
    s->send("h");
    ASSERT_TRUE(s->wait_for_text("Num Msgs to DL")) << s->screen_text();
    s->send(" ");
    ASSERT_TRUE(s->wait_for([&] { return row_has(*s, 0, BAR); })) << s->screen_text();
    s->send(e2e::key::alt('f'));
    ASSERT_TRUE(s->wait_for_text("Done, next forum")) << s->screen_text();
    s->send("d"); // done, next forum: the run ends
    ASSERT_TRUE(s->wait_exit()) << s->screen_text();
    EXPECT_EQ(s->exit_code(), 1);
}

TEST(MenuBar, MouseOpensTitlesAndChoosesItems) {
    e2e::Scratch dir;
    auto s = e2e::start_on_forum(dir, "CLICKS", 30);
    s->send(e2e::key::click(0, 8)); // on "Movement"
    ASSERT_TRUE(s->wait_for_text("Down one            down-arrow")) << s->screen_text();
    auto [row, col] = s->find("Down one");
    ASSERT_GE(row, 0);
    s->send(e2e::key::click(row, col + 3));
    ASSERT_TRUE(s->wait_for([&] { return row_has(*s, 1, "Thread 2 of 30"); })) << s->screen_text();

    // A choice by mouse is a mouse key: the mark does not move the cursor.
    s->send(e2e::key::click(0, 17)); // on "mArking"
    ASSERT_TRUE(s->wait_for_text("mark for Read/download")) << s->screen_text();
    std::tie(row, col) = s->find("mark for Read/download");
    s->send(e2e::key::click(row, col + 2));
    ASSERT_TRUE(s->wait_for([&] {
        return row_has(*s, 1, "Msgs:    1") && s->cell(LIST_TOP + 2, 5).text == "R";
    })) << s->screen_text();
    EXPECT_TRUE(row_has(*s, 1, "Thread 2 of 30"));

    // A click on another title while a list is open moves to that list.
    s->send(e2e::key::click(0, 1));
    ASSERT_TRUE(s->wait_for_text("Done, next forum")) << s->screen_text();
    s->send(e2e::key::click(0, 50)); // "Other"
    ASSERT_TRUE(s->wait_for_text("set Modem rate")) << s->screen_text();
    EXPECT_FALSE(s->has_text("Done, next forum"));
    s->send(e2e::key::esc);
    ASSERT_TRUE(s->wait_gone("set Modem rate"));
    s->send(e2e::key::alt('c'));
    ASSERT_TRUE(s->wait_exit());
}

} // namespace
