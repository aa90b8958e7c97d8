/*
 * Drawing in the current window: clearing, one-line scrolls, rectangle
 * fills, single-cell attributes, printing cut at the window's edge, the hot
 * letter, the cursor and the scroll bar. Every position is checked here, so
 * no coordinate a caller gives can reach outside a window's cells.
 */
#include <cstdarg>
#include <cstdio>
#include <string>

#include "screen/kit.h"
#include "screen/kit_loop.h"
#include "screen/kit_state.h"
#include "screen/render.h"
#include "screen/window_model.h"

namespace kit {

namespace {
// A formatted text: in the line buffer when it fits, else in `spill`.
struct FormatBuffer {
    // Room for 255 characters and the terminating zero.
    char line[256];
    std::string spill;
};

// The view returned points into `out`, so the buffer has to live until the text is printed. Empty
// output and a formatting error both give an empty view.
std::string_view format_text(FormatBuffer& out, const char* format, va_list args) {
    // A screen line fits the buffer: formatted once; a longer text twice.
    va_list copy;
    // vsnprintf uses up the argument list it is given. The first pass works on a copy, so that
    // `args` is still fresh if a second pass is needed.
    va_copy(copy, args);
    int n = std::vsnprintf(out.line, sizeof out.line, format, copy);
    va_end(copy);
    if (n <= 0) return {};
    // n leaves out the terminating zero: 255 characters still fit the line, 256 go to the spill.
    if (static_cast<size_t>(n) < sizeof out.line) return std::string_view(out.line, static_cast<size_t>(n));
    // The extra byte takes the zero that vsnprintf writes; the resize afterwards drops it from the
    // text.
    out.spill.assign(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(out.spill.data(), out.spill.size(), format, args);
    out.spill.resize(static_cast<size_t>(n));
    return out.spill;
}
} // namespace

// The hot letter is the first capital or digit: "bOrder" gives 1, a text in lower case gives -1.
int hot_index(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<int>(i);
    }
    return -1;
}

namespace {

// The current window, opened if it was waiting to be shown.
Window& target() {
    int id = current_id();
    ensure_shown(id);
    return current_window();
}

// Takes text-area positions with both ends included and cuts them to the window. A rectangle
// wholly outside ends up with its ends crossed and draws nothing.
void fill_rect(int top, int left, int bottom, int right, unsigned char ch, int attr) {
    Window& w = target();
    int id = current_id();
    top = std::max(top, 0);
    left = std::max(left, 0);
    bottom = std::min(bottom, w.text_rows() - 1);
    right = std::min(right, w.text_cols() - 1);
    if (left > right) return;
    for (int r = top; r <= bottom; ++r)
        put_text_run(id, r, left, nullptr, ch, right - left + 1, attr);
}

// Moves the text area's rows by `delta` (-1: up) and blanks the row freed.
void scroll_text(int delta) {
    Window& w = target();
    int id = current_id();
    int rows = w.text_rows(), cols = w.text_cols(), in = w.inset();
    if (rows <= 0) return;
    if (scroll_whole_rows(id, delta)) return;
    if (delta < 0) {
        for (int r = 0; r + 1 < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                Cell cell = get_cell(id, r + 1 + in, c + in);
                put_cell(id, r + in, c + in, cell.ch, cell.attr, cell.hot);
            }
        fill_rect(rows - 1, 0, rows - 1, cols - 1, ' ', w.normal);
    } else {
        for (int r = rows - 1; r > 0; --r)
            for (int c = 0; c < cols; ++c) {
                Cell cell = get_cell(id, r - 1 + in, c + in);
                put_cell(id, r + in, c + in, cell.ch, cell.attr, cell.hot);
            }
        fill_rect(0, 0, 0, cols - 1, ' ', w.normal);
    }
}

} // namespace

// Prints text at a text-area position of a window; what passes the edge is cut.
void print_in(int id, int row, int col, int attr, std::string_view text) {
    put_text_run(id, row, col, reinterpret_cast<const unsigned char*>(text.data()), 0,
                 static_cast<long>(text.size()), attr);
}

} // namespace kit

using namespace kit;

void win_clear() {
    Window& w = target();
    fill_rect(0, 0, w.text_rows() - 1, w.text_cols() - 1, ' ', w.normal);
    win_cursor_move(0, 0);
}

void win_scroll_up() {
    scroll_text(-1);
}
void win_scroll_down() {
    scroll_text(1);
}

void rect_clear(int top, int left, int bottom, int right) {
    fill_rect(top, left, bottom, right, ' ', current_window().normal);
}

void rect_clear_color(int top, int left, int bottom, int right, int attr) {
    fill_rect(top, left, bottom, right, ' ', attr);
}

void rect_fill(int top, int left, int bottom, int right, int ch, int attr) {
    fill_rect(top, left, bottom, right, static_cast<unsigned char>(ch), attr);
}

void win_fill(int row, int col, int count, int ch, int attr) {
    if (count <= 0) return;
    long right = static_cast<long>(col) + count - 1;
    // The right end is capped before it is narrowed to int, and fill_rect cuts the rest. Column 70
    // with count 20 ends at 89, which becomes 79 in a text area of 80; column -3 with count 5
    // fills columns 0 and 1.
    fill_rect(row, col, row, static_cast<int>(std::min(right, 4000L)),
              static_cast<unsigned char>(ch), attr);
}

namespace {
void set_cell_attr(int row, int col, int attr, bool hot) {
    Window& w = target();
    int id = current_id();
    if (row < 0 || col < 0 || row >= w.text_rows() || col >= w.text_cols()) return;
    Cell cell = get_cell(id, row + w.inset(), col + w.inset());
    put_text_cell(id, row, col, cell.ch, attr, hot);
}
} // namespace

void win_set_attr(int row, int col, int attr) {
    set_cell_attr(row, col, attr, false);
}

void win_print(int row, int col, int attr, std::string_view text) {
    // Called for its effect: a window still waiting is opened before anything is printed into it.
    target();
    print_in(current_id(), row, col, attr, text);
}

// Turns screen positions into text-area positions by subtracting the origin: with the origin at 5,
// 10, screen position 7, 12 is row 2, column 2.
void screen_print(int row, int col, int attr, std::string_view text) {
    Window& w = target();
    int r0, c0;
    text_origin(w, &r0, &c0);
    print_in(current_id(), row - r0, col - c0, attr, text);
}

void win_printf(int row, int col, int attr, const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatBuffer buffer;
    std::string_view text = format_text(buffer, format, args);
    va_end(args);
    win_print(row, col, attr, text);
}

void win_printf_centered(int row, int attr, const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatBuffer buffer;
    std::string_view text = format_text(buffer, format, args);
    va_end(args);
    // A text of 10 in 80 columns starts at 35. One wider than the window would start left of it,
    // so it is moved to column 0 and loses its end instead.
    int col = (win_cols() - static_cast<int>(text.size())) / 2;
    win_print(row, std::max(col, 0), attr, text);
}

void win_printf_right(int row, int right_col, int attr, const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatBuffer buffer;
    std::string_view text = format_text(buffer, format, args);
    va_end(args);
    // The last character lands on right_col: with right_col 9, four characters start at 6. Twelve
    // would start at -2, so the first two are dropped and the rest fills 0 to 9.
    int col = right_col - static_cast<int>(text.size()) + 1;
    if (col < 0) { // keep the end of the text, which is what is aligned
        text.remove_prefix(std::min(text.size(), static_cast<size_t>(-col)));
        col = 0;
    }
    win_print(row, col, attr, text);
}

void print_hot(int row, int col, int attr, int hot_attr, std::string_view text) {
    win_print(row, col, attr, text);
    int hot = hot_index(text);
    // Underlined as well as in its colour: the PC's bright white on light
    // grey is faint on a terminal's palette.
    if (hot >= 0) set_cell_attr(row, col + hot, hot_attr ? hot_attr : attr, true);
}

void cursor_show() {
    render_cursor_visible(true);
}
void cursor_hide() {
    render_cursor_visible(false);
}

// Works on the current window without opening it. The inner max keeps the upper bound from falling
// below 0 in a window without text rows or columns, which std::clamp does not allow.
void win_cursor_move(int row, int col) {
    Window& w = current_window();
    int r0, c0;
    text_origin(w, &r0, &c0);
    row = std::clamp(row, 0, std::max(w.text_rows() - 1, 0));
    col = std::clamp(col, 0, std::max(w.text_cols() - 1, 0));
    render_cursor(r0 + row, c0 + col);
}

void screen_update() {
    // Waiting windows have to be opened before the flush, or they would be absent from this
    // update.
    show_all_pending();
    render_flush();
}

void kit_set_scroll_bar(bool on) {
    the_kit.windows.scroll_bar_on = on;
}
bool kit_scroll_bar() {
    return the_kit.windows.scroll_bar_on;
}

// Draws an arrow at each end, a track and a thumb, and lays mouse zones over them that stand for
// the scrolling keys. `position` counts from 0 and is held within `count`.
void win_scroll_bar(int position, int count) {
    Window& w = target();
    int id = current_id();
    // The zones of the previous drawing go first, even when no bar is drawn now; otherwise clicks
    // would still meet the old thumb position.
    for (int zone : w.scroll_zones)
        mouse_zone_remove(zone);
    w.scroll_zones.clear();
    int in = w.inset();
    int col = w.width() - 1; // the right border, or the last text column
    int first = in, last = w.height() - 1 - in;
    int length = last - first + 1;
    if (length < 2 || count <= 0) return;
    position = std::clamp(position, 0, count - 1);
    int track = length - 2;
    int thumb = first + 1;
    // Scales so that the last position reaches the last track cell. With first 1, last 10 and
    // count 100, the track is 8: position 0 gives row 2, position 50 gives 2 + 350 / 99 = 5,
    // position 99 gives 9. A count of 1 would divide by zero and stays at the top.
    if (track > 0) thumb = first + 1 + (count > 1 ? position * (track - 1) / (count - 1) : 0);
    put_cell(id, first, col, 0x18, w.border);
    put_cell(id, last, col, 0x19, w.border);
    for (int r = first + 1; r < last; ++r)
        put_cell(id, r, col, r == thumb ? 0xDB : 0xB1, w.border);
    int abs_col = w.left + col;
    auto add = [&](int r0, int r1, int key) {
        // With the thumb at an end of the track, the stretch beyond it is empty and gets no zone.
        // The thumb's own cell has none either.
        if (r0 <= r1)
            w.scroll_zones.push_back(
                mouse_zone_add_abs(w.top + r0, abs_col, w.top + r1, abs_col, key));
    };
    add(first, first, VK_UP);
    add(last, last, VK_DOWN);
    if (track > 0) {
        add(first + 1, thumb - 1, VK_PGUP);
        add(thumb + 1, last - 1, VK_PGDN);
    }
}
