/*
 * The 30-entry key queue and the hot-key table.
 */
#include "screen/key_queue.h"
#include "screen/kit_state.h"

namespace kit {

bool queue_push(KeyQueue& queue, int key) {
    if (queue.count >= KEY_QUEUE_SIZE) return false;
    // The tail is not stored but worked out from head and count: with head 28 and count 3 the key
    // goes to slot 1.
    queue.keys[(queue.head + queue.count) % KEY_QUEUE_SIZE] = key;
    ++queue.count;
    return true;
}

bool queue_pop(KeyQueue& queue, int* key) {
    if (queue.count == 0) return false;
    *key = queue.keys[queue.head];
    queue.head = (queue.head + 1) % KEY_QUEUE_SIZE;
    --queue.count;
    return true;
}

// The old keys stay in the array; a count of 0 is enough to keep queue_pop from reading them.
void queue_clear(KeyQueue& queue) {
    queue.head = 0;
    queue.count = 0;
}

bool hotkey_table_set(HotkeyTable& table, int key, HotkeyHandler handler) {
    for (int i = 0; i < table.count; ++i) {
        if (table.keys[i] != key) continue;
        if (handler) {
            table.handlers[i] = handler;
        } else {
            // Later entries move down one place, since the searches and the append below need 0 ..
            // count - 1 without gaps.
            for (int j = i + 1; j < table.count; ++j) {
                table.keys[j - 1] = table.keys[j];
                table.handlers[j - 1] = table.handlers[j];
            }
            --table.count;
        }
        return true;
    }
    // Removing an absent key succeeds, even with a full table. This also keeps null handlers out,
    // which hotkey_table_serve relies on: it calls without a test.
    if (!handler) return true;
    if (table.count >= MAX_HOTKEYS) return false;
    table.keys[table.count] = key;
    table.handlers[table.count] = handler;
    ++table.count;
    return true;
}

bool hotkey_table_serve(const HotkeyTable& table, int key) {
    for (int i = 0; i < table.count; ++i)
        if (table.keys[i] == key) return table.handlers[i](key) != 0;
    return false;
}

// A reference into the_kit, so changes through it reach the running program's queue.
KeyQueue& key_queue() {
    return the_kit.queue;
}
HotkeyTable& hotkeys() {
    return the_kit.hotkeys;
}
void set_last_key_from_mouse(bool value) {
    the_kit.last_from_mouse = value;
}

} // namespace kit

void key_push(int key) {
    kit::queue_push(kit::key_queue(), key);
}
void hotkey_set(int key, HotkeyHandler handler) {
    kit::hotkey_table_set(kit::hotkeys(), key, handler);
}
bool last_key_from_mouse() {
    return kit::the_kit.last_from_mouse;
}
