// The status window's progress bar: drawn to the percent reported, for each
// window opened, and cheap when a reading reports the same percent again
// and again (every few threads of a forum of a million).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "driver/driver.h"
#include "screen/kit.h"
#include "screen/window_model.h"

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
    constexpr int REPORTS = 10000000;
    auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < REPORTS; ++k)
        status_progress(int(int64_t(k) * 100 / REPORTS));
    auto spent = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(bar_cells(), 33);
    // Drawing the bar each time costs seconds here; the bound leaves room
    // for the unoptimised sanitizer build on a loaded machine.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(spent).count(), 2000);
    status_close();
}
} // namespace

namespace {
// On a terminal smaller than the status window's usual place (columns 39 to
// 74, rows 5 to 20 at 80x25) the window moves left and up so that its lines
// are shown whole; on a large one it stays right of the middle.
TEST(StatusWindow, StaysOnScreenWhenTheTerminalIsSmall) {
    struct Size {
        int rows, cols;
        int left, top; // where the frame's corner is expected
    };
    const Size sizes[] = {{25, 80, 39, 5}, {10, 40, 4, 0}, {8, 20, 0, 0}, {60, 200, 99, 5}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.rows << "x" << size.cols);
        kit_reset();
        kit::set_screen_size(size.rows, size.cols);
        status_open("Welcome to Vexlan:");
        status_line("Getting forums with QSN files");
        EXPECT_EQ(screen_text(size.top).substr(size.left, 1), "\xDA"); // the frame's corner
        const int cut = std::min(size.cols - size.left - 2, 29);       // what the screen holds
        EXPECT_EQ(screen_text(size.top + 2).substr(size.left + 2, cut),
                  std::string("Getting forums with QSN files").substr(0, cut));
        status_close();
    }
    kit::set_screen_size(25, 80);
    kit_reset();
}
} // namespace
