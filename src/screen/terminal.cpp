/*
 * Terminal set-up and restore: curses start (raw keys, no echo, keypad,
 * short Esc delay, colours), its end, and the restore on signals and at
 * exit, so that the user's terminal is never left in raw mode.
 */
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <curses.h>
#include <langinfo.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "screen/colors.h"
#include "screen/kit.h"
#include "screen/padding.h"
#include "screen/render.h"
#include "screen/terminal.h"

namespace kit {
namespace {

SCREEN* term_screen = nullptr;
FILE* tty_file = nullptr;
bool utf8 = false;
int colors = 0;
bool atexit_done = false;

// What the signal handler needs, prepared beforehand: it must not allocate.
volatile sig_atomic_t restore_armed = 0;
void (*volatile signal_cleanup)() = nullptr;
int tty_fd = -1;
int input_fd = -1;
struct termios saved_termios;
bool have_termios = false;
char restore_text[512];
size_t restore_length = 0;

constexpr int fatal_signals[] = {SIGTERM, SIGHUP, SIGINT,  SIGQUIT, SIGSEGV,
                                 SIGBUS,  SIGFPE, SIGABRT, SIGILL};
// The other signals whose default action ends the program (SIGKILL and
// SIGSTOP cannot be caught). They are taken only where the default action
// stands: a profiler's SIGPROF handler stays, and a SIGPIPE that the caller
// ignores stays ignored.
constexpr int other_ending_signals[] = {SIGTRAP,   SIGSYS,  SIGUSR1, SIGUSR2, SIGALRM,
                                        SIGVTALRM, SIGPROF, SIGXCPU, SIGPIPE};

void on_fatal_signal(int sig) {
    if (restore_armed) {
        restore_armed = 0;
        if (restore_length) {
            ssize_t ignored = write(tty_fd, restore_text, restore_length);
            (void)ignored;
        }
        if (have_termios) tcsetattr(tty_fd, TCSANOW, &saved_termios);
    }
    if (void (*cleanup)() = signal_cleanup) {
        signal_cleanup = nullptr;
        cleanup();
    }
    signal(sig, SIG_DFL); // the default action, so the exit status tells the signal
    raise(sig);
}

void add_restore_text(const char* text) {
    if (!text || text == reinterpret_cast<char*>(-1)) return;
    const std::string sent = padded(text, pad_rules_of_terminal());
    if (restore_length + sent.size() >= sizeof restore_text) return;
    std::memcpy(restore_text + restore_length, sent.data(), sent.size());
    restore_length += sent.size();
}

// Xterm and the terminals that follow it are asked to send Esc before a key
// typed with Meta (1036) or Alt (1039): with its defaults under UTF-8 xterm
// sends Alt-c as the character U+00E3 instead, which reads as a letter. The
// terminal's own settings are saved first (XTSAVE) and put back at the end.
constexpr char meta_escape_on[] = "\033[?1036s\033[?1039s\033[?1036h\033[?1039h";
constexpr char meta_escape_restore[] = "\033[?1036r\033[?1039r";
bool meta_escape_sent = false;

bool xterm_like(const char* term) {
    if (!term) term = std::getenv("TERM");
    return term && std::strstr(term, "xterm");
}

void write_all(const char* text, size_t length) {
    while (length > 0) {
        ssize_t n = write(tty_fd, text, length);
        if (n <= 0) return;
        text += n;
        length -= size_t(n);
    }
}

void meta_escape_start(const char* term) {
    meta_escape_sent = xterm_like(term) && tty_fd >= 0;
    if (meta_escape_sent) write_all(meta_escape_on, sizeof meta_escape_on - 1);
}

void meta_escape_end() {
    if (meta_escape_sent) write_all(meta_escape_restore, sizeof meta_escape_restore - 1);
    meta_escape_sent = false;
}

// The strings that put the terminal back: leave the alternate screen, show
// the cursor, plain attributes, keypad off, mouse reports off, the Meta key's
// own setting.
void prepare_restore_text(const char* term) {
    restore_length = 0;
    add_restore_text(tigetstr("sgr0"));
    add_restore_text(tigetstr("cnorm"));
    add_restore_text(tigetstr("rmkx"));
    // Curses reports clicks through the xterm protocol wherever the terminal
    // describes a mouse key (screen and tmux included); a name that says
    // xterm covers descriptions that leave it out.
    const char* mouse_key = tigetstr("kmous");
    bool has_mouse_key = mouse_key && mouse_key != reinterpret_cast<char*>(-1) && *mouse_key;
    if (has_mouse_key || xterm_like(term))
        add_restore_text("\033[?1000l\033[?1002l\033[?1003l\033[?1006l");
    if (xterm_like(term)) add_restore_text(meta_escape_restore);
    add_restore_text(tigetstr("rmcup"));
}

void catch_signal(int sig) {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = on_fatal_signal;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
}

void install_signal_handlers() {
    for (int sig : fatal_signals)
        catch_signal(sig);
    for (int sig : other_ending_signals) {
        struct sigaction old;
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) catch_signal(sig);
    }
    // A file-size limit (ulimit -f) then fails the write as a full disk
    // does, which the writers report with the old file kept, instead of
    // killing the program halfway through a file.
    signal(SIGXFSZ, SIG_IGN);
}

// The kit reads the keys and draws the screen itself, so the resize signal
// is its own (curses' handler would only note it for reads and updates
// that curses no longer makes); the next screen update or wait for a key
// takes the new size. Curses' handler is put back at the end.
volatile sig_atomic_t resize_signalled = 0;
struct sigaction curses_resize_action;
bool resize_caught = false;

void on_resize_signal(int) {
    resize_signalled = 1;
}

void catch_resize_signal() {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = on_resize_signal;
    sigemptyset(&action.sa_mask);
    resize_caught = sigaction(SIGWINCH, &action, &curses_resize_action) == 0;
}

void release_resize_signal() {
    if (resize_caught) sigaction(SIGWINCH, &curses_resize_action, nullptr);
    resize_caught = false;
}

bool can_address_cursor() {
    const char* cup = tigetstr("cup");
    return cup && cup != reinterpret_cast<char*>(-1) && *cup;
}

// ESCDELAY, as curses reads it, lets the user give slow links more time
// for the rest of a key sequence; without it a lone Esc answers quickly.
int escape_delay() {
    const char* value = std::getenv("ESCDELAY");
    if (!value || !*value) return 25;
    char* end = nullptr;
    long ms = std::strtol(value, &end, 10);
    if (*end || ms < 0 || ms > 10000) return 25;
    return static_cast<int>(ms);
}

// A description whose colour numbers are 24-bit values (xterm-direct and
// the like): its numbers from 8 on are not palette indexes, so the VGA
// values are drawn as they are.
bool direct_colors() {
    return tigetflag("RGB") > 0 || COLORS >= 0x1000000;
}

bool no_color_asked() {
    const char* value = std::getenv("NO_COLOR");
    return value && *value;
}

void at_exit() {
    video_end();
}

} // namespace

bool term_utf8() {
    return utf8;
}
int term_colors() {
    return colors;
}
int term_fd() {
    return term_screen ? tty_fd : -1;
}
int term_input_fd() {
    return term_screen ? input_fd : -1;
}

bool take_signalled_resize() {
    if (!resize_signalled) return false;
    resize_signalled = 0;
    return terminal_size_changed();
}

bool terminal_size_changed() {
    if (!term_screen || tty_fd < 0) return false;
    winsize size{};
    if (ioctl(tty_fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return false;
    if (!is_term_resized(size.ws_row, size.ws_col)) return false;
    resizeterm(size.ws_row, size.ws_col);
    return true;
}

void terminal_resized() {
    if (!term_screen) return;
    set_screen_size(LINES, COLS);
    render_rebuild();
}

} // namespace kit

void video_set_signal_cleanup(void (*cleanup)()) {
    kit::signal_cleanup = cleanup;
}

int video_init() {
    if (kit::term_screen) return 1;
    std::FILE* out = stdout;
    std::FILE* in = stdin;
    if (!isatty(fileno(stdin)) || !isatty(fileno(stdout))) {
        // Standard output may be redirected for the summary: draw on the tty.
        kit::tty_file = std::fopen("/dev/tty", "r+");
        if (!kit::tty_file) return 0;
        out = in = kit::tty_file;
    }
    int ok = kit::video_init_on(nullptr, out, in);
    if (!ok && kit::tty_file) {
        std::fclose(kit::tty_file);
        kit::tty_file = nullptr;
    }
    return ok;
}

int kit::video_init_on(const char* term_type, std::FILE* out, std::FILE* in) {
    if (term_screen) return 1;
    std::setlocale(LC_ALL, "");
    const char* codeset = nl_langinfo(CODESET);
    utf8 = codeset && std::strcmp(codeset, "UTF-8") == 0;
    tty_fd = fileno(out);
    input_fd = fileno(in);
    have_termios = tcgetattr(tty_fd, &saved_termios) == 0;
    // Our handlers go in first, so that curses leaves SIGINT and SIGTERM to us.
    install_signal_handlers();
    // Curses would take LINES and COLUMNS over the terminal's own size, at
    // start and after every resize; exported by a shell from an earlier
    // window size, they would lay the screens out for a window not there.
    unsetenv("LINES");
    unsetenv("COLUMNS");
    term_screen = newterm(term_type, out, in);
    if (!term_screen) return 0;
    set_term(term_screen);
    if (!can_address_cursor()) {
        // A terminal that cannot place the cursor (dumb, an editor's shell
        // buffer) would get every screen as one garbled stream of text.
        endwin();
        delscreen(term_screen);
        term_screen = nullptr;
        return 0;
    }
    prepare_restore_text(term_type);
    restore_armed = 1;
    meta_escape_start(term_type);
    raw(); // Ctrl-C, Ctrl-S and the others arrive as keys
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    finish_curses_start(); // before anything is drawn
    set_escdelay(escape_delay());
    mouseinterval(0);
    colors = 0;
    if (has_colors() && !no_color_asked()) {
        start_color();
        colors = colors_for_terminal(COLORS, COLOR_PAIRS, direct_colors());
    }
    catch_resize_signal();
    set_screen_size(LINES, COLS);
    render_start();
    render_rebuild();
    input_start();
    render_cursor_visible(render_cursor_is_visible());
    if (!atexit_done) {
        atexit_done = true;
        std::atexit(at_exit);
    }
    return 1;
}

void video_end() {
    using namespace kit;
    if (!term_screen) return;
    restore_armed = 0;
    input_stop();
    render_stop();
    release_resize_signal();
    curs_set(1);
    mousemask(0, nullptr);
    endwin();
    meta_escape_end();
    delscreen(term_screen);
    term_screen = nullptr;
    if (tty_file) std::fclose(tty_file);
    tty_file = nullptr;
    std::fflush(stdout);
}

bool video_has_color() {
    if (kit::term_screen) return kit::colors > 0;
    return !kit::no_color_asked();
}

int rows_last() {
    return kit::screen_rows() - 1;
}
int cols_last() {
    return kit::screen_cols() - 1;
}

void tone(int, int) {
    // The terminal bell stands in for the PC speaker's frequency and length.
    if (kit::term_screen) beep();
}

void critical_error_handler() {
    // DOS asked the program what to do on a disk error (Abort, Retry, Ignore,
    // Fail). Linux has no such interrupt: failed calls report through their
    // results, which the callers check. Nothing to install.
}

void mouse_init() {
    if (!kit::term_screen) return;
    mousemask(BUTTON1_PRESSED | BUTTON3_PRESSED | BUTTON4_PRESSED | BUTTON5_PRESSED, nullptr);
    mouseinterval(0);
}

void mouse_off() {
    if (kit::term_screen) mousemask(0, nullptr);
}
