/*
 * popup_buttons: lines of text above a row of buttons. Left, Right and Tab
 * move the highlight, Enter takes it; a click or a button's hot letter (its
 * first capital: Y for " Yes ", N for "  No ") takes that button at once.
 */
#include <algorithm>

#include "screen/kit.h"
#include "screen/kit_loop.h"
#include "screen/mouse_zones.h"
#include "screen/popup_frame.h"

using namespace kit;

namespace {

constexpr int BUTTON_GAP = 2;

// The gap is counted between buttons only: " Yes " and " No " take 5 + 4 + 2 = 11 columns.
// popup_buttons has already turned away an empty list, for which this would be negative.
int buttons_width(const std::vector<std::string>& buttons) {
    int total = 0;
    for (const std::string& b : buttons)
        total += static_cast<int>(b.size());
    return total + BUTTON_GAP * (static_cast<int>(buttons.size()) - 1);
}

void draw_buttons(const std::vector<std::string>& lines, const std::vector<std::string>& buttons,
                  int selected) {
    const PopupColors& c = popup_colors();
    int rows = win_rows(), cols = win_cols();
    rect_clear_color(0, 0, rows - 1, cols - 1, c.normal);
    // Text stops two rows short of the bottom, which keeps a blank row and the button row free
    // when the box was cut to a small screen.
    for (int r = 0; r < static_cast<int>(lines.size()) && r < rows - 2; ++r)
        win_print(r, 1, c.normal, lines[r]);
    int row = rows - 1;
    int col = std::max((cols - buttons_width(buttons)) / 2, 0);
    // The whole box is redrawn after each key, so the old zones must go first or they would pile
    // up.
    zones_clear();
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
        const std::string& b = buttons[i];
        bool on = i == selected;
        print_hot(row, col, on ? c.reverse : c.normal, on ? hot_on(c.reverse, c.bright) : c.bright,
                  b);
        // The key counts down from ZONE_KEY_BASE by the button's index, and popup_buttons gets the
        // index back through zone_item.
        mouse_zone_add(row, col, row, col + static_cast<int>(b.size()) - 1, ZONE_KEY_BASE - i);
        col += static_cast<int>(b.size()) + BUTTON_GAP;
    }
}

} // namespace

// Returns the chosen button counted from 1, or 0 for Esc, an empty button list or a window that
// could not be created.
int popup_buttons(int row, int col, const std::vector<std::string>& lines,
                  const std::vector<std::string>& buttons, int default_button,
                  std::string_view title) {
    KitLoop loop;
    int count = static_cast<int>(buttons.size());
    if (count == 0) return 0;
    int width = std::max({widest(lines) + 2, buttons_width(buttons) + 2,
                          static_cast<int>(title.size()) + 2, 12}) +
                2;
    // Three lines need 3 + 2 + 2 = 7 rows: text, blank row, button row and border. Without text
    // the blank row is dropped, giving 3.
    int height = static_cast<int>(lines.size()) + (lines.empty() ? 1 : 2) + 2;
    Popup popup(row, col, height, width, title);
    if (!popup.id) return 0;
    // default_button counts from 1, and a value out of range goes to the nearest button, so 0
    // selects the first.
    int selected = std::clamp(default_button - 1, 0, count - 1);
    for (;;) {
        draw_buttons(lines, buttons, selected);
        int key = key_wait();
        if (key == VK_RESIZE) {
            popup.resize(height, width);
            continue;
        }
        if (is_zone_key(key) && zone_item(key) < count) return zone_item(key) + 1;
        switch (key) {
        case VK_LEFT:
        case VK_UP:
        case VK_SHIFT_TAB:
            // Adding count first keeps the remainder from going negative: with 3 buttons, 0
            // becomes (0 + 3 - 1) % 3 = 2.
            selected = (selected + count - 1) % count;
            continue;
        case VK_RIGHT:
        case VK_DOWN:
        case VK_TAB:
            selected = (selected + 1) % count;
            continue;
        case VK_ENTER:
        case VK_F7: // F7 confirms in every dialog
            return selected + 1;
        case VK_ESC:
            return 0;
        default:
            break;
        }
        int hot = -1;
        // Hot letters are tried only after the navigation keys. When two buttons share a letter,
        // the first one wins.
        for (int i = 0; i < count && hot < 0; ++i)
            if (is_hot_key(buttons[i], key)) hot = i;
        if (hot >= 0) return hot + 1;
        key_error();
    }
}
