/*
 * Everything the kit remembers from one call to the next, in one record:
 * the windows and their stack, what the terminal shows, the key input and
 * its reader, the click zones, the key queue and hot keys, the help
 * contexts, the pop-up colours. kit_reset gives the record back as a
 * program starts with it. The terminal's set-up and the strings that
 * restore it stay with terminal.cpp: a signal handler reads them, and they
 * live exactly as long as the terminal is open. Internal to the kit.
 */
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "screen/key_codes.h"
#include "screen/key_queue.h"
#include "screen/key_reader.h"
#include "screen/popup_frame.h"
#include "screen/term_strings.h"
#include "screen/window_model.h"

namespace kit {

// The windows, their stacking and the remembered-window stack.
struct WindowsState {
    Window windows[MAX_WINDOWS];
    std::vector<int> z; // bottom first; window 0 always at the bottom
    int current = 0;
    std::vector<int> pushed;
    int default_style = 0;
    long next_serial = 1;
    int rows = 25, cols = 80;
    bool started = false;
    bool maybe_unshown = false; // a window has been made that may not be shown yet
    bool scroll_bar_on = true;
};

// A row band to scroll by one before a turn's cells are sent.
struct BandScroll {
    int top, bottom, delta;
};

// Where a window was last seen on the screen, so that a move, a change of
// stacking or its end redraws the rows it left.
struct Placed {
    bool on = false;
    bool visible = false;
    int z = -1;
    int top = 0, bottom = -1, left = 0, right = -1; // its shadow included
    bool operator==(const Placed&) const = default;
};

// What the terminal shows and what the turn's update has still to send.
struct RenderState {
    bool active = false;
    TermStrings strings;
    int term_rows = 0, term_cols = 0;
    std::vector<Cell> shown;     // what the terminal shows, row by row
    std::vector<char> row_known; // rows whose shown cells are known
    std::vector<char> row_dirty; // rows whose composition may differ from shown
    std::vector<BandScroll> band_scrolls;
    // The band's rows as shown before the turn's only scroll: rows at its
    // ends that the turn leaves as they were are then kept out of the band.
    std::vector<Cell> before_scroll;
    std::vector<char> before_scroll_known;
    std::vector<Cell> line; // a composed row
    Placed placed[MAX_WINDOWS];
    bool clear_first = false;
    std::string out;
    // The terminal's cursor as the turn's output leaves it; -1: not known.
    int at_row = -1, at_col = -1;
    int pen = -1; // the look in effect (Cell::look); -1: plain (after the plain string)
    int cursor_row = 0, cursor_col = 0;
    bool cursor_visible = true;
    // Anything to send since the last update. The marking loop and key_wait
    // both update before a key is read; the second finds nothing to do.
    bool flush_needed = true;
};

// One unit of input: a key the description names, or a byte.
struct Unit {
    bool code = false; // a key code, else a character
    int value = 0;
};

// key_wait's side of the input.
struct InputState {
    bool reading = false;
    std::deque<Unit> pending;
    int loop_depth = 0;
    char last_meta_letter = 0; // of the key key_wait gave last, when it came as a Meta character
    bool resize_deferred = false;
    void (*resize_handler)() = nullptr;
};

// The terminal's input as read, and the key strings it is matched against.
struct ReaderState {
    int input_fd = -1;
    // The key strings and their keys, in byte order: the strings that begin
    // with given bytes stand together, so a look-up is a search, not a walk
    // through every key at every key. A string bound twice keeps its first.
    KeyTable key_codes;
    size_t longest_key = 0;
    std::string mouse_prefix; // of the mouse reports the terminal sends
    std::string ahead;        // read and not yet taken
    size_t taken = 0;
    MouseReport mouse;
    bool resize_owed = false;
    bool timed_reads = false; // a read ends by itself after KEY_WAIT_MS
    bool lost = false;        // the terminal has gone (end of file, EIO, hang-up)
};

struct Zone {
    int id = 0;
    int window = -1; // -1: absolute
    int top = 0, left = 0, bottom = 0, right = 0;
    int key = 0;
};

struct ZonesState {
    std::vector<Zone> zones;
    std::vector<std::vector<Zone>> saved;
    int next_id = 1;
    int last_row = 0, last_col = 0;
};

struct KitState {
    WindowsState windows;
    RenderState render;
    InputState input;
    ReaderState reader;
    ZonesState zones;
    KeyQueue queue;
    HotkeyTable hotkeys;
    bool last_from_mouse = false;
    // The five most recent help contexts, the top first. Context 0 (the
    // marking screen) fills the stack at start, so it is in force when
    // nothing is pushed.
    std::array<uint8_t, 5> help_stack = {0, 0, 0, 0, 0};
    PopupColors popup_colors;
};

// The one record.
extern KitState the_kit;

} // namespace kit
