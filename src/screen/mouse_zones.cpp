/*
 * Mouse click zones and their stack. A zone added for a window follows the
 * window (it is kept relative to its text area) and goes with it; a pop-up
 * saves the zones of the screen below and starts with none of its own.
 */
#include "screen/mouse_zones.h"

#include <vector>

#include "screen/kit.h"
#include "screen/kit_state.h"
#include "screen/window_model.h"

namespace kit {
namespace {

// This file's part of the kit's record.
constexpr ZonesState& Z = the_kit.zones;

// Bounds are inclusive, so top == bottom is a zone one row high. An inverted rectangle gives 0,
// which is never an id because ids start at 1 and go back to 1.
int add_zone(int window, int top, int left, int bottom, int right, int key) {
    if (top > bottom || left > right) return 0;
    Zone zone{Z.next_id++, window, top, left, bottom, right, key};
    if (Z.next_id > 1000000000) Z.next_id = 1;
    Z.zones.push_back(zone);
    return zone.id;
}

} // namespace

bool zone_hit(int row, int col, int* key) {
    // add_zone appends, so walking from the back lets the newest of overlapping zones win.
    for (auto it = Z.zones.rbegin(); it != Z.zones.rend(); ++it) {
        int r = row, c = col;
        if (it->window >= 0) {
            const Window* w = window_at(it->window);
            // A zone of a hidden or vanished window is passed over, and older zones under the
            // click still get their turn.
            if (!w || !w->visible()) continue;
            int r0, c0;
            text_origin(*w, &r0, &c0);
            // With the text area starting at row 5, column 10, a click at 6, 12 is tested as 1, 2.
            r -= r0;
            c -= c0;
        }
        if (r >= it->top && r <= it->bottom && c >= it->left && c <= it->right) {
            *key = it->key;
            return true;
        }
    }
    return false;
}

bool zones_empty() {
    return Z.zones.empty();
}

void zones_forget_window(int id) {
    auto forget = [id](std::vector<Zone>& list) {
        std::erase_if(list, [id](const Zone& z) { return z.window == id; });
    };
    // The saved sets are purged too, or mouse_zones_pop would bring back zones of a window that is
    // gone.
    forget(Z.zones);
    for (auto& list : Z.saved)
        forget(list);
}

void set_mouse_position(int row, int col) {
    Z.last_row = row;
    Z.last_col = col;
}

} // namespace kit

int mouse_zone_add(int top, int left, int bottom, int right, int key) {
    return kit::add_zone(kit::current_id(), top, left, bottom, right, key);
}

int mouse_zone_add_abs(int top, int left, int bottom, int right, int key) {
    return kit::add_zone(-1, top, left, bottom, right, key);
}

void mouse_zone_remove(int zone) {
    std::erase_if(kit::Z.zones, [zone](const kit::Zone& z) { return z.id == zone; });
}

// Looks in the current set first and then in the saved ones, so a zone can be moved while a pop-up
// covers it. False means a bad rectangle or an unknown id, with nothing changed.
bool mouse_zone_move(int zone, int top, int left, int bottom, int right) {
    if (zone == 0 || top > bottom || left > right) return false;
    auto move_in = [&](std::vector<kit::Zone>& list) {
        for (kit::Zone& z : list)
            if (z.id == zone) {
                z.top = top, z.left = left, z.bottom = bottom, z.right = right;
                return true;
            }
        return false;
    };
    if (move_in(kit::Z.zones)) return true;
    for (auto& list : kit::Z.saved)
        if (move_in(list)) return true;
    return false;
}

void mouse_zones_push() {
    kit::Z.saved.push_back(std::move(kit::Z.zones));
    // A moved-from vector has no guaranteed content; the clear makes the new set surely empty.
    kit::Z.zones.clear();
}

void mouse_zones_pop() {
    // A pop without a matching push just empties the current set.
    if (kit::Z.saved.empty()) {
        kit::Z.zones.clear();
        return;
    }
    kit::Z.zones = std::move(kit::Z.saved.back());
    kit::Z.saved.pop_back();
}

int mouse_row() {
    return kit::Z.last_row;
}
int mouse_col() {
    return kit::Z.last_col;
}

// Negative when the last mouse position lies above the current window's text area.
int mouse_win_row() {
    int r0, c0;
    kit::text_origin(kit::current_window(), &r0, &c0);
    return kit::Z.last_row - r0;
}

int mouse_win_col() {
    int r0, c0;
    kit::text_origin(kit::current_window(), &r0, &c0);
    return kit::Z.last_col - c0;
}

void kit::zones_clear() {
    kit::Z.zones.clear();
}
