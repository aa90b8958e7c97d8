/*
 * The end-to-end harness: a pseudo-terminal, the program in it, and libvterm
 * as the terminal that shows what the program writes.
 */
#include "harness.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifndef VEXLAN_BINARY
#error "VEXLAN_BINARY must name the program under test"
#endif

namespace fs = std::filesystem;

namespace e2e {

std::string key::alt(char letter) {
    return std::string("\x1b") + letter;
}
// Keeping the low five bits gives the same code for either case: 'c' (0x63) and 'C' (0x43) both
// become 0x03.
std::string key::ctrl(char letter) {
    return std::string(1, static_cast<char>(letter & 0x1F));
}

// The report puts the column before the row and counts from 1, so click(1, 4) sends 5;2 twice,
// first ending in M for the press and then in m for the release.
std::string key::click(int row, int col) {
    const std::string at = std::to_string(col + 1) + ";" + std::to_string(row + 1);
    return "\x1b[<0;" + at + "M\x1b[<0;" + at + "m";
}

// PC colours keep blue in bit 0 and red in bit 2, ANSI the other way round, so the table swaps
// those two bits; bit 3, the bright one, is carried over. PC 12 becomes base[4] + 8 = 9.
int ansi_of_pc(int pc_color) {
    static const int base[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return base[pc_color & 7] + (pc_color & 8);
}

int xterm256_of_pc(int pc_color) {
    static const int nearest[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                                    240, 63, 83, 87, 203, 207, 227, 231};
    return nearest[pc_color & 15];
}

namespace {

using Clock = std::chrono::steady_clock;

// Counts changes of state, not requests: a program that switches the alternate screen on twice in
// a row adds one to altscreen_enters. The Session comes in through the user pointer given in
// start().
int on_termprop(VTermProp prop, VTermValue* value, void* user) {
    auto* s = static_cast<Session*>(user);
    if (prop == VTERM_PROP_ALTSCREEN) {
        if (value->boolean && !s->altscreen) ++s->altscreen_enters;
        if (!value->boolean && s->altscreen) ++s->altscreen_leaves;
        s->altscreen = value->boolean;
    }
    return 1;
}

int on_bell(void* user) {
    ++static_cast<Session*>(user)->bells;
    return 1;
}

// The slots are positional: settermprop is the fourth and bell the fifth. A callback put in
// another place would be taken for a different event.
const VTermScreenCallbacks screen_callbacks = {
    nullptr, nullptr, nullptr, on_termprop, on_bell, nullptr, nullptr, nullptr,
};

// Answers of the emulated terminal (cursor reports and the like) go back
// to the program.
void on_output(const char* bytes, size_t length, void* user) {
    // Runs inside vterm_input_write(), so during pump(). The check keeps answers from being
    // written before forkpty() has set fd, or after the program is gone.
    auto* s = static_cast<Session*>(user);
    if (s->fd >= 0 && !s->exited) {
        ssize_t ignored = ::write(s->fd, bytes, length);
        (void)ignored;
    }
}

// The default test comes first because libvterm marks a default colour with a flag on top of an
// indexed or RGB value; tested later, it would come back as that value and not as -1. An RGB
// colour maps to 1000-1999, outside the palette, so it can't equal an expected index.
int color_index(const VTermColor& c, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
    if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
    return 1000 + (c.rgb.red << 16 | c.rgb.green << 8 | c.rgb.blue) % 1000; // not expected
}

// Encodes one code point in one to four bytes: the lead byte holds the top bits, each following
// byte six more. U+2500 takes the third branch and gives E2 94 80.
std::string utf8(uint32_t cp) {
    std::string out;
    if (cp < 0x80)
        out += static_cast<char>(cp);
    else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

} // namespace

namespace {

// The program's environment: a fixed base, the sanitizer settings of the
// test run, then the options' own variables.
std::vector<std::string> program_env(const Options& options) {
    std::vector<std::string> env = {
        "PATH=/usr/bin:/bin", "TERM=xterm-256color", "LANG=C.UTF-8",
        "ESCDELAY=25",        "HOME=" + options.dir,
    };
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"})
        if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
    // The suppressions file is always named first; settings from the test run's own LSAN_OPTIONS
    // follow after a colon instead of replacing it.
    std::string lsan = "LSAN_OPTIONS=print_suppressions=0:suppressions=" E2E_LSAN_SUPPRESSIONS;
    if (const char* value = std::getenv("LSAN_OPTIONS")) lsan += std::string(":") + value;
    env.push_back(lsan);
    // A variable given in the options takes the place of the base one.
    for (const auto& [name, value] : options.env) {
        // The "=" is part of the match, so replacing TERM leaves a variable such as TERMINFO
        // alone. If the options give a name twice, the later value is the one that stays.
        std::erase_if(env, [&](const std::string& e) { return e.rfind(name + "=", 0) == 0; });
        env.push_back(name + "=" + value);
    }
    return env;
}

// In the child: enters the options' directory and runs the program there.
[[noreturn]] void exec_program(const Options& options) {
    // The strings in env and args own the memory that argv and envp point into, so both must live
    // until execve(). With a wrapper, its first word is what gets executed and the program's path
    // is just one of its arguments; execve() does no PATH search, hence the full path.
    std::vector<std::string> env = program_env(options);
    std::vector<std::string> args = options.wrapper;
    args.push_back(VEXLAN_BINARY);
    args.insert(args.end(), options.args.begin(), options.args.end());
    // Exit code 126 means the directory could not be entered, 127 below that execve() failed.
    // _exit() ends the child without running the test process's exit handlers or flushing stdio
    // buffers copied by the fork.
    if (!options.dir.empty() && ::chdir(options.dir.c_str()) != 0) ::_exit(126);
    // Pointers are taken only now that args and env are complete: a later push_back could move the
    // strings and leave the pointers dangling.
    std::vector<char*> argv, envp;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
}

} // namespace

// Sets up the emulator first and forks last, so the callbacks are in place before the program's
// first byte is read. They hold the Session's address, which stays valid when the returned
// unique_ptr is moved, but a Session must not be copied or moved itself. Returns null when the
// fork fails.
std::unique_ptr<Session> start(const Options& options) {
    auto s = std::make_unique<Session>();
    s->rows = options.rows;
    s->cols = options.cols;
    s->vt = vterm_new(options.rows, options.cols);
    vterm_set_utf8(s->vt, 1);
    vterm_output_set_callback(s->vt, on_output, s.get());
    s->screen = vterm_obtain_screen(s->vt);
    vterm_screen_set_callbacks(s->screen, &screen_callbacks, s.get());
    vterm_screen_enable_altscreen(s->screen, 1);
    vterm_screen_reset(s->screen, 1);

    // The size is handed to forkpty() so that the program finds it right at its first query, with
    // no resize after the start.
    winsize size{};
    size.ws_row = static_cast<unsigned short>(options.rows);
    size.ws_col = static_cast<unsigned short>(options.cols);
    pid_t pid = ::forkpty(&s->fd, nullptr, nullptr, &size);
    if (pid < 0) return nullptr;
    if (pid == 0) exec_program(options);
    // Only the parent gets here, as exec_program() does not return. The non-blocking mode set next
    // is what lets pump() read until EAGAIN and send() wait in poll() when the terminal is full.
    s->pid = pid;
    ::fcntl(s->fd, F_SETFL, ::fcntl(s->fd, F_GETFL) | O_NONBLOCK);
    return s;
}

// Reads both pipes side by side until each reports its end or the time runs out; reading one to
// its end first could stall a program that has filled the other. A program killed at the time-out
// gives status -1, with the output read so far kept.
PlainRun run_without_terminal(const Options& options, int timeout_ms) {
    PlainRun run;
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) return run;
    pid_t pid = ::fork();
    if (pid < 0) return run;
    if (pid == 0) {
        ::setsid(); // no controlling terminal: a screen could not open
        int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::close(out[0]);
        ::close(err[0]);
        exec_program(options);
    }
    ::close(out[1]);
    ::close(err[1]);
    // The parent has just closed its copies of the write ends; while it held them, the reads would
    // never report the end of the output.
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    const auto give_up = Clock::now() + std::chrono::milliseconds(timeout_ms);
    int open_fds = 2;
    while (open_fds > 0 && Clock::now() < give_up) {
        // The 100 ms limit makes the loop look at the deadline again even when the program is
        // silent.
        if (::poll(fds, 2, 100) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            // POLLHUP counts as readable because a closed pipe may report nothing else; the read
            // then returns 0 and the pipe is dropped.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buf[4096];
            ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, static_cast<size_t>(n));
            } else {
                ::close(fds[i].fd);
                // poll() skips entries with a negative descriptor, so the other pipe can go on
                // being watched in the same array.
                fds[i].fd = -1;
                --open_fds;
            }
        }
    }
    for (pollfd& p : fds)
        if (p.fd >= 0) ::close(p.fd);
    // A pipe still open here means the deadline has passed; without the kill, waitpid() would wait
    // for the program to end by itself.
    if (open_fds > 0) ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Kills and reaps a program still running, so a failed test leaves no process behind. Once exited
// is set the pid has been reaped and may belong to another process, so it must not be signalled.
Session::~Session() {
    if (pid > 0 && !exited) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    if (fd >= 0) ::close(fd);
    if (vt) vterm_free(vt);
}

// A write may take only part of the bytes, so the loop continues with the rest. A full terminal
// (EAGAIN) is waited on; any other error drops what remains without telling the caller.
void Session::send(std::string_view bytes) {
    while (!bytes.empty() && fd >= 0) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n > 0)
            bytes.remove_prefix(static_cast<size_t>(n));
        else if (n < 0 && errno == EAGAIN) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 100);
        } else
            break;
    }
}

// The emulator changes size before the program is told, so the redraw that follows lands on a grid
// of the new size. rows and cols also bound the loops of row_text() and find().
void Session::resize(int new_rows, int new_cols) {
    rows = new_rows;
    cols = new_cols;
    vterm_set_size(vt, rows, cols);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    if (fd >= 0) ::ioctl(fd, TIOCSWINSZ, &size); // the program gets SIGWINCH
}

// The one place where the program's output is read: it goes both to the raw log and to the
// emulator. The wait applies to the first byte only; after that, all that is pending is drained.
void Session::pump(int timeout_ms) {
    if (fd < 0) return;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, timeout_ms) <= 0) {
        // Nothing to read, so just look whether the program has ended. This can set exited while
        // fd is still open, which is why wait_exit() tests both.
        if (!exited && ::waitpid(pid, &status, WNOHANG) == pid) exited = true;
        return;
    }
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            output.append(buffer, static_cast<size_t>(n));
            // The callbacks for the alternate screen, the bell and terminal answers run within
            // this call, so their counters are up to date when pump() returns.
            vterm_input_write(vt, buffer, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EAGAIN) break;
        // End of the terminal: the program has gone.
        if (!exited) {
            ::waitpid(pid, &status, 0);
            exited = true;
        }
        ::close(fd);
        fd = -1;
        break;
    }
    vterm_screen_flush_damage(screen);
}

// Reads until the program has written nothing for a short while, so that a
// check made after a wait sees the whole of the frame (or frames) the program
// drew in one go, and not the first chunk of it.
void Session::settle() {
    // Returns at the first 15 ms of silence; the cap of one second ends the wait for a program
    // that never stops writing.
    auto cap = Clock::now() + std::chrono::milliseconds(1000);
    while (fd >= 0 && Clock::now() < cap) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 15) <= 0) return;
        pump(0);
    }
}

// The condition must hold twice, before and after settle(), as it may be true for a moment in a
// half-drawn frame. If the second test fails, waiting goes on until the deadline. It is tested at
// least once, even with a time-out of 0.
bool Session::wait_for(const std::function<bool()>& pred, int timeout_ms) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        if (pred()) {
            settle();
            if (pred()) return true;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        // With the terminal closed the screen can't change any more, so the answer is given now
        // and not at the deadline.
        if (fd < 0) return pred();
        pump(static_cast<int>(std::min<long>(left.count(), 50)));
    }
}

bool Session::wait_for_text(std::string_view text, int timeout_ms) {
    return wait_for([&] { return has_text(text); }, timeout_ms);
}

bool Session::wait_for_all(const std::vector<std::string>& texts, int timeout_ms) {
    return wait_for(
        [&] {
            for (const auto& t : texts)
                if (!has_text(t)) return false;
            return true;
        },
        timeout_ms);
}

// Also true when the text has not appeared yet, so wait for it to show before waiting for it to
// go.
bool Session::wait_gone(std::string_view text, int timeout_ms) {
    return wait_for([&] { return !has_text(text); }, timeout_ms);
}

// Needs both the end of the terminal and the reaped status: a program may already be reaped while
// its last output is still unread, and returning then would cut `output` short.
bool Session::wait_exit(int timeout_ms) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (fd >= 0 || !exited) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        if (fd >= 0)
            pump(static_cast<int>(std::min<long>(left.count(), 50)));
        else if (::waitpid(pid, &status, WNOHANG) == pid)
            exited = true;
        else {
            pollfd none{-1, 0, 0};
            ::poll(&none, 0, 10);
        }
    }
    return true;
}

// The status means something only after the program was reaped, so call wait_exit() first. An end
// by signal gives -1 here and its number in term_signal().
int Session::exit_code() const {
    return exited && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int Session::term_signal() const {
    return exited && WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

Cell Session::cell(int row, int col) const {
    Cell out;
    VTermScreenCell c{};
    VTermPos pos{row, col};
    // A position off the screen gives a default Cell, whose text is "" and not the " " of an empty
    // cell.
    if (!vterm_screen_get_cell(screen, pos, &c)) return out;
    if (c.chars[0] == 0) out.text = " ";
    // The further code points of a cell are combining marks; they are kept here, while row_text()
    // takes just the first.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i]; ++i)
        out.text += utf8(c.chars[i]);
    out.fg = color_index(c.fg, true);
    out.bg = color_index(c.bg, false);
    out.bold = c.attrs.bold;
    out.reverse = c.attrs.reverse;
    out.underline = c.attrs.underline != 0;
    return out;
}

std::string Session::row_text(int row) const {
    std::string text;
    for (int col = 0; col < cols; ++col) {
        VTermScreenCell c{};
        vterm_screen_get_cell(screen, VTermPos{row, col}, &c);
        if (c.width == 0 && col > 0) continue; // right half of a wide character
        text += c.chars[0] ? utf8(c.chars[0]) : " ";
    }
    return text;
}

std::string Session::screen_text() const {
    std::string text;
    for (int row = 0; row < rows; ++row)
        text += row_text(row) + (row + 1 < rows ? "\n" : "");
    return text;
}

bool Session::has_text(std::string_view text) const {
    return find(text).first >= 0;
}

// Looks at each row by itself, from the top, so a text that wraps onto the next row is not found.
std::pair<int, int> Session::find(std::string_view text) const {
    for (int row = 0; row < rows; ++row) {
        std::string line = row_text(row);
        auto at = line.find(text);
        if (at == std::string::npos) continue;
        // Columns count cells, not bytes.
        int col = 0;
        // UTF-8 continuation bytes (10xxxxxx) are not counted. In a row starting "│ File" the F is
        // at byte 4, after three bytes of line and a space, and the result is column 2.
        for (size_t i = 0; i < at; ++i)
            if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++col;
        return {row, col};
    }
    return {-1, -1};
}

// Works on the raw log, not on the emulated screen. The leave sequence is 8 bytes long, hence the
// + 8; if it never came, the whole output is used.
std::string Session::text_after_screen() const {
    std::string_view rest = output;
    auto leave = rest.rfind("\x1b[?1049l");
    if (leave != std::string_view::npos) rest.remove_prefix(leave + 8);
    std::string text;
    for (size_t i = 0; i < rest.size(); ++i) {
        char c = rest[i];
        if (c == '\x1b') {
            // CSI: ESC [ parameters final; others: ESC and one character.
            if (i + 1 < rest.size() && rest[i + 1] == '[') {
                // Stops on the final byte, which the loop's own ++i then steps over: in ESC [ 3 1
                // m the index ends on the m and the next character read is the one after it.
                i += 2;
                while (i < rest.size() && !(rest[i] >= 0x40 && rest[i] <= 0x7E))
                    ++i;
            } else
                ++i;
            continue;
        }
        if (c == '\r') continue;
        text += c;
    }
    return text;
}

Scratch::Scratch() {
    // A writable array, because mkdtemp() replaces the X's in place with the name it made.
    char name[] = "/tmp/vexlan_e2e_XXXXXX";
    path = ::mkdtemp(name);
}

// The error_code overload keeps a failed removal from throwing out of the destructor.
Scratch::~Scratch() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

// Binary mode keeps the bytes exactly as given. The stream is a temporary, closed at the end of
// its statement, so a set_time() that follows is not undone by a late flush.
void Scratch::write(const std::string& name, std::string_view text, bool dos_lines) const {
    fs::path p = fs::path(path) / name;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << (dos_lines ? dos(text) : std::string(text));
}

void Scratch::mkdir(const std::string& name) const {
    fs::create_directories(fs::path(path) / name);
}

// Names starting with a dot are left out, and subfolders are listed along with files. A folder
// that can't be opened gives an empty set, not an exception.
std::set<std::string> Scratch::files_in(const std::string& folder) const {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e :
         std::filesystem::directory_iterator(folder.empty() ? path : file(folder), ec))
        if (e.path().filename().string()[0] != '.') names.insert(e.path().filename().string());
    return names;
}

bool Scratch::exists(const std::string& name) const {
    return fs::exists(fs::path(path) / name);
}

// Bytes come back unchanged, CR included. A missing file reads as "", the same as an empty one;
// exists() tells them apart.
std::string Scratch::read(const std::string& name) const {
    std::ifstream in(fs::path(path) / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Scratch::set_time(const std::string& name, int year, int month, int day, int hour,
                       int minute) const {
    // tm counts years from 1900 and months from 0, so March 2024 is 124 and 2. tm_isdst = -1
    // leaves it to mktime() to find whether summer time applies on that day.
    std::tm tm{};
    tm.tm_year = year - 1900, tm.tm_mon = month - 1, tm.tm_mday = day;
    tm.tm_hour = hour, tm.tm_min = minute, tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    timeval times[2] = {{t, 0}, {t, 0}};
    ::utimes(file(name).c_str(), times);
}

std::string params_file(const std::string& forum_dir_line,
                        const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string text;
    for (int line = 1; line <= 19; ++line)
        text += (line == 14 ? forum_dir_line : "param " + std::to_string(line)) + "\n";
    for (const auto& [name, flag] : entries)
        text += "Forum:" + name + "\nunused\n" + flag + "\n";
    return text;
}

} // namespace e2e

namespace e2e {
std::string qsn_thread(long number, const std::string& title, int section,
                       const std::string& section_name, int replies) {
    char line[200];
    // The title is padded or cut to exactly 24 characters, so the " S " after it stays in the same
    // column for numbers of equal length.
    std::snprintf(line, sizeof line, "%ld: %-24.24s S %d / %s\n%d\n", number, title.c_str(),
                  section, section_name.c_str(), replies);
    return line;
}

void forum_of(const Scratch& dir, const std::string& name, int count, int hour) {
    std::string qsn;
    for (int k = 1; k <= count; ++k) {
        char title[32];
        std::snprintf(title, sizeof title, "Thread %02d", k);
        qsn += qsn_thread(1000 + k, title, 1, "General", 0);
    }
    dir.write("FORUMS/" + name + ".QSN", qsn);
    // Must come after the write, which would set the time to now.
    dir.set_time("FORUMS/" + name + ".QSN", 2024, 3, 5, hour, 0);
}

// An empty field between tabs is kept, but one after a last tab is not: "a\t\tb" gives three
// fields, "a\tb\t" two. An empty line gives a row with no fields.
std::vector<std::vector<std::string>> tsv_rows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream in(line);
        for (std::string field; std::getline(in, field, '\t');)
            fields.push_back(field);
        rows.push_back(fields);
    }
    return rows;
}

// Expects LF line ends: text that already has CR LF would come out with two CRs.
std::string dos(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

bool row_has(const Session& s, int row, std::string_view text) {
    return s.row_text(row).find(text) != std::string::npos;
}

// The files are written before the start, so the program finds them at once. The three conditions
// form one predicate and so must hold on the same screen. A time-out is noted with the screen's
// text but doesn't stop the test, and the session is returned all the same.
std::unique_ptr<Session> start_on_forum(const Scratch& dir, const std::string& name, int threads) {
    dir.write("PARAMS.CIS", params_file("FORUMS"));
    forum_of(dir, name, threads);
    auto s = start({.dir = dir.path});
    bool shown = s->wait_for([&] {
        return row_has(*s, 1, name + ":") &&
               row_has(*s, 0, "File  Movement  mArking  Preferences  Interface  Other") &&
               row_has(*s, 1, "Thread 1 of " + std::to_string(threads));
    });
    EXPECT_TRUE(shown) << s->screen_text();
    return s;
}

// The answer is sent only once the question is on the screen. The result is also false when the
// question is still there after the answer.
bool done_without_marks(Session& s) {
    s.send(key::f7);
    if (!s.wait_for_text(kill_title)) return false;
    s.send("N");
    return s.wait_gone(kill_title);
}
} // namespace e2e
