/*
 * key_wait and the terminal key reader: the queue first, then the keyboard
 * and the mouse. The reader gives the keys of the terminal's key strings;
 * here Esc before a letter, F1 or F3 is Alt, characters above ASCII are
 * decoded, clicks become the keys of their zones; a
 * resize redraws from the model and is reported as VK_RESIZE. Hot keys are
 * served inside every wait.
 */
#include <cctype>
#include <csignal>
#include <curses.h>
#include <deque>
#include <string>

#include "screen/key_codes.h"
#include "screen/key_queue.h"
#include "screen/key_reader.h"
#include "screen/kit_state.h"
#include "screen/kit.h"
#include "screen/kit_loop.h"
#include "screen/mouse_zones.h"
#include "screen/render.h"
#include "screen/terminal.h"
#include "screen/window_model.h"

namespace kit {
namespace {

// This file's part of the kit's record.
constexpr InputState& I = the_kit.input;

bool read_unit(Unit* unit, int timeout_ms) {
    if (!I.pending.empty()) {
        *unit = I.pending.front();
        I.pending.pop_front();
        return true;
    }
    if (!I.reading) return false;
    // Bytes, not wide characters: UTF-8 is decoded in high_byte_key, so that
    // a stray byte that seems to begin a character (a meta key, Latin-1
    // text) cannot swallow the keys after it.
    return key_reader_next(&unit->code, &unit->value, timeout_ms);
}

// Puts bytes back in front of the pending input, in their order.
void unread(const std::string& bytes, size_t from) {
    for (size_t i = bytes.size(); i > from; --i)
        I.pending.push_front(Unit{false, static_cast<unsigned char>(bytes[i - 1])});
}

// A typed character above ASCII. It may also be a Meta letter, which the
// marking screen and the menu bars read as Alt (key_as_alt); one without a
// code page 437 form can only be meant as that.
int character_key(char32_t ch) {
    I.last_meta_letter = meta_letter(ch);
    int key = key_from_char(ch);
    if (key == 0 && I.last_meta_letter) key = alt_key(I.last_meta_letter);
    return key;
}

// The key of a byte with the eighth bit set. When the rest of a UTF-8
// character follows at once, it is that character, whatever the locale
// says: a UTF-8 terminal under a C locale must not turn "\xc3\xa9" into
// Alt-C (which ends the program) and a stray byte. A byte that starts no
// character gives no key on a UTF-8 terminal, even one whose description
// has a Meta key that sets the eighth bit (km, which nearly all have): a
// stray byte must not become Alt-C. Elsewhere it is a Latin-1 character,
// which may be a Meta letter as well. The bytes after it count on their own.
int high_byte_key(int lead) {
    int need = lead >= 0xF0 && lead <= 0xF4   ? 3
               : lead >= 0xE0 && lead <= 0xEF ? 2
               : lead >= 0xC2 && lead <= 0xDF ? 1
                                              : 0;
    char32_t ch = static_cast<char32_t>(lead & (0x3F >> need));
    std::string taken;
    Unit unit;
    while (static_cast<int>(taken.size()) < need && read_unit(&unit, 30)) {
        if (unit.code || (unit.value & 0xC0) != 0x80) {
            I.pending.push_front(unit);
            break;
        }
        ch = ch << 6 | static_cast<char32_t>(unit.value & 0x3F);
        taken.push_back(static_cast<char>(unit.value));
    }
    if (need > 0 && static_cast<int>(taken.size()) == need) return character_key(ch);
    unread(taken, 0);
    if (term_utf8()) return 0;
    return character_key(static_cast<char32_t>(lead));
}


// Esc, or Alt with the key after it: a letter, F1 or F3. What follows an
// Esc typed with it is read in already (a key's sequence has been taken
// whole by the reader), so it is not waited for.
int escape_key() {
    Unit next;
    if (!read_unit(&next, 0)) return VK_ESC;
    if (next.code && next.value == VK_F1) return VK_ALT_F1;
    if (next.code && next.value == VK_F3) return VK_ALT_F3;
    if (!next.code && next.value < 0x80 && std::isalpha(next.value))
        return alt_key(static_cast<char>(next.value));
    I.pending.push_front(next);
    return VK_ESC;
}

int mouse_event(bool* from_mouse) {
    const MouseReport& event = key_reader_mouse();
    if (event.button == 0) return 0; // a release
    set_mouse_position(event.row, event.col);
    *from_mouse = true;
    if (event.button == 1) {
        if (zones_empty()) return VK_ENTER;
        int key;
        if (zone_hit(event.row, event.col, &key)) key_push(key);
        return 0;
    }
    if (event.button == 3) return VK_ESC;
    if (event.button == 4) return VK_UP; // wheel
    if (event.button == 5) return VK_DOWN;
    return 0;
}


// A resize signal is noticed in a screen update or when it breaks off a
// read; one that comes between the last update and the read would wait for
// the next key. So the read is cut into quiet intervals, after each of
// which the size is looked at.
constexpr int QUIET_INTERVAL_MS = KEY_WAIT_MS;

// One key from the terminal; 0 when what came gives none. A terminal that
// is gone ends the run as a hang-up does (terminal restored, nothing
// written), at once.
int read_key(bool* from_mouse) {
    Unit unit;
    if (!read_unit(&unit, QUIET_INTERVAL_MS)) {
        if (key_reader_lost()) raise(SIGHUP);
        return terminal_size_changed() ? VK_RESIZE : 0;
    }
    if (unit.code) {
        if (unit.value == KEY_RESIZE) return VK_RESIZE;
        if (unit.value == KEY_MOUSE) return mouse_event(from_mouse);
        return unit.value;
    }
    if (unit.value == 27) return escape_key();
    if (unit.value >= 0x80) return high_byte_key(unit.value);
    return key_from_char(static_cast<char32_t>(unit.value));
}

// A hot key's handler (the help) opens windows of its own and leaves the
// cursor where they had it: the wait it broke into gets its cursor back.
bool serve_hotkey(int key) {
    int row = 0, col = 0;
    render_cursor_at(&row, &col);
    const bool visible = render_cursor_is_visible();
    if (!hotkey_table_serve(hotkeys(), key)) return false;
    render_cursor(row, col);
    render_cursor_visible(visible);
    return true;
}

} // namespace

KitLoop::KitLoop() {
    ++I.loop_depth;
}
KitLoop::~KitLoop() {
    --I.loop_depth;
}

void input_start() {
    key_reader_start(term_input_fd());
    I.reading = true;
    I.pending.clear();
}

void input_stop() {
    key_reader_stop();
    I.reading = false;
    I.pending.clear();
}

} // namespace kit

using namespace kit;

int key_wait() {
    for (;;) {
        I.last_meta_letter = 0;
        if (I.resize_deferred && I.loop_depth == 0) {
            I.resize_deferred = false;
            set_last_key_from_mouse(false);
            return VK_RESIZE;
        }
        int key = 0;
        bool from_mouse = false;
        if (queue_pop(key_queue(), &key)) {
            from_mouse = true;
        } else if (!term_active()) {
            set_last_key_from_mouse(false);
            return VK_ESC; // no terminal: nothing more will come
        } else {
            screen_update();
            key = read_key(&from_mouse);
            if (key == 0) continue;
            if (key == VK_RESIZE) {
                terminal_resized();
                if (I.resize_handler) I.resize_handler();
                // No update here: the caller redraws its own window first, and
                // the next wait shows the whole new layout as one frame.
                if (I.loop_depth > 0) I.resize_deferred = true;
                set_last_key_from_mouse(false);
                return VK_RESIZE;
            }
        }
        set_last_key_from_mouse(from_mouse);
        if (serve_hotkey(key)) continue;
        return key;
    }
}

int key_as_alt(int key) {
    return I.last_meta_letter ? alt_key(I.last_meta_letter) : key;
}

bool key_pending() {
    if (key_queue().count > 0 || !I.pending.empty()) return true;
    Unit unit;
    if (!term_active() || !read_unit(&unit, 0)) return false;
    I.pending.push_back(unit);
    return true;
}

// Typed-ahead keys and clicks are dropped, but not a change of the
// terminal's size: the input may already hold it (a screen update notices
// the resize signal), and the layout must still follow it.
void key_flush() {
    queue_clear(key_queue());
    bool resized = false;
    for (const Unit& unit : I.pending)
        resized |= unit.code && unit.value == KEY_RESIZE;
    I.pending.clear();
    if (term_active()) {
        Unit unit;
        for (int n = 0; n < 4096 && read_unit(&unit, 0); ++n)
            resized |= unit.code && unit.value == KEY_RESIZE;
        key_reader_discard();
    }
    if (resized) I.pending.push_back(Unit{true, KEY_RESIZE});
}

void key_error() {
    key_flush();
    if (!last_key_from_mouse()) tone(400, 1);
}

void kit_set_resize_handler(void (*handler)()) {
    I.resize_handler = handler;
}

// The screen's size stays: without a terminal it is what the caller set,
// as a terminal's would be.
void kit_reset() {
    if (term_active()) return;
    const int rows = screen_rows(), cols = screen_cols();
    the_kit = KitState{};
    set_screen_size(rows, cols);
}
