// Marking and movement commands, turn by turn as the marking loop runs them:
// place the list, then carry out one key.
#include <gtest/gtest.h>

#include "marking_fixture.h"
#include "prefs/prefs.h"
#include "screen/kit.h"

namespace {
std::vector<int> queued;
void record_key(int key) {
    queued.push_back(key);
}

constexpr int H = 21;

struct Screen {
    Forum forum;
    Settings settings;
    int32_t cursor = 0, cursor_row = 1, top_thread = 0, top_row = 1;
    int rows = H; // of the list window
    KeyQueueFunction saved = marking_queue_key;

    explicit Screen(const std::vector<ThreadRun>& runs, int messages = 1, int window_rows = H)
        : rows(window_rows) {
        fill_forum(forum, runs, messages);
        queued.clear();
        marking_queue_key = record_key;
        all_forums_messages = 0;
        all_forums_bytes = 0;
        place();
    }
    ~Screen() { marking_queue_key = saved; }
    void place() { place_list_window(forum, cursor, cursor_row, top_thread, top_row, rows); }
    int press(int key, bool from_mouse = false, int row = -1, int col = -1) {
        MarkingTurn turn{forum, settings, top_thread, top_row, cursor, cursor_row, rows};
        turn.from_mouse = from_mouse;
        turn.click_row = row;
        turn.click_col = col;
        int result = run_marking_key(turn, key);
        place();
        return result;
    }
    void press_times(int key, int times) {
        for (int k = 0; k < times; ++k)
            press(key);
    }
};
} // namespace

TEST(MovementCommands, DownAndUpKeepTheMiddleRow) {
    Screen s({{0, 1, 60}});
    s.press_times(VK_DOWN, 9);
    EXPECT_EQ(s.cursor, 9);
    EXPECT_EQ(s.cursor_row, 10);
    s.press(VK_DOWN);
    EXPECT_EQ(s.cursor, 10);
    EXPECT_EQ(s.cursor_row, 10);
    EXPECT_EQ(s.top_thread, 1);
    s.press(VK_UP);
    EXPECT_EQ(s.cursor, 9);
    EXPECT_EQ(s.cursor_row, 10);
    s.press(24); // Ctrl-X is Down
    EXPECT_EQ(s.cursor, 10);
    s.press(5); // Ctrl-E is Up
    EXPECT_EQ(s.cursor, 9);

    s.settings.stable_zone = 5; // the highlight roams rows 5 to 15
    s.press_times(VK_DOWN, 5);
    EXPECT_EQ(s.cursor_row, 15);
    s.press_times(VK_UP, 12);
    EXPECT_EQ(s.cursor, 2);
    EXPECT_EQ(s.cursor_row, 3); // the list's start overrides the zone

    s.settings.stable_zone = -5; // as 0: the middle row, both ways
    s.press_times(VK_DOWN, 10);
    EXPECT_EQ(s.cursor_row, 10);
    s.press(VK_UP);
    EXPECT_EQ(s.cursor_row, 10);
}

TEST(MovementCommands, DownCountsTheHeaderOfANewCategory) {
    Screen s({{1, 1, 3}, {2, 1, 3}});
    s.press_times(VK_DOWN, 3);
    EXPECT_EQ(s.cursor, 3);
    EXPECT_EQ(s.cursor_row, 5);
    s.press(VK_UP);
    EXPECT_EQ(s.cursor_row, 3);
}

TEST(MovementCommands, EndsOfTheList) {
    Screen s({{0, 1, 60}});
    s.press(VK_UP);
    EXPECT_EQ(s.cursor, 0);
    s.press(VK_END);
    EXPECT_EQ(s.cursor, 59);
    EXPECT_EQ(s.cursor_row, H - 2);
    s.press(VK_DOWN);
    EXPECT_EQ(s.cursor, 59);
    s.press(VK_PGDN);
    EXPECT_EQ(s.cursor, 59);
    s.press(VK_HOME);
    EXPECT_EQ(s.cursor, 0);
    EXPECT_EQ(s.top_thread, 0);
    s.press(VK_PGUP);
    EXPECT_EQ(s.cursor, 0);
    EXPECT_EQ(s.press('Q'), MARK_CONTINUE); // no command
    EXPECT_EQ(s.press(19), MARK_CONTINUE);  // Ctrl-S is not one either
    EXPECT_EQ(s.cursor, 0);
}

TEST(MovementCommands, PagingCurrentAndFull) {
    Screen s({{0, 1, 60}});
    s.press(VK_PGDN); // on the top thread: to the last thread shown
    EXPECT_EQ(s.cursor, 19);
    EXPECT_EQ(s.top_thread, 19);
    s.press(3); // Ctrl-C
    EXPECT_EQ(s.cursor, 38);
    s.press(VK_DOWN);
    EXPECT_EQ(s.cursor, 39);
    s.press(VK_PGDN); // not the top thread: brought to row 1, not moved
    EXPECT_EQ(s.cursor, 39);
    EXPECT_EQ(s.cursor_row, 1);
    EXPECT_EQ(s.top_thread, 39);
    s.press(VK_PGDN); // on the top thread again: to the last thread shown
    EXPECT_EQ(s.cursor, 58);
    EXPECT_EQ(s.cursor_row, H - 3); // END pulled up to the last row
    s.press(VK_PGDN);               // the list's end is shown: to the last thread
    EXPECT_EQ(s.cursor, 59);

    s.press(VK_PGUP); // from the last thread: to the top thread, on row H - 1
    EXPECT_EQ(s.cursor, 41);
    EXPECT_EQ(s.cursor_row, H - 1);
    s.press(18); // Ctrl-R: on row H - 1 again
    EXPECT_EQ(s.cursor, 22);
    s.press(VK_UP);
    s.press(VK_PGUP); // "Current": not on the bottom row, only brought there
    EXPECT_EQ(s.cursor, 21);
    EXPECT_EQ(s.cursor_row, H - 1);
    s.press(VK_PGUP);
    EXPECT_EQ(s.cursor, 2);
    s.press(VK_PGUP); // the first thread is in the window: to thread 0
    EXPECT_EQ(s.cursor, 0);

    s.settings.full_page = 1;
    s.press(VK_DOWN);
    s.press(VK_DOWN);
    s.press(VK_PGDN);
    EXPECT_EQ(s.cursor, 19);
}

// On a terminal of a few lines the list window may show a single thread:
// paging must still walk the whole list, in both modes and both ways, never
// standing still and never stepping back.
TEST(MovementCommands, PagingWalksTheListInAWindowOfAFewRows) {
    const std::vector<ThreadRun> runs = {{1, 1, 3}, {2, 1, 1}, {2, 2, 4}, {3, 1, 1}, {7, 1, 5}};
    for (int rows : {2, 3, 4, 5, 21})
        for (int full : {0, 1}) {
            SCOPED_TRACE(testing::Message() << rows << " rows, full_page " << full);
            Screen s(runs, 1, rows);
            s.settings.full_page = full;
            const int32_t n = s.forum.thread_count;
            int presses = 0;
            for (int32_t before = s.cursor; s.cursor < n - 1 && presses < 3 * n; ++presses) {
                s.press(VK_PGDN);
                ASSERT_GE(s.cursor, before);
                before = s.cursor;
            }
            EXPECT_EQ(s.cursor, n - 1);
            presses = 0;
            for (int32_t before = s.cursor; s.cursor > 0 && presses < 3 * n; ++presses) {
                s.press(VK_PGUP);
                ASSERT_LE(s.cursor, before);
                before = s.cursor;
            }
            EXPECT_EQ(s.cursor, 0);
        }
}

// PgUp asks for the bottom row. Where that would show a category header on
// row 0 with the next category's header under it (a category that looks
// empty), the cursor stays one row higher, and the next PgUp pages on from
// there rather than standing still.
TEST(MovementCommands, PagingUpNeverShowsAnEmptyCategoryOnTop) {
    const std::vector<std::vector<ThreadRun>> lists = {
        {{1, 1, 30}, {2, 1, 30}},
        {{1, 1, 3}, {2, 1, 1}, {2, 2, 4}, {3, 1, 1}, {7, 1, 5}},
        {{0, 1, 7}, {1, 1, 19}, {2, 1, 20}, {3, 1, 21}, {4, 1, 18}, {7, 1, 40}}};
    for (const auto& runs : lists)
        for (int rows : {3, 4, 5, 21})
            for (int full : {0, 1}) {
                SCOPED_TRACE(testing::Message() << runs.size() << " runs, " << rows
                                                << " rows, full_page " << full);
                Screen s(runs, 1, rows);
                s.settings.full_page = full;
                s.press(VK_END);
                const int32_t n = s.forum.thread_count;
                int presses = 0, still = 0;
                for (int32_t before = s.cursor; s.cursor > 0 && presses < 3 * n; ++presses) {
                    s.press(VK_PGUP);
                    ASSERT_NE(s.top_row, 2) << "cursor " << s.cursor;
                    ASSERT_LE(s.cursor, before);
                    still = s.cursor == before ? still + 1 : 0;
                    ASSERT_LT(still, 2) << "cursor " << s.cursor;
                    before = s.cursor;
                }
                EXPECT_EQ(s.cursor, 0);
            }
}

TEST(MovementCommands, EdgeActionQueuesAPageAndAStep) {
    Screen s({{0, 1, 60}});
    s.settings.edge_page = 1;
    s.press(VK_UP); // row 1
    EXPECT_EQ(queued, (std::vector<int>{VK_PGUP, VK_UP}));
    EXPECT_EQ(s.cursor, 0);
    queued.clear();
    s.settings.stable_zone = 30;
    s.press_times(VK_DOWN, 19);
    EXPECT_TRUE(queued.empty());
    EXPECT_EQ(s.cursor, 19); // the last thread shown
    s.press(VK_DOWN);
    EXPECT_EQ(queued, (std::vector<int>{VK_PGDN, VK_DOWN}));
    EXPECT_EQ(s.cursor, 19);
}

namespace {
// Carries out a key and then the keys it queued, as the next turns do; false
// when the queued keys keep queueing more.
bool press_through(Screen& s, int key) {
    queued.clear();
    s.press(key);
    for (int turns = 0; !queued.empty(); ++turns) {
        if (turns == 16) return false;
        int next = queued.front();
        queued.erase(queued.begin());
        s.press(next);
    }
    return true;
}
} // namespace

// "Page at top/bottom" in windows down to two rows: every Down and Up ends
// after its queued page and step, and moves the cursor on.
TEST(MovementCommands, EdgeActionEndsInAWindowOfAFewRows) {
    const std::vector<ThreadRun> runs = {{1, 1, 9}, {2, 1, 1}, {2, 2, 12}, {3, 1, 1}, {7, 1, 17}};
    for (int rows : {2, 3, 4, 5, 21})
        for (int full : {0, 1}) {
            SCOPED_TRACE(testing::Message() << rows << " rows, full_page " << full);
            Screen s(runs, 1, rows);
            s.settings.edge_page = 1;
            s.settings.full_page = full;
            const int32_t n = s.forum.thread_count;
            for (int32_t before = s.cursor; s.cursor < n - 1; before = s.cursor) {
                ASSERT_TRUE(press_through(s, VK_DOWN)) << "from " << before;
                ASSERT_GT(s.cursor, before);
            }
            for (int32_t before = s.cursor; s.cursor > 0; before = s.cursor) {
                ASSERT_TRUE(press_through(s, VK_UP)) << "from " << before;
                ASSERT_LT(s.cursor, before);
            }
        }
    queued.clear();
}

TEST(MovementCommands, SectionAndCategoryJumps) {
    Screen s({{1, 1, 10}, {1, 2, 10}, {2, 2, 10}, {2, 3, 10}});
    s.cursor = 5;
    s.press(VK_TAB);
    EXPECT_EQ(s.cursor, 10);
    EXPECT_EQ(s.cursor_row, 1);
    s.press(VK_TAB);
    EXPECT_EQ(s.cursor, 20);
    s.cursor = 35;
    s.press(VK_TAB); // past the last group: back on the last thread
    EXPECT_EQ(s.cursor, 39);
    s.press(VK_SHIFT_TAB);
    EXPECT_EQ(s.cursor, 30);
    s.press(VK_SHIFT_TAB);
    EXPECT_EQ(s.cursor, 20);
    s.cursor = 0;
    s.press(VK_SHIFT_TAB);
    EXPECT_EQ(s.cursor, 0);

    s.cursor = 5;
    s.press(VK_RIGHT);
    EXPECT_EQ(s.cursor, 20);
    key_push('N');                    // the kill question, as F7 with nothing marked
    EXPECT_EQ(s.press(4), MARK_DONE); // Ctrl-D from the last category: as F7
    EXPECT_EQ(s.forum.killed, 0);
    s.cursor = 25;
    EXPECT_EQ(s.press(VK_RIGHT), MARK_CONTINUE); // question cancelled (Esc)
    EXPECT_EQ(s.cursor, 39);                     // back on the last thread
    s.cursor = 25;
    s.press(VK_LEFT);
    EXPECT_EQ(s.cursor, 20);
    s.press(VK_LEFT);
    EXPECT_EQ(s.cursor, 0);
    EXPECT_EQ(s.press(VK_LEFT), MARK_PREVIOUS);
    s.cursor = 7;
    EXPECT_EQ(s.press(VK_LEFT), MARK_CONTINUE);
    EXPECT_EQ(s.cursor, 0);
}

TEST(MarkingCommands, MarksMoveOnFromTheKeyboardOnly) {
    Screen s({{0, 1, 3}}, 7);
    s.press('R');
    EXPECT_EQ(s.forum.threads[0].mark, 'R');
    EXPECT_EQ(s.cursor, 1);
    EXPECT_EQ(s.forum.marked_messages, 7);
    EXPECT_EQ(s.forum.marked_bytes, 7000);
    s.press('.', true); // from the mouse: toggles in place
    EXPECT_EQ(s.forum.threads[1].mark, 'R');
    EXPECT_EQ(s.cursor, 1);
    s.press('m');
    EXPECT_EQ(s.cursor, 2);
    s.press('r'); // the last thread: marked, no move, no tone
    EXPECT_EQ(s.cursor, 2);
    EXPECT_EQ(s.forum.marked_messages, 21);
    s.press(' ');
    EXPECT_EQ(s.forum.threads[2].mark, ' ');
    s.press(VK_HOME);
    s.press('.');
    EXPECT_EQ(s.forum.threads[0].mark, ' ');
    EXPECT_EQ(s.forum.marked_messages, 7);
    EXPECT_EQ(all_forums_messages, 7);
}

TEST(MarkingCommands, SectionToggleAndReset) {
    Screen s({{0, 1, 4}, {0, 2, 5}, {0, 3, 2}}, 2);
    s.cursor = 6;
    list_view().full_redraw_needed = false;
    s.press('S');
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(s.forum.threads[i].mark, i >= 4 && i < 9 ? 'R' : ' ');
    EXPECT_EQ(s.cursor, 6);
    EXPECT_EQ(s.forum.marked_messages, 10);
    EXPECT_EQ(s.forum.marked_bytes, 10000);
    EXPECT_TRUE(list_view().full_redraw_needed);
    s.press('s');
    EXPECT_EQ(s.forum.marked_messages, 0);
    s.press('S');
    s.forum.threads[0].mark = 'R'; // a mark the defaults do not give
    s.forum.marked_messages += 2;
    s.forum.marked_bytes += 2000;
    s.press(-19); // Alt-R: every mark back to its default, estimates with it
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(s.forum.threads[i].mark, default_mark(s.forum.threads[i], s.settings));
    int expected = 0;
    for (auto& t : s.forum.threads)
        expected += t.mark == 'R' ? 2 : 0;
    EXPECT_EQ(s.forum.marked_messages, expected);
}

TEST(MarkingCommands, ForumEndings) {
    Screen s({{0, 1, 3}});
    s.press('R'); // something marked: F7 asks nothing
    EXPECT_EQ(s.press(VK_F7), MARK_DONE);
    EXPECT_EQ(s.press(-49), MARK_ABANDON); // Alt-N
    EXPECT_EQ(s.press(MENU_KEY_BASE + VK_F7 - MENU_KEY_BASE), MARK_DONE);
}

TEST(MouseCommands, ClicksInTheThreadArea) {
    Screen s({{1, 1, 30}, {2, 1, 30}});
    // a thread row moves the cursor there; two-click action does nothing more
    s.press(VK_MOUSE, true, 5, 10);
    EXPECT_EQ(s.cursor, 4);
    EXPECT_EQ(s.cursor_row, 5);
    EXPECT_TRUE(queued.empty());
    // the cursor row acts by column, bounds exclusive
    struct Zone {
        int col, format;
        std::vector<int> keys;
    };
    Zone zones[] = {
        {10, DISPLAY_THREAD_FIRST, {'.'}},   {5, DISPLAY_THREAD_FIRST, {}},
        {31, DISPLAY_THREAD_FIRST, {}},      {40, DISPLAY_THREAD_FIRST, {'t'}},
        {60, DISPLAY_THREAD_FIRST, {'s'}},   {74, DISPLAY_THREAD_FIRST, {}},
        {10, DISPLAY_MESSAGES_FIRST, {'t'}}, {19, DISPLAY_MESSAGES_FIRST, {'.'}},
    };
    for (const Zone& z : zones) {
        queued.clear();
        s.settings.display_format = z.format;
        s.press(VK_MOUSE, true, s.cursor_row, z.col);
        EXPECT_EQ(queued, z.keys) << z.col;
    }
    s.settings.display_format = DISPLAY_THREAD_FIRST;
    // single-click action acts at once on another row
    queued.clear();
    s.settings.single_click = 1;
    s.press(VK_MOUSE, true, 8, 10);
    EXPECT_EQ(s.cursor, 7);
    EXPECT_EQ(queued, (std::vector<int>{'.'}));
    // a header: the first thread of its category on row 1
    s.cursor = 40;
    s.cursor_row = 10;
    s.place();
    int32_t header_row = 0;
    while (list_line_at_row(s.forum, s.top_thread, s.top_row, header_row, nullptr, nullptr, H) !=
           -2)
        ++header_row;
    s.press(VK_MOUSE, true, header_row, 10);
    EXPECT_EQ(s.cursor, 30);
    EXPECT_EQ(s.cursor_row, 1);
    // the END line: the last thread
    s.press(VK_END);
    s.press(VK_MOUSE, true, H - 1, 10);
    EXPECT_EQ(s.cursor, 59);
    // outside the window: the cursor stays
    s.press(VK_MOUSE, true, H + 3, 10);
    EXPECT_EQ(s.cursor, 59);
    EXPECT_EQ(s.cursor_row, H - 2); // row 1 asked; placement keeps END on the last row
}

// The whole command step, keys taken from the kit's queue as the marking
// loop takes them (without a terminal the queue ends in Esc).
TEST(CommandStep, KeysFromTheQueue) {
    Screen s({{0, 1, 10}}, 3);
    key_flush();
    key_push('R');
    key_push(VK_DOWN);
    key_push(VK_END);
    auto step = [&] {
        int r = handle_marking_command(s.forum, s.top_thread, s.top_row, s.cursor, s.cursor_row,
                                       s.settings);
        s.place();
        return r;
    };
    EXPECT_EQ(step(), MARK_CONTINUE);
    EXPECT_EQ(s.forum.threads[0].mark, 'R');
    EXPECT_EQ(s.cursor, 0); // a queued key counts as the mouse's: no advance
    EXPECT_EQ(s.forum.marked_messages, 3);
    EXPECT_EQ(step(), MARK_CONTINUE);
    EXPECT_EQ(s.cursor, 1);
    EXPECT_EQ(step(), MARK_CONTINUE);
    EXPECT_EQ(s.cursor, 9);
    EXPECT_EQ(step(), MARK_CONTINUE); // Esc is no command
    EXPECT_EQ(s.cursor, 9);

    s.settings.flush_keys = 1; // pending keys are dropped before each read
    key_push(VK_HOME);
    EXPECT_EQ(step(), MARK_CONTINUE);
    EXPECT_EQ(s.cursor, 9);
    s.settings.flush_keys = 0;
    key_push(-49); // Alt-N
    EXPECT_EQ(step(), MARK_ABANDON);
    key_flush();
}

// "K" drops keys typed ahead, not the keys the screen queues for itself:
// the edge action's page and step, and the key of a mouse action.
TEST(CommandStep, DiscardingPendingKeysKeepsTheScreensOwnKeys) {
    Screen s({{0, 1, 60}});
    marking_queue_key = s.saved; // the kit's queue, as in a run
    key_flush();
    s.settings.flush_keys = 1;
    s.settings.edge_page = 1;
    s.settings.stable_zone = 30;
    auto step = [&] {
        int r = handle_marking_command(s.forum, s.top_thread, s.top_row, s.cursor, s.cursor_row,
                                       s.settings);
        s.place();
        return r;
    };
    s.press_times(VK_DOWN, 19);
    ASSERT_EQ(s.cursor, 19); // the last thread shown
    s.press(VK_DOWN);        // queues PgDn and Down
    EXPECT_EQ(step(), MARK_CONTINUE);
    EXPECT_EQ(s.top_thread, 19); // paged: the cursor thread is on the top row
    EXPECT_EQ(step(), MARK_CONTINUE);
    EXPECT_EQ(s.cursor, 20);

    s.press(VK_MOUSE, true, s.cursor_row, 10); // the marking zone queues '.'
    EXPECT_EQ(step(), MARK_CONTINUE);
    EXPECT_EQ(s.forum.threads[20].mark, 'R');
    EXPECT_EQ(s.cursor, 20); // a mouse toggle does not advance

    key_push(VK_HOME); // typed ahead: still dropped
    EXPECT_EQ(step(), MARK_CONTINUE);
    EXPECT_EQ(s.cursor, 20);
    key_flush();
}
