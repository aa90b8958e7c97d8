// The thread list as it reaches the screen, read back from the kit's model
// of the screen: columns of both display formats, the mark cell, header
// rows, and incremental drawing that ends as a full redraw would.
#include <gtest/gtest.h>

#include <random>

#include "marking_fixture.h"
#include "screen/kit.h"

namespace {
constexpr int TOP = 3; // screen row of the list window's row 0

// Holds one list window on a fresh model and draws a forum in it as the program does, placement
// first and then the rows. The display settings are public so that a test can change them between
// draws.
struct ListScreen {
    int id = 0;
    explicit ListScreen(int normal = 0x17, int reverse = 0x71, int bright = 0x1F) {
        kit_reset();
        id = win_create(TOP, 0, rows_last() - 1, cols_last());
        win_set_colors(normal, reverse, bright, normal);
        // The redraw flag lives outside this object. Without setting it, the drawing could take
        // the rows of an earlier test as still on the screen, although the reset emptied it.
        set_full_redraw_needed();
    }
    Settings settings; // its display format is the one drawn
    ~ListScreen() { kit_reset(); }
    // The window runs from TOP to rows_last() - 1 inclusive; with a last row of 24 that is rows 3
    // to 23, or 21 rows.
    int rows() const { return rows_last() - TOP; }
    // cursor_row goes in as the row asked for and comes back as the row the cursor really got, so
    // a caller that draws again must set it anew.
    void draw(const Forum& f, int32_t cursor, int32_t& cursor_row) {
        int32_t top = 0, top_row = 1;
        place_list_window(f, cursor, cursor_row, top, top_row, rows());
        draw_thread_list(f, top, top_row, cursor, cursor_row, settings);
    }
};

// The row counts from the top of the list window. The column must lie within the screen's width,
// since substr throws beyond the end of the text.
std::string at(int row, int col, int width) {
    return screen_text(TOP + row).substr(size_t(col), size_t(width));
}

DosDateTime date(int month, int day) {
    DosDateTime d;
    // DOS date layout: years since 1980 from bit 9, the month from bit 5 and the day in the low
    // five bits. The 14 stands for 1994.
    d.date = uint16_t((14 << 9) | (month << 5) | day);
    return d;
}
} // namespace

TEST(ListScreen, ColumnsOfBothFormats) {
    ListScreen screen;
    Forum f;
    // Three threads of 7 messages in category 3, section 4. The header takes row 0, so thread 0 is
    // on row 1; the threads get twelve, one and no messages on disk to cover each form of that
    // group.
    fill_forum(f, {{3, 4, 3}}, 7);
    f.sections[4]->name = "Hardware and repairs";
    std::snprintf(f.threads[0].title, sizeof f.threads[0].title, "Disk controller cards");
    f.threads[0].mark = 'R';
    MessageStats& twelve = add_message_stats(f.threads[0]);
    twelve.message_count = 12;
    twelve.first_date = date(2, 13);
    twelve.last_date = date(3, 1);
    MessageStats& one = add_message_stats(f.threads[1]);
    one.message_count = 1;
    one.first_date = date(2, 20);
    struct Item {
        int col, width;
        const char* text;
    };
    struct Format {
        int value;
        std::vector<Item> items;
    };
    // The texts include the padding of their fields: the 21 characters of the title are followed
    // by three blanks to fill 24. Only the thread and disk groups trade places between the
    // formats; the section group stays.
    Format formats[] = {
        {DISPLAY_THREAD_FIRST,
         {{0, 3, "  7"},
          {5, 1, "R"},
          {8, 24, "Disk controller cards   "},
          {33, 3, " 12"},
          {38, 5, "02/13"},
          {44, 5, "03/01"},
          {50, 2, " 4"},
          {53, 24, "Hardware and repairs    "}}},
        {DISPLAY_MESSAGES_FIRST,
         {{17, 3, "  7"},
          {22, 1, "R"},
          {25, 24, "Disk controller cards   "},
          {0, 3, " 12"},
          {5, 5, "02/13"},
          {11, 5, "03/01"},
          {50, 2, " 4"},
          {53, 24, "Hardware and repairs    "}}},
    };
    for (const Format& format : formats) {
        screen.settings.display_format = format.value;
        // The setting is changed directly here, without the command that would ask for the redraw,
        // and a new format moves columns on every row.
        set_full_redraw_needed();
        int32_t row = 1;
        screen.draw(f, 2, row);
        for (const Item& item : format.items)
            EXPECT_EQ(at(1, item.col, item.width), item.text) << format.value << " @" << item.col;
        // one message on disk: one date and blanks where the last would be
        EXPECT_EQ(at(2, format.value == DISPLAY_THREAD_FIRST ? 38 : 5, 11), "02/20      ");
        // no messages on disk: nothing in that group
        EXPECT_EQ(at(3, format.value == DISPLAY_THREAD_FIRST ? 33 : 0, 16), std::string(16, ' '));
    }
}

// A thread line holds what the groups' printf formats give, laid on a blank
// row in the order they are printed, for counts, sections, titles and
// names at and past their widths and for both display formats.
TEST(ListScreen, ThreadLineIsItsPrintfFormats) {
    ListScreen screen;
    Forum f;
    fill_forum(f, {{3, 0, 4}, {3, 19, 4}});
    f.sections[0]->name = "";
    f.sections[19]->name = "A section name far longer than its column";
    // %3d pads but never cuts, so 1000 takes four columns and INT32_MIN eleven, pushing the rest
    // of the group to the right.
    const int32_t counts[] = {0, 7, 999, 1000, -5, -100, 123456789, INT32_MIN, INT32_MAX};
    const char* titles[] = {"", "Disk", "Exactly twenty-four char", "Twenty-three characters"};
    const char marks[] = {'R', ' ', '\0'};
    std::mt19937 rng(5);
    for (int round = 0; round < 200; ++round) {
        Thread& t = f.threads[size_t(round % 8)];
        t.message_count = counts[rng() % std::size(counts)];
        t.mark = marks[rng() % std::size(marks)];
        std::snprintf(t.title, sizeof t.title, "%s", titles[rng() % std::size(titles)]);
        // The eight threads are used again every eight rounds, so old figures have to go first;
        // about a third of the rounds then have none on disk.
        t.numbers.drop_stats();
        if (rng() % 3) {
            MessageStats& stats = add_message_stats(t);
            stats.message_count = counts[rng() % std::size(counts)];
            // Any 16 bits will do: months 0 to 15 and days 0 to 31 still print as two digits.
            stats.first_date.date = uint16_t(rng());
            stats.last_date.date = uint16_t(rng());
        }
        screen.settings.display_format = rng() % 2 ? DISPLAY_THREAD_FIRST : DISPLAY_MESSAGES_FIRST;
        screen.settings.date_format = rng() % 2 ? DATE_MONTH_FIRST : DATE_DAY_FIRST;
        const ColumnLayout& cols = column_layout(screen.settings.display_format);
        std::string expected(size_t(cols_last() + 1), ' ');
        // Lays one formatted group over the expected row, cut at the right edge. It copies by
        // snprintf's count, because a mark of '\0' puts a NUL inside the text that would end a C
        // string early.
        auto lay = [&](int col, const char* format, auto... values) {
            char text[128];
            int n = std::snprintf(text, sizeof text, format, values...);
            for (int i = 0; i < n && col + i < int(expected.size()); ++i)
                expected[size_t(col + i)] = text[i];
        };
        // The order of the groups matters where they overlap. A disk count of 1000 in the
        // thread-first format gives 18 characters from column 33, and its closing blank at column
        // 50 wipes the first digit of section 19 laid before it.
        lay(cols.thread_col, "%3d  %c  %-24.24s ", t.message_count, t.mark, t.title);
        lay(cols.section_col, " %2d %-24.24s", t.section, f.sections[size_t(t.section)]->name.c_str());
        if (const MessageStats* stats = message_stats(t)) {
            auto day_month = [&](DosDateTime d) {
                // The date is taken apart from its bits here, so the expected text does not depend
                // on the program's own date formatting.
                int day = d.date & 0x1F, month = (d.date >> 5) & 0x0F;
                char text[8];
                if (screen.settings.date_format == DATE_MONTH_FIRST)
                    std::snprintf(text, sizeof text, "%02d/%02d", month, day);
                else
                    std::snprintf(text, sizeof text, "%02d/%02d", day, month);
                return std::string(text);
            };
            std::string first = day_month(stats->first_date);
            // Zero and negative counts take this branch as well as one, and show a single date.
            if (stats->message_count <= 1)
                lay(cols.disk_col, "%3d  %5.5s        ", stats->message_count, first.c_str());
            else
                lay(cols.disk_col, "%3d  %5.5s %5.5s ", stats->message_count, first.c_str(),
                    day_month(stats->last_date).c_str());
        }
        win_select(screen.id);
        // Drawn over the previous round's text on the same row, so the line has to write its
        // blanks too, or leftovers would show.
        draw_thread_line(2, 0x17, f, t, screen.settings);
        ASSERT_EQ(screen_text(TOP + 2), expected) << "round " << round;
    }
}

TEST(ListScreen, HeadersEndLineAndMarkColour) {
    // A black background makes the mark colour visible in the check: with the default 0x17 the
    // blue of the reverse foreground would equal the line's background.
    ListScreen screen(0x07, 0x71, 0x0F);
    Forum f;
    fill_forum(f, {{1, 1, 2}, {7, 1, 2}});
    f.threads[1].mark = 'R';
    int32_t row = 1;
    screen.draw(f, 0, row);
    EXPECT_EQ(at(0, 1, 78), category_header(1));
    EXPECT_EQ(at(3, 1, 78), category_header(7));
    EXPECT_EQ(at(6, 1, 78), category_header(CATEGORY_END));
    EXPECT_EQ(screen_attr(TOP + 0, 1), 0x71);
    EXPECT_EQ(screen_attr(TOP + 1, 10), 0x0F); // the cursor line
    EXPECT_EQ(screen_attr(TOP + 2, 10), 0x07);
    EXPECT_EQ(screen_attr(TOP + 2, 5), 0x01); // reverse foreground on the line's background
}

// Any sequence of moves, scrolls and mark changes leaves the screen exactly
// as a full redraw of the same placement would.
TEST(ListScreen, IncrementalDrawEndsAsAFullRedraw) {
    ListScreen screen;
    const int h = screen.rows();
    std::mt19937 rng(3);
    const int keys[] = {VK_DOWN, VK_UP,    VK_PGDN,      VK_PGUP, VK_HOME, VK_END, VK_TAB,
                        VK_LEFT, VK_RIGHT, VK_SHIFT_TAB, VK_DOWN, 'R',     '.',    ' '};
    for (int round = 0; round < 40; ++round) {
        Forum f;
        std::vector<ThreadRun> runs;
        Category c = 0;
        for (int k = 1 + int(rng() % 6); k > 0; --k) {
            // The category only rises, up to 7, to keep the order the list relies on.
            if (rng() % 2 && c < 7) ++c;
            // Odd rounds have runs of up to 30 threads, which can outgrow the window and scroll;
            // even rounds stay at 5 or fewer.
            runs.push_back({c, int(rng() % 20), 1 + int(rng() % (round % 2 ? 30 : 5))});
        }
        fill_forum(f, runs);
        Settings s;
        s.stable_zone = int(rng() % 12);
        s.full_page = int(rng() % 2);
        // The screen still shows the last round's forum, so the first draw of a new one must not
        // build on it.
        set_full_redraw_needed();
        // These two carry over from turn to turn, while the top of the window is placed anew each
        // time.
        int32_t cursor = 0, cursor_row = 1;
        for (int turn = 0; turn < 60; ++turn) {
            int32_t top = 0, top_row = 1;
            place_list_window(f, cursor, cursor_row, top, top_row, h);
            draw_thread_list(f, top, top_row, cursor, cursor_row, s);
            // Keeps each row's text followed by the colour of every cell, so a wrong colour fails
            // as well as a wrong character. It must be taken before the full redraw below replaces
            // the screen.
            std::vector<std::string> incremental;
            for (int r = 0; r < h; ++r) {
                incremental.push_back(screen_text(TOP + r));
                for (int col = 0; col <= cols_last(); ++col)
                    incremental.back() += char(screen_attr(TOP + r, col));
            }
            // Same placement, but every row drawn again. The result is the reference for this turn
            // and also the screen the next turn's incremental draw starts from.
            set_full_redraw_needed();
            draw_thread_list(f, top, top_row, cursor, cursor_row, s);
            for (int r = 0; r < h; ++r) {
                std::string full = screen_text(TOP + r);
                for (int col = 0; col <= cols_last(); ++col)
                    full += char(screen_attr(TOP + r, col));
                ASSERT_EQ(incremental[size_t(r)], full)
                    << "round " << round << " turn " << turn << " row " << r;
            }
            MarkingTurn t{f, s, top, top_row, cursor, cursor_row, h};
            // A key that would end the marking only sends the cursor back to the first thread, so
            // that each round plays all its turns.
            if (run_marking_key(t, keys[rng() % std::size(keys)]) != MARK_CONTINUE) cursor = 0;
        }
    }
}
