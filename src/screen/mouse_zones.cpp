/*
 * Mouse click zones and their stack. A zone added for a window follows the
 * window (it is kept relative to its text area) and goes with it; a pop-up
 * saves the zones of the screen below and starts with none of its own.
 */
#include "screen/mouse_zones.h"

#include <vector>

#include "screen/kit.h"
#include "screen/window_model.h"

namespace kit {
namespace {

// The rectangle includes all four edges. It counts from the window's text origin when window is 0
// or more, and from the screen corner when it is -1.
struct Zone {
    int id = 0;
    int window = -1; // -1: absolute
    int top = 0, left = 0, bottom = 0, right = 0;
    int key = 0;
};

// The current set, oldest first. New zones go to the back, and zone_hit depends on that order.
std::vector<Zone> zones;
// Sets put aside by mouse_zones_push, the innermost last.
std::vector<std::vector<Zone>> saved;
// Starts at 1 because 0 is what add_zone returns for a rejected rectangle.
int next_id = 1;
int last_row = 0, last_col = 0;

int add_zone(int window, int top, int left, int bottom, int right, int key) {
    // An inverted rectangle is refused before it uses up an id. A single cell, with top equal to
    // bottom and left equal to right, is valid.
    if (top > bottom || left > right) return 0;
    Zone zone{next_id++, window, top, left, bottom, right, key};
    if (next_id > 1000000000) next_id = 1;
    zones.push_back(zone);
    return zone.id;
}

} // namespace

// Searches from the back, so the newest of overlapping zones wins. On a miss *key is left
// untouched.
bool zone_hit(int row, int col, int* key) {
    for (auto it = zones.rbegin(); it != zones.rend(); ++it) {
        int r = row, c = col;
        if (it->window >= 0) {
            const Window* w = window_at(it->window);
            // A hidden window's zones stay in the list but cannot be hit, and the search goes on
            // to older zones.
            if (!w || !w->visible()) continue;
            int r0, c0;
            text_origin(*w, &r0, &c0);
            // With the text origin at (5, 10), a click at (6, 14) is tested as (1, 4).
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
    return zones.empty();
}

// Saved sets are purged too, or a window that goes away while a pop-up is open would leave its
// zones to come back at the next pop.
void zones_forget_window(int id) {
    auto forget = [id](std::vector<Zone>& list) {
        std::erase_if(list, [id](const Zone& z) { return z.window == id; });
    };
    forget(zones);
    for (auto& list : saved)
        forget(list);
}

void set_mouse_position(int row, int col) {
    last_row = row;
    last_col = col;
}

void zones_reset() {
    zones.clear();
    saved.clear();
}

} // namespace kit

int mouse_zone_add(int top, int left, int bottom, int right, int key) {
    return kit::add_zone(kit::current_id(), top, left, bottom, right, key);
}

int mouse_zone_add_abs(int top, int left, int bottom, int right, int key) {
    return kit::add_zone(-1, top, left, bottom, right, key);
}

void mouse_zone_remove(int zone) {
    std::erase_if(kit::zones, [zone](const kit::Zone& z) { return z.id == zone; });
}

// Only the rectangle changes: key, window and place in the order stay. Saved sets are searched as
// well, so a zone below an open pop-up can be moved.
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
    if (move_in(kit::zones)) return true;
    for (auto& list : kit::saved)
        if (move_in(list)) return true;
    return false;
}

void mouse_zones_push() {
    kit::saved.push_back(std::move(kit::zones));
    // A moved-from vector has no guaranteed contents, so it is emptied explicitly.
    kit::zones.clear();
}

void mouse_zones_pop() {
    // A pop without a matching push leaves an empty set.
    if (kit::saved.empty()) {
        kit::zones.clear();
        return;
    }
    kit::zones = std::move(kit::saved.back());
    kit::saved.pop_back();
}

int mouse_row() {
    return kit::last_row;
}
int mouse_col() {
    return kit::last_col;
}

// Negative when the mouse is above the text area of the current window.
int mouse_win_row() {
    int r0, c0;
    kit::text_origin(kit::current_window(), &r0, &c0);
    return kit::last_row - r0;
}

int mouse_win_col() {
    int r0, c0;
    kit::text_origin(kit::current_window(), &r0, &c0);
    return kit::last_col - c0;
}

void kit::zones_clear() {
    kit::zones.clear();
}
