/*
 * popup_checklist: entries with tick boxes. Space or a click toggles,
 * Enter or F7 accept, Esc cancels and leaves the ticks as they were.
 */
#include <algorithm>

#include "screen/kit.h"
#include "screen/kit_loop.h"
#include "screen/mouse_zones.h"
#include "screen/popup_frame.h"

using namespace kit;

namespace {

constexpr const char* hint = "Space  Enter  Esc";
constexpr const char* empty_text = "(nothing to choose)";

// Draws the rows from first on and gives each a click zone across the full width. The zone key
// carries the entry's index, not its row, so clicks stay right when the list is scrolled.
void draw_checklist(const std::vector<std::string>& items, const std::vector<int>& ticks,
                    int current, int first) {
    const PopupColors& c = popup_colors();
    int rows = win_rows(), cols = win_cols();
    int count = static_cast<int>(items.size());
    zones_clear();
    rect_clear_color(0, 0, rows - 1, cols - 1, c.normal);
    win_set_footer(hint, c.bright);
    if (count == 0) win_print(0, 1, c.normal, empty_text);
    for (int r = 0; r < rows && first + r < count; ++r) {
        int i = first + r;
        int attr = i == current ? c.reverse : c.normal;
        win_fill(r, 0, cols, ' ', attr);
        win_print(r, 1, attr, ticks[static_cast<size_t>(i)] ? "[X] " : "[ ] ");
        win_print(r, 5, attr, items[static_cast<size_t>(i)]);
        mouse_zone_add(r, 0, r, cols - 1, ZONE_KEY_BASE - i);
    }
    if (count > rows) win_scroll_bar(current, count);
}

} // namespace

int popup_checklist(int row, int col, int max_rows, const std::vector<std::string>& items,
                    std::vector<int>& ticked, std::string_view title) {
    KitLoop loop;
    // Entries beyond the first 2000 are not shown, and after accepting they have no element in
    // ticked either.
    int count = static_cast<int>(std::min<size_t>(items.size(), 2000));
    std::vector<std::string> shown(items.begin(), items.begin() + count);
    // All toggling happens on this copy, which is what lets Esc leave the caller's vector alone.
    // The resize below fills missing ticks with 0 and drops surplus ones.
    std::vector<int> ticks = ticked;
    ticks.resize(static_cast<size_t>(count), 0);
    // An entry needs 6 extra columns: a margin, the four characters of the tick box and a margin
    // on the right. The final 2 are the border.
    int width = std::max({widest(shown) + 6, static_cast<int>(title.size()) + 2,
                          static_cast<int>(std::string_view(hint).size()) + 4,
                          static_cast<int>(std::string_view(empty_text).size()) + 2}) +
                2;
    // One row stays even for an empty list, to hold empty_text. The inner max also keeps the upper
    // bound from falling below the lower one, which std::clamp requires.
    int visible = std::clamp(count, 1, std::max(max_rows, 1));
    Popup popup(row, col, visible + 2, width, title);
    if (!popup.id) return 0;
    int current = 0, first = 0;
    for (;;) {
        // Repeated on every pass because a resize can change win_rows as well as a key can change
        // current.
        keep_in_view(current, win_rows(), count, &first);
        draw_checklist(shown, ticks, current, first);
        int key = key_wait();
        if (is_zone_key(key) && zone_item(key) < count) {
            current = zone_item(key);
            // A click moves the highlight and then goes on as Space. list_move does not take that
            // key, so it reaches the toggle below.
            key = ' ';
        }
        // A page is one row less than the box shows, so with 10 rows it moves by 9 and one entry
        // remains as overlap.
        if (list_move(key, current, count, std::max(win_rows() - 1, 1))) continue;
        switch (key) {
        case VK_RESIZE:
            popup.resize(visible + 2, width);
            break;
        case ' ':
            // With no entries current is 0 but ticks is empty, so indexing it would run out of
            // bounds.
            if (count) ticks[static_cast<size_t>(current)] = !ticks[static_cast<size_t>(current)];
            break;
        case VK_ENTER:
        case VK_F7:
            ticked = ticks;
            return 1;
        case VK_ESC:
            return 0;
        default:
            key_error();
        }
    }
}
