/*
 * Drawing the window model on the terminal. The kit keeps a copy of what
 * the terminal shows; at the end of a turn it composes the rows that may
 * have changed from the windows (in z-order, shadows darkening what lies
 * below) and sends only the cells that differ, in one write. Curses still
 * sets the terminal up, reads the keys and puts the terminal back; it never
 * draws, so a key costs what it changes and not a comparison of screens.
 * A one-line scroll of a window of whole screen rows that nothing covers is
 * sent as a scroll of that band of rows.
 */
#include "screen/render.h"

#include <algorithm>
#include <cerrno>
#include <curses.h>
#include <unistd.h>

#include "screen/colors.h"
#include "screen/cp437.h"
#include "screen/key_reader.h"
#include "screen/kit_state.h"
#include "screen/term_strings.h"
#include "screen/terminal.h"

namespace kit {
namespace {

// This file's part of the kit's record.
constexpr RenderState& R = the_kit.render;

void mark_rows(int top, int bottom) {
    top = std::max(top, 0);
    bottom = std::min(bottom, R.term_rows - 1);
    for (int r = top; r <= bottom; ++r)
        R.row_dirty[static_cast<size_t>(r)] = 1;
    R.flush_needed = true;
}

void mark_placed(int id) {
    if (R.placed[id].on) mark_rows(R.placed[id].top, R.placed[id].bottom);
}

// Where the window stands now, at position z of the stack.
Placed placed_now(int id, int z) {
    const Window* w = window_at(id);
    if (!w) return Placed{};
    return Placed{true, w->visible(), z, w->top, w->outer_bottom(), w->left, w->outer_right()};
}

// Marks the rows the window left and those it takes.
void replace(int id, int z) {
    mark_placed(id);
    R.placed[id] = placed_now(id, z);
    mark_placed(id);
}

int z_position(int id) {
    const std::vector<int>& z = z_order();
    for (size_t i = 0; i < z.size(); ++i)
        if (z[i] == id) return static_cast<int>(i);
    return -1;
}

void compose_row(int row) {
    R.line.resize(static_cast<size_t>(R.term_cols));
    compose_span(row, 0, R.term_cols, R.line.data());
}

void go_plain() {
    if (R.pen == -1) return;
    R.out += R.strings.plain;
    R.pen = -1;
}

void move_to(int row, int col) {
    if (row == R.at_row && col == R.at_col) return;
    if (!R.strings.move_keeps_attributes) go_plain();
    term_move(R.out, R.strings, row, col);
    R.at_row = row;
    R.at_col = col;
}

void set_pen(int attr) {
    if (attr == R.pen) return;
    term_pen(R.out, R.strings, R.pen, attr);
    R.pen = attr;
}

// Sent for most cells of a changed row: the usual case (the cursor there
// already, the pen set, a one-byte glyph) is kept short.
[[gnu::always_inline]] inline void send_cell(int row, int col, Cell cell) {
    if (row != R.at_row || col != R.at_col) move_to(row, col);
    if (cell.look() != R.pen) set_pen(cell.look());
    const std::string& glyph = R.strings.glyph[cell.ch];
    if (glyph.size() == 1)
        R.out.push_back(glyph[0]);
    else
        R.out += glyph;
    // In the last column the cursor waits there (or has wrapped): where it
    // is next is not relied on.
    if (++R.at_col >= R.term_cols) R.at_row = R.at_col = -1;
}

// The bottom right cell of a terminal whose cursor wraps (and so scrolls
// the screen) as soon as that cell is written: the cell is written one to
// the left, and its left neighbour inserted before it. Without a way to
// insert, the cell is left as it is.
void send_bottom_right(int row, int c, Cell want, Cell* have) {
    have[c] = want;
    if (c < 1 || R.strings.insert_before.empty()) return;
    const Cell left = R.line[static_cast<size_t>(c - 1)];
    send_cell(row, c - 1, want);
    move_to(row, c - 1);
    set_pen(left.look());
    R.out += R.strings.insert_before;
    R.out += R.strings.glyph[left.ch];
    R.out += R.strings.insert_after;
    have[c - 1] = left;
    R.at_row = R.at_col = -1;
}

// Where the composed row's closing run of blanks starts when the terminal
// can clear it as it is (no video attribute, and the colours a clear
// gives); term_cols when it cannot, or the run is too short to gain.
int clearable_tail() {
    const Cell last = R.line[static_cast<size_t>(R.term_cols - 1)];
    const TermStrings::Look& look = R.strings.look[last.look()];
    if (R.strings.clear_to_end.empty() || last.ch != ' ' || look.on != 0 ||
        !(look.own_colours || R.strings.clear_keeps_background))
        return R.term_cols;
    int c = R.term_cols - 1;
    while (c > 0 && R.line[static_cast<size_t>(c - 1)] == last)
        --c;
    return R.term_cols - c > 4 ? c : R.term_cols;
}

// Sends the cells of the composed row that differ from what is shown. A
// short gap between changes is written over rather than jumped.
void send_row(int row) {
    Cell* have = &R.shown[static_cast<size_t>(row) * R.term_cols];
    const bool known = R.row_known[static_cast<size_t>(row)] != 0;
    R.row_known[static_cast<size_t>(row)] = 1;
    const int blank_tail = clearable_tail();
    for (int c = 0; c < R.term_cols; ++c) {
        Cell want = R.line[static_cast<size_t>(c)];
        if (known && want == have[c]) continue;
        if (c >= blank_tail) { // the rest of the row is this blank
            move_to(row, c);
            set_pen(want.look());
            R.out += R.strings.clear_to_end;
            std::fill(have + c, have + R.term_cols, want);
            return;
        }
        if (row == R.term_rows - 1 && c == R.term_cols - 1 && R.strings.auto_margin &&
            !R.strings.wrap_waits) {
            send_bottom_right(row, c, want, have);
            continue;
        }
        if (R.at_row == row && R.at_col < c && c - R.at_col <= 4) {
            bool same_pen = true;
            for (int g = R.at_col; g < c; ++g)
                same_pen &= have[g].look() == R.pen;
            if (same_pen)
                for (int g = R.at_col; g < c; ++g)
                    send_cell(row, g, have[g]);
        }
        send_cell(row, c, want);
        have[c] = want;
    }
}

void send_band_scroll(const BandScroll& band) {
    go_plain(); // the freed row takes the pen's background
    term_band(R.out, R.strings, band.top, band.bottom);
    if (band.delta < 0) {
        term_move(R.out, R.strings, band.bottom, 0);
        R.out += R.strings.scroll_up;
    } else {
        term_move(R.out, R.strings, band.top, 0);
        R.out += R.strings.scroll_down;
    }
    term_band(R.out, R.strings, 0, R.term_rows - 1);
    R.at_row = R.at_col = -1;
}

// Whether row `row` of the band composes as it was shown before the scroll.
bool stays_as_before(const BandScroll& band, int row) {
    const size_t i = static_cast<size_t>(row - band.top);
    if (!R.before_scroll_known[i]) return false;
    compose_row(row);
    return std::equal(R.line.begin(), R.line.end(),
                      R.before_scroll.begin() + static_cast<long>(i * static_cast<size_t>(R.term_cols)));
}

// Puts back what row `row` showed before the scroll (the terminal keeps it).
void keep_as_before(const BandScroll& band, int row) {
    const size_t i = static_cast<size_t>(row - band.top), width = static_cast<size_t>(R.term_cols);
    std::copy_n(R.before_scroll.begin() + static_cast<long>(i * width), width,
                R.shown.begin() + static_cast<long>(static_cast<size_t>(row) * width));
    R.row_known[static_cast<size_t>(row)] = R.before_scroll_known[i];
}

// The turn's only scroll, narrowed to leave out the rows at its ends that
// end up as they were (a list's fixed heading row): those stay put, and the
// row the narrower band frees is sent afresh. A band of fewer than two
// rows is not scrolled at all: every row of it is compared instead.
void narrow_band(BandScroll& band) {
    int top = band.top, bottom = band.bottom;
    while (top < bottom && stays_as_before(band, top))
        ++top;
    while (bottom > top && stays_as_before(band, bottom))
        --bottom;
    if (top == band.top && bottom == band.bottom) return;
    if (bottom - top < 1) {
        for (int r = band.top; r <= band.bottom; ++r) {
            keep_as_before(band, r);
            R.row_dirty[static_cast<size_t>(r)] = 1;
        }
        band.top = band.bottom + 1; // nothing to scroll
        return;
    }
    for (int r = band.top; r < top; ++r)
        keep_as_before(band, r);
    for (int r = bottom + 1; r <= band.bottom; ++r)
        keep_as_before(band, r);
    // Rows inside move as before; only the freed row is another.
    size_t freed = static_cast<size_t>(band.delta < 0 ? bottom : top);
    R.row_known[freed] = 0;
    R.row_dirty[freed] = 1;
    band.top = top;
    band.bottom = bottom;
}

void write_out() {
    const char* p = R.out.data();
    size_t left = R.out.size();
    int fd = term_fd();
    while (left > 0 && fd >= 0) {
        ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break; // a terminal gone: the key wait reports it
        p += n;
        left -= static_cast<size_t>(n);
    }
    R.out.resize(0);
}

// Whether a window above the given one covers any of its rows (its shadow
// included): then its rows do not move with it on the screen.
bool covered_above(int id, const Window& w) {
    const std::vector<int>& z = z_order();
    bool above = false;
    for (int other : z) {
        if (other == id) {
            above = true;
            continue;
        }
        const Window* o = above ? window_at(other) : nullptr;
        if (!o || !o->visible()) continue;
        if (o->top <= w.bottom && o->outer_bottom() >= w.top) return true;
    }
    return false;
}

template <class T> void shift_rows(std::vector<T>& v, size_t width, int top, int bottom, int delta) {
    auto first = v.begin() + static_cast<long>(width * static_cast<size_t>(top));
    auto last = v.begin() + static_cast<long>(width * static_cast<size_t>(bottom + 1));
    if (delta < 0)
        std::copy(first + static_cast<long>(width), last, first);
    else
        std::copy_backward(first, last - static_cast<long>(width), last);
}

} // namespace

bool term_active() {
    return R.active;
}

void render_start() {
    R.active = true;
    R.flush_needed = true;
    term_strings_load(R.strings, term_colors(), term_utf8());
}

void render_stop() {
    if (R.active) {
        // The terminal is handed back with the pen plain and the cursor on
        // the last row, where curses' end expects it.
        go_plain();
        if (R.term_rows > 0) term_move(R.out, R.strings, R.term_rows - 1, 0);
        write_out();
    }
    for (Placed& p : R.placed)
        p = Placed{};
    R.active = false;
}

void render_cell(int id, int r) {
    if (!R.active) return;
    const Window* w = window_at(id);
    if (!w) return;
    int row = w->top + r;
    if (row < 0 || row >= R.term_rows) return;
    R.row_dirty[static_cast<size_t>(row)] = 1;
    R.flush_needed = true;
}

void render_scroll(int id, int delta) {
    if (!R.active) return;
    const Window* w = window_at(id);
    if (!w || !w->visible()) return;
    const bool band = R.strings.can_scroll_band && w->left == 0 && w->right == R.term_cols - 1 &&
                      w->top >= 0 && w->bottom < R.term_rows && w->top < w->bottom &&
                      !covered_above(id, *w);
    if (!band) {
        mark_rows(w->top, w->bottom);
        return;
    }
    const size_t width = static_cast<size_t>(R.term_cols);
    if (R.band_scrolls.empty()) {
        R.before_scroll.assign(R.shown.begin() + static_cast<long>(width * w->top),
                             R.shown.begin() + static_cast<long>(width * (w->bottom + 1)));
        R.before_scroll_known.assign(R.row_known.begin() + w->top, R.row_known.begin() + w->bottom + 1);
    }
    // The terminal's rows move as the window's did: what is shown moves
    // with them, and so do the marks of rows still to be sent.
    shift_rows(R.shown, width, w->top, w->bottom, delta);
    shift_rows(R.row_known, 1, w->top, w->bottom, delta);
    shift_rows(R.row_dirty, 1, w->top, w->bottom, delta);
    size_t freed = static_cast<size_t>(delta < 0 ? w->bottom : w->top);
    R.row_known[freed] = 0;
    R.row_dirty[freed] = 1;
    R.band_scrolls.push_back(BandScroll{w->top, w->bottom, delta});
    R.flush_needed = true;
}

void render_window(int id) {
    if (R.active) replace(id, z_position(id));
}

void render_forget(int id) {
    if (id < 0 || id >= MAX_WINDOWS) return;
    if (R.active) mark_placed(id);
    R.placed[id] = Placed{};
    R.flush_needed = true;
}

void render_restack() {
    if (!R.active) return;
    const std::vector<int>& z = z_order();
    bool in_z[MAX_WINDOWS] = {};
    for (size_t i = 0; i < z.size(); ++i) {
        int id = z[i];
        in_z[id] = true;
        if (window_at(id) && !(R.placed[id] == placed_now(id, static_cast<int>(i))))
            replace(id, static_cast<int>(i));
    }
    for (int id = 0; id < MAX_WINDOWS; ++id)
        if (!in_z[id] && R.placed[id].on) render_forget(id);
}

void render_rebuild() {
    if (!R.active) return;
    R.term_rows = std::max(LINES, 0);
    R.term_cols = std::max(COLS, 0);
    const size_t rows = static_cast<size_t>(R.term_rows);
    R.shown.assign(rows * static_cast<size_t>(R.term_cols), Cell{});
    R.row_known.assign(rows, 0);
    R.row_dirty.assign(rows, 1);
    R.band_scrolls.clear();
    R.clear_first = true;
    R.flush_needed = true;
    for (Placed& p : R.placed)
        p = Placed{};
    render_restack();
}

void render_flush() {
    if (!R.active) return;
    if (take_signalled_resize()) {
        // The windows are drawn again at once, cut to the new size, and
        // laid out anew when the resize key this owes is read.
        set_screen_size(LINES, COLS);
        render_rebuild();
        key_reader_owe_resize();
    }
    if (!R.flush_needed) return;
    R.flush_needed = false;
    if (R.clear_first) { // from plain, whatever the pen was
        R.out += R.strings.plain;
        R.pen = -1;
        R.out += R.strings.clear_all;
        R.clear_first = false;
        R.at_row = R.at_col = -1;
    }
    if (R.band_scrolls.size() == 1) narrow_band(R.band_scrolls[0]);
    for (const BandScroll& band : R.band_scrolls)
        if (band.top < band.bottom) send_band_scroll(band);
    R.band_scrolls.clear();
    for (int row = 0; row < R.term_rows; ++row) {
        if (!R.row_dirty[static_cast<size_t>(row)]) continue;
        R.row_dirty[static_cast<size_t>(row)] = 0;
        compose_row(row);
        send_row(row);
    }
    if (R.cursor_visible && R.cursor_row >= 0 && R.cursor_row < R.term_rows && R.cursor_col >= 0 &&
        R.cursor_col < R.term_cols)
        move_to(R.cursor_row, R.cursor_col);
    // Curses writes between updates (the bell, mouse and keypad modes) and
    // at its end as if nothing were set: leave nothing set.
    go_plain();
    write_out();
}

std::string terminal_row_text(int row) {
    std::string text;
    if (!R.active || row < 0 || row >= R.term_rows) return text;
    for (int col = 0; col < R.term_cols; ++col) {
        Cell cell = R.shown[static_cast<size_t>(row) * R.term_cols + col];
        char32_t ch = term_utf8() ? cp437_unicode(cell.ch) : static_cast<char32_t>(cp437_ascii(cell.ch));
        text.push_back(ch > 0 && ch < 0x80 ? static_cast<char>(ch) : '?');
    }
    return text;
}

bool terminal_cell_colors(int row, int col, int* fg, int* bg) {
    if (!R.active || row < 0 || row >= R.term_rows || col < 0 || col >= R.term_cols) return false;
    Cell cell = R.shown[static_cast<size_t>(row) * R.term_cols + col];
    AttributeLook look = look_for_attribute(cell.attr, term_colors());
    *fg = term_colors() == DEPTH_MONO ? 7 : look.fg;
    *bg = term_colors() == DEPTH_MONO ? 0 : look.bg;
    return true;
}

void render_cursor(int abs_row, int abs_col) {
    if (abs_row != R.cursor_row || abs_col != R.cursor_col) R.flush_needed = true;
    R.cursor_row = abs_row;
    R.cursor_col = abs_col;
}

void render_cursor_visible(bool visible) {
    if (visible != R.cursor_visible) R.flush_needed = true;
    R.cursor_visible = visible;
    if (R.active) curs_set(visible ? 1 : 0);
}

bool render_cursor_is_visible() {
    return R.cursor_visible;
}

void render_cursor_at(int* abs_row, int* abs_col) {
    *abs_row = R.cursor_row;
    *abs_col = R.cursor_col;
}

} // namespace kit
