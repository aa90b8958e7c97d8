/*
 * The marking screen's command step: one key or menu command per turn,
 * looked up in one dispatch table, then the check that puts a cursor moved
 * past either end of the list back on it, with a tone.
 */
#include "marking/commands.h"
#include "screen/key_queue.h"
#include "screen/kit.h"

namespace {
// Keys this screen queued for its next turns (the edge action's page and
// step, a mouse action's key) that have not been read yet. Discarding
// typed-ahead keys ("K") must not discard these, or the edge action and
// the mouse actions would never be carried out.
int own_keys_queued = 0;

void queue_own_key(int key) {
    if (own_keys_queued < kit::KEY_QUEUE_SIZE) ++own_keys_queued;
    key_push(key_to_bios(key));
}

void discard_pending_keys() {
    key_flush();
    own_keys_queued = 0;
}
} // namespace

KeyQueueFunction marking_queue_key = queue_own_key;

namespace {
// Control-key alternatives of the movement keys.
constexpr int KEY_CTRL_C = 3, KEY_CTRL_D = 4, KEY_CTRL_E = 5, KEY_CTRL_R = 18, KEY_CTRL_X = 24;

int command_abandon(MarkingTurn&) {
    return MARK_ABANDON;
}

// Asks for the end of the program at once: the driver writes nothing of
// this forum and no settings.
int command_exit_program(MarkingTurn&) {
    return MARK_QUIT;
}

int command_column_headers(MarkingTurn& t) {
    win_push();
    int overlay = win_create(0, 0, 3, cols_last());
    if (overlay) {
        win_set_style(STYLE_CLEAR);
        win_set_colors(t.settings.popup_normal, t.settings.popup_reverse, t.settings.popup_bright,
                       t.settings.popup_normal);
    }
    flush_estimates_figures();
    // A resize is not the key that ends the overlay: it is drawn again
    // across the new width.
    for (;;) {
        draw_column_headers(t.settings);
        screen_update();
        if (key_wait() != VK_RESIZE) break;
        if (overlay) win_move(overlay, 0, 0, 3, cols_last());
    }
    if (overlay) win_destroy(overlay);
    win_pop();
    redraw_menu_bar(t.settings);
    draw_estimates_panel(t.forum, t.settings);
    set_full_redraw_needed();
    return MARK_CONTINUE;
}

struct Command {
    int key;
    CommandHandler run;
};

const Command command_table[] = {
    {'R', command_mark_download},
    {'r', command_mark_download},
    {'M', command_mark_download},
    {'m', command_mark_download},
    {' ', command_mark_bypass},
    {'.', command_toggle_mark},
    {'S', command_toggle_section},
    {'s', command_toggle_section},
    {VK_DOWN, command_down},
    {KEY_CTRL_X, command_down},
    {VK_UP, command_up},
    {KEY_CTRL_E, command_up},
    {VK_PGDN, command_page_down},
    {KEY_CTRL_C, command_page_down},
    {VK_PGUP, command_page_up},
    {KEY_CTRL_R, command_page_up},
    {VK_HOME, command_first},
    {VK_END, command_last},
    {VK_TAB, command_next_section},
    {VK_SHIFT_TAB, command_previous_section},
    {VK_RIGHT, command_next_category},
    {KEY_CTRL_D, command_next_category},
    {VK_LEFT, command_previous_category},
    {'T', command_view_text},
    {'t', command_view_text},
    {'H', command_column_headers},
    {'h', command_column_headers},
    {'G', command_global_keywords},
    {'g', command_global_keywords},
    {'F', command_forum_keywords},
    {'f', command_forum_keywords},
    {'L', command_forum_keywords},
    {'l', command_forum_keywords},
    {'E', command_section_keywords},
    {'e', command_section_keywords},
    {VK_F7, command_done},
    {alt_key('D'), command_choose_forum},
    {alt_key('K'), command_kill_forum},
    {alt_key('S'), command_section_numbers},
    {alt_key('R'), command_reset_marks},
    {alt_key('N'), command_abandon},
    {alt_key('C'), command_exit_program},
    {VK_MOUSE, command_mouse_click},
    // Keys the original command set leaves unused.
    {'W', command_why},
    {'w', command_why},
    {'/', command_search},
    {'n', command_search_again},
};

CommandHandler find_command(int key) {
    for (const Command& c : command_table)
        if (c.key == key) return c.run;
    return nullptr;
}

void check_cursor(MarkingTurn& t) {
    const int32_t n = t.forum.thread_count;
    if (t.cursor < 0 || t.cursor >= n) {
        t.cursor = t.cursor < 0 || n <= 0 ? 0 : n - 1;
        tone(500, 1);
        discard_pending_keys();
    }
    if (t.cursor_row < 1) t.cursor_row = 1;
}
} // namespace

int run_marking_key(MarkingTurn& turn, int key) {
    if (turn.forum.thread_count <= 0) return MARK_DONE;
    if (key >= INTERFACE_FIRST && key <= INTERFACE_LAST) {
        int result = handle_interface_command(turn, key);
        own_keys_queued = 0; // its refusal and its dialogs discard pending input
        if (result == MARK_CONTINUE) check_cursor(turn);
        return result;
    }
    CommandHandler run = find_command(key);
    if (!run) {
        key_error();
        own_keys_queued = 0; // the queue was flushed
        return MARK_CONTINUE;
    }
    int result = run(turn);
    if (result == MARK_CONTINUE) check_cursor(turn);
    return result;
}

int handle_marking_command(Forum& forum, int32_t top_thread, int32_t top_row, int32_t& cursor,
                           int32_t& cursor_row, Settings& settings) {
    if (settings.flush_keys && own_keys_queued == 0) key_flush();
    flush_estimates_figures();
    int key = key_as_alt(key_wait());
    // The queue is read first: a key from elsewhere means it holds none of ours.
    if (own_keys_queued > 0) own_keys_queued = last_key_from_mouse() ? own_keys_queued - 1 : 0;
    // The layout's resize handler has already drawn the whole screen at the
    // new size (redraw_marking_screen_after_resize).
    if (key == VK_RESIZE) return MARK_CONTINUE;
    // A menu item is carried out as the key it repeats; Esc in the menu is no
    // command at all, not even the cursor check.
    int command = run_menu_bar_from_key(key, settings);
    if (command == 0) return MARK_CONTINUE;
    if (command > 0) key = command - MENU_KEY_BASE;
    MarkingTurn turn{forum, settings, top_thread, top_row, cursor, cursor_row, win_rows()};
    turn.from_mouse = last_key_from_mouse();
    if (key == VK_MOUSE) {
        turn.click_row = mouse_row() - LIST_WINDOW_TOP;
        turn.click_col = mouse_col();
    }
    return run_marking_key(turn, key);
}
