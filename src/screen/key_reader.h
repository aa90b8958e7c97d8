/*
 * Reading the terminal's input: what the keyboard and the mouse send comes
 * in as read, several bytes at a time, and is taken apart here by one
 * table of key strings: the terminal's description's, and the xterm
 * family's where the description names none. Internal to the kit.
 */
#pragma once

namespace kit {

// A mouse report: a button pressed, at a cell counted from 0.
struct MouseReport {
    int row = 0, col = 0;
    int button = 0; // 1 left, 2 middle, 3 right, 4 wheel up, 5 wheel down
};

// A wait of this long for a key is left to the read itself: the terminal
// is set to end a read that long without input, so that waiting for a key
// costs one call instead of a poll and a read.
constexpr int KEY_WAIT_MS = 300;

// Learns the key strings of the running terminal, reading from `fd`, and
// sets the terminal's timed read (curses keeps it as its program mode).
void key_reader_start(int fd);
void key_reader_stop();
// The next unit within timeout_ms (negative: no limit): a key of the
// program's (*is_code; 0 for a sequence that gives none, KEY_MOUSE with the
// report in key_reader_mouse, KEY_RESIZE) or a byte. False when nothing
// came, or the terminal failed.
bool key_reader_next(bool* is_code, int* value, int timeout_ms);
const MouseReport& key_reader_mouse();
// Drops the bytes read ahead and those the terminal holds.
void key_reader_discard();
// Whether the terminal is gone: a read found the end of its input, EIO or
// a hang-up.
bool key_reader_lost();
// A resize found elsewhere (in a screen update) is reported by the next read.
void key_reader_owe_resize();

} // namespace kit
