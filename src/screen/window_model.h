/*
 * The kit's model of the screen: every window keeps its cells (character
 * and attribute), so that hiding, showing and a terminal resize can redraw
 * everything from here. Internal to the kit; no curses types.
 */
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "screen/kit.h"

namespace kit {

struct Cell {
    unsigned char ch = ' ';
    unsigned char attr = 7;
    bool hot = false; // a hot letter: underlined wherever the terminal can
    bool operator==(const Cell&) const = default;
    // Which of the terminal's looks shows the cell: its attribute's, or the
    // hot form of it.
    int look() const { return attr | (hot ? 0x100 : 0); }
};

struct Window {
    bool used = false;
    int top = 0, left = 0, bottom = 0, right = 0; // absolute, inclusive
    int style = 0;
    int normal = 0x07, reverse = 0x70, bright = 0x0F, border = 0x07;
    bool shown = false;  // opened on the screen (after its first drawing)
    bool hidden = false; // win_save_under
    std::vector<Cell> cells;
    std::string title;
    std::string footer;
    int footer_attr = 0;
    long serial = 0; // creation order
    std::vector<int> scroll_zones;

    int height() const { return bottom - top + 1; }
    int width() const { return right - left + 1; }
    int inset() const { return (style & STYLE_BORDER) ? 1 : 0; }
    int text_rows() const { return std::max(0, height() - 2 * inset()); }
    int text_cols() const { return std::max(0, width() - 2 * inset()); }
    bool visible() const { return used && shown && !hidden; }
    bool has_shadow() const { return (style & STYLE_SHADOW) != 0; }
    // The last row and column the window darkens, its shadow included.
    int outer_bottom() const { return bottom + (has_shadow() ? 1 : 0); }
    int outer_right() const { return right + (has_shadow() ? 2 : 0); }
};

constexpr int MAX_WINDOWS = 64; // window 0 is the full screen

Window* window_at(int id); // nullptr unless in use
int current_id();
Window& current_window();
const std::vector<int>& z_order(); // bottom first
int screen_rows();
int screen_cols();
// Takes a new screen size: window 0 follows it.
void set_screen_size(int rows, int cols);

// Opens a window that has not been shown yet (clears it or takes what it
// covers, draws its frame, puts it on top).
void ensure_shown(int id);
void show_all_pending();

// Writes one cell in window-rectangle coordinates (border included).
void put_cell(int id, int r, int c, unsigned char ch, int attr, bool hot = false);
Cell get_cell(int id, int r, int c);
// Writes one cell of the text area, cut at its edges. attr 0: normal.
void put_text_cell(int id, int row, int col, unsigned char ch, int attr, bool hot = false);
// put_text_cell for n cells of one row from `col` on, in order: the
// characters of `text`, or `fill` n times when text is null.
void put_text_run(int id, int row, long col, const unsigned char* text, unsigned char fill, long n,
                  int attr);
void draw_frame(int id);
// Moves every row of a window without a border by one (delta -1: up), the
// row freed blank in its normal colour, as cell by cell writes would; false
// (nothing done) for a window with a border, whose text area is not whole
// rows.
bool scroll_whole_rows(int id, int delta);
// The text-area rectangle of a window in absolute coordinates.
void text_origin(const Window& w, int* row, int* col);

// The cells the screen shows on `row` from `col` on, `count` of them (any
// coordinates): the windows in z-order, shadows darkening what lies below.
void compose_span(int row, int col, int count, Cell* out);
Cell compose_cell(int row, int col);

} // namespace kit
