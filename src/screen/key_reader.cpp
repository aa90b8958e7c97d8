/*
 * The terminal's input, read a block at a time: a key's whole sequence
 * usually comes in one read, where curses would wait and read byte by byte,
 * and waiting for it is the read itself (the terminal ends a read that finds
 * nothing for a while), not a poll before it.
 * Sequences are matched against one table of key strings: those of the
 * terminal's description (the ones curses binds to its key codes), then
 * the xterm family's (modified keys and the like) where the description
 * names none. A sequence begun but not complete gets the Esc delay for its
 * rest; an escape sequence of no key is taken whole as nothing, and other
 * bytes that match none are given one by one. Mouse reports (the xterm protocol, in its SGR or
 * its older form, as the description's mouse key says) are decoded here.
 */
#include "screen/key_reader.h"
#include "screen/kit_state.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <curses.h>
#include <map>
#include <poll.h>
#include <string>
#include <string_view>
#include <termios.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "screen/key_codes.h"
#include "screen/terminal.h"

namespace kit {
namespace {

// This file's part of the kit's record.
constexpr ReaderState& K = the_kit.reader;

// Whether the terminal reports that its other end has gone; asked after a
// read that gave nothing. A terminal hung up before that read (the other
// end closed while the program drew) reads as empty and polls as readable
// and hung up at once, so POLLIN does not clear it.
bool hung_up() {
    struct pollfd p = {K.input_fd, POLLIN, 0};
    return poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL));
}

// Reads what the terminal has within timeout_ms onto `ahead`. False when
// nothing came; a resize signal that breaks the wait is noted.
bool read_more(int timeout_ms) {
    if (K.input_fd < 0) return false;
    if (K.taken > 0 && K.taken == K.ahead.size()) {
        K.ahead.clear();
        K.taken = 0;
    }
    if (!K.timed_reads || timeout_ms != KEY_WAIT_MS) {
        struct pollfd p = {K.input_fd, POLLIN, 0};
        int ready = poll(&p, 1, timeout_ms);
        if (ready < 0 && errno == EINTR && take_signalled_resize()) K.resize_owed = true;
        if (ready <= 0) return false;
        if ((p.revents & (POLLHUP | POLLERR | POLLNVAL)) && !(p.revents & POLLIN)) {
            K.lost = true;
            return false;
        }
    }
    char block[512];
    ssize_t n = read(K.input_fd, block, sizeof block);
    if (n < 0 && errno == EINTR) {
        if (take_signalled_resize()) K.resize_owed = true;
        return false;
    }
    if (n < 0 && errno != EAGAIN) K.lost = true; // EIO: the other end has closed
    // Nothing: a timed read's wait is over, or the end of the input (a
    // read that was not timed, or one whose terminal reports a hang-up).
    if (n == 0 && (!K.timed_reads || timeout_ms != KEY_WAIT_MS || hung_up())) K.lost = true;
    if (n <= 0) return false;
    K.ahead.append(block, static_cast<size_t>(n));
    return true;
}

size_t left() {
    return K.ahead.size() - K.taken;
}

std::string_view rest() {
    return std::string_view(K.ahead).substr(K.taken);
}

// Whether what is left is a proper beginning of a key string.
bool begins_some_key() {
    const size_t n = left();
    auto k = K.key_codes.lower_bound(rest()); // the first that could begin so
    if (k != K.key_codes.end() && k->first == rest()) ++k;
    if (k != K.key_codes.end() && k->first.starts_with(rest())) return true;
    return K.mouse_prefix.size() > n && std::string_view(K.mouse_prefix).starts_with(rest());
}

// Whether what is left is a CSI or SS3 sequence not complete yet.
bool begins_escape_sequence() {
    const std::string_view r = rest();
    return (r == "\x1b[" || r == "\x1bO" || (r.starts_with("\x1b[") && r.size() < 32)) &&
           escape_sequence_length(r) == 0;
}

// The number in the SGR report at `at`, up to `end_chars`; -1 when cut.
int report_number(size_t* at, const char* end_chars) {
    int value = 0;
    bool digits = false;
    while (*at < K.ahead.size() && K.ahead[*at] >= '0' && K.ahead[*at] <= '9') {
        value = std::min(value * 10 + (K.ahead[*at] - '0'), 100000);
        digits = true;
        ++*at;
    }
    if (*at >= K.ahead.size() || !digits || !std::strchr(end_chars, K.ahead[*at])) return -1;
    return value;
}

int button_of(int code) {
    if (code & 64) return (code & 3) == 0 ? 4 : (code & 3) == 1 ? 5 : 0; // the wheel
    if (code & 32) return 0;                                          // a motion
    return (code & 3) == 3 ? 0 : (code & 3) + 1;
}

// Takes the report after the mouse prefix; false while it is cut (then
// nothing is taken). A release or a motion gives button 0.
bool take_mouse_report() {
    size_t at = K.taken + K.mouse_prefix.size();
    if (K.mouse_prefix.back() == '<') { // SGR: b;x;y then M (press) or m (release)
        int b = report_number(&at, ";");
        if (b < 0) return false;
        ++at;
        int x = report_number(&at, ";");
        if (x < 0) return false;
        ++at;
        int y = report_number(&at, "Mm");
        if (y < 0) return false;
        K.mouse = MouseReport{y - 1, x - 1, K.ahead[at] == 'M' ? button_of(b) : 0};
        K.taken = at + 1;
        return true;
    }
    if (K.ahead.size() < at + 3) return false; // the older form: three bytes
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(K.ahead[at + i]); };
    K.mouse = MouseReport{byte(2) - 33, byte(1) - 33, button_of(byte(0) - 32)};
    K.taken = at + 3;
    return true;
}

// The longest key string that what is left starts with: its length and
// code, or false.
bool matching_key(size_t* length, int* code) {
    for (size_t n = std::min(left(), K.longest_key); n > 0; --n) {
        auto k = K.key_codes.find(rest().substr(0, n));
        if (k == K.key_codes.end()) continue;
        *length = n;
        *code = k->second;
        return true;
    }
    return false;
}

// A read returns what has come, or nothing once KEY_WAIT_MS passed without
// input. Saved as curses' program mode, so that its resets keep it.
void start_timed_reads(int fd) {
    termios t;
    K.timed_reads = false;
    if (fd < 0 || tcgetattr(fd, &t) != 0) return;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = KEY_WAIT_MS / 100;
    K.timed_reads = tcsetattr(fd, TCSANOW, &t) == 0;
    def_prog_mode();
}

int escape_delay_ms() {
    return std::max(get_escdelay(), 0);
}

} // namespace

void key_reader_start(int fd) {
    K.input_fd = fd;
    K.ahead.clear();
    K.taken = 0;
    K.resize_owed = false;
    start_timed_reads(fd);
    K.lost = false;
    K.key_codes.clear();
    K.longest_key = 0;
    K.mouse_prefix.clear();
    // The description's keys: curses' own codes and those it gives the
    // description's further keys, by their names.
    std::vector<std::pair<std::string, int>> described;
    for (int code = KEY_MIN; code < KEY_MAX + 1024; ++code)
        for (int count = 0;; ++count) {
            char* bound = keybound(code, count);
            if (!bound) break;
            std::string bytes(bound);
            std::free(bound);
            if (bytes.empty()) continue;
            if (code == KEY_MOUSE) {
                K.mouse_prefix = bytes;
                continue;
            }
            const char* name = keyname(code);
            described.emplace_back(bytes, name ? key_from_curses_name(name) : 0);
        }
    K.key_codes = key_table(described);
    for (const auto& [bytes, key] : K.key_codes)
        K.longest_key = std::max(K.longest_key, bytes.size());
    // Curses asks for the mouse in xterm's way where the description has no
    // mouse key (a name that says xterm, and no kmous): its SGR reports.
    if (K.mouse_prefix.empty()) K.mouse_prefix = "\x1b[<";
}

void key_reader_stop() {
    K.input_fd = -1;
    K.timed_reads = false;
    K.ahead.clear();
    K.taken = 0;
    K.key_codes.clear();
    K.longest_key = 0;
}

bool key_reader_next(bool* is_code, int* value, int timeout_ms) {
    if (!K.resize_owed && left() == 0) read_more(timeout_ms);
    if (K.resize_owed) { // owed, or noted while the read waited
        K.resize_owed = false;
        *is_code = true;
        *value = KEY_RESIZE;
        return true;
    }
    if (left() == 0) return false;
    // A sequence begun gets the Esc delay for each further block.
    while ((begins_some_key() || begins_escape_sequence()) && read_more(escape_delay_ms())) {
    }
    if (!K.mouse_prefix.empty() && rest().starts_with(K.mouse_prefix)) {
        bool whole = take_mouse_report();
        while (!whole && read_more(escape_delay_ms()))
            whole = take_mouse_report();
        if (whole) { // a report cut for good is given byte by byte
            *is_code = true;
            *value = KEY_MOUSE;
            return true;
        }
    }
    size_t length = 0;
    if (matching_key(&length, value)) {
        K.taken += length;
        *is_code = true;
        return true;
    }
    // A sequence of no key known here: taken whole, as nothing.
    if ((length = escape_sequence_length(rest())) > 0) {
        K.taken += length;
        *is_code = true;
        *value = 0;
        return true;
    }
    *is_code = false;
    *value = static_cast<unsigned char>(K.ahead[K.taken++]);
    return true;
}

const MouseReport& key_reader_mouse() {
    return K.mouse;
}

void key_reader_discard() {
    K.ahead.clear();
    K.taken = 0;
    if (K.input_fd >= 0) tcflush(K.input_fd, TCIFLUSH);
}

bool key_reader_lost() {
    return K.lost;
}

void key_reader_owe_resize() {
    K.resize_owed = true;
}

} // namespace kit
