/*
 * message_box: lines in a box until Enter or Esc. When they do not fit
 * (a help topic on a small screen) the box scrolls with the arrows and
 * page keys and shows a scroll bar.
 */
#include <algorithm>

#include "screen/kit.h"
#include "screen/kit_loop.h"
#include "screen/mouse_zones.h"
#include "screen/popup_frame.h"
#include "screen/window_model.h"

using namespace kit;

namespace {

void draw_lines(const std::vector<std::string>& lines, int first) {
    const PopupColors& c = popup_colors();
    int rows = win_rows(), cols = win_cols();
    int count = static_cast<int>(lines.size());
    rect_clear_color(0, 0, rows - 1, cols - 1, c.normal);
    for (int r = 0; r < rows && first + r < count; ++r)
        win_print(r, 1, c.normal, lines[first + r]);
    zones_clear();
    if (count > rows) {
        // With zones present a click no longer gives Enter by itself.
        mouse_zone_add(0, 0, rows - 1, cols - 1, VK_ENTER);
        win_scroll_bar(first, std::max(count - rows + 1, 1));
    }
}

// Rows the box would like: all lines, or `rows` of them, within the screen.
int wanted_rows(int row, int rows, int count) {
    int room = screen_rows() - (row < 0 ? 0 : row) - 3; // border and shadow
    int want = rows > 0 ? std::min(rows, count) : count;
    return std::max(std::min(want, std::max(room, 1)), 1);
}

} // namespace

void message_box_titled(int row, int col, int rows, std::string_view title,
                        const std::vector<std::string>& lines) {
    KitLoop loop;
    int count = static_cast<int>(lines.size());
    int width = std::max({widest(lines) + 2, static_cast<int>(title.size()) + 4, 16}) + 2;
    Popup popup(row, col, wanted_rows(row, rows, count) + 2, width, title);
    if (!popup.id) return;
    int first = 0;
    for (;;) {
        int visible = win_rows();
        first = std::clamp(first, 0, std::max(count - visible, 0));
        draw_lines(lines, first);
        int key = key_wait();
        int page = std::max(visible - 1, 1);
        switch (key) {
        case VK_RESIZE:
            popup.resize(wanted_rows(row, rows, count) + 2, width);
            break;
        case VK_ENTER:
        case VK_F7: // F7 confirms in every dialog
        case VK_ESC:
            return;
        case VK_UP:
            --first;
            break;
        case VK_DOWN:
            ++first;
            break;
        case VK_PGUP:
            first -= page;
            break;
        case VK_PGDN:
            first += page;
            break;
        case VK_HOME:
            first = 0;
            break;
        case VK_END:
            first = count;
            break;
        default:
            key_error();
        }
    }
}

void message_box(int row, int col, int rows, const std::vector<std::string>& lines) {
    message_box_titled(row, col, rows, {}, lines);
}
