/*
 * popup_grid: a pick list in columns (down, then across). Arrows move, a
 * letter jumps to the next item that starts with it, Enter or a click give
 * the item from 1, exit keys minus their place.
 */
#include <algorithm>
#include <cctype>

#include "screen/kit.h"
#include "screen/kit_loop.h"
#include "screen/mouse_zones.h"
#include "screen/popup_frame.h"
#include "screen/window_model.h"

using namespace kit;

namespace {

// The geometry of one grid, worked out by grid_layout at the start and again on each resize. Items
// are numbered down the columns, so item i stands in row i % rows of column i / rows; drawing, the
// view and the Left and Right keys all rest on this.
struct GridLayout {
    int cell = 1; // width of a column
    int columns = 1;
    int rows = 1;  // grid rows
    int left = -1; // box position asked
    int width = 0, height = 0;
};

GridLayout grid_layout(int left, int right, int count, int item_width, std::string_view title) {
    GridLayout g;
    // One blank on each side of the widest item; draw_grid prints at x + 1 for the left one.
    g.cell = item_width + 2;
    int inner;
    if (left >= 0 && right >= left) {
        right = std::min(right, screen_cols() - 1);
        // The two border columns come off, but at least one cell stays, so a span too narrow for
        // an item gives a box wider than asked.
        inner = std::max(right - left + 1 - 2, g.cell);
        g.left = left;
    } else {
        inner = std::max(screen_cols() - 2, g.cell);
    }
    g.columns = std::clamp(inner / g.cell, 1, std::max(count, 1));
    // Rounded up so that every item has a place. 22 items in 12-wide cells on 80 columns: 78 / 12
    // gives 6 columns, (22 + 5) / 6 gives 4 rows, and the last column holds 2 items.
    g.rows = (count + g.columns - 1) / g.columns;
    if (g.rows < 1) g.rows = 1;
    if (left >= 0 && right >= left) {
        g.width = inner + 2;
    } else {
        // Without a span from the caller the box shrinks to its columns, yet stays wide enough for
        // the title.
        g.width = std::max(g.columns * g.cell, static_cast<int>(title.size()) + 2) + 2;
    }
    g.height = g.rows + 2;
    return g;
}

void draw_grid(const std::vector<std::string>& items, const GridLayout& g, int current,
               int first_row) {
    const PopupColors& c = popup_colors();
    int rows = win_rows(), cols = win_cols();
    int count = static_cast<int>(items.size());
    zones_clear();
    rect_clear_color(0, 0, rows - 1, cols - 1, c.normal);
    for (int r = 0; r < rows; ++r) {
        int grid_row = first_row + r;
        if (grid_row >= g.rows) break;
        for (int column = 0; column < g.columns; ++column) {
            // Neighbours in a screen row are g.rows items apart; a short last column leaves its
            // lower cells blank, as cleared above.
            int i = column * g.rows + grid_row;
            if (i >= count) continue;
            int x = column * g.cell;
            int attr = i == current ? c.reverse : c.normal;
            win_fill(r, x, g.cell, ' ', attr);
            win_print(r, x + 1, attr, items[static_cast<size_t>(i)]);
            // The zone's key carries the item's index, which popup_grid gets back through
            // zone_item.
            mouse_zone_add(r, x, r, x + g.cell - 1, ZONE_KEY_BASE - i);
        }
    }
    if (g.rows > rows) win_scroll_bar(current % g.rows, g.rows);
}

int upper(int c) {
    return (c >= 'a' && c <= 'z') ? c - 32 : c;
}

// The next item after `current` that starts with the letter, or -1.
int next_starting(const std::vector<std::string>& items, int current, int key) {
    int count = static_cast<int>(items.size());
    // Starts after the current item and wraps, with the current item itself tried last, so a sole
    // match is found again and gives no error.
    for (int step = 1; step <= count; ++step) {
        int i = (current + step) % count;
        const std::string& t = items[static_cast<size_t>(i)];
        // Leading blanks and stars are passed over: " *Beta" answers to B. A text of nothing else
        // is matched by its first character.
        size_t at = t.find_first_not_of(" *");
        if (at == std::string::npos) at = 0;
        if (!t.empty() && upper(static_cast<unsigned char>(t[at])) == upper(key)) return i;
    }
    return -1;
}

} // namespace

int popup_grid(int row, int left, int right, const std::vector<std::string>& items,
               const std::vector<int>& exit_keys, std::string_view title, int initial) {
    KitLoop loop;
    int count = static_cast<int>(std::min<size_t>(items.size(), 5000));
    if (count == 0) return 0;
    std::vector<std::string> shown(items.begin(), items.begin() + count);
    GridLayout g = grid_layout(left, right, count, widest(shown), title);
    Popup popup(row, g.left, g.height, g.width, title);
    if (!popup.id) return 0;
    // The caller counts from 1, the loop from 0; an initial of 0 or past the end lands on the
    // nearest item.
    int current = std::clamp(initial - 1, 0, count - 1), first_row = 0;
    for (;;) {
        keep_in_view(current % g.rows, win_rows(), g.rows, &first_row);
        draw_grid(shown, g, current, first_row);
        int key = key_wait();
        if (key == VK_RESIZE) {
            // The number of rows may change here while the index stays, so the same item remains
            // current in another place.
            g = grid_layout(left, right, count, widest(shown), title);
            popup.resize(g.height, g.width);
            continue;
        }
        int place = exit_place(exit_keys, key);
        // Tested before all other keys, so the caller can take over even Enter, F7 or a letter.
        if (place >= 0) return -place;
        if (is_zone_key(key) && zone_item(key) < count) return zone_item(key) + 1;
        if (list_move(key, current, count, std::max(win_rows() - 1, 1))) continue;
        switch (key) {
        case VK_LEFT:
            if (current - g.rows >= 0)
                current -= g.rows;
            else
                key_error();
            break;
        case VK_RIGHT:
            // Same row, next column. Where the next column is too short, the last item is taken:
            // with 22 items in 4 rows, Right from index 18 would give 22, so it goes to 21.
            if (current + g.rows < count)
                current += g.rows;
            else if (current / g.rows < g.columns - 1)
                current = count - 1;
            else
                key_error();
            break;
        case VK_ENTER:
        case VK_F7: // F7 confirms in every dialog, unless the caller takes it
            return current + 1;
        default: {
            int next = (key > 32 && key < 127) ? next_starting(shown, current, key) : -1;
            if (next >= 0)
                current = next;
            else
                key_error();
        }
        }
    }
}
