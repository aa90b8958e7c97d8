// Estimate arithmetic: averages, figures line, mark changes and revisits.
#include <gtest/gtest.h>

#include "marking_fixture.h"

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
    f.threads[0].stats = std::make_unique<MessageStats>();
    f.threads[0].stats->message_count = 3;
    f.threads[0].stats->byte_count = 900;
    EXPECT_EQ(average_message_size(f, f.threads[0]), 300);
    EXPECT_EQ(average_message_size(f, f.threads[1]), 2500);
    EXPECT_EQ(average_message_size(f, f.threads[2]), 100000);
    f.threads[0].stats->message_count = 0; // never a division by zero
    f.sections[1]->message_count = 0;
    EXPECT_EQ(average_message_size(f, f.threads[0]), 1000);
}

TEST(Estimates, MarkingAndUnmarkingAreExact) {
    clear_totals();
    Settings s;
    Forum f;
    fill_forum(f, {{0, 1, 2}}, 7);
    f.threads[1].stats = std::make_unique<MessageStats>();
    f.threads[1].stats->message_count = 3;
    f.threads[1].stats->byte_count = 1000;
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
