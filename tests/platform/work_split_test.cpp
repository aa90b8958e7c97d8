// Work spread over threads: every item of a range done exactly once, a
// part's exception thrown again to the caller, and background work
// finished before its record is reused or dropped.
#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <stdexcept>
#include <vector>

#include "platform/work_split.h"

namespace {

TEST(WorkSplit, EveryItemOnceInRangesThatTouchNotAndErrorsComeBack) {
    struct Case {
        size_t count, least;
        unsigned most;
    };
    for (Case c : {Case{0, 1, 4}, Case{1, 1, 4}, Case{7, 1, 4}, Case{100, 30, 8},
                   Case{100000, 1000, 4}, Case{100000, 1000, 1}, Case{5, 10, 4}}) {
        std::vector<std::atomic<int>> done(c.count);
        std::atomic<unsigned> ranges{0};
        split_work(c.count, c.least, c.most, [&](size_t first, size_t last) {
            ++ranges;
            for (size_t i = first; i < last; ++i)
                ++done[i];
        });
        for (size_t i = 0; i < c.count; ++i)
            ASSERT_EQ(done[i].load(), 1) << c.count << " item " << i;
        EXPECT_LE(ranges.load(), c.most);
        EXPECT_LE(ranges.load(), std::max<size_t>(c.count / c.least, 1));
    }
    EXPECT_THROW(split_work(100000, 1000, 4,
                            [](size_t first, size_t) {
                                if (first > 0) throw std::bad_alloc();
                            }),
                 std::bad_alloc);
}

TEST(WorkSplit, BackgroundWorkIsDoneBeforeItsRecordGoesOn) {
    std::atomic<int> steps{0};
    {
        BackgroundWork work;
        work.wait(); // nothing started: returns at once
        work.start([&] { steps += 1; });
        work.start([&] { steps += 10; }); // waits for the first
        BackgroundWork other;
        other.start([] { throw std::runtime_error("dropped"); });
        other = std::move(work); // waits for its own, takes the second
        other.wait();
        EXPECT_EQ(steps.load(), 11);
        other.start([&] { steps += 100; });
    } // dropped: waited for
    EXPECT_EQ(steps.load(), 111);
    std::vector<char> block(1 << 20, 'x');
    prefault_memory(block.data(), block.size());
    EXPECT_EQ(block[12345], 'x'); // what the pages hold is left
}

} // namespace
