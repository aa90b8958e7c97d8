// End-to-end: the interface settings through the menus: the modem rate and
// its form's help, the display format moving the columns, the estimates
// colours on the status line, and the settings kept in the global file.
#include <gtest/gtest.h>

#include "harness.h"

namespace {

using e2e::row_has;

constexpr int LIST_TOP = 3;

// 60 threads of one message of 1000 bytes: 60000 bytes, 5:00 at 200
// characters per second, 10:00 at 100.
TEST(InterfaceMenus, ModemRateFrom200To100DoublesTheTimes) {
    e2e::Scratch dir;
    auto s = e2e::start_on_forum(dir, "RATE", 60);
    s->send("s"); // the whole section
    ASSERT_TRUE(s->wait_for([&] {
        return row_has(*s, 1, "Msgs:   60   KBytes:   60   Time:   5:00") &&
               row_has(*s, 2, "Msgs:   60   KBytes:   60   Time:   5:00");
    })) << s->screen_text();
    s->send(e2e::key::alt('o'));
    ASSERT_TRUE(s->wait_for_text("set Modem rate")) << s->screen_text();
    s->send("m");
    ASSERT_TRUE(s->wait_for_all(
        {"Characters per Second", "Enter effective modem rate, F1=Help, F7=Done, ESC", "200"}))
        << s->screen_text();
    // Its own help topic; no mouse topic.
    s->send(e2e::key::alt_f1);
    s->send(e2e::key::f1);
    ASSERT_TRUE(s->wait_for_text("2400 baud -> 200 cps, 1200 baud -> 100 cps")) << s->screen_text();
    EXPECT_FALSE(s->has_text("Using the Mouse"));
    s->send(e2e::key::esc);
    ASSERT_TRUE(s->wait_gone("2400 baud -> 200 cps")) << s->screen_text();

    s->send(e2e::key::end);
    s->send("\x7f\x7f\x7f");
    s->send("100");
    s->send(e2e::key::f7);
    ASSERT_TRUE(s->wait_for([&] {
        return row_has(*s, 1, "Msgs:   60   KBytes:   60   Time:  10:00") &&
               row_has(*s, 2, "Msgs:   60   KBytes:   60   Time:  10:00");
    })) << s->screen_text();
    EXPECT_FALSE(s->has_text("Characters per Second"));
    s->send(e2e::key::f7);
    ASSERT_TRUE(s->wait_exit()) << s->screen_text();
    EXPECT_NE(s->text_after_screen().find("Time:  10:00"), std::string::npos);
    EXPECT_NE(dir.read("FORUMS/VEXLAN.VXH").find("\r\nMODEMSPEED=100\r\n"), std::string::npos);
}

// "Msg/thread/section" puts the messages on disk first and the thread group
// at column 17, on every line and in the click zones; the global file keeps it.
TEST(InterfaceMenus, MsgThreadSectionMovesTheColumns) {
    e2e::Scratch dir;
    auto s = e2e::start_on_forum(dir, "COLS", 30);
    EXPECT_EQ(s->find("Thread 01"), std::make_pair(LIST_TOP + 1, 8));
    s->send(e2e::key::alt('i'));
    ASSERT_TRUE(s->wait_for_text("dIsplay format...")) << s->screen_text();
    s->send("i");
    ASSERT_TRUE(s->wait_for_text("Msg/thread/section")) << s->screen_text();
    s->send("m");
    ASSERT_TRUE(s->wait_for([&] {
        return s->find("Thread 01") == std::make_pair(LIST_TOP + 1, 25) &&
               s->find("Thread 20") == std::make_pair(LIST_TOP + 20, 25);
    })) << s->screen_text();
    // A click on the marking zone of the cursor line (now columns 19 to 47) marks it.
    s->send(e2e::key::click(LIST_TOP + 1, 30));
    ASSERT_TRUE(s->wait_for([&] { return s->cell(LIST_TOP + 1, 22).text == "R"; }))
        << s->screen_text();
    ASSERT_TRUE(s->wait_for([&] { return row_has(*s, 1, "Msgs:    1"); })) << s->screen_text();
    s->send(e2e::key::f7);
    ASSERT_TRUE(s->wait_exit()) << s->screen_text();
    EXPECT_NE(dir.read("FORUMS/VEXLAN.VXH").find("\r\nDISPFORM=10031\r\n"), std::string::npos);
}

// The estimates colours recolour the panel and the status line at once;
// Esc in the picker keeps the colours.
TEST(InterfaceMenus, EstimatesColorsAlsoRecolourTheStatusLine) {
    e2e::Scratch dir;
    auto s = e2e::start_on_forum(dir, "PAINT", 5);
    const int status_row = 24;
    ASSERT_TRUE(s->wait_for([&] { return s->cell(status_row, 1).text == "V"; }));
    const int green = s->cell(1, 30).bg; // the estimates' default background
    EXPECT_EQ(s->cell(status_row, 20).bg, green);
    s->send(e2e::key::alt('i'));
    ASSERT_TRUE(s->wait_for_text("Colors...")) << s->screen_text();
    s->send("c");
    ASSERT_TRUE(s->wait_for_text("Estimates")) << s->screen_text();
    s->send("e");
    ASSERT_TRUE(s->wait_for_text("Estimates Colors")) << s->screen_text();
    s->send(e2e::key::f1);
    ASSERT_TRUE(s->wait_for_text("Use the mouse or space bar to select which type of color"))
        << s->screen_text();
    s->send(e2e::key::esc);
    ASSERT_TRUE(s->wait_gone("Use the mouse or space bar")) << s->screen_text();
    s->send(e2e::key::down); // the normal colour's background: green to cyan
    s->send(e2e::key::enter);
    ASSERT_TRUE(s->wait_gone("Estimates Colors")) << s->screen_text();
    ASSERT_TRUE(s->wait_for([&] {
        return s->cell(1, 30).bg != green && s->cell(status_row, 20).bg == s->cell(1, 30).bg;
    })) << s->screen_text();
    const int chosen = s->cell(1, 30).bg;
    ASSERT_TRUE(e2e::done_without_marks(*s)) << s->screen_text();
    ASSERT_TRUE(s->wait_exit()) << s->screen_text();
    EXPECT_NE(chosen, green);
    EXPECT_EQ(dir.read("FORUMS/VEXLAN.VXH").find("HEXCOLORS= 20,"), std::string::npos)
        << dir.read("FORUMS/VEXLAN.VXH");
}

} // namespace
