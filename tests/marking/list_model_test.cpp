// The virtual list: counting, groups, placement and row lookup.
#include <gtest/gtest.h>

#include <random>

#include "marking_fixture.h"

namespace {
bool starts(const Forum& f, int i) {
    return i == 0 || f.threads[i].category != f.threads[i - 1].category;
}
int plain_headers_through(const Forum& f, int i) {
    int h = 1;
    for (int j = 1; j <= i; ++j)
        h += starts(f, j);
    return h;
}
int plain_lines_after(const Forum& f, int i) {
    int h = 1;
    for (int j = i + 1; j < f.thread_count; ++j)
        h += starts(f, j);
    return h;
}
bool same_group(const Thread& a, const Thread& b) {
    return a.category == b.category && a.section == b.section;
}

// Random runs; `sorted` keeps categories ascending as the list order does.
std::vector<ThreadRun> random_runs(std::mt19937& rng, bool sorted) {
    std::vector<ThreadRun> runs;
    int runs_wanted = 1 + int(rng() % 12);
    Category c = Category(rng() % 3);
    int section = 0;
    for (int k = 0; k < runs_wanted; ++k) {
        if (sorted) {
            if (rng() % 2 && c < 7) ++c, section = 0;
            section = std::min(19, section + int(rng() % 3));
        } else {
            c = Category(rng() % 8);
            section = int(rng() % 20);
        }
        runs.push_back({c, section, 1 + int(rng() % 6)});
    }
    return runs;
}
} // namespace

TEST(ListModel, CountingMatchesAPlainWalk) {
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        Forum f;
        fill_forum(f, random_runs(rng, round % 2 == 0));
        for (int i = 0; i < f.thread_count; ++i) {
            ASSERT_EQ(headers_through(f, i), plain_headers_through(f, i)) << round << " " << i;
            ASSERT_EQ(lines_after(f, i), plain_lines_after(f, i)) << round << " " << i;
            int start = i, end = i + 1;
            while (start > 0 && f.threads[start - 1].category == f.threads[i].category)
                --start;
            while (end < f.thread_count && f.threads[end].category == f.threads[i].category)
                ++end;
            ASSERT_EQ(category_run_start(f, i), start);
            ASSERT_EQ(category_run_end(f, i), end);
            if (round % 2 == 0) { // section groups need the list order
                start = i, end = i + 1;
                while (start > 0 && same_group(f.threads[start - 1], f.threads[i]))
                    --start;
                while (end < f.thread_count && same_group(f.threads[end], f.threads[i]))
                    ++end;
                ASSERT_EQ(section_group_start(f, i), start);
                ASSERT_EQ(section_group_end(f, i), end);
            }
        }
    }
}

// Re-categorizing sorts in place: same array, same count, other runs.
TEST(ListModel, StaleTableIsNoticed) {
    Forum f;
    fill_forum(f, {{1, 0, 5}, {3, 0, 5}, {7, 0, 5}});
    ASSERT_EQ(headers_through(f, 14), 3);
    for (int i = 0; i < 15; ++i)
        f.threads[i].category = i < 2 ? 1 : (i < 12 ? 2 : 5);
    EXPECT_EQ(category_run_start(f, 11), 2);
    EXPECT_EQ(category_run_end(f, 2), 12);
    EXPECT_EQ(headers_through(f, 14), 3);
    EXPECT_EQ(lines_after(f, 0), 3);

    Forum other; // another forum of the same size
    fill_forum(other, {{2, 0, 15}});
    EXPECT_EQ(headers_through(f, 14), 3);
    EXPECT_EQ(headers_through(other, 14), 1);
}

TEST(ListModel, PlacementPutsTheCursorOnItsRow) {
    const int h = 21;
    struct Case {
        std::vector<ThreadRun> runs;
        int32_t cursor, row_asked;
        int32_t row, top_thread, top_row;
    };
    Case cases[] = {
        {{{0, 1, 60}}, 0, 1, 1, 0, 1},
        {{{0, 1, 60}}, 30, 10, 10, 21, 1},
        {{{0, 1, 60}}, 30, 500, h - 1, 11, 1}, // a row below the window: the last row
        // a list that fits starts at line 0 whatever row was asked
        {{{1, 1, 5}, {2, 1, 5}}, 7, 3, 9, 0, 1},
        {{{1, 1, 5}, {2, 1, 5}}, 2, 18, 3, 0, 1},
        // last thread: END on the last row, or below the window from row H - 1
        {{{0, 1, 60}}, 59, 10, h - 2, 41, 1},
        {{{0, 1, 60}}, 59, h - 2, h - 2, 41, 1},
        {{{0, 1, 60}}, 59, h - 1, h - 1, 40, 1},
        // a category's first thread that would leave the previous category's
        // header on row 0 with none of its threads: one row lower, so that
        // row 1 shows that category's last thread ...
        {{{1, 1, 30}, {2, 1, 30}}, 30, 2, 3, 29, 1},
        {{{1, 1, 30}, {2, 1, 30}}, 31, 3, 4, 29, 1},
        {{{1, 1, 30}, {2, 1, 30}}, 31, 4, 4, 29, 1},
        // ... and on the last row, one row higher: row 0 shows its own header
        {{{1, 1, 30}, {2, 1, 30}}, 48, h - 1, h - 2, 30, 1},
    };
    for (const Case& c : cases) {
        Forum f;
        fill_forum(f, c.runs);
        int32_t row = c.row_asked, top = -1, top_row = -1;
        place_list_window(f, c.cursor, row, top, top_row, h);
        EXPECT_EQ(row, c.row) << c.cursor << "@" << c.row_asked;
        EXPECT_EQ(top, c.top_thread) << c.cursor << "@" << c.row_asked;
        EXPECT_EQ(top_row, c.top_row) << c.cursor << "@" << c.row_asked;
    }
}

TEST(ListModel, RowLookupAroundHeaders) {
    const int h = 21;
    Forum f;
    fill_forum(f, {{1, 1, 30}, {2, 1, 30}});
    int32_t thread = -5, last = -5;
    // top_row 2 at thread 30
    EXPECT_EQ(list_line_at_row(f, 30, 2, 0, &thread, &last, h), -1);
    EXPECT_EQ(thread, 29);
    EXPECT_EQ(list_line_at_row(f, 30, 2, 1, &thread, &last, h), -2);
    EXPECT_EQ(thread, 30);
    EXPECT_EQ(list_line_at_row(f, 30, 2, 5, &thread, &last, h), 33);
    EXPECT_EQ(last, 33);
    // top_row 1 at thread 25: header of category 2 on row 6
    EXPECT_EQ(list_line_at_row(f, 25, 1, 0, &thread, &last, h), -1);
    EXPECT_EQ(thread, 0);
    EXPECT_EQ(list_line_at_row(f, 25, 1, 6, &thread, &last, h), -2);
    EXPECT_EQ(thread, 30);
    EXPECT_EQ(last, 29);
    EXPECT_EQ(list_line_at_row(f, 25, 1, 20, &thread, &last, h), 43);
    // END and the rows below it
    EXPECT_EQ(list_line_at_row(f, 50, 1, 12, &thread, &last, h), LINE_END);
    EXPECT_EQ(thread, 59);
    EXPECT_EQ(list_line_at_row(f, 50, 1, 20, &thread, &last, h), LINE_END);
    EXPECT_EQ(last, 59);
    // outside the window: nothing stored
    thread = last = -5;
    EXPECT_EQ(list_line_at_row(f, 0, 1, h, &thread, &last, h), LINE_OUTSIDE);
    EXPECT_EQ(list_line_at_row(f, 0, 1, -1, &thread, &last, h), LINE_OUTSIDE);
    EXPECT_EQ(thread, -5);
    EXPECT_EQ(last, -5);
    // the header of uncategorized threads is not mistaken for thread 0
    Forum plain;
    fill_forum(plain, {{0, 1, 10}});
    EXPECT_EQ(list_line_at_row(plain, 0, 1, 0, &thread, nullptr, h), LINE_UNCATEGORIZED);
    EXPECT_EQ(thread, 0);
}

// After placement the cursor's row shows the cursor, row 0 a header and
// row 1 a thread of that header's category (unless the cursor is on the
// last row), on any layout and any requested row.
TEST(ListModel, PlacementAndLookupAgree) {
    std::mt19937 rng(11);
    for (int round = 0; round < 400; ++round) {
        Forum f;
        fill_forum(f, random_runs(rng, true));
        const int h = 3 + int(rng() % 22);
        int32_t cursor = int32_t(rng() % uint32_t(f.thread_count));
        int32_t row = 1 + int32_t(rng() % uint32_t(h - 1)), top = 0, top_row = 0;
        place_list_window(f, cursor, row, top, top_row, h);
        ASSERT_GE(row, 1);
        ASSERT_LT(row, h);
        ASSERT_TRUE(top_row == 1 || (top_row == 2 && row == h - 1));
        ASSERT_EQ(list_line_at_row(f, top, top_row, row, nullptr, nullptr, h), cursor);
        int32_t zero = list_line_at_row(f, top, top_row, 0, nullptr, nullptr, h);
        ASSERT_TRUE(zero < 0 && zero != LINE_END) << zero;
        int32_t one = list_line_at_row(f, top, top_row, 1, nullptr, nullptr, h);
        if (top_row == 1) {
            ASSERT_GE(one, 0);
            ASSERT_EQ(f.threads[one].category, f.threads[top].category);
        }
    }
}
