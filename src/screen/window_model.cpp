/*
 * Windows and their model: creation, selection, the remembered-window
 * stack, styles, colours, hiding and showing, and the composed screen.
 */
#include "screen/window_model.h"

#include "screen/kit_state.h"
#include "screen/render.h"

namespace kit {

// Holds every window as a grid of character and attribute cells, and derives what the screen shows
// by laying those grids over each other. Writes change a window's cells and, once it is shown,
// mark the changed rows for the renderer, which reads the result back through compose_span. A
// window has two steps of life: win_create reserves and selects it, and ensure_shown later fills
// its cells, draws its frame and puts it on the z-order. Window 0 is the full screen, always in
// use at the bottom of the stack and the fallback when the current window is destroyed.
void zones_forget_window(int id); // mouse_zones.cpp

namespace {

// This file's part of the kit's record.
constexpr WindowsState& W = the_kit.windows;

// Sets up window 0 on first use, so callers need no initialising call. The flag makes later calls
// return at once.
void start() {
    if (W.started) return;
    W.started = true;
    Window& w = W.windows[0];
    w.used = true;
    w.shown = true;
    w.top = 0;
    w.left = 0;
    w.bottom = W.rows - 1;
    w.right = W.cols - 1;
    w.cells.assign(static_cast<size_t>(W.rows) * W.cols, Cell{});
    W.z = {0};
}

// Keeps the top left part that both sizes share and fills the rest with blank: from 4x10 to 3x12,
// three rows of ten cells are kept and two columns are blank. The old size is read from the
// window's rectangle, so call this before changing top, left, bottom or right.
void resize_cells(Window& w, int new_height, int new_width, Cell blank) {
    std::vector<Cell> cells(static_cast<size_t>(new_height) * new_width, blank);
    int h = std::min(w.height(), new_height);
    int wd = std::min(w.width(), new_width);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < wd; ++c)
            cells[static_cast<size_t>(r) * new_width + c] =
                w.cells[static_cast<size_t>(r) * w.width() + c];
    w.cells.swap(cells);
}

// The order of the other windows is kept. An id that is not listed, as of a window not yet shown,
// changes nothing.
void remove_from_z(int id) {
    for (size_t i = 0; i < W.z.size(); ++i)
        if (W.z[i] == id) {
            W.z.erase(W.z.begin() + static_cast<long>(i));
            return;
        }
}

// Picks the shown window with the highest creation serial, not the topmost one, and 0 when no
// other window qualifies. Hidden windows count too, as only used and shown are tested.
int most_recent_window() {
    int best = 0;
    long serial = -1;
    for (int i = 1; i < MAX_WINDOWS; ++i)
        if (W.windows[i].used && W.windows[i].shown && W.windows[i].serial > serial) {
            serial = W.windows[i].serial;
            best = i;
        }
    return best;
}

} // namespace

// Accepts any number, so the public calls can pass on a caller's id unchecked and test the result
// for null.
Window* window_at(int id) {
    start();
    if (id < 0 || id >= MAX_WINDOWS || !W.windows[id].used) return nullptr;
    return &W.windows[id];
}

int current_id() {
    start();
    return W.current;
}

// A reference is enough here: win_select takes only ids in use, and win_destroy moves the
// selection before it returns.
Window& current_window() {
    start();
    return W.windows[W.current];
}

// This is the live list, not a copy: showing, raising or destroying a window changes it under the
// reference.
const std::vector<int>& z_order() {
    start();
    return W.z;
}

int screen_rows() {
    return W.rows;
}
int screen_cols() {
    return W.cols;
}

// Sizes below 1 become 1, so window 0 has at least one cell. The other windows keep their
// rectangles even where these now lie outside; compose_span cuts them.
void set_screen_size(int new_rows, int new_cols) {
    start();
    if (new_rows < 1) new_rows = 1;
    if (new_cols < 1) new_cols = 1;
    Window& w = W.windows[0];
    // Must come before bottom and right change, since resize_cells finds the old cells by the old
    // width.
    resize_cells(w, new_rows, new_cols, Cell{' ', static_cast<unsigned char>(w.normal)});
    W.rows = new_rows;
    W.cols = new_cols;
    w.bottom = W.rows - 1;
    w.right = W.cols - 1;
}

void text_origin(const Window& w, int* row, int* col) {
    *row = w.top + w.inset();
    *col = w.left + w.inset();
}

// Paints from the bottom window up, so a later window overwrites an earlier one and its shadow
// darkens only what is already in out. Columns no window covers stay default blanks. The caller
// provides room for count cells.
void compose_span(int row, int col, int count, Cell* out) {
    start();
    std::fill(out, out + count, Cell{});
    const int last = col + count - 1;
    for (int id : W.z) { // bottom first: each window covers what lies below
        const Window& w = W.windows[id];
        if (!w.visible()) continue;
        const int first = std::max(w.left, col), end = std::min(w.right, last) + 1;
        if (row >= w.top && row <= w.bottom && first < end) {
            // Safe to index only after the row and overlap tests above; first and end are absolute
            // columns, hence the subtraction of w.left.
            const Cell* cells = &w.cells[static_cast<size_t>(row - w.top) * w.width()];
            std::copy(cells + (first - w.left), cells + (end - w.left), out + (first - col));
        }
        // The shadow: two columns right of the window below its top row,
        // and the row under it from its third column on.
        if (!w.has_shadow() || row <= w.top || row > w.outer_bottom()) continue;
        // For a window on rows 5 to 10 and columns 10 to 20, rows 6 to 10 are darkened at columns
        // 21 and 22, and row 11 at columns 12 to 22.
        const int from = row == w.outer_bottom() ? w.left + 2 : w.right + 1;
        for (int c = std::max(from, col); c <= std::min(w.outer_right(), last); ++c)
            out[c - col] = Cell{out[c - col].ch, 0x08, false};
    }
}

Cell compose_cell(int row, int col) {
    Cell cell;
    compose_span(row, col, 1, &cell);
    return cell;
}

// Positions outside the rectangle are dropped silently. Unlike the text calls, attr 0 is stored as
// it is. A window not yet shown takes the cell without marking anything for the renderer.
void put_cell(int id, int r, int c, unsigned char ch, int attr, bool hot) {
    Window* w = window_at(id);
    if (!w || r < 0 || c < 0 || r >= w->height() || c >= w->width()) return;
    Cell& cell = w->cells[static_cast<size_t>(r) * w->width() + c];
    // A cell that stays the same marks nothing: a key that moves the cursor
    // bar redraws the list, and only the rows whose cells changed are
    // composed and compared again.
    const Cell now{ch, static_cast<unsigned char>(attr), hot};
    if (cell == now) return;
    cell = now;
    if (w->shown) render_cell(id, r);
}

namespace {
// Whether moving the rows by one, then blanking the freed row, changes any
// cell (a blank window scrolls for nothing).
bool scroll_changes_a_cell(const Window& w, int delta, Cell blank) {
    const int h = w.height(), wd = w.width();
    auto at = [&](int r, int c) { return w.cells[static_cast<size_t>(r) * wd + c]; };
    // Moving up frees the last row, moving down the first. If the freed row holds anything but
    // blanks, the scroll is sure to change it.
    const int freed = delta < 0 ? h - 1 : 0;
    for (int c = 0; c < wd; ++c)
        if (at(freed, c) != blank) return true;
    for (int r = 0; r < h; ++r) {
        // Row r receives row r - delta: with three rows and delta -1, row 0 takes row 1, row 1
        // takes row 2, and row 2 has no source and is skipped.
        int from = r - delta;
        if (from < 0 || from >= h) continue;
        for (int c = 0; c < wd; ++c)
            if (at(from, c) != at(r, c)) return true;
    }
    return false;
}
} // namespace

// True means the window now looks scrolled, also when nothing had to change. A delta other than -1
// or 1 is refused like a border.
bool scroll_whole_rows(int id, int delta) {
    Window* w = window_at(id);
    if (!w || w->inset() != 0 || (delta != -1 && delta != 1)) return false;
    const int h = w->height(), wd = w->width();
    Cell blank{' ', static_cast<unsigned char>(w->normal)};
    if (!scroll_changes_a_cell(*w, delta, blank)) return true;
    Cell* cells = w->cells.data();
    const size_t row = static_cast<size_t>(wd);
    if (delta < 0) {
        // Source and target overlap, so the direction matters: moving up copies from the front,
        // moving down from the back. The other way round, rows would be overwritten before they
        // were read.
        std::copy(cells + row, cells + row * h, cells);
        std::fill(cells + row * (h - 1), cells + row * h, blank);
    } else {
        std::copy_backward(cells, cells + row * (h - 1), cells + row * h);
        std::fill(cells, cells + row, blank);
    }
    if (w->shown) render_scroll(id, delta);
    return true;
}

Cell get_cell(int id, int r, int c) {
    Window* w = window_at(id);
    if (!w || r < 0 || c < 0 || r >= w->height() || c >= w->width()) return Cell{};
    return w->cells[static_cast<size_t>(r) * w->width() + c];
}

// Text coordinates start inside the border; the inset turns them into put_cell's rectangle
// coordinates.
void put_text_cell(int id, int row, int col, unsigned char ch, int attr, bool hot) {
    Window* w = window_at(id);
    if (!w || row < 0 || col < 0 || row >= w->text_rows() || col >= w->text_cols()) return;
    if (attr == 0) attr = w->normal;
    put_cell(id, row + w->inset(), col + w->inset(), ch, attr, hot);
}

// Cuts the run at both edges of the text area; col may be negative. The text needs to hold n
// characters, as no terminator is looked for.
void put_text_run(int id, int row, long col, const unsigned char* text, unsigned char fill, long n,
                  int attr) {
    Window* w = window_at(id);
    if (!w || row < 0 || row >= w->text_rows() || n <= 0) return;
    if (attr == 0) attr = w->normal;
    const unsigned char a = static_cast<unsigned char>(attr);
    const int in = w->inset();
    const long first = std::max(col, 0L);
    const long last = std::min(col + n - 1, static_cast<long>(w->text_cols()) - 1);
    Cell* cells = &w->cells[static_cast<size_t>(row + in) * w->width() + in];
    // A changed row is composed whole at the end of the turn: one mark for
    // the run tells it.
    bool changed = false;
    for (long c = first; c <= last; ++c) {
        // Indexing from col keeps the text aligned when its start is cut: with col -2 and n 5,
        // columns 0 to 2 show text[2] to text[4].
        unsigned char ch = text ? text[c - col] : fill;
        Cell& cell = cells[c];
        const Cell now{ch, a, false};
        if (cell == now) continue; // as put_cell: unchanged cells stay
        cell = now;
        changed = true;
    }
    if (changed && w->shown) render_cell(id, row + in);
}

// Redraws the whole border each time, which also wipes the previous title and footer. The lines
// come first and the captions last, because both use the same cells.
void draw_frame(int id) {
    Window* w = window_at(id);
    if (!w || !(w->style & STYLE_BORDER)) return;
    int h = w->height(), wd = w->width(), a = w->border;
    for (int c = 1; c < wd - 1; ++c) {
        put_cell(id, 0, c, 0xC4, a);
        put_cell(id, h - 1, c, 0xC4, a);
    }
    for (int r = 1; r < h - 1; ++r) {
        put_cell(id, r, 0, 0xB3, a);
        put_cell(id, r, wd - 1, 0xB3, a);
    }
    put_cell(id, 0, 0, 0xDA, a);
    put_cell(id, 0, wd - 1, 0xBF, a);
    put_cell(id, h - 1, 0, 0xC0, a);
    put_cell(id, h - 1, wd - 1, 0xD9, a);
    auto centred = [&](const std::string& text, int r, int attr) {
        if (text.empty() || wd < 3) return;
        std::string t = text;
        if (t.front() != ' ') t.insert(t.begin(), ' ');
        if (t.back() != ' ') t.push_back(' ');
        if (static_cast<int>(t.size()) > wd - 2) t.resize(static_cast<size_t>(wd - 2));
        // In a window 20 wide, "Files" becomes " Files " with 7 characters and starts at column 6.
        // Longer captions are cut to wd - 2, so the corners stay free.
        int start = (wd - static_cast<int>(t.size())) / 2;
        for (size_t i = 0; i < t.size(); ++i)
            put_cell(id, r, start + static_cast<int>(i), static_cast<unsigned char>(t[i]), attr);
    };
    centred(w->title, 0, a);
    // With a single row the footer would land on the title, so it is left out.
    if (h > 1) centred(w->footer, h - 1, w->footer_attr ? w->footer_attr : a);
}

// Does its work once per window. Both branches replace every cell, so anything written before this
// call is lost; draw text after it.
void ensure_shown(int id) {
    Window* w = window_at(id);
    if (!w || w->shown) return;
    Cell blank{' ', static_cast<unsigned char>(w->normal)};
    if (w->style & STYLE_CLEAR) {
        w->cells.assign(w->cells.size(), blank);
    } else { // the window starts with what it covers
        // The window is not yet on the z-order, so compose_span reads only the windows below and
        // never the cells being filled.
        for (int r = 0; r < w->height(); ++r)
            compose_span(w->top + r, w->left, w->width(),
                         &w->cells[static_cast<size_t>(r) * w->width()]);
    }
    // Set before draw_frame, since put_cell reports changes only for shown windows.
    w->shown = true;
    W.z.push_back(id);
    draw_frame(id);
    render_window(id);
    render_restack();
}

// Works in slot order, so of several waiting windows the one with the highest id ends on top.
void show_all_pending() {
    start();
    if (!W.maybe_unshown) return; // no window made since the last look
    W.maybe_unshown = false;
    for (int i = 1; i < MAX_WINDOWS; ++i)
        if (W.windows[i].used && !W.windows[i].shown) ensure_shown(i);
}

} // namespace kit

using kit::window_at;

// Returns the new id, now the current window, or 0 when the rectangle is inverted or too large or
// no slot is free. The rectangle may lie partly or wholly off the screen. Nothing appears until
// ensure_shown runs.
int win_create(int top, int left, int bottom, int right) {
    kit::start();
    if (top > bottom || left > right) return 0;
    if (bottom - top > 1000 || right - left > 1000) return 0;
    int id = 0;
    for (int i = 1; i < kit::MAX_WINDOWS; ++i)
        if (!kit::W.windows[i].used) {
            id = i;
            break;
        }
    if (id == 0) return 0;
    // Done only once a slot is found, so a failed call leaves the screen as it was.
    kit::ensure_shown(kit::W.current); // the window that was current shows now
    kit::Window& w = kit::W.windows[id];
    w = kit::Window{};
    w.used = true;
    w.top = top;
    w.left = left;
    w.bottom = bottom;
    w.right = right;
    w.style = kit::W.default_style;
    w.cells.assign(static_cast<size_t>(w.height()) * w.width(), kit::Cell{});
    w.serial = kit::W.next_serial++;
    kit::W.current = id;
    kit::W.maybe_unshown = true;
    return id;
}

// Selection does not raise a window: the z-order stays, and only win_restore_under brings a shown
// one to the top.
void win_select(int id) {
    if (!window_at(id) || id == kit::W.current) return;
    kit::ensure_shown(kit::W.current);
    kit::W.current = id;
}

int win_current() {
    return kit::current_id();
}

// Id 0 means the current window; window 0 itself cannot be destroyed.
void win_destroy(int id) {
    if (id == 0) id = kit::current_id();
    kit::Window* w = window_at(id);
    if (!w || id == 0) return;
    kit::zones_forget_window(id);
    kit::remove_from_z(id);
    // The renderer is told while the record still holds the window's rectangle; the reset that
    // follows clears it.
    kit::render_forget(id);
    *w = kit::Window{};
    // Runs after the reset, so the destroyed window cannot be chosen again.
    if (kit::W.current == id) kit::W.current = kit::most_recent_window();
    kit::render_restack();
}

void win_push() {
    kit::start();
    // At 64 entries the oldest is dropped, so pushes without matching pops cannot grow the stack
    // without end.
    if (kit::W.pushed.size() >= 64) kit::W.pushed.erase(kit::W.pushed.begin());
    kit::W.pushed.push_back(kit::W.current);
}

// The entry is used up even if its window is gone; the selection then stays where it is.
void win_pop() {
    if (kit::W.pushed.empty()) return;
    int id = kit::W.pushed.back();
    kit::W.pushed.pop_back();
    if (window_at(id)) win_select(id);
}

void win_set_style(int style) {
    kit::Window& w = kit::current_window();
    if (kit::W.current == 0) return; // the full screen has no frame
    // Read before the new style is stored, to tell below whether a border is being taken away.
    int old_inset = w.inset();
    w.style = style;
    if (!w.shown) return;
    // The cells do not move: what was text row 0 stays on rectangle row 1, while text coordinates
    // now start at the former border.
    if (old_inset && !w.inset()) { // the border cells become text
        for (int c = 0; c < w.width(); ++c) {
            kit::put_cell(kit::W.current, 0, c, ' ', w.normal);
            kit::put_cell(kit::W.current, w.height() - 1, c, ' ', w.normal);
        }
        for (int r = 0; r < w.height(); ++r) {
            kit::put_cell(kit::W.current, r, 0, ' ', w.normal);
            kit::put_cell(kit::W.current, r, w.width() - 1, ' ', w.normal);
        }
    }
    kit::draw_frame(kit::W.current);
    kit::render_window(kit::W.current);
    kit::render_restack();
}

// Applies to windows created from now on; existing ones keep their style.
void win_default_style(int style) {
    kit::W.default_style = style;
}

// A zero leaves that colour unchanged. Cells already written keep their attributes; only the frame
// is redrawn at once.
void win_set_colors(int normal, int reverse, int bright, int border) {
    kit::Window& w = kit::current_window();
    if (normal) w.normal = normal & 0xFF;
    if (reverse) w.reverse = reverse & 0xFF;
    if (bright) w.bright = bright & 0xFF;
    if (border) w.border = border & 0xFF;
    if (w.shown) kit::draw_frame(kit::W.current);
}

void win_get_colors(int* normal, int* reverse, int* bright, int* border) {
    const kit::Window& w = kit::current_window();
    if (normal) *normal = w.normal;
    if (reverse) *reverse = w.reverse;
    if (bright) *bright = w.bright;
    if (border) *border = w.border;
}

// Nothing is copied: the window keeps its cells and its place in the z-order, and compose_span
// passes over it. Writes meanwhile still reach its cells and show after win_restore_under.
void win_save_under(int id) {
    kit::Window* w = window_at(id);
    if (!w || id == 0) return;
    kit::ensure_shown(id);
    w->hidden = true;
    kit::render_restack();
}

void win_restore_under(int id) {
    kit::Window* w = window_at(id);
    if (!w || id == 0) return;
    if (!w->shown) {
        kit::ensure_shown(id);
    } else {
        // Taken out before being added again, so that the id stands in the z-order only once.
        kit::remove_from_z(id);
        kit::W.z.push_back(id);
    }
    w->hidden = false;
    kit::render_restack();
}

int win_rows() {
    return kit::current_window().text_rows();
}
int win_cols() {
    return kit::current_window().text_cols();
}

// Keeps the contents from the top left corner on, and changes neither selection nor z-order. A
// window not yet shown just gets its new rectangle.
void win_move(int id, int top, int left, int bottom, int right) {
    kit::Window* w = window_at(id);
    if (!w || id == 0 || top > bottom || left > right) return;
    if (bottom - top > 1000 || right - left > 1000) return;
    bool frame = w->inset() != 0;
    kit::resize_cells(*w, bottom - top + 1, right - left + 1,
                      kit::Cell{' ', static_cast<unsigned char>(w->normal)});
    w->top = top;
    w->left = left;
    w->bottom = bottom;
    w->right = right;
    if (frame && w->shown) { // the old frame lines now lie inside: blank them
        // Widened from 10 to 14 columns, a window has its old right line at column 9, now inside.
        // Cells count as frame only if both colour and line character match, so text drawn just so
        // is blanked too.
        for (int r = 1; r < w->height() - 1; ++r)
            for (int c = 1; c < w->width() - 1; ++c) {
                kit::Cell cell = kit::get_cell(id, r, c);
                if (cell.attr == w->border &&
                    (cell.ch == 0xB3 || cell.ch == 0xC4 || cell.ch == 0xD9 || cell.ch == 0xC0 ||
                     cell.ch == 0xBF || cell.ch == 0xDA))
                    w->cells[static_cast<size_t>(r) * w->width() + c] =
                        kit::Cell{' ', static_cast<unsigned char>(w->normal)};
            }
    }
    if (w->shown) {
        kit::draw_frame(id);
        kit::render_window(id);
        kit::render_restack();
    }
}

// Before the window is shown the title is only stored; ensure_shown draws it with the frame.
void win_set_title(std::string_view title) {
    kit::current_window().title = std::string(title);
    if (kit::current_window().shown) kit::draw_frame(kit::W.current);
}

// An attr of 0 means the border colour, looked up at each drawing, so a later win_set_colors
// changes the footer too.
void win_set_footer(std::string_view text, int attr) {
    kit::Window& w = kit::current_window();
    if (w.shown && w.inset()) { // clear the old footer first
        for (int c = 1; c < w.width() - 1; ++c)
            kit::put_cell(kit::W.current, w.height() - 1, c, 0xC4, w.border);
    }
    w.footer = std::string(text);
    w.footer_attr = attr;
    if (w.shown) kit::draw_frame(kit::W.current);
}

// Gives one byte per column, the cells' raw character codes, as composed with all windows and
// shadows. A row off the screen gives an empty string.
std::string screen_text(int row) {
    std::string text;
    if (row < 0 || row >= kit::W.rows) return text;
    std::vector<kit::Cell> cells(static_cast<size_t>(kit::W.cols));
    kit::compose_span(row, 0, kit::W.cols, cells.data());
    for (const kit::Cell& cell : cells)
        text.push_back(static_cast<char>(cell.ch));
    return text;
}

int screen_attr(int row, int col) {
    if (row < 0 || row >= kit::W.rows || col < 0 || col >= kit::W.cols) return 0;
    return kit::compose_cell(row, col).attr;
}

