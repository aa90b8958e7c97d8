// Every pop-up of the kit on screens far smaller than the pop-up: nothing is
// written outside the screen, the keys still work, and closing leaves the
// screen as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/kit.h"
#include "screen/window_model.h"

namespace {

// The parameter is rows then columns, in the order set_screen_size takes them, so (2, 5) is two
// rows of five columns.
class KitSmallScreen : public testing::TestWithParam<std::pair<int, int>> {
  protected:
    void SetUp() override {
        kit_reset();
        kit::set_screen_size(GetParam().first, GetParam().second);
    }
    void TearDown() override {
        // The screen size belongs to the kit and not to the fixture, so 25 by 80 is put back for
        // whichever test runs next.
        kit_reset();
        kit::set_screen_size(25, 80);
    }
};

std::vector<std::string> screen_rows_text() {
    std::vector<std::string> rows;
    // rows_last() is the index of the last row, not a count, hence the inclusive bound: a one-row
    // screen still gives one string.
    for (int r = 0; r <= rows_last(); ++r)
        rows.push_back(screen_text(r));
    return rows;
}

} // namespace

TEST_P(KitSmallScreen, PopupsLargerThanTheScreenStayOnItAndClose) {
    win_print(0, 0, 0x07, "below");
    const std::vector<std::string> before = screen_rows_text();
    const std::vector<std::string> lines(18, "A help line that is wider than a small screen");

    // Keys are queued before each pop-up because the call returns only once it has its answer.
    // Each call has to use up exactly its own keys, as a leftover one would reach the next pop-up
    // and spoil its result.
    key_push(VK_ENTER);
    message_box_titled(0, 0, 0, "Marking Threads -- Keystrokes", lines);
    key_push(VK_END);
    key_push(VK_ESC);
    message_box(-1, -1, 8, lines);
    key_push('n');
    // Buttons are numbered from 1: 'n' picks "  No " by its letter although the last argument is
    // 1, and below Enter alone gives 2 when that argument is 2.
    EXPECT_EQ(popup_buttons(-1, -1, lines, {" Yes ", "  No "}, 1), 2);
    key_push(VK_ENTER);
    EXPECT_EQ(popup_buttons(-1, -1, lines, {" Yes ", "  No "}, 2), 2);

    std::vector<std::string> items;
    for (int i = 0; i < 18; ++i)
        items.push_back("Item number " + std::to_string(i));
    key_push(VK_END);
    key_push(VK_ENTER);
    // End goes to the last entry and the result counts from 1, so "Item number 17" comes back as
    // 18.
    EXPECT_EQ(popup_menu(-1, 5, items, {VK_ESC}, "A title wider than the screen"), 18);
    key_push(VK_END);
    key_push(VK_ENTER);
    EXPECT_EQ(popup_grid(3, 5, 74, items, {VK_ESC}, " Select Forum to Mark "), 18);
    std::vector<int> ticked;
    key_push(VK_END);
    key_push(' ');
    key_push(VK_ENTER);
    // ticked goes in empty, so the call itself must size it before back() can be read below.
    EXPECT_EQ(popup_checklist(-1, 6, 20, items, ticked, "Mouse or Space For Selections"), 1);
    EXPECT_EQ(ticked.back(), 1);
    int value = 5;
    key_push('7');
    key_push(VK_F7);
    EXPECT_EQ(popup_form_number(18, -1, "Stable lines above and below center", 3,
                                "Enter No-Scrolling Limits, F1=Help, F7=Done, ESC", value),
              VK_F7);
    // The typed digit replaces the old value: 5 becomes 7, not 57.
    EXPECT_EQ(value, 7);
    int normal = 0x17, reverse = 0x71, bright = 0x1F;
    key_push(VK_RIGHT);
    key_push(VK_ENTER);
    EXPECT_EQ(color_picker("Threads Colors", &normal, &reverse, &bright), 1);
    // One step right raises the low hex digit from 7 to 8 and leaves the high digit at 1.
    EXPECT_EQ(normal, 0x18);
    MenuBar bar;
    MenuTitle file;
    file.caption = "File";
    for (int i = 0; i < 30; ++i) {
        MenuItem item;
        item.caption = "Item with a long caption " + std::to_string(i);
        item.command = 1000 + i;
        file.items.push_back(item);
    }
    bar.titles = {file, file};
    bar.titles[1].caption = "Other";
    int bar_window = win_create(0, 0, 1, cols_last());
    key_push(VK_RIGHT);
    key_push(VK_END);
    key_push(VK_ENTER);
    // Commands run from 1000 to 1029, so End has to reach the thirtieth item even where the screen
    // shows only a few.
    EXPECT_EQ(menu_bar_run(bar, 0, {VK_ESC}, 0x71, 0x17, 0x7F), 1029);
    win_destroy(bar_window);
    int id = popup_open(-1, -1, 100, 300, "status");
    EXPECT_GT(id, 0);
    // Row 50 is below even the tallest size tested, 12 rows, so nothing of this text may show up.
    win_print(50, 0, 0, "far below the screen");
    popup_close(id);

    // The snapshot was taken after "below" was printed, so this catches both leftovers of a pop-up
    // and damage to the text it covered. Only characters are compared, not colours.
    EXPECT_EQ(screen_rows_text(), before);
    EXPECT_EQ(win_current(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, KitSmallScreen,
                         testing::Values(std::make_pair(1, 1), std::make_pair(2, 5),
                                         std::make_pair(3, 10), std::make_pair(6, 30),
                                         std::make_pair(12, 40)));
