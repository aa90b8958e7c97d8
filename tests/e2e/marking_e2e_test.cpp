// End-to-end: the marking screen in the real program: marking keys, paging,
// the estimates panel, abandoning a forum, leaving the program at once, and
// a forum whose thread list is empty.
#include <gtest/gtest.h>

#include <set>

#include "harness.h"

namespace {

using e2e::forum_of;

using e2e::row_has;

// Screen rows: 1 and 2 the estimates panel, 3 to 23 the list, 24 the status line.
constexpr int LIST_TOP = 3;

std::unique_ptr<e2e::Session> open_forum(const e2e::Scratch& dir, const std::string& name) {
    auto s = e2e::start({.dir = dir.path});
    bool shown = s->wait_for([&] { return row_has(*s, 1, name + ":"); });
    EXPECT_TRUE(shown) << s->screen_text();
    return s;
}

TEST(MarkingScreen, MarkingKeysAndPagingOnSixtyThreads) {
    e2e::Scratch dir;
    dir.write("PARAMS.CIS", e2e::params_file("FORUMS"));
    forum_of(dir, "SIXTY", 60);
    auto s = open_forum(dir, "SIXTY");
    // Each step waits until the whole screen shows its outcome: the terminal
    // may be read between two parts of one update.
    auto shows = [&](std::vector<std::pair<int, std::string>> rows, int mark_row = -1) {
        return s->wait_for([&] {
            for (const auto& [row, text] : rows)
                if (!row_has(*s, row, text)) return false;
            return mark_row < 0 || s->cell(mark_row, 5).text == "R";
        });
    };
    ASSERT_TRUE(shows({{1, "Thread 1 of 60"},
                       {LIST_TOP + 1, "Thread 01"},
                       {LIST_TOP + 20, "Thread 20"},
                       {0, "File  Movement  mArking  Preferences  Interface  Other"}}))
        << s->screen_text();

    s->send("R"); // marks and moves down
    ASSERT_TRUE(shows({{1, "Thread 2 of 60"},
                       {1, "Msgs:    1   KBytes:    1   Time:   0:05"},
                       {2, "Msgs:    1   KBytes:    1   Time:   0:05"}},
                      LIST_TOP + 1))
        << s->screen_text();

    s->send(e2e::key::pgdn); // "Current": the cursor thread comes to row 1
    ASSERT_TRUE(shows({{LIST_TOP + 1, "Thread 02"}, {1, "Thread 2 of 60"}})) << s->screen_text();
    s->send(e2e::key::pgdn); // then to the last thread shown
    ASSERT_TRUE(shows({{1, "Thread 21 of 60"}, {LIST_TOP + 1, "Thread 21"}})) << s->screen_text();

    s->send(e2e::key::end);
    ASSERT_TRUE(shows(
        {{1, "Thread 60 of 60"}, {LIST_TOP + 20, "END OF FORUM"}, {LIST_TOP + 19, "Thread 60"}}))
        << s->screen_text();
    s->send(" "); // already blank: nothing changes
    s->send(".");
    ASSERT_TRUE(shows({{1, "Msgs:    2"}}, LIST_TOP + 19)) << s->screen_text();

    s->send(e2e::key::home);
    ASSERT_TRUE(shows({{1, "Thread 1 of 60"}, {LIST_TOP + 1, "Thread 01"}})) << s->screen_text();
    s->send("S"); // thread 1 is marked: the whole section is unmarked
    ASSERT_TRUE(shows({{1, "Msgs:    0"}})) << s->screen_text();
    s->send("s"); // and now marked
    ASSERT_TRUE(shows({{1, "Msgs:   60"}, {2, "Msgs:   60"}}, LIST_TOP + 20)) << s->screen_text();

    // The control-key alternatives arrive as keys, not as signals.
    s->send(e2e::key::ctrl('X'));
    ASSERT_TRUE(shows({{1, "Thread 2 of 60"}})) << s->screen_text();
    s->send(e2e::key::ctrl('C'));
    ASSERT_TRUE(shows({{LIST_TOP + 1, "Thread 02"}})) << s->screen_text();
    s->send(e2e::key::ctrl('E'));
    ASSERT_TRUE(shows({{1, "Thread 1 of 60"}})) << s->screen_text();

    s->send(e2e::key::f7);
    ASSERT_TRUE(s->wait_exit()) << s->screen_text();
    EXPECT_EQ(s->exit_code(), 1);
    EXPECT_NE(s->text_after_screen().find("Msgs:   60"), std::string::npos);
}

TEST(MarkingScreen, AbandonGoesOnWithoutCountingTwice) {
    e2e::Scratch dir;
    dir.write("PARAMS.CIS", e2e::params_file("FORUMS"));
    forum_of(dir, "FIRST", 3, 9);
    forum_of(dir, "SECOND", 3, 10);
    auto s = open_forum(dir, "FIRST");
    s->send("R");
    ASSERT_TRUE(s->wait_for([&] { return row_has(*s, 2, "Msgs:    1"); }));
    s->send(e2e::key::alt('N'));
    ASSERT_TRUE(s->wait_for([&] { return row_has(*s, 1, "SECOND:"); })) << s->screen_text();
    EXPECT_FALSE(dir.exists("FORUMS/FIRST.MRK"));
    EXPECT_FALSE(dir.exists("FORUMS/FIRST.VXH"));
    EXPECT_FALSE(dir.exists("FORUMS/FIRST.VX$")); // the abandoned reading's work files are gone
    EXPECT_FALSE(dir.exists("FORUMS/FIRST.MR$"));
    ASSERT_TRUE(e2e::done_without_marks(*s)) << s->screen_text();
    ASSERT_TRUE(s->wait_exit()) << s->screen_text();
    EXPECT_EQ(s->exit_code(), 2);
}

TEST(MarkingScreen, AltCEndsAtOnceWritingNothing) {
    e2e::Scratch dir;
    dir.write("PARAMS.CIS", e2e::params_file("FORUMS"));
    forum_of(dir, "QUICK", 5);
    const std::set<std::string> before = dir.files_in("FORUMS");
    auto s = open_forum(dir, "QUICK");
    s->send("R");
    ASSERT_TRUE(s->wait_for([&] { return row_has(*s, 1, "Thread 2 of 5"); }));
    s->send(e2e::key::alt('C'));
    ASSERT_TRUE(s->wait_exit()) << s->screen_text();
    EXPECT_EQ(s->exit_code(), 0);
    EXPECT_FALSE(dir.exists("FORUMS/QUICK.MRK"));
    EXPECT_FALSE(dir.exists("FORUMS/QUICK.VXH"));
    EXPECT_FALSE(dir.exists("FORUMS/VEXLAN.VXH"));
    // Not even the work files that reading began are left behind.
    EXPECT_EQ(dir.files_in("FORUMS"), before);
    EXPECT_EQ(s->text_after_screen().find("Summary Statistics"), std::string::npos);
}

TEST(MarkingScreen, EmptyThreadListIsReportedAndTheWalkGoesOn) {
    e2e::Scratch dir;
    dir.write("PARAMS.CIS", e2e::params_file("FORUMS"));
    dir.write("FORUMS/EMPTY.QSN", "");
    dir.set_time("FORUMS/EMPTY.QSN", 2024, 3, 5, 9, 0);
    forum_of(dir, "AFTER", 2, 10);
    auto s = e2e::start({.dir = dir.path});
    ASSERT_TRUE(s->wait_for([&] {
        return s->has_text("No threads found in the QSN file") &&
               s->has_text("The current forum will be 'killed' and") &&
               s->has_text("Look up Error #7 in the");
    })) << s->screen_text();
    s->send(e2e::key::enter);
    ASSERT_TRUE(s->wait_for([&] { return row_has(*s, 1, "AFTER:"); })) << s->screen_text();
    ASSERT_TRUE(e2e::done_without_marks(*s)) << s->screen_text();
    ASSERT_TRUE(s->wait_exit()) << s->screen_text();
    EXPECT_EQ(s->exit_code(), 2);
}

} // namespace

namespace {
// Every cell of the screen, as the terminal shows it.
std::vector<std::string> screen_cells(const e2e::Session& s) {
    std::vector<std::string> cells;
    for (int row = 0; row < s.rows; ++row)
        for (int col = 0; col < s.cols; ++col) {
            e2e::Cell c = s.cell(row, col);
            cells.push_back(c.text + "/" + std::to_string(c.fg) + "/" + std::to_string(c.bg) +
                            (c.bold ? "b" : "") + (c.reverse ? "r" : "") + (c.underline ? "u" : ""));
        }
    return cells;
}

// Scrolling the list line by line (the terminal scrolls, and only the rows
// uncovered are written) leaves the screen cell for cell as it is drawn
// afresh from the windows' cells: after the terminal has been made larger
// and then brought back to its size.
TEST(MarkingScreen, ScrolledListIsWhatAFreshDrawingShows) {
    e2e::Scratch dir;
    dir.write("PARAMS.CIS", e2e::params_file("FORUMS"));
    forum_of(dir, "ROLL", 90);
    auto s = open_forum(dir, "ROLL");
    const std::string steps[][2] = {{"30", "down"}, {"1", "R"}, {"12", "up"}, {"1", "."},
                                    {"25", "down"}, {"1", "pgdn"}, {"6", "down"}, {"3", "up"}};
    int cursor = 1;
    for (const auto& step : steps) {
        for (int i = std::stoi(step[0]); i > 0; --i) {
            bool up = step[1] == "up";
            std::string_view key = step[1];
            if (step[1] == "up") key = e2e::key::up;
            if (step[1] == "down") key = e2e::key::down;
            if (step[1] == "pgdn") key = e2e::key::pgdn;
            s->send(key);
            if (step[1] == "pgdn") continue; // "Current": the cursor stays
            cursor += up ? -1 : 1;
            const std::string where = "Thread " + std::to_string(cursor) + " of 90";
            ASSERT_TRUE(s->wait_for([&] { return row_has(*s, 1, where); })) << s->screen_text();
        }
    }
    s->settle();
    const std::vector<std::string> scrolled = screen_cells(*s);
    s->resize(30, 100);
    ASSERT_TRUE(s->wait_for([&] { return row_has(*s, 29, "F1 = Help"); })) << s->screen_text();
    s->resize(25, 80);
    EXPECT_TRUE(s->wait_for([&] { return screen_cells(*s) == scrolled; })) << s->screen_text();
    s->send(e2e::key::alt('c'));
    ASSERT_TRUE(s->wait_exit());
}

TEST(MarkingScreen, ColumnHeadersOverlayAndBack) {
    e2e::Scratch dir;
    dir.write("PARAMS.CIS", e2e::params_file("FORUMS"));
    forum_of(dir, "HEADS", 5);
    auto s = open_forum(dir, "HEADS");
    ASSERT_TRUE(s->wait_for([&] { return row_has(*s, LIST_TOP + 5, "Thread 05"); }));
    s->send("h");
    ASSERT_TRUE(s->wait_for([&] {
        return row_has(*s, 0, "  Num Msgs to DL") && row_has(*s, 0, "Msgs on disk") &&
               row_has(*s, 1, "  \u2193 DL Status") && row_has(*s, 1, "Section Number") &&
               row_has(*s, 2, "\u2193  \u2193     Thread Title") &&
               row_has(*s, 3, " \u2193    \u2193     \u2193");
    })) << s->screen_text();
    EXPECT_EQ(s->find("Num Msgs to DL"), std::make_pair(0, 2));
    EXPECT_EQ(s->find("Msgs on disk"), std::make_pair(0, 34));
    EXPECT_EQ(s->find("Section Number"), std::make_pair(1, 50));
    s->send("x"); // any key ends the overlay
    ASSERT_TRUE(s->wait_for([&] {
        return row_has(*s, 0, "File  Movement") && row_has(*s, 1, "HEADS:") &&
               row_has(*s, 2, "All Forums:") && row_has(*s, LIST_TOP + 1, "Thread 01");
    })) << s->screen_text();
    ASSERT_TRUE(e2e::done_without_marks(*s)) << s->screen_text();
    ASSERT_TRUE(s->wait_exit());
}
} // namespace
