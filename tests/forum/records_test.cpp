// Thread order and record operations.
#include <gtest/gtest.h>

#include "forum/forum.h"

namespace {
Thread make(Category c, int section, const char* title) {
    Thread t;
    t.category = c;
    t.section = static_cast<int16_t>(section);
    std::snprintf(t.title, sizeof t.title, "%s", title);
    return t;
}
} // namespace

TEST(CompareThreads, OrdersByCategorySectionThenFoldedTitle) {
    struct Case {
        Thread a, b;
        int sign;
    };
    Case cases[] = {
        {make(0, 1, "Printer"), make(0, 1, "PRINTER"), 0},
        {make(0, 1, "Printer"), make(0, 2, "Printer"), -1},
        {make(0, 1, "Print"), make(0, 1, "Printer"), -1},
        {make(1, 9, "Zed"), make(2, 0, "Abc"), -1},
        {make(0, 1, "[x"), make(0, 1, "Ax"),
         -1}, // folded "a" sorts after "[", unfolded "A" would not
    };
    for (auto& c : cases) {
        int r = compare_threads(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a.title << " vs " << c.b.title;
    }
}

TEST(Records, FindByNumberSeesMergedNumbers) {
    Forum f;
    add_thread(f, "One", 1, 100, 2);
    add_thread(f, "Two", 1, 200, 1);
    f.threads[1].numbers.push_back({300, 4});
    EXPECT_EQ(find_thread_by_number(f, 0, 300), 1);
    EXPECT_EQ(find_thread_by_number(f, 2, 300), -1);
    EXPECT_EQ(find_thread_by_number(f, 0, 999), -1);
}

// The numbers keep their order through the move from the record to a heap
// block and its growth, and copies and moves own their numbers apart.
TEST(Records, ThreadNumbersKeepOrderAcrossGrowthCopyAndMove) {
    ThreadNumbers a;
    EXPECT_TRUE(a.empty());
    for (int32_t i = 0; i < 11; ++i)
        a.push_back({100 + i, i});
    ASSERT_EQ(a.size(), 11u);
    for (int32_t i = 0; i < 11; ++i)
        EXPECT_EQ(a[i].number, 100 + i);
    EXPECT_EQ(a.front().number, 100);
    EXPECT_EQ(a.back().message_count, 10);

    ThreadNumbers copy = a;
    copy[0].number = 7;
    EXPECT_EQ(a[0].number, 100);
    ThreadNumbers moved = std::move(copy);
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(moved.size(), 11u);
    EXPECT_EQ(moved[0].number, 7);

    ThreadNumbers one;
    one.push_back({5, 1});
    moved = std::move(one);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved.front().number, 5);
    a.clear();
    a.push_back({9, 2});
    int32_t sum = 0;
    for (const ThreadNumber& n : a)
        sum += n.number;
    EXPECT_EQ(sum, 9);
}

// The index answers as the walk from the first thread does: the first thread
// in array order holding the number, merged numbers included.
TEST(Records, NumberIndexFindsWhatTheWalkFinds) {
    Forum f;
    add_thread(f, "A", 1, 500, 1);
    add_thread(f, "B", 1, -3, 1);
    f.threads[1].numbers.push_back({500, 2}); // also in thread 0: 0 wins
    f.threads[1].numbers.push_back({INT32_MAX, 1});
    add_thread(f, "C", 2, 40, 1);
    f.threads[2].numbers.push_back({INT32_MIN, 1});
    add_thread(f, "D", 2, 40, 1); // a number given twice: the first thread
    add_thread(f, "E", 3, 0, 1);
    ThreadNumberIndex index = build_thread_number_index(f);
    for (int32_t n : {500, -3, INT32_MAX, 40, INT32_MIN, 0, 1, -1, 499, 41, INT32_MAX - 1})
        EXPECT_EQ(find_in_number_index(index, n), find_thread_by_number(f, 0, n)) << n;
    EXPECT_EQ(find_in_number_index(index, 40), 2);
    EXPECT_EQ(find_in_number_index(index, INT32_MIN), 2);
    EXPECT_EQ(find_in_number_index(ThreadNumberIndex(), 40), -1);
}
