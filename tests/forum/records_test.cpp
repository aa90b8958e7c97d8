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
