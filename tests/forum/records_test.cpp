// Thread order and record operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "forum/forum.h"
#include "forum/thread_list.h"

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

// The statistics share the numbers' heap block: making them keeps the
// numbers, and the numbers' growth, copies and moves keep the statistics.
TEST(Records, StatisticsTravelWithTheNumbers) {
    Thread t;
    t.numbers.push_back({41, 3});
    EXPECT_EQ(message_stats(t), nullptr);
    MessageStats& made = add_message_stats(t);
    EXPECT_EQ(made.message_count, 0);
    made.byte_count = 1234;
    ASSERT_EQ(t.numbers.size(), 1u);
    EXPECT_EQ(t.numbers[0].number, 41);
    for (int32_t i = 0; i < 9; ++i) // from room for one to room for 16
        t.numbers.push_back({42 + i, 1});
    add_personal_count(t, 2);
    ASSERT_NE(message_stats(t), nullptr);
    EXPECT_EQ(message_stats(t)->byte_count, 1234);
    EXPECT_EQ(personal_count(t), 2);
    EXPECT_EQ(t.numbers.back().number, 50);

    ThreadNumbers copy = t.numbers;
    copy.stats()->byte_count = 7;
    EXPECT_EQ(message_stats(t)->byte_count, 1234);
    Thread moved;
    moved.numbers = std::move(t.numbers);
    EXPECT_EQ(message_stats(t), nullptr);
    EXPECT_EQ(message_stats(moved)->byte_count, 1234);
    EXPECT_EQ(moved.numbers.size(), 10u);

    moved.numbers.drop_stats(); // the numbers stay
    EXPECT_EQ(message_stats(moved), nullptr);
    EXPECT_EQ(moved.numbers[9].number, 50);
    EXPECT_EQ(add_message_stats(moved).byte_count, 0); // made anew, all zero

    Thread none; // statistics before any number
    add_message_stats(none).message_count = 5;
    none.numbers.push_back({1, 1});
    none.numbers.push_back({2, 1});
    EXPECT_EQ(message_stats(none)->message_count, 5);
    EXPECT_EQ(none.numbers[1].number, 2);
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

// The hashed and the forward title look-ups against the binary search over
// the sorted, merged threads: found or not, letter case ignored, the same
// thread.
TEST(Records, TitleIndexFindsWhatTheBinarySearchFinds) {
    std::mt19937 rng(7);
    const std::string alphabet = "abAB z\xE9";
    auto random_title = [&](size_t max_len) {
        std::string t(1 + rng() % max_len, 'a');
        for (char& c : t)
            c = alphabet[rng() % alphabet.size()];
        return t;
    };
    Forum f;
    for (int i = 0; i < 3000; ++i)
        add_thread(f, random_title(6).c_str(), int(rng() % 4), i, 1);
    sort_threads(f);
    // Merged as the reader merges: no two threads compare equal.
    auto last = std::unique(f.threads.begin(), f.threads.end(), [](const Thread& a, const Thread& b) {
        return compare_threads(a, b) == 0;
    });
    f.threads.erase(last, f.threads.end());
    f.thread_count = int32_t(f.threads.size());
    TitleIndex index;
    index.build(f);
    for (int probe = 0; probe < 20000; ++probe) {
        std::string title = random_title(probe % 10 == 0 ? 30 : 6);
        int section = int(rng() % 5);
        int32_t expected = find_thread_by_title(f, section, title.c_str());
        ASSERT_EQ(index.find(f, section, title.c_str()), expected)
            << section << " '" << title << "'";
        // Forward from a place: the same answer, or -2 when the title sorts
        // before that place's thread.
        int32_t start = int32_t(rng() % (f.threads.size() + 1));
        int32_t forward = find_thread_by_title_from(f, start, section, title.c_str());
        if (forward == -2) {
            ASSERT_TRUE(start == f.thread_count ||
                        (expected >= 0 && expected < start) ||
                        (expected < 0 && (f.threads[start].section > section ||
                                          (f.threads[start].section == section &&
                                           compare_titles(f.threads[start].title,
                                                          title.c_str()) > 0))))
                << start << " " << section << " '" << title << "'";
        } else {
            ASSERT_EQ(forward, expected) << start << " " << section << " '" << title << "'";
        }
    }
}

// The keyed sort against a stable sort by compare_threads: random threads,
// equal ones among them, a list in section and title order given
// categories afterwards (the groups then in order already), and a list in
// category order whose categories are cleared (each group then a few runs).
// The last rounds' lists are long enough to be sorted in batches, several
// at once, some a single group larger than a batch, and counted in parts:
// the last one sorted, then its halves swapped, so that each part stands
// in order but not the whole.
TEST(Records, SortThreadsIsTheStableSortByCompareThreads) {
    std::mt19937 rng(11);
    const std::string alphabet = "aAbB ~\xE9";
    for (int round = 0; round < 45; ++round) {
        Forum f;
        const int count = round < 40 ? 500 : 300000;
        for (int i = 0; i < count; ++i) {
            std::string t(1 + rng() % 4, 'a');
            for (char& c : t)
                c = alphabet[rng() % alphabet.size()];
            add_thread(f, t.c_str(), round == 42 && i % 3 ? 5 : int(rng() % 6), i, 1);
            f.threads.back().category = static_cast<Category>(round % 2 ? rng() % 9 : 0);
        }
        if (round % 4 == 2) { // in order, then categorized
            sort_threads(f);
            for (Thread& t : f.threads)
                t.category = static_cast<Category>(rng() % 9);
        }
        if (round % 4 == 3) { // in order by category, then the categories cleared
            sort_threads(f);
            for (Thread& t : f.threads)
                t.category = CATEGORY_NONE;
        }
        if (round == 44) {
            sort_threads(f);
            std::rotate(f.threads.begin(), f.threads.begin() + count / 2, f.threads.end());
        }
        Forum g; // the same threads, for the stable sort
        for (const Thread& t : f.threads) {
            add_thread(g, t.title, t.section, t.numbers.front().number, 1);
            g.threads.back().category = t.category;
        }
        std::vector<Thread>& expected = g.threads;
        std::stable_sort(expected.begin(), expected.end(), [](const Thread& a, const Thread& b) {
            return compare_threads(a, b) < 0;
        });
        sort_threads(f);
        ASSERT_EQ(f.threads.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(f.threads[i].numbers.front().number, expected[i].numbers.front().number)
                << "round " << round << " place " << i;
    }
}

// Sorting for writing places the threads by their rank in the list as read
// and merged, against a stable sort by compare_threads of the same threads:
// with no sort since, after categories came and went (sorted each time), and with a rank that
// no longer fits (a title made equal to another, a rank given twice), where the sort must
// be done as before from the order the threads stood in.
TEST(Records, WritingOrderByListRankIsTheStableSort) {
    std::mt19937 rng(23);
    const std::string alphabet = "aAbB ~";
    for (int round = 0; round < 30; ++round) {
        Forum f;
        for (int i = 0; i < 400; ++i) {
            std::string t(1 + rng() % 3, 'a');
            for (char& c : t)
                c = alphabet[rng() % alphabet.size()];
            add_thread(f, t.c_str(), int(rng() % 4), i, 1);
        }
        sort_threads(f);
        DuplicateMerge m;
        while (!merge_duplicates_step(m, f)) {
        }
        ASSERT_TRUE(f.list_ranked);
        for (int pass = 0; pass < round % 3; ++pass) {
            for (Thread& t : f.threads)
                t.category = static_cast<Category>(rng() % 9);
            sort_threads(f);
        }
        if (round % 5 == 3) { // two threads of a section now equal: their order tells
            size_t i = rng() % f.threads.size();
            for (size_t j = 0; j < f.threads.size(); ++j)
                if (j != i && f.threads[j].section == f.threads[i].section) {
                    std::memcpy(f.threads[j].title, f.threads[i].title, sizeof f.threads[i].title);
                    break;
                }
        }
        if (round % 5 == 4 && f.list_rank.size() > 1) f.list_rank[0] = f.list_rank[1];
        for (Thread& t : f.threads)
            t.category = CATEGORY_NONE;
        Forum g; // the same threads in the same order, for the stable sort
        for (const Thread& t : f.threads)
            add_thread(g, t.title, t.section, t.numbers.front().number, 1);
        std::stable_sort(g.threads.begin(), g.threads.end(), [](const Thread& a, const Thread& b) {
            return compare_threads(a, b) < 0;
        });
        sort_threads(f);
        ASSERT_EQ(f.threads.size(), g.threads.size());
        for (size_t i = 0; i < g.threads.size(); ++i)
            ASSERT_EQ(f.threads[i].numbers.front().number, g.threads[i].numbers.front().number)
                << "round " << round << " place " << i;
    }
}
