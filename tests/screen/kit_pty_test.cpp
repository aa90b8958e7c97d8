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
#include <string>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

#include "screen/kit.h"
#include "screen/terminal.h"

// The panel library keeps the panel it makes for stdscr until the process
// ends, after delscreen too: not a leak of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:new_panel\n";
}

namespace {

// The terminal side of a pseudo-terminal: drains what the program draws,
// sends what a user types.
class FakeTerminal {
  public:
    bool open(int rows, int cols) {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return false;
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
    ~FakeTerminal() {
        stop_ = true;
        if (reader_.joinable()) reader_.join();
        if (slave_) fclose(slave_);
        if (master_ >= 0) close(master_);
    }

  private:
    void drain() {
        char buffer[4096];
        while (!stop_) {
            struct pollfd p = {master_, POLLIN, 0};
            if (poll(&p, 1, 20) > 0 && read(master_, buffer, sizeof buffer) <= 0) break;
        }
    }
    int master_ = -1;
    FILE* slave_ = nullptr;
    std::thread reader_;
    std::atomic<bool> stop_{false};
};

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

int resizes = 0;
void count_resize() {
    ++resizes;
}

} // namespace

TEST(KitOnPty, KeysClicksAndResize) {
    kit_reset();
    setenv("LC_ALL", "C.UTF-8", 1);
    FakeTerminal term;
    ASSERT_TRUE(term.open(25, 80));
    ASSERT_EQ(kit::video_init_on("xterm-256color", term.slave(), term.slave()), 1);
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
    video_end();
    setlocale(LC_ALL, "C");
    unsetenv("LC_ALL");
    kit_reset();
}
