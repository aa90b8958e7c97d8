/*
 * End-to-end harness: runs the vexlan binary in a pseudo-terminal of its own,
 * sends keys the way a terminal sends them, and reads the screen cell by cell
 * (text and colours) through a terminal emulator. Every wait polls the
 * terminal until a condition holds or a time-out passes.
 *
 * Typical use:
 *   e2e::Scratch dir;                       // fresh working and home directory
 *   dir.write("PARAMS.CIS", e2e::params_file("FORUMS"));
 *   auto s = e2e::start({.dir = dir.path});
 *   ASSERT_TRUE(s->wait_for_text("Welcome to Vexlan:"));
 *   s->send(e2e::key::enter);
 *   ASSERT_TRUE(s->wait_exit());
 *   EXPECT_EQ(s->exit_code(), 3);
 */
#pragma once

#include <sys/types.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace e2e {

// Key sequences as an xterm sends them.
namespace key {
inline constexpr std::string_view enter = "\r";
inline constexpr std::string_view esc = "\x1b";
inline constexpr std::string_view tab = "\t";
inline constexpr std::string_view shift_tab = "\x1b[Z";
inline constexpr std::string_view space = " ";
inline constexpr std::string_view up = "\x1b[A";
inline constexpr std::string_view down = "\x1b[B";
inline constexpr std::string_view right = "\x1b[C";
inline constexpr std::string_view left = "\x1b[D";
inline constexpr std::string_view home = "\x1b[H";
inline constexpr std::string_view end = "\x1b[F";
inline constexpr std::string_view pgup = "\x1b[5~";
inline constexpr std::string_view pgdn = "\x1b[6~";
inline constexpr std::string_view f1 = "\x1bOP";
inline constexpr std::string_view f3 = "\x1bOR";
inline constexpr std::string_view f7 = "\x1b[18~";
inline constexpr std::string_view alt_f1 = "\x1b[1;3P";
inline constexpr std::string_view alt_f3 = "\x1b[1;3R";
std::string alt(char letter);  // ESC then the letter
std::string ctrl(char letter); // the control code of a letter
// A left click (press and release) on a screen cell, 0-based, as an xterm
// reports it in its extended mouse mode.
std::string click(int row, int col);
} // namespace key

// One screen cell. Colours are terminal palette indexes (0-255), or -1 for
// the terminal's default colour.
struct Cell {
    std::string text; // UTF-8, " " for an empty cell
    int fg = -1;
    int bg = -1;
    bool bold = false;
    bool reverse = false;
    bool underline = false;
};

// The terminal palette index a PC colour (0-15, CGA order) is shown with on
// a terminal of 16 colours, and on one of 256 (the harness's own TERM).
int ansi_of_pc(int pc_color);
int xterm256_of_pc(int pc_color);

struct Options {
    std::vector<std::string> args = {}; // words after the program name
    std::string dir = {};               // working directory and HOME
    std::vector<std::pair<std::string, std::string>> env =
        {}; // added to (or replacing) the base environment
    int rows = 25;
    int cols = 80;
    // Words run before the program (a tracer and its options, the first a
    // full path), the program's path and `args` following them.
    std::vector<std::string> wrapper = {};
};

struct Session {
    pid_t pid = -1;
    int fd = -1;
    VTerm* vt = nullptr;
    VTermScreen* screen = nullptr;
    std::string output;       // every byte the program wrote
    int altscreen_enters = 0; // times the alternate screen was entered
    int altscreen_leaves = 0;
    bool altscreen = false;
    int bells = 0; // bell characters received
    bool exited = false;
    int status = 0; // waitpid status once exited

    ~Session();
    void send(std::string_view bytes);
    // Changes the terminal's size, as a user resizing the window does.
    void resize(int new_rows, int new_cols);
    // Polls the terminal until pred() holds; false on time-out.
    bool wait_for(const std::function<bool()>& pred, int timeout_ms = 5000);
    bool wait_for_text(std::string_view text, int timeout_ms = 5000);
    // Waits until every one of the texts is on the screen at once: a window
    // is drawn in pieces, so wait for all of what the test then looks at.
    bool wait_for_all(const std::vector<std::string>& texts, int timeout_ms = 5000);
    // Waits until the text is no longer anywhere on the screen.
    bool wait_gone(std::string_view text, int timeout_ms = 5000);
    // Waits for the program to end (reading all it writes until then).
    bool wait_exit(int timeout_ms = 5000);
    int exit_code() const;   // -1 unless it exited normally
    int term_signal() const; // the signal that ended it, or 0

    Cell cell(int row, int col) const;
    std::string row_text(int row) const; // trailing blanks kept
    std::string screen_text() const;     // rows joined by "\n"
    bool has_text(std::string_view text) const;
    // Row and column of the first place the text starts, or {-1, -1}.
    std::pair<int, int> find(std::string_view text) const;
    // What the program printed after it last left the alternate screen, with
    // terminal control sequences removed and CR LF turned into LF.
    std::string text_after_screen() const;

    int rows = 25, cols = 80;

    // Reads what is pending, waiting at most timeout_ms for the first byte.
    void pump(int timeout_ms);
    void settle();
};

std::unique_ptr<Session> start(const Options& options);

// The program run with no terminal at all (a session of its own, standard
// input from /dev/null), its standard output and error read apart. `rows`
// and `cols` of the options are not used.
struct PlainRun {
    std::string out, err;
    int status = -1; // exit code, -1 when it did not exit normally
};
PlainRun run_without_terminal(const Options& options, int timeout_ms = 60000);

// A fresh temporary directory, removed with its contents at the end.
struct Scratch {
    std::string path; // ends without "/"
    Scratch();
    ~Scratch();
    // Writes a file below the directory (parents created). Lines of `text`
    // that end with "\n" are written with CR LF, as DOS programs write them.
    void write(const std::string& name, std::string_view text, bool dos_lines = true) const;
    void mkdir(const std::string& name) const;
    bool exists(const std::string& name) const;
    std::string read(const std::string& name) const;
    // Sets the file's last-written time (local time of the given day).
    void set_time(const std::string& name, int year, int month, int day, int hour,
                  int minute) const;
    std::string file(const std::string& name) const { return path + "/" + name; }
    // The names of the files in a folder below the directory ("" for itself).
    std::set<std::string> files_in(const std::string& folder) const;
};

// A parameter file whose line 14 is `forum_dir_line`; `entries` (forum name
// line, flag line) from line 20 for the "par" word.
std::string params_file(const std::string& forum_dir_line,
                        const std::vector<std::pair<std::string, std::string>>& entries = {});

} // namespace e2e

namespace e2e {
// One thread entry of a thread list (*.QSN): the thread line and its count line.
std::string qsn_thread(long number, const std::string& title, int section,
                       const std::string& section_name, int replies);
// A forum FORUMS/<name>.QSN of `count` one-message threads "Thread 01" ...
// in section 1, fetched on 5 March 2024 at `hour`:00.
void forum_of(const Scratch& dir, const std::string& name, int count, int hour = 10);
// `text` with CR LF line ends, as DOS programs write them.
std::string dos(std::string_view text);
// The fields of each line of a TSV text.
std::vector<std::vector<std::string>> tsv_rows(const std::string& text);
// The screen row holds `text` somewhere.
bool row_has(const Session& s, int row, std::string_view text);
// A run on one forum FORUMS/<name>.QSN of `threads` threads (forum_of), its
// marking screen shown with the menu bar; a failure is noted in the test.
std::unique_ptr<Session> start_on_forum(const Scratch& dir, const std::string& name, int threads);
// F7 on a forum with nothing marked: waits for the kill question and answers
// "  No ", so the forum is done with and not killed. False when the
// question did not come.
bool done_without_marks(Session& s);
inline constexpr std::string_view kill_title = "Kill Forum? -- F1 for help";
} // namespace e2e
