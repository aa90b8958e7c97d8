/*
 * What the kit's own key loops (pop-ups, menu bar, entry field) share:
 * the marker that a kit loop is running, so that a terminal resize inside it
 * is also reported to the caller's next key_wait, and private zone keys.
 * Internal to the kit.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kit {

// While one lives, key_wait is serving a kit loop: VK_RESIZE tells the loop
// to redraw itself, and the caller's next key_wait gives VK_RESIZE as well.
struct KitLoop {
    KitLoop();
    ~KitLoop();
    KitLoop(const KitLoop&) = delete;
    KitLoop& operator=(const KitLoop&) = delete;
};

// Zone keys of the kit's pop-ups: item i gives ZONE_KEY_BASE - i.
constexpr int ZONE_KEY_BASE = -2000;
constexpr int ZONE_KEY_LAST = -2999;
// A click outside every item of a menu.
constexpr int KEY_CLICK_OUTSIDE = -1999;
inline bool is_zone_key(int key) {
    return key <= ZONE_KEY_BASE && key >= ZONE_KEY_LAST;
}
inline int zone_item(int key) {
    return ZONE_KEY_BASE - key;
}

// Up and Down (wrapping), Home, End, PgUp and PgDn over a list of `count`
// items, `page` at a time: moves `current` and gives true for those keys,
// false for any other.
bool list_move(int key, int& current, int count, int page);

// Place of key in the exit list, or -1.
int exit_place(const std::vector<int>& exit_keys, int key);
// The first capital or digit of a text (its hot letter), or -1.
int hot_index(std::string_view text);
// Whether a key is the hot letter of a text (case does not matter).
bool is_hot_key(std::string_view text, int key);
void print_in(int id, int row, int col, int attr, std::string_view text);

} // namespace kit
