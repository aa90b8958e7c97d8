/*
 * The marking screen's command step: one key or menu command per turn,
 * looked up in the command table (command_table.cpp), then the check that puts a cursor moved
 * past either end of the list back on it, with a tone.
 */
#include "marking/command_table.h"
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
    const CommandRow* row = command_for_key(key);
    CommandHandler run = row ? row->run : nullptr;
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
