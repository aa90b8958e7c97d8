/*
 * The key queue that key_wait reads first (mouse clicks and keys the
 * program queues itself) and the hot-key table. Pure, so it is tested
 * without a terminal.
 */
#pragma once

#include "screen/kit.h"

namespace kit {

constexpr int KEY_QUEUE_SIZE = 30;

struct KeyQueue {
    int keys[KEY_QUEUE_SIZE] = {};
    int head = 0;
    int count = 0;
};
bool queue_push(KeyQueue& queue, int key); // false: full, the key is lost
bool queue_pop(KeyQueue& queue, int* key);
void queue_clear(KeyQueue& queue);

constexpr int MAX_HOTKEYS = 16;
struct HotkeyTable {
    int keys[MAX_HOTKEYS] = {};
    HotkeyHandler handlers[MAX_HOTKEYS] = {};
    int count = 0;
};
// A null handler removes the key. False when the table is full.
bool hotkey_table_set(HotkeyTable& table, int key, HotkeyHandler handler);
// True when a handler took the key (answered non-zero).
bool hotkey_table_serve(const HotkeyTable& table, int key);

// The queue, the hot keys and the key state of the running program.
KeyQueue& key_queue();
HotkeyTable& hotkeys();
void set_last_key_from_mouse(bool from_mouse);

} // namespace kit
