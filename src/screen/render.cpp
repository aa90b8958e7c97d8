/*
 * Drawing the window model on the terminal: each shown window has a curses
 * window and panel cut to the screen, and a shadow panel below it. Cells go
 * through the code page 437 table and the attribute mapping; the screen is
 * brought up to date with one doupdate per turn.
 */
#include "screen/render.h"

#include <curses.h>
#include <panel.h>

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
};

Slot slots[MAX_WINDOWS];
bool active = false;
int cursor_row = 0, cursor_col = 0;
bool cursor_visible = true;

struct Look {
    bool known = false;
    attr_t attrs = 0;
    int pair = 0;
};
Look looks[256];
PairCache pairs;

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
    for (Look& look : looks)
        if (look.known && look.pair != 0 && !in_use(look.pair)) look = Look{};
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

void put(WINDOW* win, int y, int x, Cell cell) {
    wchar_t text[2] = {0, 0};
    text[0] = term_utf8() ? static_cast<wchar_t>(cp437_unicode(cell.ch))
                          : static_cast<wchar_t>(cp437_ascii(cell.ch));
    const Look& look = look_of(cell.attr);
    cchar_t cc;
    int pair = look.pair; // an extended pair: there may be more than a short holds
    setcchar(&cc, text, look.attrs, 0, &pair);
    mvwadd_wchnstr(win, y, x, &cc, 1); // does not move the cursor, so the last cell works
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
            if (old.ch == cell.ch && old.attr == cell.attr) continue;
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
    for (Look& look : looks)
        look = Look{};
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

void render_cell(int id, int r, int c, Cell cell) {
    if (!active) return;
    Window* w = window_at(id);
    Slot& slot = slots[id];
    if (!w || !slot.win) return;
    int row = w->top + r, col = w->left + c;
    if (row < slot.clip_top || row > slot.clip_bottom || col < slot.clip_left ||
        col > slot.clip_right)
        return;
    put(slot.win, row - slot.clip_top, col - slot.clip_left, cell);
}

void render_window(int id) {
    if (!active) return;
    Window* w = window_at(id);
    if (!w) return;
    Slot& slot = slots[id];
    drop(slot);
    if (!w->shown) return;
    slot.win = clipped_window(w->top, w->left, w->bottom, w->right, &slot.clip_top, &slot.clip_left,
                              &slot.clip_bottom, &slot.clip_right);
    if (slot.win) {
        slot.panel = new_panel(slot.win);
        for (int row = slot.clip_top; row <= slot.clip_bottom; ++row)
            for (int col = slot.clip_left; col <= slot.clip_right; ++col)
                put(slot.win, row - slot.clip_top, col - slot.clip_left,
                    w->cells[static_cast<size_t>(row - w->top) * w->width() + (col - w->left)]);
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
}

void render_restack() {
    if (!active) return;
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
    for (int id = 0; id < MAX_WINDOWS; ++id) {
        drop(slots[id]);
        if (window_at(id)) render_window(id);
    }
    render_restack();
    clearok(curscr, TRUE);
}

void render_flush() {
    if (!active) return;
    const std::vector<int>& z = z_order();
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
    cursor_row = abs_row;
    cursor_col = abs_col;
}

void render_cursor_visible(bool visible) {
    cursor_visible = visible;
    if (active) curs_set(visible ? 1 : 0);
}

bool render_cursor_is_visible() {
    return cursor_visible;
}

} // namespace kit
