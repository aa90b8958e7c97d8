/*
 * The text window kit: windows with saved backgrounds, borders and shadows,
 * printing with PC text attributes, pop-ups, the menu bar, entry fields, the
 * key queue with hot keys, and mouse click zones. It is the only part of the
 * program that talks to the terminal; everything else calls these functions.
 *
 * Positions are (row, column) from 0 in the current window unless said
 * absolute. Colours are PC text attributes: high nibble background, low
 * nibble foreground, CGA colour order. A window has four colours: normal,
 * reverse, bright, border.
 *
 * Drawing functions take any coordinates: what lies outside the window or
 * the screen is cut, and an invalid window id does nothing. An attribute of
 * 0 given to a drawing function takes the window's normal colour. Without a
 * terminal (before video_init, or in tests) the kit keeps working on its
 * model of the screen, and key_wait answers queued keys, then Esc.
 *
 * The screen is drawn by the kit from its own model of the windows' cells:
 * only the cells that changed are sent to the terminal. Curses sets the
 * terminal up, names its keys and puts it back. Menus, lists and entry
 * fields are drawn by the kit on that model too (not by the curses menu and
 * form libraries), so that hiding, showing and a terminal resize redraw
 * everything, code page 437 glyphs included.
 *
 * Files:
 *   terminal.cpp       terminal set-up and restore, signals, colour support, tone
 *   curses_start.cpp   curses' start-up output sent in one go
 *   kit_state.cpp      the kit's state, one record
 *   cp437.cpp          the code page 437 glyph table (pure)
 *   colors.cpp         PC attributes to terminal colours (pure)
 *   window_model.cpp   windows, their cells, z-order, styles, composition (no curses)
 *   render.cpp         the screen composed from the model, changes sent, resize
 *   term_strings.cpp   the terminal's control strings, attribute looks, glyphs
 *   padding.cpp        the delays of the terminal's strings, as tputs sends them
 *   drawing.cpp        clear, scroll, fills, printing, print_hot, scroll bar
 *   key_codes.cpp      key byte sequences and curses key names to key codes (pure)
 *   key_queue.cpp      the 30-entry queue and the hot-key table (pure)
 *   key_input.cpp      key_wait and the keys, mouse events
 *   key_reader.cpp     the terminal's input read in blocks, key strings matched
 *   mouse_zones.cpp    click zones and their stack
 *   help_stack.cpp     the help-context stack
 *   popup_frame.cpp    pop-up scheme, placement, popup_open / popup_close
 *   popup_menu.cpp, popup_buttons.cpp, message_box.cpp, popup_grid.cpp,
 *   popup_checklist.cpp, popup_form.cpp, color_picker.cpp: one pop-up each
 *   menu_bar.cpp       the menu bar and its drop-down lists
 *   field_edit.cpp     the one-line entry field
 *
 * Layering: the kit includes only screen/ and is the only part that
 * includes curses.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

// ---- key codes -------------------------------------------------------------
// Plain keys give their character code 1..255; extended keys minus their BIOS
// scan code; VK_MOUSE a click in a zone whose key asks the caller to look at
// the mouse position. Menu items that repeat a key carry its code + 1000.
constexpr int VK_MOUSE = -2;
constexpr int VK_BACKSPACE = 8;
constexpr int VK_TAB = 9;
constexpr int VK_ENTER = 13;
constexpr int VK_ESC = 27;
constexpr int VK_SHIFT_TAB = -15;
constexpr int VK_F1 = -59, VK_F2 = -60, VK_F3 = -61, VK_F4 = -62, VK_F5 = -63;
constexpr int VK_F6 = -64, VK_F7 = -65, VK_F8 = -66, VK_F9 = -67, VK_F10 = -68;
constexpr int VK_HOME = -71, VK_UP = -72, VK_PGUP = -73, VK_LEFT = -75, VK_RIGHT = -77;
constexpr int VK_END = -79, VK_DOWN = -80, VK_PGDN = -81, VK_INS = -82, VK_DEL = -83;
constexpr int VK_ALT_F1 = -104, VK_ALT_F3 = -106;
constexpr int VK_CTRL_LEFT = -115, VK_CTRL_RIGHT = -116, VK_CTRL_END = -117;
constexpr int VK_CTRL_PGDN = -118, VK_CTRL_HOME = -119, VK_CTRL_PGUP = -132;
constexpr int MENU_KEY_BASE = 1000;
// Given by key_wait after the terminal changed size and the resize handler
// has rebuilt the layout: the caller redraws what it shows. Never a command.
// A resize while a kit pop-up waits redraws the pop-up, and the caller's
// next key_wait gives VK_RESIZE.
constexpr int VK_RESIZE = -900;

// Alt + letter: minus the letter's BIOS scan code (Alt-N -49, Alt-C -46);
// 0 for a character that is not a letter.
int alt_key(char letter);
// The letter of an Alt-letter key code, or 0.
char alt_letter(int key);

// ---- screen and windows -----------------------------------------------------
// Starts the terminal; safe to call once. Returns 0 when the terminal cannot
// be used.
int video_init();
void video_end();       // restores the terminal; safe to call more than once
// Called from the handler of a signal that ends the program, after the
// terminal is restored: it may only make async-signal-safe calls.
void video_set_signal_cleanup(void (*cleanup)());
bool video_has_color(); // false: "no colour display"
int rows_last();        // last screen row (24 on a 25-row screen)
int cols_last();        // last screen column

constexpr int STYLE_CLEAR = 0x001;
constexpr int STYLE_BORDER = 0x004;
constexpr int STYLE_SHADOW = 0x100;

// Window 0 is the full screen, current at start. win_create gives an id
// 1..63 (0 on failure) and makes the new window current; it is shown, with
// the style and colours it has by then, at its first drawing or when
// another window becomes current. Selecting a window does not raise it.
int win_create(int top, int left, int bottom, int right); // absolute, inclusive
void win_select(int id);
int win_current();
// 0: the current window. When the current window goes, the most recently
// created remaining shown one becomes current (window 0 at last).
void win_destroy(int id);
void win_push(); // remember the current window
void win_pop();  // make the remembered one current
void win_set_style(int style);
void win_default_style(int style);
void win_set_colors(int normal, int reverse, int bright, int border); // 0 keeps one
void win_get_colors(int* normal, int* reverse, int* bright, int* border);
void win_save_under(int id);    // hide the window, showing what it covers
void win_restore_under(int id); // show it again
int win_rows();                 // height of the current window's text area
int win_cols();                 // width of the current window's text area
void win_clear();
void win_scroll_up();   // one line
void win_scroll_down(); // one line
void rect_clear(int top, int left, int bottom, int right);
void rect_clear_color(int top, int left, int bottom, int right, int attr);
void rect_fill(int top, int left, int bottom, int right, int ch, int attr);
void win_fill(int row, int col, int count, int ch, int attr);
void win_set_attr(int row, int col, int attr);
// Moves and resizes a window (absolute, inclusive); its cells keep their
// place from the top left corner, new ones are blank. For resize handlers.
void win_move(int id, int top, int left, int bottom, int right);
// Text on the top (title) and bottom border of the current window, centred;
// shown only when the window has a border. Empty text removes it.
void win_set_title(std::string_view title);
void win_set_footer(std::string_view text, int attr);

// ---- printing --------------------------------------------------------------
// Text is DOS text (code page 437 bytes); it is cut at the window's edge.
void win_print(int row, int col, int attr, std::string_view text);
void screen_print(int row, int col, int attr, std::string_view text); // absolute
void win_printf(int row, int col, int attr, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
void win_printf_centered(int row, int attr, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void win_printf_right(int row, int right_col, int attr, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// Prints text with its hot letter (the first capital or digit) in hot_attr.
void print_hot(int row, int col, int attr, int hot_attr, std::string_view text);
void cursor_show();
void cursor_hide();
void win_cursor_move(int row, int col);
// Draws a scroll bar in the window's right column (on the right border of a
// bordered window) for item `position` (0 .. count - 1) of `count`; its parts
// are mouse zones giving Up, PgUp, PgDn and Down.
void win_scroll_bar(int position, int count);
// The kit's scroll-bar option (on at start), for lists that may show one.
void kit_set_scroll_bar(bool on);
bool kit_scroll_bar();
void screen_update(); // pushes pending drawing to the terminal
// Called from key_wait when the terminal has changed size, after the kit has
// taken the new size and before key_wait gives VK_RESIZE.
void kit_set_resize_handler(void (*handler)());

// ---- pop-ups -----------------------------------------------------------------
// Rows and columns of -1 centre a pop-up on the screen. Pop-ups use the
// pop-up scheme set by popup_set_colors.
void popup_set_colors(int normal, int reverse, int bright, int fourth);
void popup_get_colors(int* normal, int* reverse, int* bright, int* fourth);

// A bordered, shadowed window of height x width (outer size) in the pop-up
// scheme with `title` on its top border; it becomes current (the previous
// current window is remembered) and is cleared. Gives its id, 0 on failure.
int popup_open(int row, int col, int height, int width, std::string_view title = {});
// Destroys the pop-up and makes the remembered window current again.
void popup_close(int id);

// F7 confirms in every pop-up as Enter does, unless the caller lists it
// among the exit keys.
//
// Up to 18 items; Up and Down wrap; Enter, the hot letter or a click give the
// item from 1; a key of exit_keys gives minus its place in the list, so Esc
// listed first gives 0.
int popup_menu(int row, int col, const std::vector<std::string>& items,
               const std::vector<int>& exit_keys, std::string_view title = {}, int initial = 1);

// Text lines above a row of buttons. Left, Right and Tab move; Enter or F7 take
// the highlighted button, a click or hot letter takes one at once. Gives the
// button from 1, 0 for Esc.
int popup_buttons(int row, int col, const std::vector<std::string>& lines,
                  const std::vector<std::string>& buttons, int default_button,
                  std::string_view title = {});

// Shows lines until Enter, F7 or Esc; scrolls when they do not fit. rows 0 takes
// the default height.
void message_box(int row, int col, int rows, const std::vector<std::string>& lines);
void message_box_titled(int row, int col, int rows, std::string_view title,
                        const std::vector<std::string>& lines);

// A pick list laid out in columns (down, then across) between the absolute
// columns left and right (-1 for both: centred, as wide as needed), its top
// border at `row` (-1 centred). Arrows move, a letter moves to the next item
// starting with it; Enter or a click give the item from 1, a key of
// exit_keys minus its place (Esc listed first: 0). Scrolls when too tall.
int popup_grid(int row, int left, int right, const std::vector<std::string>& items,
               const std::vector<int>& exit_keys, std::string_view title = {}, int initial = 1);

// A list of entries with a tick box each, at most max_rows visible. Space or
// a click toggles the entry, Enter or F7 accept (1, `ticked` updated), Esc
// cancels (0, `ticked` unchanged). `ticked` is resized to the entries.
int popup_checklist(int row, int col, int max_rows, const std::vector<std::string>& items,
                    std::vector<int>& ticked, std::string_view title = {});

// A form of labelled entry fields, one per row, with `prompt` on its bottom
// border. Tab, Down and Enter go to the next field (Enter on the last one
// acts as F7 when F7 is an exit key), Shift-Tab and Up to the previous; the
// field keys of field_edit work in each. Gives the exit key that closed it;
// on Esc the values are left as they were given.
constexpr int FIELD_TEXT = 1;
constexpr int FIELD_NUMBER = 2; // a signed decimal number: digits, '-' first
struct FormField {
    std::string label;
    int width = 10;
    int type = FIELD_TEXT;
    std::string value;   // prefilled; the typed text when the form closes
    std::string allowed; // FIELD_TEXT: accepted characters, empty: any printable
};
int popup_form(int row, int col, std::string_view title, std::vector<FormField>& fields,
               std::string_view prompt, const std::vector<int>& exit_keys);
// A one-field number form with the exit keys F7 and Esc. F7 stores the
// number typed into `value` (16-bit range; an empty field is 0), Esc leaves
// it. Gives VK_F7 or VK_ESC.
int popup_form_number(int row, int col, std::string_view label, int width, std::string_view prompt,
                      int& value, std::string_view title = {});

// Lets the user choose the normal, reverse, bright (and, when `border` is
// given, border) colours: arrows choose foreground and background, Tab, Space
// or a hot letter the colour being set. Enter or F7 store the values (1); Esc
// leaves them unchanged (0).
int color_picker(std::string_view title, int* normal, int* reverse, int* bright,
                 int* border = nullptr);

// ---- menu bar ----------------------------------------------------------------
// An empty caption is a separator line. An item that is disabled or whose
// command is 0 or negative is shown dim, without hot letter, and cannot be
// chosen. An item with a submenu opens it instead of giving its command.
struct MenuItem {
    std::string caption; // hot letter: first capital or digit
    int command = 0;     // command id given back by menu_bar_run
    bool enabled = true;
    std::vector<MenuItem> submenu;
};
// A disabled title is drawn without hot letter, is not found by its Alt key
// and is skipped by Left and Right.
struct MenuTitle {
    std::string caption;
    char alt_letter = 0; // the Alt key that opens it (0: its hot letter)
    std::vector<MenuItem> items;
    bool enabled = true;
};
struct MenuBar {
    std::vector<MenuTitle> titles;
    int row = 0; // absolute screen row of the bar
};
void menu_bar_draw(const MenuBar& bar, int normal_attr, int hot_attr);
// Index of the title opened by an Alt-letter key, or -1.
int menu_bar_find_alt(const MenuBar& bar, int key);
// Runs the bar from `title` (titles in the current window's row 0, drawn as
// by menu_bar_draw); gives the chosen command, 0 for Esc or an exit key.
// Left, Right, Tab and Shift-Tab move between titles, Up and Down in a list,
// Enter or a hot letter choose; Esc in a submenu goes back to its list.
// last_key_from_mouse() tells afterwards whether the choice was a click.
int menu_bar_run(MenuBar& bar, int title, const std::vector<int>& exit_keys, int normal_attr,
                 int reverse_attr, int bright_attr);
void menu_item_enable(MenuBar& bar, int command, bool enabled); // also in submenus
void menu_title_enable(MenuBar& bar, int title, bool enabled);
void menu_bar_zones(const MenuBar& bar); // each title's mouse zone gives its Alt key

// ---- entry field -------------------------------------------------------------
// Edits `buffer` in a field of `width` at (row, col) of the current window.
// Type FIELD_TEXT is free text, `allowed` (empty: any printable) lists the
// characters accepted; FIELD_NUMBER takes digits and a leading '-'. The
// buffer holds at most `width` characters (or its first length, when
// longer). Exit keys are checked before the editing keys (Left, Right, Home,
// End, Backspace, Del, Ins for insert or overwrite, Ctrl-End erasing to the
// end); other keys beep. Gives the exit key that ended the edit (one of
// exit_keys); trailing blanks are trimmed from the buffer.
int field_edit(int row, int col, int width, int type, std::string& buffer, std::string_view allowed,
               const std::vector<int>& exit_keys, int attr);

// ---- keys ----------------------------------------------------------------------
// Next key from the queue, the mouse or the keyboard; pushes pending drawing
// to the terminal before it blocks. Hot keys are served inside it.
int key_wait();
bool key_pending();
void key_flush();
void key_error();         // flush, then a short tone unless the key came from the mouse
void key_push(int key);   // queue of 30; a key pushed on a full queue is lost
int key_to_bios(int key); // the queue form of a key code (the code itself)
using HotkeyHandler = int (*)(int key);
void hotkey_set(int key, HotkeyHandler handler); // non-zero result swallows the key
// True when the last key key_wait gave came from the mouse or the queue.
bool last_key_from_mouse();
// The last key key_wait gave as a command screen reads it: a character that
// came as an 8-bit Meta key (U+00C0..U+00FF, as a stock xterm sends Alt-c)
// is Alt and its letter. The marking screen and the menu bars read keys so;
// text fields keep such characters.
int key_as_alt(int key);

// ---- mouse --------------------------------------------------------------------
void mouse_init();
void mouse_off();
int mouse_zone_add(int top, int left, int bottom, int right, int key); // current window
int mouse_zone_add_abs(int top, int left, int bottom, int right, int key);
void mouse_zone_remove(int zone);
// Gives a zone a new rectangle (in its window's terms, or absolute), whether
// it is among the current zones or among those a pop-up has set aside;
// false when there is no zone of that id or the rectangle is empty.
bool mouse_zone_move(int zone, int top, int left, int bottom, int right);
void mouse_zones_push(); // save the zones and start with none
void mouse_zones_pop();
int mouse_row(); // of the last click, absolute
int mouse_col();
// The last click in the current window's text area (row 0 = its first row).
int mouse_win_row();
int mouse_win_col();

// ---- help contexts ---------------------------------------------------------------
// A stack of five context numbers, 0 at the start; a pop never empties it.
void help_push(int context);
void help_pop();
int help_context(); // the context on top

// ---- other -----------------------------------------------------------------------
void tone(int hertz, int ticks);
void critical_error_handler();

// ---- inspection, for tests ---------------------------------------------------------
// The screen as the kit's model composes it: the CP437 bytes of a row, the
// attribute of a cell (0 outside the screen).
std::string screen_text(int row);
int screen_attr(int row, int col);
// Gives the kit's whole state back as a program starts with it: windows,
// zones, queued keys, hot keys, help contexts, pop-up colours (no terminal
// only). The screen's size stays.
void kit_reset();
