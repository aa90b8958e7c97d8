/*
 * color_picker: chooses the colours of a window or of the pop-ups. A grid
 * of the 16 foregrounds across and 8 backgrounds down shows every
 * attribute; the arrows move in it for the colour being set, Tab, Space or
 * a hot letter picks which one that is, and a sample line shows the result.
 */
#include <algorithm>

#include "screen/kit.h"
#include "screen/kit_loop.h"
#include "screen/mouse_zones.h"
#include "screen/popup_frame.h"

using namespace kit;

namespace {

constexpr int GRID_LEFT = 12; // text column of the grid
constexpr int CELL = 3;
constexpr int GRID_TOP = 1;
constexpr const char* names[4] = {"Normal", "Reverse", "Bright", "bOrder"};
constexpr int NAME_ZONE = 200; // zone keys: grid cells 0..127, names from here
constexpr const char* hint = "Arrows  Tab  Enter  Esc";

void draw_picker(const int* values, int count, int active) {
    const PopupColors& c = popup_colors();
    int rows = win_rows(), cols = win_cols();
    zones_clear();
    rect_clear_color(0, 0, rows - 1, cols - 1, c.normal);
    win_set_footer(hint, c.bright);
    for (int i = 0; i < count; ++i) {
        int attr = i == active ? c.reverse : c.normal;
        win_fill(GRID_TOP + i, 0, GRID_LEFT - 1, ' ', attr);
        print_hot(GRID_TOP + i, 1, attr, i == active ? hot_on(c.reverse, c.bright) : c.bright,
                  names[i]);
        mouse_zone_add(GRID_TOP + i, 0, GRID_TOP + i, GRID_LEFT - 2, ZONE_KEY_BASE - NAME_ZONE - i);
    }
    int chosen = values[active];
    for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < 16; ++fg) {
            int attr = bg << 4 | fg;
            int x = GRID_LEFT + fg * CELL, y = GRID_TOP + bg;
            bool on = (chosen & 0x7F) == attr;
            // Black on black is shown in dark grey, so that it can be found.
            win_print(y, x, attr == 0 ? 0x08 : attr, on ? "[X]" : " X ");
            mouse_zone_add(y, x, y, x + CELL - 1, ZONE_KEY_BASE - attr);
        }
    int y = GRID_TOP + 9, x = 1;
    for (int i = 0; i < count; ++i) {
        std::string sample = std::string(" ") + names[i] + " ";
        win_print(y, x, values[i] ? values[i] : 0x07, sample);
        x += static_cast<int>(sample.size()) + 1;
    }
}

} // namespace

int color_picker(std::string_view title, int* normal, int* reverse, int* bright, int* border) {
    KitLoop loop;
    int* targets[4] = {normal, reverse, bright, border};
    int count = border ? 4 : 3;
    int values[4] = {};
    for (int i = 0; i < count; ++i)
        values[i] = targets[i] ? (*targets[i] & 0xFF) : 0x07;
    int width = std::max(GRID_LEFT + 16 * CELL + 1, static_cast<int>(title.size()) + 2) + 2;
    int height = GRID_TOP + 11 + 2;
    Popup popup(-1, -1, height, width, title);
    if (!popup.id) return 0;
    int active = 0;
    for (;;) {
        draw_picker(values, count, active);
        int key = key_wait();
        int fg = values[active] & 0x0F, bg = (values[active] >> 4) & 0x07;
        int blink = values[active] & 0x80;
        if (is_zone_key(key)) {
            int item = zone_item(key);
            if (item >= NAME_ZONE)
                active = std::min(item - NAME_ZONE, count - 1);
            else
                values[active] = blink | item;
            continue;
        }
        switch (key) {
        case VK_RESIZE:
            popup.resize(height, width);
            continue;
        case VK_LEFT:
            fg = (fg + 15) % 16;
            break;
        case VK_RIGHT:
            fg = (fg + 1) % 16;
            break;
        case VK_UP:
            bg = (bg + 7) % 8;
            break;
        case VK_DOWN:
            bg = (bg + 1) % 8;
            break;
        case VK_TAB:
        case ' ': // the help topic on colours tells the user to use the space bar
            active = (active + 1) % count;
            continue;
        case VK_SHIFT_TAB:
            active = (active + count - 1) % count;
            continue;
        case VK_ENTER:
        case VK_F7:
            for (int i = 0; i < count; ++i)
                if (targets[i]) *targets[i] = values[i];
            return 1;
        case VK_ESC:
            return 0;
        default: {
            int hot = -1;
            for (int i = 0; i < count && hot < 0; ++i)
                if (is_hot_key(names[i], key)) hot = i;
            if (hot >= 0)
                active = hot;
            else
                key_error();
            continue;
        }
        }
        values[active] = blink | bg << 4 | fg;
    }
}
