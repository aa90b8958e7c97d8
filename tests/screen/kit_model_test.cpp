// Windows, printing and pop-ups on the kit's model of the screen, driven
// through the key queue, without a terminal.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "screen/field_model.h"
#include "screen/kit.h"
#include "screen/render.h"
#include "screen/window_model.h"

namespace {

// The tests count on what the reset leaves: a screen of 25 by 80 with no window selected, where
// win_print takes rows and columns of the screen itself.
class KitModel : public testing::Test {
  protected:
    void SetUp() override { kit_reset(); }
    void TearDown() override { kit_reset(); }
};

// The keys must be queued before the pop-up is called, since the pop-up reads them on this same
// thread. A script that runs short does not hang: with no terminal, key_wait gives VK_ESC once the
// queue is empty. The queue holds thirty keys.
void push_keys(std::initializer_list<int> keys) {
    for (int k : keys)
        key_push(k);
}

} // namespace

TEST_F(KitModel, WindowsFrameShadowAndHiding) {
    ASSERT_EQ(rows_last(), 24);
    ASSERT_EQ(cols_last(), 79);
    // Both corners are inside the window: rows 5 to 8 and columns 10 to 20 make 4 by 11 cells, and
    // the border leaves 2 rows of 9 columns to print in.
    int id = win_create(5, 10, 8, 20);
    ASSERT_GT(id, 0);
    win_set_style(STYLE_CLEAR | STYLE_BORDER | STYLE_SHADOW);
    // Text printed with attribute 0 takes the first of these colours, 0x71, and the frame takes
    // the fourth, 0x74.
    win_set_colors(0x71, 0x17, 0x7F, 0x74);
    win_print(0, 0, 0, "Hello world, cut");
    EXPECT_EQ(win_rows(), 2);
    EXPECT_EQ(win_cols(), 9);
    EXPECT_EQ(screen_text(5).substr(10, 11), "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF");
    EXPECT_EQ(screen_text(6).substr(10, 11), "\xB3Hello wor\xB3");
    EXPECT_EQ(screen_attr(6, 11), 0x71);
    EXPECT_EQ(screen_attr(5, 10), 0x74);
    // The shadow's row is the one under the window, and it starts two columns in from the left
    // edge at 10: column 12 is darkened while column 11 keeps 0x07.
    EXPECT_EQ(screen_attr(9, 12), 0x08); // the shadow
    EXPECT_EQ(screen_attr(9, 11), 0x07);
    // Saving what lies under a window takes the window off the screen but keeps its text, so the
    // restore below can show it again.
    win_save_under(id);
    EXPECT_EQ(screen_text(6).substr(10, 11), std::string(11, ' '));
    win_restore_under(id);
    EXPECT_EQ(screen_text(6).substr(11, 5), "Hello");
    // Here 0 stands for the current window, so the one made above goes without its id being named.
    win_destroy(0);
    EXPECT_EQ(win_current(), 0);
    EXPECT_EQ(screen_text(6).substr(10, 11), std::string(11, ' '));
}

TEST_F(KitModel, AnyCoordinatesAreSafe) {
    // Five columns are left from 75 to 79, so the last three letters are dropped rather than
    // wrapped.
    win_print(24, 75, 0x07, "ABCDEFGH");
    EXPECT_EQ(screen_text(24).substr(75), "ABCDE");
    // From here to win_select and the calls after it, out-of-range cells and unknown ids must be
    // ignored: the test asks that they return and that no window becomes current.
    win_print(-3, -1, 0x07, "x");
    win_print(100000, 100000, 0x07, "x");
    rect_fill(-5, -5, 500, 500, 'z', 0x07);
    win_fill(3, 70, 1000000, '#', 0x07);
    win_set_attr(-1, 3, 0x70);
    win_select(99);
    win_destroy(42);
    win_save_under(-7);
    EXPECT_EQ(win_current(), 0);
    int id = win_create(20, 70, 30, 100); // partly off the screen
    ASSERT_GT(id, 0);
    // Window row 2 and column 5 are screen row 22 and column 75, which leaves room for five of the
    // six letters.
    win_print(2, 5, 0x1F, "beyond");
    EXPECT_EQ(screen_text(22).substr(75), "beyon");
    // A bottom row above the top row makes no window, and 0 is the id that says so.
    EXPECT_EQ(win_create(5, 5, 4, 4), 0);
}

TEST_F(KitModel, ScrollsAndClears) {
    int id = win_create(0, 0, 2, 9);
    win_print(0, 0, 0x07, "one");
    win_print(1, 0, 0x07, "two");
    win_print(2, 0, 0x07, "three");
    // The three rows become "two", "three" and a blank one. Scrolling down then puts the blank row
    // on top, so "two" is at row 1 again; "one" is lost.
    win_scroll_up();
    EXPECT_EQ(screen_text(0).substr(0, 5), "two  ");
    EXPECT_EQ(screen_text(2).substr(0, 5), "     ");
    win_scroll_down();
    EXPECT_EQ(screen_text(1).substr(0, 3), "two");
    win_set_colors(0x1E, 0, 0, 0);
    win_clear();
    EXPECT_EQ(screen_attr(1, 4), 0x1E);
    win_destroy(id);
}

TEST_F(KitModel, PrintHotAndRightAlignment) {
    // The capital is the hot letter, here at column 1, and takes the second attribute; the other
    // letters take the first.
    print_hot(0, 0, 0x70, 0x7F, "mArking");
    EXPECT_EQ(screen_attr(0, 0), 0x70);
    EXPECT_EQ(screen_attr(0, 1), 0x7F);
    // Only the hot letter is marked to be underlined, until written over.
    EXPECT_TRUE(kit::compose_cell(0, 1).hot);
    EXPECT_FALSE(kit::compose_cell(0, 0).hot || kit::compose_cell(0, 2).hot);
    win_print(0, 0, 0x70, "marking");
    EXPECT_FALSE(kit::compose_cell(0, 1).hot);
    // The column given is that of the last character: nine characters ending at 78 start at 70.
    win_printf_right(1, 78, 0x07, "%s", "F1 = Help");
    EXPECT_EQ(screen_text(1).substr(70, 9), "F1 = Help");
    // Two characters in 80 columns leave 78 over, half of them to the left, so the text starts at
    // column 39.
    win_printf_centered(2, 0x07, "%d", 12);
    EXPECT_EQ(screen_text(2).substr(39, 2), "12");
}

TEST_F(KitModel, ButtonsMoveAndHotLettersChoose) {
    const std::vector<std::string> lines = {"Do you wish to exit?"};
    const std::vector<std::string> buttons = {" Yes ", "  No "};
    // A hot letter chooses at once, without Enter and in either case. Buttons count from 1, and 0
    // is left for Esc.
    push_keys({'n'});
    EXPECT_EQ(popup_buttons(-1, -1, lines, buttons, 1), 2);
    push_keys({'Y'});
    EXPECT_EQ(popup_buttons(-1, -1, lines, buttons, 2), 1);
    push_keys({VK_RIGHT, VK_ENTER});
    EXPECT_EQ(popup_buttons(-1, -1, lines, buttons, 1), 2);
    // Tab goes round: from button 2 to 1, then back to 2.
    push_keys({VK_TAB, VK_TAB, VK_ENTER});
    EXPECT_EQ(popup_buttons(-1, -1, lines, buttons, 2), 2);
    push_keys({VK_ESC});
    EXPECT_EQ(popup_buttons(-1, -1, lines, buttons, 1), 0);
    EXPECT_EQ(screen_text(12), std::string(80, ' ')); // the box is gone
}

TEST_F(KitModel, MenuWrapsAndGivesExitPlaces) {
    const std::vector<std::string> items = {"Suppression keywords", "Preference keywords",
                                            "Non-preference keywords"};
    push_keys({VK_ENTER});
    EXPECT_EQ(popup_menu(-1, 5, items, {VK_ESC}, "Kind", 2), 2);
    // With no starting item given the bar is on item 1, so Up wraps to item 3. The next script
    // wraps the other way: 1, 2, 3 and back to 1.
    push_keys({VK_UP, VK_ENTER});
    EXPECT_EQ(popup_menu(-1, 5, items, {VK_ESC}), 3);
    push_keys({VK_DOWN, VK_DOWN, VK_DOWN, VK_ENTER});
    EXPECT_EQ(popup_menu(-1, 5, items, {VK_ESC}), 1);
    push_keys({'n'});
    EXPECT_EQ(popup_menu(-1, 5, items, {VK_ESC}), 3);
    push_keys({VK_ESC});
    EXPECT_EQ(popup_menu(-1, 5, items, {VK_ESC, VK_F7}), 0);
    // An exit key answers with its place in the caller's list, counted from 0 and negated: VK_ESC
    // gives 0 and VK_F7 gives -1. Items are positive, so the two cannot be confused, but the order
    // of the list matters to callers.
    push_keys({VK_F7});
    EXPECT_EQ(popup_menu(-1, 5, items, {VK_ESC, VK_F7}), -1);
}

TEST_F(KitModel, ChecklistCommitsOnlyOnEnter) {
    const std::vector<std::string> items = {" 1 Fish", " 2 Chips", " 3 Peas"};
    std::vector<int> ticked = {0, 1, 0};
    // The ticks are changed on a copy as far as the caller can tell: Esc after two changes leaves
    // the vector as it was.
    push_keys({' ', VK_DOWN, ' ', VK_ESC});
    EXPECT_EQ(popup_checklist(-1, 6, 20, items, ticked), 0);
    EXPECT_EQ(ticked, (std::vector<int>{0, 1, 0}));
    // Space leaves the bar where it is, so Up wraps from the first item to the third. Both get
    // ticked, and the second was ticked already.
    push_keys({' ', VK_UP, ' ', VK_ENTER});
    EXPECT_EQ(popup_checklist(-1, 6, 20, items, ticked), 1);
    EXPECT_EQ(ticked, (std::vector<int>{1, 1, 1}));
}

TEST_F(KitModel, GridMovesAcrossColumns) {
    std::vector<std::string> items;
    for (int i = 0; i < 40; ++i)
        items.push_back("FORUM" + std::to_string(i));
    items.push_back("**EXIT**");
    // There are 41 items with the exit entry, and End goes to the very last of them, not to the
    // end of a row or column.
    push_keys({VK_END, VK_ENTER});
    EXPECT_EQ(popup_grid(3, 5, 74, items, {VK_ESC}, " Select Forum to Mark ", 1), 41);
    push_keys({VK_ESC});
    EXPECT_EQ(popup_grid(3, 5, 74, items, {VK_ESC}, " Select Forum to Mark ", 3), 0);
    // Down from item 3 lands on item 4, so neighbouring items lie one below the other.
    push_keys({VK_DOWN, VK_ENTER});
    EXPECT_EQ(popup_grid(3, 5, 74, items, {VK_ESC}, {}, 3), 4);
}

// F7 confirms throughout: it takes what Enter would take, unless the caller
// lists it among its exit keys.
TEST_F(KitModel, F7ConfirmsInEveryPopup) {
    const std::vector<std::string> items = {"Suppression keywords", "Preference keywords",
                                            "Non-preference keywords"};
    const std::vector<std::string> lines = {"There are no previous forums.",
                                            "Do you wish to exit?"};
    struct Case {
        const char* name;
        std::function<int()> run;
        int expected;
    };
    // Each pop-up starts on a known item, and that item is the answer expected from F7. The
    // message box returns nothing, so its case reads the next key instead.
    const Case cases[] = {
        {"buttons",
         [&] {
             return popup_buttons(-1, -1, lines, {" Yes ", "  No "}, 2);
         },
         2},
        {"menu", [&] { return popup_menu(-1, 5, items, {VK_ESC}, {}, 3); }, 3},
        {"menu taking F7",
         [&] {
             return popup_menu(-1, 5, items, {VK_ESC, VK_F7}, {}, 3);
         },
         -1},
        {"grid", [&] { return popup_grid(3, 5, 74, items, {VK_ESC}, {}, 2); }, 2},
        {"message box",
         [&] {
             message_box(-1, -1, 8, lines);
             return key_wait();
         },
         'x'},
    };
    for (const Case& c : cases) {
        key_push(VK_F7);
        // This key shows whether the message box took F7 and no more. The other cases leave it
        // unread, hence the flush at the end of the round.
        key_push('x');
        EXPECT_EQ(c.run(), c.expected) << c.name;
        key_flush();
    }
}

TEST_F(KitModel, NumberFormStoresOnlyOnF7) {
    int value = 200;
    // The first digit typed replaces the old value whole; otherwise a three-digit field holding
    // 200 would have no room for it.
    push_keys({'1', '0', '0', VK_F7});
    EXPECT_EQ(popup_form_number(18, -1, "Characters per Second", 3, "F7=Done", value), VK_F7);
    EXPECT_EQ(value, 100);
    push_keys({'5', VK_ESC});
    EXPECT_EQ(popup_form_number(18, -1, "Characters per Second", 3, "F7=Done", value), VK_ESC);
    EXPECT_EQ(value, 100);
    // Enter ends the form too, and is reported as VK_F7, so callers need test for one key.
    push_keys({'-', '3', VK_ENTER});
    EXPECT_EQ(popup_form_number(18, -1, "Stable lines", 3, "F7=Done", value), VK_F7);
    EXPECT_EQ(value, -3);
}

TEST_F(KitModel, ColorPickerWritesBackOnEnter) {
    int normal = 0x17, reverse = 0x71, bright = 0x1F;
    // Left and Right change the low digit (text), Up and Down the high one (background). So 0x17
    // goes to 0x18, then 0x28; Tab moves to the second colour, where Left makes 0x71 into 0x70.
    push_keys({VK_RIGHT, VK_DOWN, VK_TAB, VK_LEFT, VK_ENTER});
    EXPECT_EQ(color_picker("Threads Colors", &normal, &reverse, &bright), 1);
    EXPECT_EQ(normal, 0x28);
    EXPECT_EQ(reverse, 0x70);
    EXPECT_EQ(bright, 0x1F);
    push_keys({VK_RIGHT, VK_ESC});
    EXPECT_EQ(color_picker("Threads Colors", &normal, &reverse, &bright), 0);
    EXPECT_EQ(normal, 0x28);
    // Space goes from the first colour to the second, where Right gives 0x71, then to the third
    // and round to the first, where Down turns 0x28 into 0x38.
    push_keys({' ', VK_RIGHT, ' ', ' ', VK_DOWN, VK_F7}); // Space goes on to the next colour
    EXPECT_EQ(color_picker("Threads Colors", &normal, &reverse, &bright), 1);
    EXPECT_EQ(reverse, 0x71);
    EXPECT_EQ(normal, 0x38);
}

TEST_F(KitModel, FieldEditKeys) {
    std::string buffer = "flame";
    // The text goes "flames", then "lames" after Del, "Flames" with F inserted, and "FBames" once
    // B overwrites the l.
    push_keys({VK_END, 's', VK_HOME, VK_DEL, 'F', VK_INS, 'B', VK_ENTER});
    EXPECT_EQ(field_edit(0, 0, 20, FIELD_TEXT, buffer, {}, {VK_ESC, VK_ENTER}, 0x17), VK_ENTER);
    EXPECT_EQ(buffer, "FBames"); // Ins turned insert into overwrite
    buffer = "keyword   ";
    // The cursor stands after "ke" when Ctrl-End cuts the rest, padding included.
    push_keys({VK_RIGHT, VK_RIGHT, VK_CTRL_END, VK_HOME, VK_F7});
    EXPECT_EQ(field_edit(0, 0, 10, FIELD_TEXT, buffer, {}, {VK_F7, VK_HOME}, 0x17), VK_HOME);
    EXPECT_EQ(buffer, "ke"); // Home is an exit key here, not a move
}

// No fixture is needed: field_apply works on the state it is handed. It answers false for a key it
// did not use.
TEST(FieldModel, FullFieldTakesNoMore) {
    kit::FieldState f;
    f.text = std::string(20, 'x');
    f.capacity = 20;
    f.cursor = 20;
    EXPECT_FALSE(kit::field_apply(f, 'y', FIELD_TEXT, {}));
    // Blanks at the end count as room: three letters and 17 blanks fill the 20 places, yet the
    // insert pushes a blank out.
    f.text = "abc" + std::string(17, ' '); // a padded line takes an insert
    f.cursor = 0;
    EXPECT_TRUE(kit::field_apply(f, 'y', FIELD_TEXT, {}));
    EXPECT_EQ(kit::trim_right(f.text), "yabc");
    EXPECT_FALSE(kit::field_apply(f, 'q', FIELD_TEXT, "abc"));
    // A function key is no edit, so it is refused and the text stays.
    EXPECT_FALSE(kit::field_apply(f, VK_F3, FIELD_TEXT, {}));
    kit::FieldState n;
    n.capacity = 3;
    EXPECT_TRUE(kit::field_apply(n, '-', FIELD_NUMBER, {}));
    EXPECT_FALSE(kit::field_apply(n, '-', FIELD_NUMBER, {}));
    EXPECT_FALSE(kit::field_apply(n, 'a', FIELD_NUMBER, {}));
    EXPECT_TRUE(kit::field_apply(n, '7', FIELD_NUMBER, {}));
    EXPECT_EQ(n.text, "-7");
}

TEST_F(KitModel, MessageBoxEndsOnEnterOrEsc) {
    std::vector<std::string> lines(30, "line");
    // Thirty lines do not fit on 25 rows, so PgDn and Down have to scroll. Had either closed the
    // box, the key read next would not be 'x'.
    push_keys({VK_PGDN, VK_DOWN, VK_ENTER, 'x'});
    message_box_titled(0, 0, 0, "Help", lines);
    EXPECT_EQ(key_wait(), 'x');
    EXPECT_EQ(screen_text(1), std::string(80, ' '));
}

TEST_F(KitModel, MenuBarRunsItsLists) {
    MenuBar bar;
    auto item = [](const char* caption, int command) {
        MenuItem i;
        i.caption = caption;
        i.command = command;
        return i;
    };
    auto title = [](const char* caption, char alt, std::vector<MenuItem> items) {
        MenuTitle t;
        t.caption = caption;
        t.alt_letter = alt;
        t.items = std::move(items);
        return t;
    };
    bar.titles.push_back(title(
        "File", 'F',
        {item("Done, next forum          F7", 935), item("Kill this forum        alt-K", 963)}));
    // An item with a submenu opens it when chosen; its own command, 11004, is not what the runs
    // below return.
    MenuItem colors = item("Colors...", 11004);
    colors.submenu = {item("Menu", 11011), item("Estimates", 11012)};
    bar.titles.push_back(title("Interface", 'I', {item("no-Scroll area", 11020), colors}));
    bar.titles.push_back(title("mArking", 'A', {item("mark for Read/download       R", 1114)}));
    int id = win_create(0, 0, 1, 79);
    menu_bar_draw(bar, 0x71, 0x7F);
    // Two blanks part the titles: 4 + 2 + 9 + 2 + 7 is 24 characters.
    EXPECT_EQ(screen_text(0).substr(0, 24), "File  Interface  mArking");
    EXPECT_EQ(menu_bar_find_alt(bar, alt_key('i')), 1);
    // The Alt-letter of a title is looked up here, not the alt-K that an item's caption mentions.
    EXPECT_EQ(menu_bar_find_alt(bar, alt_key('k')), -1);
    push_keys({VK_ENTER});
    EXPECT_EQ(menu_bar_run(bar, 0, {VK_ESC}, 0x71, 0x17, 0x7F), 935);
    push_keys({VK_RIGHT, 'c', 'e'});
    EXPECT_EQ(menu_bar_run(bar, 0, {VK_ESC}, 0x71, 0x17, 0x7F), 11012);
    // After Esc the bar is still on Colors, so the first Enter opens the submenu again and the
    // second takes its first item.
    push_keys({'c', VK_ESC, VK_ENTER, VK_ENTER}); // Esc in a submenu goes back
    EXPECT_EQ(menu_bar_run(bar, 1, {VK_ESC}, 0x71, 0x17, 0x7F), 11011);
    push_keys({VK_LEFT, VK_ESC});
    EXPECT_EQ(menu_bar_run(bar, 1, {VK_ESC}, 0x71, 0x17, 0x7F), 0);
    menu_title_enable(bar, 2, false);
    menu_item_enable(bar, 935, false);
    EXPECT_EQ(menu_bar_find_alt(bar, alt_key('a')), -1);
    push_keys({VK_ENTER}); // the disabled item is skipped
    EXPECT_EQ(menu_bar_run(bar, 0, {VK_ESC}, 0x71, 0x17, 0x7F), 963);
    // Left from the first title wraps to the third, finds it disabled and goes on to Interface.
    push_keys({VK_LEFT, VK_ENTER}); // and so is the disabled title
    EXPECT_EQ(menu_bar_run(bar, 0, {VK_ESC}, 0x71, 0x17, 0x7F), 11020);
    // Every script was used up to its last key, so no run ended early.
    EXPECT_FALSE(key_pending());
    win_destroy(id);
}

namespace {
// What a hot key saw of the screen while a pop-up waited for a key.
std::vector<std::string> seen_rows;
std::vector<int> seen_field_row_attrs; // of row 19
// These live at file level because hot keys are plain functions, with no other way to hand back
// what they saw.
int seen_cursor_row = -1, seen_cursor_col = -1;
int after_row = -1, after_col = -1; // the cursor after the hot key
const char* const modem_prompt = "Enter effective modem rate, F1=Help, F7=Done, ESC";

// Called from inside key_wait, while the form is still up; by the time the pop-up returns, its box
// is gone from the screen.
void note_screen() {
    seen_rows.clear();
    for (int r = 0; r < 25; ++r)
        seen_rows.push_back(screen_text(r));
    seen_field_row_attrs.clear();
    for (int c = 0; c < 80; ++c)
        seen_field_row_attrs.push_back(screen_attr(19, c));
    kit::render_cursor_at(&seen_cursor_row, &seen_cursor_col);
}

// A hot key as the help is: it looks, then opens a window of its own that
// puts the cursor elsewhere.
int look_then_open_a_window(int) {
    // The look comes first, before this function's own window changes the screen and the cursor.
    note_screen();
    int id = win_create(2, 1, 5, 30);
    win_select(id);
    win_cursor_move(0, 0);
    win_destroy(id);
    // A non-zero answer swallows F1, so the form goes on waiting and reads the next key.
    return 1;
}
} // namespace

// Opens the modem rate's form and looks at it through F1.
void show_modem_form(int value = 240) {
    // The form opens at row 18, which puts its field on row 19 and the frame's bottom line on row
    // 20. Esc then closes it.
    hotkey_set(VK_F1, look_then_open_a_window);
    key_push(VK_F1);
    key_push(VK_ESC);
    popup_form_number(18, -1, "Characters per Second", 3, modem_prompt, value, "Modem Speed");
    ASSERT_EQ(seen_rows.size(), 25u);
}

// The prompt on the form's bottom line and its title keep a line of the
// frame at each end, rather than running into the corners.
TEST_F(KitModel, FormPromptAndTitleStopShortOfTheCorners) {
    show_modem_form();
    const std::string& bottom = seen_rows[20];
    const size_t corner = bottom.find('\xc0'), end = bottom.find('\xd9');
    ASSERT_NE(corner, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    // The prompt is 49 characters; with a blank, a piece of line and a corner at each end, the box
    // is exactly 55 wide.
    EXPECT_EQ(bottom.substr(corner, end - corner + 1),
              std::string("\xc0\xc4 ") + modem_prompt + " \xc4\xd9");
    EXPECT_NE(seen_rows[18].find("\xc4 Modem Speed \xc4"), std::string::npos) << seen_rows[18];
}

// A number field shows its value highlighted whole, with the cursor after
// it on a highlighted cell of its own: on the first digit a terminal's
// block cursor hides that digit's highlight ("240" read as "40").
TEST_F(KitModel, NumberFieldShowsItsValueWholeWithTheCursorAfterIt) {
    show_modem_form();
    const size_t digits = seen_rows[19].find("240");
    ASSERT_NE(digits, std::string::npos);
    // Four cells are checked for three digits: the last is the blank one that holds the cursor.
    for (size_t c = digits; c <= digits + 3; ++c)
        EXPECT_EQ(seen_field_row_attrs[c], 0x17) << c;
    EXPECT_EQ(seen_cursor_row, 19);
    EXPECT_EQ(seen_cursor_col, static_cast<int>(digits) + 3);
}

// A hot key served while a field waits (the help, with windows of its own)
// leaves the cursor where the field had it.
TEST_F(KitModel, HotKeyGivesTheFieldItsCursorBack) {
    // The lambda captures nothing, which lets it serve as a plain function, so it writes to the
    // variables at file level.
    hotkey_set(VK_F3, [](int) {
        kit::render_cursor_at(&after_row, &after_col);
        return 1;
    });
    // Both keys wait in the queue until the form reads them, by which time show_modem_form has set
    // the hot key for F1.
    key_push(VK_F1);
    key_push(VK_F3);
    show_modem_form();
    EXPECT_EQ(after_row, seen_cursor_row);
    EXPECT_EQ(after_col, seen_cursor_col);
}
