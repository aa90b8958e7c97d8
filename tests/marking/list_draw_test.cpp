// Drawing decisions that need no terminal: the scroll plan, the mark cell
// colour, the short date and the column zones.
#include <gtest/gtest.h>

#include "marking/marking.h"

TEST(ListDraw, ScrollsBelowAThirdOfTheWindow) {
    std::vector<uint8_t> flags;
    int32_t scroll = 99;
    plan_redraw(7, 21, flags, scroll); // exactly H / 3: every row, no scroll
    EXPECT_EQ(scroll, 0);
    EXPECT_EQ(std::count(flags.begin(), flags.end(), 1), 21);
    plan_redraw(-7, 21, flags, scroll);
    EXPECT_EQ(std::count(flags.begin(), flags.end(), 1), 21);

    plan_redraw(6, 21, flags, scroll);
    EXPECT_EQ(scroll, 6);
    std::vector<uint8_t> up(21, 0);
    up[0] = 1;
    for (int r = 15; r < 21; ++r)
        up[r] = 1;
    EXPECT_EQ(flags, up);

    plan_redraw(-6, 21, flags, scroll);
    EXPECT_EQ(scroll, -6);
    std::vector<uint8_t> down(21, 0);
    for (int r = 0; r <= 6; ++r)
        down[r] = 1;
    EXPECT_EQ(flags, down);

    plan_redraw(0, 21, flags, scroll);
    EXPECT_EQ(scroll, 0);
    EXPECT_EQ(std::count(flags.begin(), flags.end(), 1), 0);
}

TEST(ListDraw, MarkCellColour) {
    struct Case {
        int line, reverse, expected;
    };
    Case cases[] = {
        {0x17, 0x71, -1},   // background blue = reverse foreground blue: line colour
        {0x1F, 0x71, -1},   // the bright cursor line on the same background
        {0x07, 0x71, 0x01}, // black background: blue mark
        {0x9E, 0x74, 0x14}, // blink bit of the line is not carried over
        {0x70, 0x0E, 0x7E}, {0x70, 0x07, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mark_cell_attr(c.line, c.reverse), c.expected) << std::hex << c.line;
}

TEST(ListDraw, ShortDateInBothOrders) {
    DosDateTime d;
    d.date = uint16_t(((1994 - 1980) << 9) | (3 << 5) | 7);
    EXPECT_STREQ(format_short_date(d, DATE_MONTH_FIRST), "03/07");
    EXPECT_STREQ(format_short_date(d, DATE_DAY_FIRST), "07/03");
}

TEST(ListDraw, ColumnZonesOfBothFormats) {
    const ColumnLayout& a = column_layout(DISPLAY_THREAD_FIRST);
    EXPECT_EQ(a.thread_col, 0);
    EXPECT_EQ(a.disk_col, 33);
    EXPECT_EQ(a.mark_col, 5);
    const ColumnLayout& b = column_layout(DISPLAY_MESSAGES_FIRST);
    EXPECT_EQ(b.thread_col, 17);
    EXPECT_EQ(b.disk_col, 0);
    EXPECT_EQ(b.mark_col, 22);
    EXPECT_EQ(b.section_col, 49);
}
