/*
 * View Text: the messages of the cursor thread that are on disk, shown in
 * the list window in place of the thread list and scrolled by keys, clicks
 * and the menu bar's Movement list. The message file is only read.
 */
#include <algorithm>
#include <new>

#include "marking/layout.h"
#include "marking/marking.h"
#include "screen/kit.h"

namespace {

constexpr int VIEW_TONE_HZ = 1000;
constexpr int KEY_CTRL_C = 3, KEY_CTRL_E = 5, KEY_CTRL_R = 18, KEY_CTRL_X = 24;
constexpr int TOP_END = 32000; // End: clipped to the last page

// What makes no sense while the list is away: forum control, the section
// and category jumps, and the titles whose every item works on the list.
const int disabled_commands[] = {981, 963, 951, 954, 1009, 985, 923, 925};
const int disabled_titles[] = {3, 4, 6, 5}; // menu numbers: mArking, Preferences, Interface, Other

void restrict_menu_bar(const Settings& settings, bool restricted) {
    MenuBar& bar = marking_menu_bar();
    for (int number : disabled_titles)
        menu_title_enable(bar, menu_title_index(number), !restricted);
    for (int command : disabled_commands)
        menu_item_enable(bar, command, !restricted);
    redraw_menu_bar(settings);
}

struct TextView {
    BufferedReader* reader = nullptr;
    std::vector<int64_t> lines;
    int64_t text_end = 0;
    int rows = 1; // H, the list window's height
    int top = 0;
    int zones[2] = {0, 0};
};

int line_count(const TextView& v) {
    return static_cast<int>(v.lines.size());
}

void draw_row(const TextView& v, int row) {
    const int line = v.top + row;
    win_fill(row, 0, win_cols(), ' ', 0);
    if (row < 0 || row >= v.rows || line >= line_count(v)) return;
    const int64_t limit =
        line + 1 < line_count(v) ? v.lines[static_cast<size_t>(line) + 1] : v.text_end;
    win_print(row, 0, 0, view_line_text(v.reader, v.lines[static_cast<size_t>(line)], limit));
}

void draw_all(const TextView& v) {
    win_clear();
    for (int row = 0; row < v.rows && v.top + row < line_count(v); ++row)
        draw_row(v, row);
}

// The upper half of the window scrolls up one line, the lower half down.
void set_zones(TextView& v) {
    for (int& zone : v.zones) {
        if (zone) mouse_zone_remove(zone);
        zone = 0;
    }
    v.rows = std::max(win_rows(), 1);
    v.zones[0] = mouse_zone_add(0, 0, v.rows / 2, win_cols() - 1, VK_UP);
    v.zones[1] = mouse_zone_add(v.rows / 2 + 1, 0, v.rows - 1, win_cols() - 1, VK_DOWN);
}

bool is_down_key(int key) {
    return key == VK_PGDN || key == VK_DOWN || key == VK_END || key == KEY_CTRL_C ||
           key == KEY_CTRL_X;
}
bool is_up_key(int key) {
    return key == VK_PGUP || key == VK_UP || key == VK_HOME || key == KEY_CTRL_E ||
           key == KEY_CTRL_R;
}

// The new top line for a key; false for Esc and F7, which end the view.
bool move_top(TextView& v, int key) {
    const int page = v.rows - 1;
    if ((is_down_key(key) && v.top >= line_count(v) - v.rows) || (is_up_key(key) && v.top == 0))
        tone(VIEW_TONE_HZ, 1);
    switch (key) {
    case VK_PGDN:
    case KEY_CTRL_C:
        v.top += page;
        break;
    case VK_PGUP:
    case KEY_CTRL_R:
        v.top -= page;
        break;
    case VK_DOWN:
    case KEY_CTRL_X:
        v.top += 1;
        break;
    case VK_UP:
    case KEY_CTRL_E:
        v.top -= 1;
        break;
    case VK_HOME:
        v.top = 0;
        break;
    case VK_END:
        v.top = TOP_END;
        break;
    case VK_ESC:
    case VK_F7:
        return false;
    case 0: // a menu closed without a command
        break;
    default:
        tone(VIEW_TONE_HZ, 1);
    }
    v.top = std::max(std::min(v.top, line_count(v) - v.rows), 0);
    return true;
}

// The view on screen, for a resize noticed inside a pop-up or a menu over
// it: the text is drawn again at the new size around the pop-up.
TextView* shown_view = nullptr;

void fit_to_window(TextView& v) {
    v.rows = std::max(win_rows(), 1);
    v.top = std::max(std::min(v.top, line_count(v) - v.rows), 0);
}

void draw_shown_view() {
    if (!shown_view) return;
    fit_to_window(*shown_view);
    draw_all(*shown_view);
}

// One-line moves scroll the window and draw the row that came into view.
void show_move(const TextView& v, int old_top) {
    if (v.top == old_top + 1) {
        win_scroll_up();
        draw_row(v, v.rows - 1);
    } else if (v.top == old_top - 1) {
        win_scroll_down();
        draw_row(v, 0);
    } else if (v.top != old_top) {
        draw_all(v);
    } else {
        draw_row(v, 0);
    }
}

// A menu chosen from the bar gives the key its item repeats.
int next_key(const Settings& settings) {
    int key = key_as_alt(key_wait());
    int command = run_menu_bar_from_key(key, settings);
    if (command < 0) return key;
    return command == 0 ? 0 : command - MENU_KEY_BASE;
}

void run_view(TextView& v, const Settings& settings) {
    set_zones(v);
    draw_all(v);
    for (;;) {
        screen_update();
        int key = next_key(settings);
        if (key == VK_RESIZE) { // the click bands follow the new height
            set_zones(v);
            fit_to_window(v);
            draw_all(v);
            continue;
        }
        const int old_top = v.top;
        if (!move_top(v, key)) break;
        show_move(v, old_top);
    }
    for (int zone : v.zones)
        if (zone) mouse_zone_remove(zone);
}

} // namespace

int view_text(const std::string& msg_path, int64_t text_start, int64_t text_end,
              const Settings& settings) {
    TextView v;
    v.reader = reader_open(msg_path, READER_WINDOW);
    if (!v.reader) return -1;
    v.text_end = text_end;
    try {
        v.lines = view_line_index(v.reader, text_start, text_end);
    } catch (const std::bad_alloc&) {
        reader_close(v.reader);
        return -1;
    }
    restrict_menu_bar(settings, true);
    win_push();
    if (list_window) win_select(list_window);
    shown_view = &v;
    set_list_window_draw(draw_shown_view);
    run_view(v, settings);
    set_list_window_draw(nullptr);
    shown_view = nullptr;
    win_pop();
    restrict_menu_bar(settings, false);
    reader_close(v.reader);
    return 0;
}
