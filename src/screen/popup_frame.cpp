/*
 * The pop-up scheme, box placement, and popup_open / popup_close: the frame
 * that every pop-up of the kit and of the program opens.
 */
#include "screen/popup_frame.h"

#include <algorithm>

#include "screen/kit.h"
#include "screen/kit_loop.h"
#include "screen/kit_state.h"
#include "screen/mouse_zones.h"
#include "screen/render.h"
#include "screen/window_model.h"

namespace kit {
const PopupColors& popup_colors() {
    return the_kit.popup_colors;
}

// Background half of `reverse` with the foreground half of `bright`: 0x70 and 0x1F give 0x7F.
int hot_on(int reverse, int bright) {
    int attr = (reverse & 0xF0) | (bright & 0x0F);
    return attr == reverse ? reverse : attr;
}

// Cuts the size to the screen first, then places the box; the caller's height and width are
// changed. A negative row or column centres. On 25 rows, a box of height 7 goes to row 9 when
// centred, and a wish for row 22 is pulled up to 18.
void place_box(int row, int col, int* height, int* width, int* top, int* left) {
    int rows = screen_rows(), cols = screen_cols();
    *height = std::clamp(*height, 1, rows);
    *width = std::clamp(*width, 1, cols);
    *top = row < 0 ? (rows - *height) / 2 : std::min(row, rows - *height);
    *left = col < 0 ? (cols - *width) / 2 : std::min(col, cols - *width);
    *top = std::max(*top, 0);
    *left = std::max(*left, 0);
}

Popup::Popup(int r, int c, int height, int width, std::string_view title, const PopupColors* scheme)
    : row(r), col(c) {
    int top, left;
    place_box(row, col, &height, &width, &top, &left);
    // The window stack, zones and cursor state are saved before the window is made, whether or not
    // that succeeds, because the destructor restores them in either case.
    win_push();
    mouse_zones_push();
    cursor_was_visible = render_cursor_is_visible();
    id = win_create(top, left, top + height - 1, left + width - 1);
    // id stays 0 on failure; callers test it before they draw.
    if (!id) return;
    win_set_style(STYLE_CLEAR | STYLE_BORDER | STYLE_SHADOW);
    const PopupColors& use = scheme ? *scheme : the_kit.popup_colors;
    win_set_colors(use.normal, use.reverse, use.bright, use.border);
    win_set_title(title);
    win_clear();
    cursor_hide();
}

// The pop-up's own window goes first, then the zones and the window selection from below return.
// The cursor comes back only if it was showing before.
Popup::~Popup() {
    if (id) win_destroy(id);
    mouse_zones_pop();
    win_pop();
    if (cursor_was_visible) cursor_show();
}

// Placement starts again from the row and column first asked for, not from where the box last
// stood, so a centred box is centred on the new screen. The text is cleared, and the caller must
// draw it again.
void Popup::resize(int height, int width) {
    if (!id) return;
    int top, left;
    place_box(row, col, &height, &width, &top, &left);
    win_move(id, top, left, top + height - 1, left + width - 1);
    win_select(id);
    win_clear();
}

int widest(const std::vector<std::string>& texts) {
    size_t n = 0;
    for (const std::string& t : texts)
        n = std::max(n, t.size());
    // The cap leaves callers room to add margins without overflow; place_box cuts the width to the
    // screen later.
    return static_cast<int>(std::min<size_t>(n, 1000));
}

// Scrolls no further than needed: with 5 rows visible from 0, moving to item 7 makes the first
// item 3. The final clamp leaves no blank rows after the last item while the list is long enough
// to fill the view.
void keep_in_view(int current, int visible, int count, int* first) {
    if (visible < 1) visible = 1;
    if (current < *first) *first = current;
    if (current >= *first + visible) *first = current - visible + 1;
    *first = std::clamp(*first, 0, std::max(count - visible, 0));
}

} // namespace kit

void popup_set_colors(int normal, int reverse, int bright, int fourth) {
    // 0 keeps a colour, as for windows.
    if (normal) kit::the_kit.popup_colors.normal = normal & 0xFF;
    if (reverse) kit::the_kit.popup_colors.reverse = reverse & 0xFF;
    if (bright) kit::the_kit.popup_colors.bright = bright & 0xFF;
    if (fourth) kit::the_kit.popup_colors.border = fourth & 0xFF;
}

void popup_get_colors(int* normal, int* reverse, int* bright, int* fourth) {
    if (normal) *normal = kit::the_kit.popup_colors.normal;
    if (reverse) *reverse = kit::the_kit.popup_colors.reverse;
    if (bright) *bright = kit::the_kit.popup_colors.bright;
    if (fourth) *fourth = kit::the_kit.popup_colors.border;
}

// Unlike Popup, this leaves the click zones and the cursor alone. A non-zero id must be given to
// popup_close, which undoes the win_push; on failure the push is undone here.
int popup_open(int row, int col, int height, int width, std::string_view title) {
    if (height < 1 || width < 1) return 0;
    int top, left;
    kit::place_box(row, col, &height, &width, &top, &left);
    win_push();
    int id = win_create(top, left, top + height - 1, left + width - 1);
    if (!id) {
        win_pop();
        return 0;
    }
    win_set_style(STYLE_CLEAR | STYLE_BORDER | STYLE_SHADOW);
    const kit::PopupColors& c = kit::the_kit.popup_colors;
    win_set_colors(c.normal, c.reverse, c.bright, c.border);
    win_set_title(title);
    win_clear();
    return id;
}

void popup_close(int id) {
    // Window 0 and ids without a window are refused, so closing the 0 of a failed popup_open does
    // not pop a push that belongs to someone else.
    if (!kit::window_at(id) || id == 0) return;
    win_destroy(id);
    win_pop();
}

namespace kit {

bool list_move(int key, int& current, int count, int page) {
    const int last = std::max(count - 1, 0);
    switch (key) {
    case VK_UP:
        // An empty list must not reach the remainder, which would divide by zero. With 4 items, Up
        // from 0 gives 3.
        current = count ? (current + count - 1) % count : 0;
        return true;
    case VK_DOWN:
        current = count ? (current + 1) % count : 0;
        return true;
    case VK_HOME:
        current = 0;
        return true;
    case VK_END:
        current = last;
        return true;
    case VK_PGUP:
        current = std::max(current - page, 0);
        return true;
    case VK_PGDN:
        // Paging stops at the ends, where the arrows wrap.
        current = std::clamp(current + page, 0, last);
        return true;
    default:
        return false;
    }
}

int exit_place(const std::vector<int>& exit_keys, int key) {
    for (size_t i = 0; i < exit_keys.size(); ++i)
        if (exit_keys[i] == key) return static_cast<int>(i);
    return -1;
}

bool is_hot_key(std::string_view text, int key) {
    int hot = hot_index(text);
    // Zone keys are negative and must not match; the limit of 255 keeps to single-byte characters.
    if (hot < 0 || key <= 0 || key > 255) return false;
    auto upper = [](int c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; };
    // The cast keeps bytes above 127 positive, as `key` is. Only a to z are folded, whatever the
    // locale.
    return upper(static_cast<unsigned char>(text[static_cast<size_t>(hot)])) == upper(key);
}

} // namespace kit
