// Estimate arithmetic: averages, figures line, mark changes and revisits.
#include <gtest/gtest.h>

#include "marking/layout.h"
#include "marking_fixture.h"
#include "screen/kit.h"
#include "prefs/prefs.h"
#include "screen/window_model.h"

namespace {
void clear_totals() {
    all_forums_messages = 0;
    all_forums_bytes = 0;
}
} // namespace

TEST(Estimates, FiguresLine) {
    EXPECT_EQ(format_figures(7, 7000, 200), "Msgs:    7   KBytes:    7   Time:   0:35");
    EXPECT_EQ(format_figures(12, 123456, 200), "Msgs:   12   KBytes:  123   Time:  10:17");
    // ten hours shows 600 minutes, not a 16-bit wrap
    EXPECT_EQ(format_figures(1, 36000LL * 200, 200), "Msgs:    1   KBytes: 7200   Time: 600:00");
    // a rate below 1 is never divided by: the default 200 stands in
    EXPECT_EQ(format_figures(1, 24000, 0), "Msgs:    1   KBytes:   24   Time:   2:00");
    EXPECT_EQ(format_figures(1, 24000, -5), "Msgs:    1   KBytes:   24   Time:   2:00");
}

TEST(Estimates, AverageMessageSize) {
    Forum f;
    fill_forum(f, {{0, 1, 1}, {0, 2, 1}, {0, 3, 1}});
    f.sections[2]->message_count = 4;
    f.sections[2]->byte_count = 10000;
    f.sections[3]->message_count = 2;
    f.sections[3]->byte_count = 200000; // above 16 bits: kept whole
    MessageStats& on_disk = add_message_stats(f.threads[0]);
    on_disk.message_count = 3;
    on_disk.byte_count = 900;
    EXPECT_EQ(average_message_size(f, f.threads[0]), 300);
    EXPECT_EQ(average_message_size(f, f.threads[1]), 2500);
    EXPECT_EQ(average_message_size(f, f.threads[2]), 100000);
    on_disk.message_count = 0; // never a division by zero
    f.sections[1]->message_count = 0;
    EXPECT_EQ(average_message_size(f, f.threads[0]), 1000);
}

TEST(Estimates, MarkingAndUnmarkingAreExact) {
    clear_totals();
    Settings s;
    Forum f;
    fill_forum(f, {{0, 1, 2}}, 7);
    MessageStats& on_disk = add_message_stats(f.threads[1]);
    on_disk.message_count = 3;
    on_disk.byte_count = 1000;
    f.threads[0].mark = 'R';
    update_thread_estimate(f, 0, s);
    EXPECT_EQ(f.marked_messages, 7);
    EXPECT_EQ(f.marked_bytes, 7000);
    EXPECT_EQ(all_forums_messages, 7);
    f.threads[1].mark = 'R';
    update_thread_estimate(f, 1, s);
    EXPECT_EQ(f.marked_bytes, 7000 + 7 * 333);
    f.threads[1].mark = ' ';
    update_thread_estimate(f, 1, s);
    EXPECT_EQ(f.marked_messages, 7);
    EXPECT_EQ(f.marked_bytes, 7000);
    EXPECT_EQ(all_forums_bytes, 7000);
}

TEST(Estimates, RevisitReplacesTheForumsShare) {
    clear_totals();
    Settings s;
    Forum a, b;
    fill_forum(a, {{0, 1, 1}}, 5);
    fill_forum(b, {{0, 1, 1}}, 2);
    a.threads[0].mark = b.threads[0].mark = 'R';
    update_thread_estimate(a, 0, s);
    update_thread_estimate(b, 0, s);
    EXPECT_EQ(all_forums_messages, 7);
    reset_forum_estimates(a, s);
    EXPECT_EQ(a.marked_messages, 0);
    EXPECT_EQ(a.marked_bytes, 0);
    EXPECT_EQ(all_forums_messages, 2);
    EXPECT_EQ(all_forums_bytes, 2000);
    update_thread_estimate(a, 0, s);
    EXPECT_EQ(all_forums_messages, 7);
    clear_totals();
}

// The panel as it reaches the screen (rows 1 and 2): the forum name cut to
// ten characters and right-aligned before its colon, the labels and figures
// at their columns, and the position line at column 1.
TEST(Estimates, PanelLayout) {
    clear_totals();
    kit_reset();
    estimates_window = win_create(1, 0, 2, cols_last());
    Settings s;
    Forum f;
    fill_forum(f, {{0, 1, 3}}, 7);
    auto text = [](int row, int col, int width) { return screen_text(row).substr(col, width); };

    f.name = "ABCDEFGHIJKL";
    draw_estimates_panel(f, s);
    EXPECT_EQ(text(1, 24, 12), " ABCDEFGHIJ:");
    EXPECT_EQ(text(2, 24, 12), " All Forums:");
    f.name = "IBM";
    draw_estimates_panel(f, s);
    EXPECT_EQ(text(1, 25, 11), "       IBM:");
    EXPECT_EQ(text(1, 40, 40), "Msgs:    0   KBytes:    0   Time:   0:00");

    f.threads[2].mark = 'R';
    update_thread_estimate(f, 2, s);
    flush_estimates_figures();
    EXPECT_EQ(text(1, 40, 40), "Msgs:    7   KBytes:    7   Time:   0:35");
    EXPECT_EQ(text(2, 40, 40), "Msgs:    7   KBytes:    7   Time:   0:35");

    draw_thread_position(f, 2);
    EXPECT_EQ(text(1, 0, 25), " Thread 3 of 3           ");

    estimates_window = 0;
    kit_reset();
    clear_totals();
}

// The position line in its columns 0 to 24 as the cursor moves, drawn one
// after the other: a text of 25 characters (a million threads) must neither
// cover the forum name nor leave a digit behind when a shorter one follows.
TEST(Estimates, PositionLineNeverTouchesTheForumName) {
    kit_reset();
    estimates_window = win_create(1, 0, 2, cols_last());
    Settings s;
    Forum f;
    fill_forum(f, {{0, 1, 1}});
    f.name = "ABCDEFGHIJ";
    draw_estimates_panel(f, s);
    struct Step {
        int32_t count, cursor;
        const char* shown; // columns 0 to 35
    };
    const Step steps[] = {
        {1000000, 999999, "Thread 1000000 of 1000000ABCDEFGHIJ:"},
        {1000000, 999998, " Thread 999999 of 1000000ABCDEFGHIJ:"},
        {1000000, 0, " Thread 1 of 1000000     ABCDEFGHIJ:"},
        {60, 59, " Thread 60 of 60         ABCDEFGHIJ:"},
    };
    for (const Step& step : steps) {
        f.thread_count = step.count;
        draw_thread_position(f, step.cursor);
        EXPECT_EQ(screen_text(1).substr(0, 36), step.shown) << step.cursor;
    }
    f.thread_count = 1;
    estimates_window = 0;
    kit_reset();
}

// On a screen wider than the figures, a line that narrows again (KBytes and
// minutes back under five and four digits) leaves no characters behind.
TEST(Estimates, NarrowerFiguresLineLeavesNothingBehind) {
    clear_totals();
    kit_reset();
    struct WideScreen {
        WideScreen() { kit::set_screen_size(25, 100); }
        ~WideScreen() { kit::set_screen_size(25, 80); }
    } wide;
    estimates_window = win_create(1, 0, 2, cols_last());
    Settings s;
    Forum f;
    fill_forum(f, {{0, 1, 2}}, 20000); // 20,000,000 bytes at 1000 a message
    f.name = "WIDE";
    draw_estimates_panel(f, s);
    auto figures = [](int row) { return screen_text(row).substr(40); };
    f.threads[0].mark = 'R';
    update_thread_estimate(f, 0, s);
    flush_estimates_figures();
    EXPECT_EQ(figures(1),
              "Msgs: 20000   KBytes: 20000   Time: 1666:40" + std::string(100 - 40 - 43, ' '));
    f.threads[0].mark = ' ';
    update_thread_estimate(f, 0, s);
    flush_estimates_figures();
    for (int row : {1, 2})
        EXPECT_EQ(figures(row),
                  "Msgs:    0   KBytes:    0   Time:   0:00" + std::string(100 - 40 - 40, ' '));
    estimates_window = 0;
    kit_reset();
    clear_totals();
}

// At 80 columns the figures of a large forum (a hundred thousand or a million
// threads) are too wide for column 40: both lines then drop their padding and
// may start up to column 37, so that the time still ends on the screen; once
// they fit again they are back at column 40, with nothing left beside them.
// At 60 columns what fits of them is kept, each figure whole: the kilobytes
// go first, then the time; both lines keep the same ones.
TEST(Estimates, FiguresOfALargeForumOrANarrowScreenEndOnTheScreen) {
    struct Case {
        int cols;
        int32_t messages;
        int64_t bytes;
        const char* shown; // columns 36 to the last of both lines
    };
    const Case cases[] = {
        {80, 45267, 33272000, "    Msgs: 45267 KBytes: 33272 Time: 2772:40 "},
        {80, 147254, 107794000, "   Msgs: 147254 KBytes: 107794 Time: 8982:50"},
        {80, 7, 7000, "    Msgs:    7   KBytes:    7   Time:   0:35"},
        {80, 9999, 9999000, "    Msgs: 9999   KBytes: 9999   Time: 833:15"},  // just fits
        {80, 32767, 9999000, "    Msgs: 32767 KBytes: 9999 Time: 833:15   "}, // one too many
        {60, 7, 7000, "    Msgs: 7 Time: 0:35  "},
        {60, 131, 29000, "    Msgs: 131 Time: 2:25"},
        {60, 45267, 33272000, "    Msgs: 45267         "},
        {60, 1234567, 987654321000, "    Msgs: 1234567       "},
    };
    clear_totals();
    Settings s;
    Forum f;
    f.name = "BIG";
    for (const Case& c : cases) {
        if (c.cols != cols_last() + 1 || !estimates_window) { // each line drawn over the last
            kit::set_screen_size(25, c.cols);
            kit_reset();
            estimates_window = win_create(1, 0, 2, cols_last());
        }
        add_to_estimates(f, c.messages - f.marked_messages, c.bytes - f.marked_bytes,
                         c.messages - f.marked_messages, c.bytes - f.marked_bytes, s);
        flush_estimates_figures();
        for (int row : {1, 2})
            EXPECT_EQ(screen_text(row).substr(36), c.shown) << c.messages << " row " << row;
    }
    kit::set_screen_size(25, 80);
    estimates_window = 0;
    kit_reset();
    clear_totals();
}

// The first categorization's default marks counted by the caller.
TEST(Estimates, DefaultMarksOfTheFirstCategorization) {
    Forum forum;
    Settings settings;
    settings.history_mode = HISTORY_NONE;
    define_section(forum, 1, "Chat");
    forum.sections[1]->message_count = 2;
    forum.sections[1]->byte_count = 600;
    add_keyword(forum.preference_keywords, "want");
    add_thread(forum, "wanted", 1, 1, 4);  // PREFERENCE: 4 messages of 300 bytes
    add_thread(forum, "other", 1, 2, 7);   // UNKNOWN: not counted
    add_thread(forum, "on disk", 1, 3, 2); // READ: its own size, 1500 a message
    MessageStats& on_disk = add_message_stats(forum.threads[2]);
    on_disk.message_count = 2;
    on_disk.byte_count = 3000;
    int32_t all_before = all_forums_messages;
    categorize_forum(forum, true, settings, GlobalKeywords{});
    add_default_marks_to_estimates(forum, settings);
    EXPECT_EQ(forum.marked_messages, 6);
    EXPECT_EQ(forum.marked_bytes, 4 * 300 + 2 * 1500);
    EXPECT_EQ(all_forums_messages - all_before, 6);

    // A later categorization leaves the estimates as they are.
    forum.preference_keywords.clear();
    categorize_forum(forum, false, settings, GlobalKeywords{});
    EXPECT_EQ(forum.marked_messages, 6);
    EXPECT_EQ(forum.marked_bytes, 4 * 300 + 2 * 1500);
    reset_forum_estimates(forum, settings);
}
