/*
 * Click zones: the rectangles whose click queues a key. Internal to the kit.
 */
#pragma once

namespace kit {

// The key of the newest zone under an absolute screen position; false when
// no zone holds it.
bool zone_hit(int row, int col, int* key);
bool zones_empty();
void zones_forget_window(int id);
void set_mouse_position(int row, int col);

} // namespace kit

namespace kit {
void zones_clear(); // the zones of the current set
}
