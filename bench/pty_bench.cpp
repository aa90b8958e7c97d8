/*
 * Runs a full-screen program in a pseudo-terminal of its own, as a user's
 * terminal would, and times it from the start to the first screen that
 * shows a text; then, optionally, the CPU it spends per movement key, the
 * walk through its forums with F7, and the time from the last F7 to its end.
 * The screen is read through a terminal emulator, so a text split by
 * cursor movements or colour changes is still found. Prints key=value lines
 * for bench/run.sh to put into its table.
 *
 * pty_bench --dir DIR [--wait TEXT] [--keys N] [--walk] [--quit KEYS]
 *           [--rows R] [--cols C] -- PROGRAM ARGS...
 *
 *   --keys N  sends N Down, N PgDn and N End/Home (in turn) after the first
 *             screen, one key at a time once the previous one has been
 *             drawn, and prints the program's CPU per key of each kind
 *   --walk    after that sends F7 whenever a new forum's screen is drawn,
 *             until the program ends; prints the forums seen, the resident
 *             memory at each forum's first screen, and the last F7 to exit
 *   --quit    bytes sent at the end instead (for example "q" for a pager)
 */
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    std::string dir = ".";
    std::string wait = "Thread 1 of";
    long keys = 0;
    bool walk = false;
    std::string quit;
    int rows = 25, cols = 80;
    std::vector<std::string> command;
};

struct Pty {
    pid_t pid = -1;
    int fd = -1;
    VTerm* vt = nullptr;
    VTermScreen* screen = nullptr;
    int rows = 25, cols = 80;
    bool gone = false;
    int status = 0;
    rusage usage{};
};

double since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// Reads what the program wrote, waiting at most timeout_ms for it; the
// number of bytes read (0 on time-out or at the end).
long pump(Pty& p, int timeout_ms) {
    if (p.fd < 0) return 0;
    pollfd q{p.fd, POLLIN, 0};
    if (::poll(&q, 1, timeout_ms) <= 0) return 0;
    char buffer[65536];
    long total = 0;
    for (;;) {
        ssize_t n = ::read(p.fd, buffer, sizeof buffer);
        if (n > 0) {
            vterm_input_write(p.vt, buffer, static_cast<size_t>(n));
            total += n;
            continue;
        }
        if (n < 0 && errno == EAGAIN) break;
        ::close(p.fd); // the program has gone
        p.fd = -1;
        break;
    }
    vterm_screen_flush_damage(p.screen);
    return total;
}

std::string row_text(const Pty& p, int row) {
    std::string text;
    for (int col = 0; col < p.cols; ++col) {
        VTermScreenCell c{};
        vterm_screen_get_cell(p.screen, VTermPos{row, col}, &c);
        uint32_t ch = c.chars[0];
        text += ch == 0 ? ' ' : ch < 128 ? static_cast<char>(ch) : '?';
    }
    return text;
}

bool screen_has(const Pty& p, const std::string& text) {
    for (int row = 0; row < p.rows; ++row)
        if (row_text(p, row).find(text) != std::string::npos) return true;
    return false;
}

void send(Pty& p, const std::string& bytes) {
    if (p.fd >= 0 && ::write(p.fd, bytes.data(), bytes.size()) < 0) std::perror("write");
}

// Nanoseconds the process has run on a CPU so far.
long long run_ns(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    long long ns = 0;
    in >> ns;
    return ns;
}

// A figure of /proc/PID/status in kB: "VmRSS:" now, "VmHWM:" the peak so far.
long status_kb(pid_t pid, const char* field = "VmRSS:") {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string word;
    while (in >> word)
        if (word == field) {
            long kb = 0;
            in >> kb;
            return kb;
        }
    return 0;
}

bool start(Pty& p, const Options& o) {
    p.rows = o.rows;
    p.cols = o.cols;
    p.vt = vterm_new(o.rows, o.cols);
    vterm_set_utf8(p.vt, 1);
    p.screen = vterm_obtain_screen(p.vt);
    vterm_screen_enable_altscreen(p.screen, 1);
    vterm_screen_reset(p.screen, 1);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(o.rows);
    size.ws_col = static_cast<unsigned short>(o.cols);
    p.pid = ::forkpty(&p.fd, nullptr, nullptr, &size);
    if (p.pid < 0) return false;
    if (p.pid == 0) {
        if (::chdir(o.dir.c_str()) != 0) ::_exit(126);
        ::setenv("TERM", "xterm-256color", 1);
        ::setenv("LANG", "C.UTF-8", 1);
        ::setenv("ESCDELAY", "25", 1);
        ::setenv("HOME", o.dir.c_str(), 1);
        ::setenv("LESSHISTFILE", "-", 1);
        std::vector<char*> argv;
        for (const std::string& a : o.command)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::fcntl(p.fd, F_SETFL, ::fcntl(p.fd, F_GETFL) | O_NONBLOCK);
    return true;
}

bool reap(Pty& p, int timeout_ms) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!p.gone) {
        if (::wait4(p.pid, &p.status, WNOHANG, &p.usage) == p.pid) {
            p.gone = true;
            break;
        }
        if (Clock::now() > deadline) return false;
        if (p.fd >= 0)
            pump(p, 5);
        else
            ::usleep(500);
    }
    return true;
}

bool wait_for(Pty& p, const std::string& text, double timeout_s) {
    auto start_time = Clock::now();
    while (!screen_has(p, text)) {
        if (p.fd < 0 || since(start_time) > timeout_s) return false;
        pump(p, 50);
    }
    return true;
}

// Sends a key and waits until its screen has been written: output has come
// and then nothing more for 3 ms.
void key_and_settle(Pty& p, const std::string& key) {
    send(p, key);
    auto start_time = Clock::now();
    while (pump(p, 200) == 0 && p.fd >= 0 && since(start_time) < 2)
        ;
    while (pump(p, 3) > 0)
        ;
}

// Terminfo's keys for xterm in keypad mode, which both curses programs and
// pagers read.
constexpr const char* DOWN = "\x1bOB";
constexpr const char* PGDN = "\x1b[6~";
constexpr const char* END = "\x1bOF";
constexpr const char* HOME = "\x1bOH";
constexpr const char* F7 = "\x1b[18~";

void time_keys(Pty& p, long count) {
    struct Kind {
        const char* name;
        const char* first;
        const char* second;
    };
    const Kind kinds[] = {{"down", DOWN, DOWN}, {"pgdn", PGDN, PGDN}, {"endhome", END, HOME}};
    for (const Kind& k : kinds) {
        long long before = run_ns(p.pid);
        for (long i = 0; i < count && p.fd >= 0; ++i)
            key_and_settle(p, i % 2 == 0 ? k.first : k.second);
        long long after = run_ns(p.pid);
        std::printf("key_%s_us=%.2f\n", k.name, (after - before) / 1e3 / count);
    }
}

// F7 on every forum's screen until the program ends.
void walk(Pty& p, const Options& o) {
    int forums = 1;
    long first_kb = status_kb(p.pid), max_kb = first_kb;
    for (;;) {
        std::string top = row_text(p, 0) + row_text(p, 1);
        auto sent = Clock::now();
        send(p, F7);
        // The next forum's screen differs in its top rows; the end of the
        // run closes the terminal.
        bool next = false;
        while (p.fd >= 0) {
            pump(p, 20);
            if (screen_has(p, o.wait) && row_text(p, 0) + row_text(p, 1) != top) {
                next = true;
                break;
            }
        }
        if (!next) {
            reap(p, 600000);
            std::printf("exit_after_f7_s=%.4f\n", since(sent));
            break;
        }
        while (pump(p, 3) > 0)
            ;
        ++forums;
        long kb = status_kb(p.pid);
        if (kb > max_kb) max_kb = kb;
    }
    std::printf("forums=%d\nrss_first_forum_mb=%.1f\nrss_max_walk_mb=%.1f\n", forums,
                first_kb / 1024.0, max_kb / 1024.0);
}

bool parse(int argc, char** argv, Options& o) {
    int i = 1;
    for (; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--") break;
        if (a == "--walk") {
            o.walk = true;
            continue;
        }
        if (i + 1 >= argc) return false;
        std::string v = argv[++i];
        if (a == "--dir")
            o.dir = v;
        else if (a == "--wait")
            o.wait = v;
        else if (a == "--keys")
            o.keys = std::atol(v.c_str());
        else if (a == "--quit")
            o.quit = v;
        else if (a == "--rows")
            o.rows = std::atoi(v.c_str());
        else if (a == "--cols")
            o.cols = std::atoi(v.c_str());
        else
            return false;
    }
    for (++i; i < argc; ++i)
        o.command.push_back(argv[i]);
    return !o.command.empty();
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: pty_bench --dir DIR [--wait TEXT] [--keys N] [--walk] "
                             "[--quit KEYS] [--rows R] [--cols C] -- PROGRAM ARGS...\n");
        return 2;
    }
    Pty p;
    auto started = Clock::now();
    if (!start(p, o)) {
        std::perror("forkpty");
        return 1;
    }
    if (!wait_for(p, o.wait, 600)) {
        std::fprintf(stderr, "pty_bench: \"%s\" never appeared; the screen was:\n", o.wait.c_str());
        for (int row = 0; row < p.rows; ++row)
            std::fprintf(stderr, "%s\n", row_text(p, row).c_str());
        ::kill(p.pid, SIGKILL);
        reap(p, 5000);
        return 1;
    }
    std::printf("first_screen_s=%.4f\nfirst_screen_cpu_s=%.4f\nfirst_screen_peak_mb=%.1f\n",
                since(started), run_ns(p.pid) / 1e9, status_kb(p.pid, "VmHWM:") / 1024.0);
    while (pump(p, 3) > 0)
        ;
    if (o.keys > 0) time_keys(p, o.keys);
    if (o.walk) {
        walk(p, o);
    } else {
        send(p, o.quit.empty() ? std::string(F7) : o.quit);
        if (!reap(p, 600000)) ::kill(p.pid, SIGKILL);
    }
    reap(p, 600000);
    std::printf("peak_rss_mb=%.1f\n", p.usage.ru_maxrss / 1024.0);
    vterm_free(p.vt);
    return 0;
}
