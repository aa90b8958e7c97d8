/*
 * popup_menu: a vertical list of items with hot letters. Up and Down wrap;
 * Enter, a hot letter or a click choose; exit keys give minus their place.
 */
#include <algorithm>

#include "screen/kit.h"
#include "screen/kit_loop.h"
#include "screen/mouse_zones.h"
#include "screen/popup_frame.h"

using namespace kit;

namespace {

// Draws the part of the list that starts at item `first`, one item to a window row. The mouse
// zones are rebuilt with each drawing because the item under a row changes as the list scrolls.
void draw_menu(const std::vector<std::string>& items, int current, int first) {
    const PopupColors& c = popup_colors();
    int rows = win_rows(), cols = win_cols();
    int count = static_cast<int>(items.size());
    zones_clear();
    for (int r = 0; r < rows; ++r) {
        int i = first + r;
        if (i >= count) {
            // Nothing clears the window beforehand, so rows past the last item are blanked here.
            win_fill(r, 0, cols, ' ', c.normal);
            continue;
        }
        bool on = i == current;
        int attr = on ? c.reverse : c.normal;
        win_fill(r, 0, cols, ' ', attr);
        print_hot(r, 1, attr, on ? hot_on(c.reverse, c.bright) : c.bright, items[i]);
        // The whole row answers to a click, not just the text.
        mouse_zone_add(r, 0, r, cols - 1, ZONE_KEY_BASE - i);
    }
    if (count > rows) win_scroll_bar(current, count);
}

// When items share a hot letter the first one wins; -1 means that no item has it.
int hot_item(const std::vector<std::string>& items, int key) {
    for (size_t i = 0; i < items.size(); ++i)
        if (is_hot_key(items[i], key)) return static_cast<int>(i);
    return -1;
}

} // namespace

int popup_menu(int row, int col, const std::vector<std::string>& items,
               const std::vector<int>& exit_keys, std::string_view title, int initial) {
    KitLoop loop;
    int count = static_cast<int>(std::min<size_t>(items.size(), 900));
    if (count == 0) return 0;
    std::vector<std::string> shown(items.begin(), items.begin() + count);
    // Room for a blank on each side of the widest item, or for the title, plus the border: items
    // up to 12 wide with a title of 8 give max(14, 12) + 2 = 16.
    int width = std::max(widest(shown) + 2, static_cast<int>(title.size()) + 4) + 2;
    int height = count + 2;
    Popup popup(row, col, height, width, title);
    if (!popup.id) return 0;
    int current = std::clamp(initial - 1, 0, count - 1), first = 0;
    for (;;) {
        // The window's rows are read anew on every pass, as a resize can change them; `first` must
        // be settled before drawing.
        keep_in_view(current, win_rows(), count, &first);
        draw_menu(shown, current, first);
        int key = key_wait();
        if (key == VK_RESIZE) {
            // The size asked for depends only on the items and the title, so it is not worked out
            // again.
            popup.resize(height, width);
            continue;
        }
        int place = exit_place(exit_keys, key);
        if (place >= 0) return -place;
        if (is_zone_key(key) && zone_item(key) < count) return zone_item(key) + 1;
        if (list_move(key, current, count, std::max(win_rows() - 1, 1))) continue;
        switch (key) {
        case VK_ENTER:
        case VK_F7: // F7 confirms in every dialog, unless the caller takes it
            return current + 1;
        default: {
            // Reached only by keys that neither the exit keys nor list_move took. A hot letter
            // chooses at once, without Enter.
            int hot = hot_item(shown, key);
            if (hot >= 0) return hot + 1;
            key_error();
        }
        }
    }
}
