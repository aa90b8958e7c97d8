// The status window's progress bar: drawn to the percent reported, for each
// window opened, and cheap when a reading reports the same percent again
// and again (every few threads of a forum of a million).
#include <gtest/gtest.h>

#include <chrono>

#include "driver/driver.h"
#include "screen/kit.h"

namespace {
// The bright cells of the status window's first line inside its frame (screen
// row 6): its progress bar.
int bar_cells() {
    int bright = 0;
    for (int col = 0; col < 80; ++col)
        if (screen_attr(6, col) == 0x7F) ++bright;
    return bright;
}

TEST(StatusWindow, ProgressBarFollowsThePercentInEveryWindow) {
    kit_reset();
    status_open("Reading");
    status_progress(50);
    EXPECT_EQ(bar_cells(), 17); // half of the 34 columns inside the frame
    status_progress(50);
    EXPECT_EQ(bar_cells(), 17);
    status_progress(100);
    EXPECT_EQ(bar_cells(), 34);
    status_close();
    status_open("Again");
    EXPECT_EQ(bar_cells(), 0);
    status_progress(100); // the same figure, but a new window
    EXPECT_EQ(bar_cells(), 34);
    status_close();
}

TEST(StatusWindow, RepeatedPercentsCostNothing) {
    kit_reset();
    status_open("Reading");
    constexpr int REPORTS = 2000000;
    auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < REPORTS; ++k)
        status_progress(int(int64_t(k) * 100 / REPORTS));
    auto spent = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(bar_cells(), 33);
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(spent).count(), 150);
    status_close();
}
} // namespace
