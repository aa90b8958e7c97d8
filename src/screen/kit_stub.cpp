/*
 * Stand-in for the window kit until the terminal implementation lands: every
 * operation does nothing, key_wait answers Esc.
 */
#include "screen/kit.h"

// Answers each call with a constant and keeps no state, so nothing set by one call shows in a
// later one: win_create gives 1 while win_current stays 0, and a key given to key_push does not
// come out of key_wait. The answers describe a colour screen of 25 rows by 80 columns. A caller's
// key loop ends as soon as it treats Esc as the way out.
int alt_key(char) { return 0; }
char alt_letter(int) { return 0; }
// Non-zero, since 0 would tell the caller that the terminal cannot be used.
int video_init() { return 1; }
void video_end() {}
bool video_has_color() { return true; }
// A last index, not a count: 24 stands for 25 rows, as 79 below does for 80 columns.
int rows_last() { return 24; }
int cols_last() { return 79; }
int win_create(int, int, int, int) { return 1; }
void win_select(int) {}
int win_current() { return 0; }
void win_destroy(int) {}
void win_push() {}
void win_pop() {}
void win_set_style(int) {}
void win_default_style(int) {}
void win_set_colors(int, int, int, int) {}
// Any pointer may be null when the caller does not want that colour; the order is normal, reverse,
// bright, border.
void win_get_colors(int* a, int* b, int* c, int* d) {
    if (a) *a = 7;
    if (b) *b = 0x70;
    if (c) *c = 0x0F;
    if (d) *d = 7;
}
void win_save_under(int) {}
void win_restore_under(int) {}
int win_rows() { return 21; }
int win_cols() { return 80; }
void win_clear() {}
void win_scroll_up() {}
void win_scroll_down() {}
void rect_clear(int, int, int, int) {}
void rect_clear_color(int, int, int, int, int) {}
void rect_fill(int, int, int, int, int, int) {}
void win_fill(int, int, int, int, int) {}
void win_set_attr(int, int, int) {}
void win_print(int, int, int, std::string_view) {}
void screen_print(int, int, int, std::string_view) {}
void win_printf(int, int, int, const char*, ...) {}
void win_printf_centered(int, int, const char*, ...) {}
void win_printf_right(int, int, int, const char*, ...) {}
void print_hot(int, int, int, int, std::string_view) {}
void cursor_show() {}
void cursor_hide() {}
void win_cursor_move(int, int) {}
void win_scroll_bar(int, int) {}
void screen_update() {}
void kit_set_resize_handler(void (*)()) {}
void popup_set_colors(int, int, int, int) {}
int popup_menu(int, int, const std::vector<std::string>&, const std::vector<int>&,
               std::string_view, int) {
    // Picked items count from 1, so 0 reads as the first exit key.
    return 0;
}
int popup_buttons(int, int, const std::vector<std::string>&, const std::vector<std::string>&,
                  int default_button, std::string_view) {
    // Acts as if Enter were pressed at once: a question gets its default answer, not the 0 of Esc.
    return default_button;
}
void message_box(int, int, int, const std::vector<std::string>&) {}
void message_box_titled(int, int, int, std::string_view, const std::vector<std::string>&) {}
void menu_bar_draw(const MenuBar&, int, int) {}
// -1 because 0 is the index of the first title.
int menu_bar_find_alt(const MenuBar&, int) { return -1; }
int menu_bar_run(MenuBar&, int, const std::vector<int>&, int, int, int) { return 0; }
void menu_item_enable(MenuBar&, int, bool) {}
void menu_bar_zones(const MenuBar&) {}
int field_edit(int, int, int, int, std::string&, std::string_view, const std::vector<int>&,
               int) {
    // The buffer stays as given, and Esc comes back even when exit_keys does not list it.
    return VK_ESC;
}
// Returns without blocking, so a loop that ignores Esc would spin.
int key_wait() { return VK_ESC; }
bool key_pending() { return false; }
void key_flush() {}
void key_error() {}
void key_push(int) {}
void key_to_bios(int) {}
void hotkey_set(int, HotkeyHandler) {}
bool last_key_from_mouse() { return false; }
void mouse_init() {}
void mouse_off() {}
int mouse_zone_add(int, int, int, int, int) { return 0; }
int mouse_zone_add_abs(int, int, int, int, int) { return 0; }
void mouse_zone_remove(int) {}
void mouse_zones_push() {}
void mouse_zones_pop() {}
int mouse_row() { return 0; }
int mouse_col() { return 0; }
void tone(int, int) {}
void critical_error_handler() {}
