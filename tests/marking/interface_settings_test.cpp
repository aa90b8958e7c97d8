// The interface settings commands on the kit's model with queued keys: the
// number forms, the formats and flags, and the colour groups applied to
// their windows at once.
#include <gtest/gtest.h>

#include "marking/dialogs.h"
#include "marking/help_contexts.h"
#include "marking/layout.h"
#include "marking_fixture.h"
#include "screen/kit.h"

namespace {

// Types `text` over the form field's value, then presses `last`.
void type_value(const std::string& text, int last = VK_F7) {
    // Home moves to the start of the field and Ctrl-End erases from there, so the old value does
    // not mix with the new one. The keys are only queued here, and the form reads them when the
    // command runs, so this has to be called before apply_interface_command.
    key_push(VK_HOME);
    key_push(VK_CTRL_END);
    for (char c : text)
        key_push(c);
    key_push(last);
}

// Puts the four program windows on a fresh model: row 0, rows 1 and 2, row 3 to the last but one,
// and the last row. The handles are globals that outlive a test, so each test declares a Layout
// first and the destructor zeroes them again before the model is reset.
struct Layout {
    Layout() {
        kit_reset();
        all_forums_messages = 0, all_forums_bytes = 0;
        menu_bar_window = win_create(0, 0, 0, cols_last());
        estimates_window = win_create(1, 0, 2, cols_last());
        list_window = win_create(3, 0, rows_last() - 1, cols_last());
        status_line_window = win_create(rows_last(), 0, rows_last(), cols_last());
    }
    ~Layout() {
        menu_bar_window = estimates_window = list_window = status_line_window = 0;
        all_forums_messages = 0, all_forums_bytes = 0;
        kit_reset();
    }
};

// Reads a window's normal colour by selecting it for a moment; the push and pop pair gives the
// selection back, so a check does not redirect later output.
int window_normal(int window) {
    int n = 0, r = 0, b = 0, border = 0;
    win_push();
    win_select(window);
    win_get_colors(&n, &r, &b, &border);
    win_pop();
    return n;
}

} // namespace

TEST(InterfaceSettings, ModemRateRecomputesTheTimesAndRefusesBelowOne) {
    Layout layout;
    Settings s;
    Forum f;
    f.name = "RATE";
    fill_forum(f, {{0, 1, 2}}, 10); // 10 messages of 1000 bytes each
    // The mark is set directly instead of by a key, so update_thread_estimate has to follow before
    // the panel is drawn.
    f.threads[0].mark = 'R';
    update_thread_estimate(f, 0, s);
    draw_estimates_panel(f, s);
    EXPECT_NE(screen_text(1).find("Time:   0:50"), std::string::npos) << screen_text(1);

    // Pushed as a marker: the form must leave the help stack as it found it, which the check after
    // the command confirms.
    help_push(HELP_MARKING);
    type_value("100");
    EXPECT_EQ(apply_interface_command(f, CODE_MODEM_RATE, s), MARK_CONTINUE);
    EXPECT_EQ(s.modem_speed, 100);
    EXPECT_EQ(help_context(), HELP_MARKING);
    flush_estimates_figures();
    // 10 messages of 1000 bytes make 10000 bytes, and at a rate of 100 that is 100 seconds, or
    // 1:40. Both rows agree because this forum has the only marked thread and Layout started the
    // all-forums totals at zero.
    EXPECT_NE(screen_text(1).find("Time:   1:40"), std::string::npos) << screen_text(1);
    EXPECT_NE(screen_text(2).find("Time:   1:40"), std::string::npos) << screen_text(2);

    // A rate below 1 is refused (the tone discards what was typed after it,
    // and the form that comes back is then cancelled here).
    for (const char* typed : {"0", "-5"}) {
        type_value(typed);
        apply_interface_command(f, CODE_MODEM_RATE, s);
        EXPECT_EQ(s.modem_speed, 100) << typed;
    }
    // 240 would be a valid rate, so only Esc keeps it from being stored.
    type_value("240", VK_ESC);
    apply_interface_command(f, CODE_MODEM_RATE, s);
    EXPECT_EQ(s.modem_speed, 100);
}

TEST(InterfaceSettings, StableZoneStoresNegativesAsZero) {
    Layout layout;
    Settings s;
    Forum f;
    struct Case {
        std::string typed;
        int last, expected;
    };
    // The cases share one Settings and run in order: 4 becomes 7, then -3 is stored as 0, and the
    // 9 left with Esc keeps that 0.
    s.stable_zone = 4;
    for (const Case& c :
         {Case{"7", VK_F7, 7}, Case{"-3", VK_F7, 0}, Case{"9", VK_ESC, 0}, Case{"", VK_F7, 0}}) {
        type_value(c.typed, c.last);
        apply_interface_command(f, CODE_STABLE_ZONE, s);
        EXPECT_EQ(s.stable_zone, c.expected) << c.typed;
    }
}

TEST(InterfaceSettings, FormatsAndFlags) {
    Layout layout;
    Forum f;
    struct Case {
        int code;
        // A pointer to member lets one loop set and check a different field for each code.
        int Settings::*field;
        int expected;
        // The date and display formats change rows already on the screen; the click and paging
        // flags matter only for later input.
        bool redraw;
    };
    const std::vector<Case> cases = {
        {CODE_DATE_DAY_FIRST, &Settings::date_format, DATE_DAY_FIRST, true},
        {CODE_DATE_MONTH_FIRST, &Settings::date_format, DATE_MONTH_FIRST, true},
        {CODE_DISPLAY_MESSAGES_FIRST, &Settings::display_format, DISPLAY_MESSAGES_FIRST, true},
        {CODE_DISPLAY_THREAD_FIRST, &Settings::display_format, DISPLAY_THREAD_FIRST, true},
        {CODE_ONE_CLICK, &Settings::single_click, 1, false},
        {CODE_TWO_CLICK, &Settings::single_click, 0, false},
        {CODE_PAGE_FULL, &Settings::full_page, 1, false},
        {CODE_PAGE_CURRENT, &Settings::full_page, 0, false},
        {CODE_EDGE_PAGE, &Settings::edge_page, 1, false},
        {CODE_EDGE_SCROLL, &Settings::edge_page, 0, false},
    };
    for (const Case& c : cases) {
        Settings s;
        // No flag case expects -1, so a command that stores nothing fails even where it should
        // store 0.
        s.*c.field = -1;
        // list_view() is shared between the cases. Without this, the redraw asked for by a format
        // case would still be set when CODE_ONE_CLICK expects none.
        list_view().full_redraw_needed = false;
        EXPECT_EQ(apply_interface_command(f, c.code, s), MARK_CONTINUE);
        EXPECT_EQ(s.*c.field, c.expected) << c.code;
        EXPECT_EQ(list_view().full_redraw_needed, c.redraw) << c.code;
    }
    // A code without a handler changes nothing.
    Settings before;
    apply_interface_command(f, 10004, before);
    EXPECT_EQ(before.display_format, Settings{}.display_format);
}

TEST(InterfaceSettings, ColorGroupsGoToTheirWindowsAndSettings) {
    Layout layout;
    Forum f;
    f.name = "PAINT";
    Settings s;
    // In each attribute the high four bits are the background and the low four the foreground, so
    // 0x17 is 0x71 with the two exchanged.
    s.menu_normal = 0x71, s.menu_bright = 0x7F, s.menu_reverse = 0x17;
    s.estimates_normal = 0x20, s.estimates_bright = 0x2F, s.estimates_reverse = 0x02;
    s.threads_normal = 0x17, s.threads_bright = 0x1F, s.threads_reverse = 0x71;
    s.popup_normal = 0x71, s.popup_bright = 0x7F, s.popup_reverse = 0x17;
    win_push();
    win_select(estimates_window);
    // The arguments run normal, reverse, bright, border, while the settings above are listed
    // normal, bright, reverse. The windows start in the colours of the settings, so both agree
    // before the first command.
    win_set_colors(s.estimates_normal, s.estimates_reverse, s.estimates_bright, 0);
    win_select(menu_bar_window);
    win_set_colors(s.menu_normal, s.menu_reverse, s.menu_bright, 0);
    win_select(list_window);
    win_set_colors(s.threads_normal, s.threads_reverse, s.threads_bright, 0);
    win_pop();
    popup_set_colors(s.popup_normal, s.popup_reverse, s.popup_bright, s.popup_normal);

    // Left steps the normal colour's foreground back by one.
    auto stepped = [](int attr) { return (attr & 0xF0) | ((attr + 15) & 0x0F); };
    struct Case {
        int code;
        int Settings::*normal;
        int window; // 0: the pop-up scheme
    };
    const std::vector<Case> cases = {
        {CODE_COLORS_MENU, &Settings::menu_normal, menu_bar_window},
        {CODE_COLORS_ESTIMATES, &Settings::estimates_normal, estimates_window},
        {CODE_COLORS_THREADS, &Settings::threads_normal, list_window},
        {CODE_COLORS_POPUPS, &Settings::popup_normal, 0},
    };
    for (const Case& c : cases) {
        // Worked out before the command changes the field. Adding 15 and keeping four bits
        // subtracts one with wrap-around: 0x71 gives 0x70, 0x17 gives 0x16, and 0x20 wraps to 0x2F
        // with its background unchanged.
        const int want = stepped(s.*c.normal);
        key_push(VK_LEFT);
        key_push(VK_ENTER);
        help_push(HELP_MARKING);
        apply_interface_command(f, c.code, s);
        EXPECT_EQ(help_context(), HELP_MARKING);
        EXPECT_EQ(s.*c.normal, want) << c.code;
        if (c.window) {
            EXPECT_EQ(window_normal(c.window), want) << c.code;
        } else {
            int n = 0, r = 0, b = 0, border = 0;
            popup_get_colors(&n, &r, &b, &border);
            EXPECT_EQ(n, want);
            // The pop-up border was set equal to the normal colour, and it has to follow when that
            // colour changes.
            EXPECT_EQ(border, want);
        }
        // Esc keeps the values, and they stay applied.
        key_push(VK_LEFT);
        // Had Esc stored this second step, the menu colour would have gone on from 0x70 to 0x7F.
        key_push(VK_ESC);
        apply_interface_command(f, c.code, s);
        EXPECT_EQ(s.*c.normal, want) << c.code;
    }
    // The status line shares the estimates colours; the global file keeps
    // what was chosen.
    EXPECT_EQ(window_normal(status_line_window), s.estimates_normal);
    EXPECT_EQ(s.stored_colors[0], s.estimates_normal);
    EXPECT_EQ(s.stored_colors[9], s.menu_normal);
}
