// The kit on a real curses terminal: a pseudo-terminal whose other end
// plays the xterm, sending keys and clicks and changing its size.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <random>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <vterm.h>

#include "screen/colors.h"
#include "screen/cp437.h"
#include "screen/kit.h"
#include "screen/terminal.h"

namespace {

// A fresh pseudo-terminal's controlling end, or -1.
int open_pty_master() {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master >= 0 && (grantpt(master) != 0 || unlockpt(master) != 0)) {
        close(master);
        return -1;
    }
    return master;
}

// The terminal side of a pseudo-terminal: drains what the program draws
// into an emulated screen, sends what a user types.
class FakeTerminal {
  public:
    bool open(int rows, int cols) {
        master_ = open_pty_master();
        if (master_ < 0) return false;
        vt_ = vterm_new(rows, cols);
        vterm_set_utf8(vt_, 1);
        screen_ = vterm_obtain_screen(vt_);
        vterm_screen_reset(screen_, 1);
        resize(rows, cols);
        int slave = ::open(ptsname(master_), O_RDWR | O_NOCTTY);
        if (slave < 0) return false;
        slave_ = fdopen(slave, "r+");
        reader_ = std::thread([this] { drain(); });
        return slave_ != nullptr;
    }
    void resize(int rows, int cols) {
        struct winsize size = {};
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_col = static_cast<unsigned short>(cols);
        ioctl(master_, TIOCSWINSZ, &size);
    }
    void send(const std::string& bytes) {
        ssize_t n = write(master_, bytes.data(), bytes.size());
        (void)n;
    }
    FILE* slave() { return slave_; }
    // Waits until the emulated terminal has taken everything written so
    // far: a title string (which changes nothing shown) is written after
    // it, and the drain counts them.
    void sync() {
        ++marks_sent_;
        ssize_t n = write(fileno(slave_), sync_mark, sizeof sync_mark - 1);
        (void)n;
        std::unique_lock<std::mutex> lock(fed_);
        seen_.wait_for(lock, std::chrono::seconds(5), [&] { return marks_seen_ >= marks_sent_; });
    }
    VTermScreenCell cell(int row, int col) {
        std::lock_guard<std::mutex> lock(fed_);
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
        return cell;
    }
    ~FakeTerminal() {
        stop_ = true;
        if (reader_.joinable()) reader_.join();
        if (slave_) fclose(slave_);
        if (master_ >= 0) close(master_);
        if (vt_) vterm_free(vt_);
    }

  private:
    void drain() {
        char buffer[4096];
        while (!stop_) {
            struct pollfd p = {master_, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            std::lock_guard<std::mutex> lock(fed_);
            ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0) break;
            vterm_input_write(vt_, buffer, static_cast<size_t>(n));
            // A mark may be cut between two reads.
            unseen_.append(buffer, static_cast<size_t>(n));
            for (size_t at; (at = unseen_.find(sync_mark)) != std::string::npos;) {
                ++marks_seen_;
                unseen_.erase(0, at + sizeof sync_mark - 1);
            }
            if (unseen_.size() > 64) unseen_.erase(0, unseen_.size() - 64);
            seen_.notify_all();
        }
    }
    static constexpr char sync_mark[] = "\x1b]2;kit-test\x07";
    std::string unseen_;
    long marks_sent_ = 0, marks_seen_ = 0;
    std::condition_variable seen_;
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    std::mutex fed_;
    int master_ = -1;
    FILE* slave_ = nullptr;
    std::thread reader_;
    std::atomic<bool> stop_{false};
};

// The kit on `term`, opened at 25 x 80, as a terminal of the given type in
// a UTF-8 locale; false when either fails.
bool start_kit(FakeTerminal& term, const char* type) {
    kit_reset();
    setenv("LC_ALL", "C.UTF-8", 1);
    return term.open(25, 80) && kit::video_init_on(type, term.slave(), term.slave()) == 1;
}

void end_kit() {
    video_end();
    setlocale(LC_ALL, "C");
    unsetenv("LC_ALL");
    kit_reset();
}

// key_wait, with a sentinel key sent should nothing come within 2 s.
int next_key(FakeTerminal& term, const std::string& bytes) {
    term.send(bytes);
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(m);
        if (!cv.wait_for(lock, std::chrono::seconds(2), [&] { return done; })) term.send("~");
    });
    int key = key_wait();
    {
        std::lock_guard<std::mutex> lock(m);
        done = true;
    }
    cv.notify_one();
    watchdog.join();
    return key;
}

// In a forked child: starts the kit on the other end of `master` as
// `term_type` under `locale`. Only the parent keeps `master`. A child that
// cannot start ends with status 3.
void start_kit_in_child(int master, const char* term_type, const char* locale = "C.UTF-8") {
    int slave = ::open(ptsname(master), O_RDWR | O_NOCTTY);
    close(master);
    FILE* tty = slave < 0 ? nullptr : fdopen(slave, "r+");
    setenv("LC_ALL", locale, 1);
    if (!tty || kit::video_init_on(term_type, tty, tty) != 1) _exit(3);
}

// Runs the kit in a child on a fresh pseudo-terminal of the given type with
// the mouse on, ends the child by SIGTERM and gives all it wrote.
std::string output_until_killed(const char* term_type, int* status) {
    int master = open_pty_master();
    if (master < 0) return {};
    struct winsize size = {};
    size.ws_row = 25;
    size.ws_col = 80;
    ioctl(master, TIOCSWINSZ, &size);
    pid_t pid = fork();
    if (pid == 0) {
        start_kit_in_child(master, term_type);
        mouse_init();
        screen_update();
        raise(SIGTERM);
        _exit(4);
    }
    std::string output;
    char buffer[4096];
    for (;;) {
        struct pollfd p = {master, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0) break;
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break; // the child's side is closed: it has ended
        output.append(buffer, static_cast<size_t>(n));
    }
    waitpid(pid, status, 0);
    close(master);
    return output;
}

// The keys key_wait gives in a child that runs the kit on a fresh
// pseudo-terminal under `locale`, for `input` typed at once, up to the key
// '~'. A child that stops answering is ended after 5 s: what it gave by
// then comes back.
// as_alt: the keys as the marking screen reads them (key_as_alt).
std::vector<int> keys_in_child(const char* locale, const std::string& input, bool as_alt = false) {
    std::vector<int> keys;
    int master = open_pty_master();
    int results[2];
    if (master < 0 || pipe(results) != 0) return keys;
    pid_t pid = fork();
    if (pid == 0) {
        close(results[0]);
        alarm(5);
        start_kit_in_child(master, "xterm-256color", locale);
        for (int key = 0; key != '~';) {
            key = key_wait();
            int given = as_alt ? key_as_alt(key) : key;
            if (write(results[1], &given, sizeof given) != sizeof given) _exit(4);
        }
        video_end();
        _exit(0);
    }
    close(results[1]);
    bool sent = false;
    for (;;) {
        struct pollfd p[2] = {{master, POLLIN, 0}, {results[0], POLLIN, 0}};
        if (poll(p, 2, 6000) <= 0) break;
        char buffer[4096];
        if (p[0].revents & POLLIN) {
            ssize_t n = read(master, buffer, sizeof buffer);
            // The child has begun to draw: its terminal is in raw mode by now,
            // and a short pause lets it reach its first key wait.
            if (n > 0 && !sent) {
                usleep(100000);
                sent = write(master, input.data(), input.size()) > 0;
            }
        }
        if (p[1].revents & (POLLIN | POLLHUP)) {
            int key;
            if (read(results[0], &key, sizeof key) != sizeof key) break;
            keys.push_back(key);
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    close(results[0]);
    close(master);
    return keys;
}

// key_wait while the terminal changes size, the signal coming as it does
// from a real terminal: while the reading thread is blocked in its read.
int key_during_resize(FakeTerminal& term, int rows, int cols) {
    pthread_t reader = pthread_self();
    std::thread resizer([&] {
        usleep(100000);
        term.resize(rows, cols);
        pthread_kill(reader, SIGWINCH);
    });
    int key = key_wait();
    resizer.join();
    return key;
}

int resizes = 0;
void count_resize() {
    ++resizes;
}

} // namespace

TEST(KitOnPty, KeysClicksAndResize) {
    FakeTerminal term;
    ASSERT_TRUE(start_kit(term, "xterm-256color"));
    EXPECT_EQ(rows_last(), 24);
    EXPECT_EQ(cols_last(), 79);
    EXPECT_TRUE(video_has_color());

    struct Case {
        const char* bytes;
        int key;
    };
    const Case cases[] = {
        {"\x1b[1;3P", VK_ALT_F1},
        {"\x1bOR", VK_F3},
        {"\x1bn", alt_key('n')},
        {"\x1b", VK_ESC},
        {"\x1b[A", VK_UP},
        {"\x1b[6~", VK_PGDN},
        {"\x1b[1;5F", VK_CTRL_END},
        {"\x1b[Z", VK_SHIFT_TAB},
        {"\r", VK_ENTER},
        {"\x7f", VK_BACKSPACE},
        {"\x03", 3},
        {"\xc3\xa9", 0x82},
    };
    for (const Case& c : cases)
        EXPECT_EQ(next_key(term, c.bytes), c.key) << testing::PrintToString(std::string(c.bytes));

    mouse_init();
    EXPECT_EQ(next_key(term, "\x1b[<0;5;3M\x1b[<0;5;3m"), VK_ENTER); // no zones: Enter
    int zone = mouse_zone_add_abs(10, 10, 10, 20, 'Z');
    EXPECT_EQ(next_key(term, "\x1b[<0;12;11M\x1b[<0;12;11m"), 'Z');
    EXPECT_TRUE(last_key_from_mouse());
    EXPECT_EQ(mouse_row(), 10);
    EXPECT_EQ(mouse_col(), 11);
    EXPECT_EQ(next_key(term, "\x1b[<2;1;1M\x1b[<2;1;1m"), VK_ESC); // right click
    mouse_zone_remove(zone);

    int id = win_create(20, 70, 24, 79);
    win_print(0, 0, 0x1F, "corner");
    kit_set_resize_handler(count_resize);
    term.resize(20, 60);
    raise(SIGWINCH);
    EXPECT_EQ(next_key(term, ""), VK_RESIZE);
    EXPECT_EQ(resizes, 1);
    EXPECT_EQ(rows_last(), 19);
    EXPECT_EQ(cols_last(), 59);
    win_destroy(id);

    // A resize that a screen update has already turned into a key outlives
    // the flush of a refused key: the layout must still follow it.
    term.resize(22, 70);
    raise(SIGWINCH);
    screen_update();
    key_error();
    EXPECT_EQ(next_key(term, "k"), VK_RESIZE);
    EXPECT_EQ(resizes, 2);
    EXPECT_EQ(next_key(term, ""), 'k');
    resizes = 1;

    // A resize whose signal curses missed (it came between the last update
    // and the read) is still found while the kit waits for a key.
    term.resize(21, 66);
    EXPECT_EQ(next_key(term, ""), VK_RESIZE);
    EXPECT_EQ(resizes, 2);
    EXPECT_EQ(rows_last(), 20);
    EXPECT_EQ(cols_last(), 65);
    resizes = 1;

    // Inside a pop-up the resize redraws it; the caller hears of it next.
    term.resize(25, 80);
    raise(SIGWINCH);
    term.send("y");
    EXPECT_EQ(popup_buttons(-1, -1, {"Do you wish to exit?"}, {" Yes ", "  No "}, 2), 1);
    EXPECT_EQ(resizes, 2);
    EXPECT_EQ(rows_last(), 24);
    EXPECT_EQ(next_key(term, ""), VK_RESIZE);
    kit_set_resize_handler(nullptr);

    video_end();
    end_kit();
}

// A key sequence cut between two reads is joined within the Esc delay; on
// a terminal whose mouse key is the older form, clicks and the wheel are
// read from its three bytes (cell and button each offset by 32).
TEST(KitOnPty, CutSequencesAndTheOlderMouseForm) {
    FakeTerminal term;
    ASSERT_TRUE(start_kit(term, "screen"));
    std::thread rest([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        term.send("6~");
    });
    EXPECT_EQ(next_key(term, "\x1b["), VK_PGDN);
    rest.join();

    mouse_init();
    int zone = mouse_zone_add_abs(10, 10, 10, 20, 'Z');
    auto report = [](int button, int col, int row) {
        return std::string("\x1b[M") + static_cast<char>(32 + button) +
               static_cast<char>(33 + col) + static_cast<char>(33 + row);
    };
    EXPECT_EQ(next_key(term, report(0, 11, 10) + report(3, 11, 10)), 'Z'); // press, release
    EXPECT_EQ(mouse_row(), 10);
    EXPECT_EQ(mouse_col(), 11);
    EXPECT_EQ(next_key(term, report(65, 0, 0)), VK_DOWN); // the wheel
    EXPECT_EQ(next_key(term, report(2, 0, 0)), VK_ESC);   // right click
    mouse_zone_remove(zone);

    end_kit();
}

// A signal ends the program with the terminal put back, mouse reports
// included, whichever terminal type the user runs under; an xterm gets its
// own Meta key setting back.
TEST(KitOnPty, SignalSwitchesMouseReportsOff) {
    for (const char* term : {"xterm-256color", "screen", "screen-256color", "tmux-256color"}) {
        int status = 0;
        std::string out = output_until_killed(term, &status);
        ASSERT_TRUE(WIFSIGNALED(status)) << term << " status " << status;
        EXPECT_EQ(WTERMSIG(status), SIGTERM) << term;
        size_t on = out.rfind("1000h");
        ASSERT_NE(on, std::string::npos) << term << ": the mouse was never switched on";
        EXPECT_NE(out.find("\x1b[?1000l", on), std::string::npos) << term;
        size_t meta = out.find("\x1b[?1036h");
        EXPECT_EQ(meta != std::string::npos, std::string(term).find("xterm") == 0) << term;
        if (meta != std::string::npos) {
            EXPECT_NE(out.find("\x1b[?1036r\x1b[?1039r", meta), std::string::npos) << term;
        }
    }
}

// Bytes with the eighth bit set: UTF-8 characters wherever their bytes come
// together; otherwise no key on a UTF-8 terminal, and Latin-1 characters on
// others. None holds up the keys typed after it. Characters U+00C0..U+00FF
// (a stock xterm's Alt-letters, or 8-bit Meta bytes) are letters in a text
// field and Alt-letters where commands are read; one without a code page
// 437 form is only the Alt-letter.
TEST(KitOnPty, HighBytesInEveryLocale) {
    struct Case {
        const char* locale;
        std::string input;
        std::vector<int> keys, commands;
    };
    const int alt_n = alt_key('n'), alt_i = alt_key('i'), alt_c = alt_key('c');
    const Case cases[] = {
        {"C.UTF-8", "\xc3\xa9k\xe2\x96\x91~", {0x82, 'k', 0xB0, '~'}, {alt_i, 'k', 0xB0, '~'}},
        {"C.UTF-8", "\xeex\xe9q\xc3~", {'x', 'q', '~'}, {'x', 'q', '~'}},
        {"C.UTF-8", "\xe2\x82\xacz\xff\xbf~", {'z', '~'}, {'z', '~'}}, // no CP437 byte for the euro
        {"C.UTF-8", "\xc3\xa3\xc3\x83~", {alt_c, alt_c, '~'}, {alt_c, alt_c, '~'}}, // ã, Ã
        {"C", "\xeex\xe9\xb0k~", {0x8C, 'x', 0x82, 0xF8, 'k', '~'},
         {alt_n, 'x', alt_i, 0xF8, 'k', '~'}},
        {"C", "\xc3\xa9x\xc3~", {0x82, 'x', alt_c, '~'}, {alt_i, 'x', alt_c, '~'}}, // UTF-8 terminal, C locale
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keys_in_child(c.locale, c.input), c.keys)
            << c.locale << " " << testing::PrintToString(c.input);
        EXPECT_EQ(keys_in_child(c.locale, c.input, true), c.commands)
            << c.locale << " " << testing::PrintToString(c.input);
    }
}

// A terminal with fewer colour pairs than the combinations drawn over time
// (which takes the eight colours): every combination is shown in its
// colours, and a cell that stays keeps them.
TEST(KitOnPty, FewColourPairsAreTakenAgain) {
    char dir[] = "/tmp/vexlan_terminfo_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string source = std::string(dir) + "/few.src";
    FILE* f = fopen(source.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("vexlan-fewpairs|256 colours and 12 pairs,\n\tpairs#12, use=xterm-256color,\n", f);
    fclose(f);
    ASSERT_EQ(system(("tic -x -o " + std::string(dir) + " " + source + " 2>/dev/null").c_str()), 0);
    setenv("TERMINFO", dir, 1);
    FakeTerminal term;
    ASSERT_TRUE(start_kit(term, "vexlan-fewpairs"));
    int id = win_create(0, 0, 1, 10);
    ASSERT_NE(id, 0);
    win_print(1, 0, 0x14, "k"); // red on blue, shown all along
    for (int bg = 0; bg < 8; ++bg)
        for (int fg = bg == 0 ? 1 : 0; fg < 8; ++fg) { // attribute 0 is the window's own
            win_print(0, 0, bg << 4 | fg, "x");
            screen_update();
            int shown_fg = -1, shown_bg = -1;
            ASSERT_TRUE(kit::terminal_cell_colors(0, 0, &shown_fg, &shown_bg));
            EXPECT_EQ(shown_fg, kit::curses_color_of_cga(fg)) << fg << " on " << bg;
            EXPECT_EQ(shown_bg, kit::curses_color_of_cga(bg)) << fg << " on " << bg;
            ASSERT_TRUE(kit::terminal_cell_colors(1, 0, &shown_fg, &shown_bg));
            EXPECT_EQ(shown_fg, kit::curses_color_of_cga(4)) << fg << " on " << bg;
            EXPECT_EQ(shown_bg, kit::curses_color_of_cga(1)) << fg << " on " << bg;
        }
    video_end();
    unsetenv("TERMINFO");
    unsetenv("LC_ALL");
    setlocale(LC_ALL, "C");
    kit_reset();
    system(("rm -rf " + std::string(dir)).c_str());
}

// A terminal made one column wide or one row high and then large again
// shows the whole screen again, and it stays shown when the next key is
// read.
TEST(KitOnPty, ResizeThroughOneRowOrColumnKeepsTheScreen) {
    struct Size {
        int rows, cols;
    };
    for (Size small : {Size{1, 1}, Size{25, 1}, Size{1, 80}, Size{2, 10}}) {
        FakeTerminal term;
        ASSERT_TRUE(start_kit(term, "xterm-256color"));
        win_create(0, 0, 1, 79);
        win_print(0, 0, 0x71, "File  Movement  mArking");
        win_create(3, 0, 23, 79);
        win_print(1, 0, 0x17, "list row one");
        EXPECT_EQ(key_during_resize(term, small.rows, small.cols), VK_RESIZE);
        EXPECT_EQ(key_during_resize(term, 25, 80), VK_RESIZE);
        EXPECT_EQ(next_key(term, "k"), 'k');
        const std::string where = std::to_string(small.rows) + "x" + std::to_string(small.cols);
        EXPECT_EQ(kit::terminal_row_text(0).substr(0, 23), "File  Movement  mArking") << where;
        EXPECT_EQ(kit::terminal_row_text(4).substr(0, 12), "list row one") << where;
        end_kit();
    }
}

// The terminal shows what the model holds after any mix of printing and
// one-line scrolls: in a window of whole screen rows (sent as a scroll of
// its band of rows), in a framed one and in one cut by the screen's edge
// (which go cell by cell), under a pop-up with a shadow, with updates
// between some steps and not others. What the terminal shows is read from
// an emulated terminal fed with everything written.
TEST(KitOnPty, ScrolledWindowsShowWhatTheModelHolds) {
    FakeTerminal term;
    ASSERT_TRUE(start_kit(term, "xterm-256color"));
    const int depth = kit::term_colors();
    win_default_style(STYLE_CLEAR);
    const int windows[] = {win_create(3, 0, 23, 79), win_create(0, 0, 1, 79),
                           win_create(20, 60, 30, 100), win_create(6, 10, 16, 50)};
    win_set_style(STYLE_CLEAR | STYLE_BORDER);
    int popup = 0;
    bool heading_op = false;
    std::mt19937 random(13);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int step = 0; step < 600; ++step) {
        // Later on, nothing lies over the list: its scrolls are sent as
        // scrolls of its rows.
        if (step == 400) {
            win_destroy(windows[2]);
            win_destroy(windows[3]);
            if (popup) win_destroy(popup);
            popup = 0;
        }
        win_select(windows[below(step < 400 ? 4 : 2)]);
        int op = below(10);
        if (op < 4) {
            std::string text(static_cast<size_t>(1 + below(90)), ' ');
            for (char& ch : text)
                ch = static_cast<char>(' ' + below(95));
            win_print(below(win_rows() + 1), below(win_cols()), 1 + below(255), text);
        } else if (op < 6) {
            win_scroll_up();
        } else if (op < 8) {
            win_scroll_down();
        } else if (op == 8) {
            if (popup) {
                win_destroy(popup);
                popup = 0;
            } else {
                popup = win_create(8, 30, 12, 60);
                win_set_style(STYLE_CLEAR | STYLE_SHADOW);
                win_print(1, 1, 0x4E, "a pop-up over the list");
            }
        } else if (win_current() == windows[0]) {
            // A list under a heading row that stays (a heading or a last
            // row shown before the scroll and printed again after it), as
            // the thread list has; its scroll is sent alone.
            heading_op = true;
            const int edge = below(2) == 0 ? 0 : win_rows() - 1;
            std::string heading = "  a heading row that stays where it is";
            heading.resize(static_cast<size_t>(win_cols()), ' ');
            win_print(edge, 0, 0x1E, heading);
            screen_update();
            if (below(2) == 0)
                win_scroll_up();
            else
                win_scroll_down();
            win_print(edge, 0, 0x1E, heading);
        }
        if (below(3) != 0 && !heading_op) continue;
        heading_op = false;
        screen_update();
        term.sync();
        for (int row = 0; row <= rows_last(); ++row) {
            const std::string model = screen_text(row);
            for (int col = 0; col <= cols_last(); ++col) {
                const std::string at = "step " + std::to_string(step) + " at " +
                                       std::to_string(row) + "," + std::to_string(col);
                VTermScreenCell shown = term.cell(row, col);
                char32_t ch = kit::cp437_unicode(static_cast<unsigned char>(model[col]));
                ASSERT_EQ(shown.chars[0] ? shown.chars[0] : U' ', ch) << at;
                kit::AttributeLook look = kit::look_for_attribute(screen_attr(row, col), depth);
                ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&shown.fg) && VTERM_COLOR_IS_INDEXED(&shown.bg))
                    << at;
                ASSERT_EQ(shown.fg.indexed.idx, look.fg) << at;
                ASSERT_EQ(shown.bg.indexed.idx, look.bg) << at;
                ASSERT_EQ(shown.attrs.bold != 0, look.bold) << at;
                ASSERT_EQ(shown.attrs.reverse != 0, look.reverse) << at;
                ASSERT_EQ(shown.attrs.underline != 0, look.underline) << at;
            }
        }
    }
    end_kit();
}

// A terminal that goes away without a hang-up signal reaching the program
// (its other end closed) ends the key wait as a hang-up does, instead of
// leaving the program waiting for ever: whether the program already waited
// for a key when it went, or was still busy and reads only after the
// terminal has hung up.
void expect_lost_terminal_ends_run(int busy_ms) {
    int master = open_pty_master();
    ASSERT_GE(master, 0);
    pid_t pid = fork();
    if (pid == 0) {
        alarm(10);
        start_kit_in_child(master, "xterm-256color");
        usleep(useconds_t(busy_ms) * 1000);
        for (;;)
            key_wait();
    }
    char buffer[4096];
    struct pollfd p = {master, POLLIN, 0};
    ASSERT_GT(poll(&p, 1, 5000), 0); // the child has begun to draw
    ASSERT_GT(read(master, buffer, sizeof buffer), 0);
    close(master);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << status << " busy " << busy_ms << " ms";
    EXPECT_EQ(WTERMSIG(status), SIGHUP) << "busy " << busy_ms << " ms";
}

TEST(KitOnPty, LostTerminalEndsTheRunAsAHangUp) {
    for (int busy_ms : {0, 500})
        expect_lost_terminal_ends_run(busy_ms);
}

// A wait broken off again and again by signals is not a lost terminal: the
// keys typed after a burst of them still arrive.
TEST(KitOnPty, SignalsDuringAWaitAreNoLostTerminal) {
    int master = open_pty_master();
    ASSERT_GE(master, 0);
    pid_t pid = fork();
    if (pid == 0) {
        alarm(20);
        start_kit_in_child(master, "xterm-256color");
        for (;;)
            if (key_wait() == 'q') _exit(0);
    }
    char buffer[4096];
    struct pollfd p = {master, POLLIN, 0};
    ASSERT_GT(poll(&p, 1, 5000), 0); // the child has begun to draw
    for (int i = 0; i < 300; ++i) {
        kill(pid, SIGWINCH); // the size stays: nothing to redraw
        usleep(1000);
        while (poll(&p, 1, 0) > 0 && read(master, buffer, sizeof buffer) > 0) {
        }
    }
    ASSERT_EQ(write(master, "q", 1), 1);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0)
        if (poll(&p, 1, 20) > 0 && read(master, buffer, sizeof buffer) <= 0) break;
    waitpid(pid, &status, 0);
    close(master);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
