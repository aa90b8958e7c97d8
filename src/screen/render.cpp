/*
 * Drawing the window model on the terminal: each shown window has a curses
 * window and panel cut to the screen, and a shadow panel below it. Cells go
 * through the code page 437 table and the attribute mapping; the screen is
 * brought up to date with one doupdate per turn. A changed cell only marks
 * its row: the turn's end hands curses the cells of those rows that differ
 * from what its window holds, so a cell changed twice in a turn (a row
 * blanked, then printed) goes to curses once.
 */
#include "screen/render.h"

#include <curses.h>
#include <panel.h>

#include <memory>

#include "screen/colors.h"
#include "screen/cp437.h"
#include "screen/terminal.h"

namespace kit {
namespace {

struct Slot {
    WINDOW* win = nullptr;
    PANEL* panel = nullptr;
    int clip_top = 0, clip_left = 0, clip_bottom = -1, clip_right = -1;
    WINDOW* shadow = nullptr;
    PANEL* shadow_panel = nullptr;
    int shadow_top = 0, shadow_left = 0;
    std::vector<Cell> shadow_cache;
    std::vector<Cell> held;         // what the curses window holds, row by row
    std::vector<char> row_changed;  // rows of the clip whose cells may differ from it
    std::vector<char> row_stale;    // rows that curses holds blank and `held` does not know
    bool changed = false;
    int last_y = 0, last_x = 0;     // the last cell changed: curses' window cursor goes there
};

Slot slots[MAX_WINDOWS];
bool active = false;
int cursor_row = 0, cursor_col = 0;
bool cursor_visible = true;
// Anything handed to the panels or the cursor since the last update. The
// marking loop and key_wait both update before a key is read; the second
// would only run curses over a screen that is already up to date.
bool flush_needed = true;

struct Look {
    bool known = false;
    attr_t attrs = 0;
    int pair = 0;
};
Look looks[256];
PairCache pairs;

// The curses cell of each character in each attribute, as setcchar made it
// when first asked; a look worked out again forgets its row. Rows are made
// for the attributes in use only.
struct LookCells {
    bool known[256] = {};
    cchar_t cells[256];
};
std::unique_ptr<LookCells> look_cells[256];

void forget_look(int attr) {
    looks[attr & 0xFF] = Look{};
    look_cells[attr & 0xFF].reset();
}

// Out of pairs: those of attributes that no window cell shows any more are
// given back (what the panels show is the model's cells, and the shadows'
// dark grey), and the looks that used them are worked out again.
void release_unused_pairs(int wanted_attr) {
    bool shown[256] = {};
    shown[0x08] = true;
    shown[wanted_attr & 0xFF] = true;
    for (int id = 0; id < MAX_WINDOWS; ++id)
        if (const Window* w = window_at(id))
            for (const Cell& cell : w->cells)
                shown[cell.attr & 0xFF] = true;
    std::vector<char> pair_shown(size_t(std::max(pairs.capacity, 0)) + 1, 0);
    for (int attr = 0; attr < 256; ++attr)
        if (shown[attr] && looks[attr].known) pair_shown[size_t(looks[attr].pair)] = 1;
    auto in_use = [&](int pair) { return pair_shown[size_t(pair)] != 0; };
    pairs_release(pairs, in_use);
    for (int attr = 0; attr < 256; ++attr)
        if (looks[attr].known && looks[attr].pair != 0 && !in_use(looks[attr].pair))
            forget_look(attr);
}

int pair_of(const CursesLook& cl, int attr) {
    bool created = false;
    int pair = pair_for(pairs, cl.fg, cl.bg, &created);
    if (pair == 0 && !(pairs.grey_is_pair0 && cl.fg == 7 && cl.bg == 0)) {
        release_unused_pairs(attr);
        pair = pair_for(pairs, cl.fg, cl.bg, &created);
    }
    if (created) init_extended_pair(pair, cl.fg, cl.bg);
    return pair;
}

const Look& look_of(int attr) {
    Look& look = looks[attr & 0xFF];
    if (look.known) return look;
    CursesLook cl = look_for_attribute(attr, term_colors());
    look.attrs = A_NORMAL;
    if (cl.bold) look.attrs |= A_BOLD;
    if (cl.reverse) look.attrs |= A_REVERSE;
    if (cl.dim) look.attrs |= A_DIM;
    if (cl.underline) look.attrs |= A_UNDERLINE;
    look.pair = term_colors() != DEPTH_MONO ? pair_of(cl, attr) : 0;
    look.known = true;
    return look;
}

const cchar_t& curses_cell(Cell cell) {
    const Look& look = look_of(cell.attr);
    if (!look_cells[cell.attr]) look_cells[cell.attr] = std::make_unique<LookCells>();
    LookCells& row = *look_cells[cell.attr];
    cchar_t& cc = row.cells[cell.ch];
    if (row.known[cell.ch]) return cc;
    wchar_t text[2] = {0, 0};
    text[0] = term_utf8() ? static_cast<wchar_t>(cp437_unicode(cell.ch))
                          : static_cast<wchar_t>(cp437_ascii(cell.ch));
    int pair = look.pair; // an extended pair: there may be more than a short holds
    setcchar(&cc, text, look.attrs, 0, &pair);
    row.known[cell.ch] = true;
    return cc;
}

void put(WINDOW* win, int y, int x, Cell cell) {
    mvwadd_wchnstr(win, y, x, &curses_cell(cell), 1); // does not move the cursor, so the last cell works
}

// Hands curses the cells of the marked rows that differ from what its
// window holds, a run of neighbouring cells in one call.
void put_changed_rows(const Window& w, Slot& slot) {
    slot.changed = false;
    // A window moved since its curses window was made is about to be made
    // again whole (every move does it).
    if (slot.clip_top < w.top || slot.clip_bottom > w.bottom || slot.clip_left < w.left ||
        slot.clip_right > w.right)
        return;
    int width = slot.clip_right - slot.clip_left + 1;
    cchar_t run[512];
    for (size_t y = 0; y < slot.row_changed.size(); ++y) {
        if (!slot.row_changed[y]) continue;
        slot.row_changed[y] = 0;
        int row = slot.clip_top + static_cast<int>(y);
        const Cell* cells = &w.cells[static_cast<size_t>(row - w.top) * w.width() +
                                     (slot.clip_left - w.left)];
        Cell* held = &slot.held[y * static_cast<size_t>(width)];
        const bool stale = slot.row_stale[y] != 0;
        slot.row_stale[y] = 0;
        for (int x = 0; x < width;) {
            if (!stale && cells[x] == held[x]) {
                ++x;
                continue;
            }
            int start = x, n = 0;
            for (; x < width && (stale || cells[x] != held[x]) && n < 512; ++x, ++n) {
                held[x] = cells[x];
                run[n] = curses_cell(cells[x]);
            }
            mvwadd_wchnstr(slot.win, static_cast<int>(y), start, run, n);
        }
    }
    // Where a cell by cell drawing would have left it: with the cursor
    // hidden, the terminal's cursor is parked there.
    wmove(slot.win, slot.last_y, slot.last_x);
}

void drop(Slot& slot) {
    if (slot.panel) del_panel(slot.panel);
    if (slot.win) delwin(slot.win);
    if (slot.shadow_panel) del_panel(slot.shadow_panel);
    if (slot.shadow) delwin(slot.shadow);
    slot = Slot{};
}

// A curses window for the part of the rectangle that lies on the screen.
WINDOW* clipped_window(int top, int left, int bottom, int right, int* clip_top, int* clip_left,
                       int* clip_bottom, int* clip_right) {
    int t = std::max(top, 0), l = std::max(left, 0);
    int b = std::min(bottom, LINES - 1), r = std::min(right, COLS - 1);
    if (t > b || l > r) return nullptr;
    *clip_top = t;
    *clip_left = l;
    *clip_bottom = b;
    *clip_right = r;
    return newwin(b - t + 1, r - l + 1, t, l);
}

void refresh_shadow(int id, int z_index) {
    Window* w = window_at(id);
    Slot& slot = slots[id];
    if (!w || !slot.shadow) return;
    int h = getmaxy(slot.shadow), wd = getmaxx(slot.shadow);
    slot.shadow_cache.resize(static_cast<size_t>(h) * wd, Cell{0, 0});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < wd; ++x) {
            int row = slot.shadow_top + y, col = slot.shadow_left + x;
            if (row <= w->bottom && col <= w->right) continue; // under the window
            Cell cell = compose_cell(row, col, z_index - 1);
            cell.attr = 0x08;
            Cell& old = slot.shadow_cache[static_cast<size_t>(y) * wd + x];
            if (old == cell) continue;
            old = cell;
            put(slot.shadow, y, x, cell);
        }
}

} // namespace

bool term_active() {
    return active;
}

void render_start() {
    active = true;
    flush_needed = true;
    for (int attr = 0; attr < 256; ++attr)
        forget_look(attr);
    pairs = PairCache{};
    pairs.capacity = std::min(term_pairs() - 1, 16 * 16);
    // Pair 0 is the terminal's own colours; only the sixteen CGA colours
    // take it for grey on black (the look a PC text screen starts with).
    pairs.grey_is_pair0 = term_colors() == DEPTH_8 || term_colors() == DEPTH_16;
}

void render_stop() {
    for (Slot& slot : slots)
        drop(slot);
    active = false;
}

void render_cell(int id, int r, int c) {
    if (!active) return;
    Window* w = window_at(id);
    Slot& slot = slots[id];
    if (!w || !slot.win) return;
    int row = w->top + r, col = w->left + c;
    if (row < slot.clip_top || row > slot.clip_bottom || col < slot.clip_left ||
        col > slot.clip_right)
        return;
    slot.row_changed[static_cast<size_t>(row - slot.clip_top)] = 1;
    slot.changed = true;
    flush_needed = true;
    slot.last_y = row - slot.clip_top;
    slot.last_x = col - slot.clip_left;
}

bool render_takes_row(int id) {
    const Window* w = window_at(id);
    const Slot& slot = slots[id];
    if (!active || !w || !slot.win) return true;
    return slot.clip_left == w->left && slot.clip_right == w->right;
}

bool render_takes_scroll(int id) {
    const Window* w = window_at(id);
    const Slot& slot = slots[id];
    if (!active || !w || !slot.win) return true;
    return slot.clip_top == w->top && slot.clip_bottom == w->bottom && slot.clip_left == w->left &&
           slot.clip_right == w->right;
}

// The curses window scrolls with the model, and what it holds with it: only
// the freed row and the rows drawn afterwards are handed to curses, which
// finds the scroll itself when it compares the screens.
void render_scroll(int id, int delta, int r, int c) {
    Window* w = window_at(id);
    Slot& slot = slots[id];
    if (!active || !w || !slot.win || !render_takes_scroll(id)) return;
    const size_t width = static_cast<size_t>(slot.clip_right - slot.clip_left + 1);
    const size_t h = slot.row_changed.size();
    Cell* held = slot.held.data();
    if (delta < 0) {
        std::copy(held + width, held + width * h, held);
        std::copy(slot.row_changed.begin() + 1, slot.row_changed.end(), slot.row_changed.begin());
        std::copy(slot.row_stale.begin() + 1, slot.row_stale.end(), slot.row_stale.begin());
    } else {
        std::copy_backward(held, held + width * (h - 1), held + width * h);
        std::copy_backward(slot.row_changed.begin(), slot.row_changed.end() - 1,
                           slot.row_changed.end());
        std::copy_backward(slot.row_stale.begin(), slot.row_stale.end() - 1, slot.row_stale.end());
    }
    const size_t freed = delta < 0 ? h - 1 : 0;
    slot.row_changed[freed] = 1;
    slot.row_stale[freed] = 1;
    scrollok(slot.win, TRUE);
    wscrl(slot.win, -delta);
    scrollok(slot.win, FALSE);
    slot.changed = true;
    flush_needed = true;
    slot.last_y = r;
    slot.last_x = c;
}

void render_window(int id) {
    if (!active) return;
    Window* w = window_at(id);
    if (!w) return;
    Slot& slot = slots[id];
    drop(slot);
    flush_needed = true;
    if (!w->shown) return;
    slot.win = clipped_window(w->top, w->left, w->bottom, w->right, &slot.clip_top, &slot.clip_left,
                              &slot.clip_bottom, &slot.clip_right);
    if (slot.win) {
        slot.panel = new_panel(slot.win);
        int width = slot.clip_right - slot.clip_left + 1;
        slot.held.assign(static_cast<size_t>(slot.clip_bottom - slot.clip_top + 1) * width, Cell{});
        slot.row_changed.assign(static_cast<size_t>(slot.clip_bottom - slot.clip_top + 1), 0);
        slot.row_stale.assign(slot.row_changed.size(), 0);
        for (int row = slot.clip_top; row <= slot.clip_bottom; ++row)
            for (int col = slot.clip_left; col <= slot.clip_right; ++col) {
                Cell cell =
                    w->cells[static_cast<size_t>(row - w->top) * w->width() + (col - w->left)];
                slot.held[static_cast<size_t>(row - slot.clip_top) * width + (col - slot.clip_left)] =
                    cell;
                put(slot.win, row - slot.clip_top, col - slot.clip_left, cell);
            }
    }
    if (w->has_shadow()) {
        int b, r;
        slot.shadow = clipped_window(w->top + 1, w->left + 2, w->bottom + 1, w->right + 2,
                                     &slot.shadow_top, &slot.shadow_left, &b, &r);
        if (slot.shadow) slot.shadow_panel = new_panel(slot.shadow);
    }
}

void render_forget(int id) {
    if (id >= 0 && id < MAX_WINDOWS) drop(slots[id]);
    flush_needed = true;
}

void render_restack() {
    if (!active) return;
    flush_needed = true;
    for (int id : z_order()) {
        Window* w = window_at(id);
        Slot& slot = slots[id];
        if (!w) continue;
        PANEL* panels[2] = {slot.shadow_panel, slot.panel};
        for (PANEL* p : panels) {
            if (!p) continue;
            if (!w->visible()) {
                if (!panel_hidden(p)) hide_panel(p);
            } else if (panel_hidden(p)) {
                show_panel(p);
            } else {
                top_panel(p);
            }
        }
    }
}

void render_rebuild() {
    if (!active) return;
    flush_needed = true;
    for (int id = 0; id < MAX_WINDOWS; ++id) {
        drop(slots[id]);
        if (window_at(id)) render_window(id);
    }
    render_restack();
    clearok(curscr, TRUE);
}

void render_flush() {
    if (!active || !flush_needed) return;
    flush_needed = false;
    // Only the windows on the stack have curses windows: the rest of the
    // table is not looked at (it would be read from memory at every key).
    const std::vector<int>& z = z_order();
    for (int id : z) {
        const Window* w = window_at(id);
        if (w && slots[id].changed && slots[id].win) put_changed_rows(*w, slots[id]);
    }
    for (size_t i = 0; i < z.size(); ++i) {
        Window* w = window_at(z[i]);
        if (w && w->visible() && w->has_shadow()) refresh_shadow(z[i], static_cast<int>(i));
    }
    update_panels();
    if (cursor_visible && cursor_row >= 0 && cursor_row < LINES && cursor_col >= 0 &&
        cursor_col < COLS) {
        untouchwin(stdscr); // stdscr only carries the cursor; its blank cells stay under the panels
        wmove(stdscr, cursor_row, cursor_col);
        wnoutrefresh(stdscr);
    }
    doupdate();
}

std::string terminal_row_text(int row) {
    std::string text;
    if (!active || row < 0 || row >= LINES) return text;
    for (int col = 0; col < COLS; ++col) {
        cchar_t cc;
        wchar_t wc[16] = {}; // the character and its combining marks
        attr_t attrs = 0;
        short pair = 0;
        if (mvwin_wch(curscr, row, col, &cc) == ERR ||
            getcchar(&cc, wc, &attrs, &pair, nullptr) == ERR)
            wc[0] = L'?';
        text.push_back(wc[0] > 0 && wc[0] < 0x80 ? static_cast<char>(wc[0]) : '?');
    }
    return text;
}

bool terminal_cell_colors(int row, int col, int* fg, int* bg) {
    if (!active || row < 0 || row >= LINES || col < 0 || col >= COLS) return false;
    cchar_t cc;
    wchar_t wc[16] = {};
    attr_t attrs = 0;
    short short_pair = 0;
    int pair = 0;
    if (mvwin_wch(curscr, row, col, &cc) == ERR ||
        getcchar(&cc, wc, &attrs, &short_pair, &pair) == ERR)
        return false;
    return extended_pair_content(pair, fg, bg) == OK;
}

void render_cursor(int abs_row, int abs_col) {
    if (abs_row != cursor_row || abs_col != cursor_col) flush_needed = true;
    cursor_row = abs_row;
    cursor_col = abs_col;
}

void render_cursor_visible(bool visible) {
    if (visible != cursor_visible) flush_needed = true;
    cursor_visible = visible;
    if (active) curs_set(visible ? 1 : 0);
}

bool render_cursor_is_visible() {
    return cursor_visible;
}

} // namespace kit
