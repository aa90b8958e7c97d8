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
 * Files: see the comment at the top of each file in this folder.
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
void video_end();          // restores the terminal; safe to call more than once
bool video_has_color();    // false: "no colour display"
int rows_last();           // last screen row (24 on a 25-row screen)
int cols_last();           // last screen column

constexpr int STYLE_CLEAR = 0x001;
constexpr int STYLE_BORDER = 0x004;
constexpr int STYLE_SHADOW = 0x100;

int win_create(int top, int left, int bottom, int right); // id 1..63, 0 on failure
void win_select(int id);
int win_current();
void win_destroy(int id); // 0: the current window
void win_push();          // remember the current window
void win_pop();           // make the remembered one current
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
// Draws a scroll bar in the window's right column; its parts are mouse zones
// giving Up, PgUp, PgDn and Down.
void win_scroll_bar(int position, int count);
void screen_update(); // pushes pending drawing to the terminal
// Called from key_wait when the terminal has changed size, after the kit has
// taken the new size and before key_wait gives VK_RESIZE.
void kit_set_resize_handler(void (*handler)());

// ---- pop-ups -----------------------------------------------------------------
// Rows and columns of -1 centre a pop-up on the screen. Pop-ups use the
// pop-up scheme set by popup_set_colors.
void popup_set_colors(int normal, int reverse, int bright, int fourth);

// Up to 18 items; Up and Down wrap; Enter, the hot letter or a click give the
// item from 1; a key of exit_keys gives minus its place in the list, so Esc
// listed first gives 0.
int popup_menu(int row, int col, const std::vector<std::string>& items,
               const std::vector<int>& exit_keys, std::string_view title = {}, int initial = 1);

// Text lines above a row of buttons. Left, Right and Tab move; Enter takes
// the highlighted button, a click or hot letter takes one at once. Gives the
// button from 1, 0 for Esc.
int popup_buttons(int row, int col, const std::vector<std::string>& lines,
                  const std::vector<std::string>& buttons, int default_button,
                  std::string_view title = {});

// Shows lines until Enter or Esc; scrolls when they do not fit. rows 0 takes
// the default height.
void message_box(int row, int col, int rows, const std::vector<std::string>& lines);
void message_box_titled(int row, int col, int rows, std::string_view title,
                        const std::vector<std::string>& lines);

// ---- menu bar ----------------------------------------------------------------
struct MenuItem {
    std::string caption; // hot letter: first capital or digit
    int command = 0;     // command id given back by menu_bar_run
    bool enabled = true;
};
struct MenuTitle {
    std::string caption;
    char alt_letter = 0; // the Alt key that opens it
    std::vector<MenuItem> items;
};
struct MenuBar {
    std::vector<MenuTitle> titles;
    int row = 0; // absolute screen row of the bar
};
void menu_bar_draw(const MenuBar& bar, int normal_attr, int hot_attr);
// Index of the title opened by an Alt-letter key, or -1.
int menu_bar_find_alt(const MenuBar& bar, int key);
// Runs the bar from `title`; gives the chosen command, 0 for Esc or an exit key.
int menu_bar_run(MenuBar& bar, int title, const std::vector<int>& exit_keys, int normal_attr,
                 int reverse_attr, int bright_attr);
void menu_item_enable(MenuBar& bar, int command, bool enabled);
void menu_bar_zones(const MenuBar& bar); // each title's mouse zone gives its Alt key

// ---- entry field -------------------------------------------------------------
// Edits `buffer` in a field of `width` at (row, col) of the current window.
// Type 1 is free text; `allowed` (empty: any printable) lists the characters
// accepted. Gives the exit key that ended the edit (one of exit_keys);
// trailing blanks are trimmed from the buffer.
int field_edit(int row, int col, int width, int type, std::string& buffer,
               std::string_view allowed, const std::vector<int>& exit_keys, int attr);

// ---- keys ----------------------------------------------------------------------
int key_wait(); // next key from the queue, the mouse or the keyboard
bool key_pending();
void key_flush();
void key_error();     // flush, then a short tone unless the key came from the mouse
void key_push(int key); // queue of 30; a key pushed on a full queue is lost
void key_to_bios(int key);
using HotkeyHandler = int (*)(int key);
void hotkey_set(int key, HotkeyHandler handler); // non-zero result swallows the key
bool last_key_from_mouse();

// ---- mouse --------------------------------------------------------------------
void mouse_init();
void mouse_off();
int mouse_zone_add(int top, int left, int bottom, int right, int key); // current window
int mouse_zone_add_abs(int top, int left, int bottom, int right, int key);
void mouse_zone_remove(int zone);
void mouse_zones_push(); // save the zones and start with none
void mouse_zones_pop();
int mouse_row(); // of the last click, absolute
int mouse_col();

// ---- other -----------------------------------------------------------------------
void tone(int hertz, int ticks);
void critical_error_handler();
