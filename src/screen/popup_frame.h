/*
 * What every pop-up shares: the pop-up colours, where a box goes on the
 * screen, and the open pop-up window with its own mouse zones. Internal.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kit {

struct PopupColors {
    int normal = 0x71, reverse = 0x17, bright = 0x7F, border = 0x71;
};
const PopupColors& popup_colors();
// The hot letter's colour on a highlighted line.
int hot_on(int reverse, int bright);

// The top left corner of a box of height x width asked at (row, col), -1
// centring; the box is kept on the screen as far as it fits, and its size
// is cut to the screen.
void place_box(int row, int col, int* height, int* width, int* top, int* left);

// An open pop-up: the current window and zones of the screen below are
// remembered, the box is current and has no zones. Closing restores them.
struct Popup {
    int id = 0;
    int row = -1, col = -1; // as asked
    bool cursor_was_visible = false;
    // colors null: the pop-up scheme.
    Popup(int row, int col, int height, int width, std::string_view title,
          const PopupColors* colors = nullptr);
    ~Popup();
    Popup(const Popup&) = delete;
    Popup& operator=(const Popup&) = delete;
    // Sizes the box again (after a resize or a change of contents).
    void resize(int height, int width);
};

// The width of the widest text.
int widest(const std::vector<std::string>& texts);
// Keeps `first` so that `current` lies in the `visible` rows.
void keep_in_view(int current, int visible, int count, int* first);

} // namespace kit
