// End-to-end: how the program meets the terminal it is started in: kinds of
// terminal it cannot draw on, and the Esc wait the user sets with ESCDELAY.
// The runner here gives the program exactly the environment a case names
// (the harness always sets TERM and ESCDELAY itself).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"

namespace {

using Clock = std::chrono::steady_clock;

// The harness's leak suppressions and one more: curses keeps the block it
// set up for a terminal description it then could not use.
struct SuppressionFile {
    std::string path = (std::filesystem::temp_directory_path() /
                        ("vexlan-life-lsan-" + std::to_string(::getpid()) + ".supp"))
                           .string();
    SuppressionFile() {
        std::ifstream in(E2E_LSAN_SUPPRESSIONS);
        std::ofstream(path) << in.rdbuf() << "leak:new_prescr\n";
    }
    ~SuppressionFile() { std::filesystem::remove(path); }
};

const std::string& suppressions() {
    static const SuppressionFile file;
    return file.path;
}

// The program in a pty of 25 by 80 with the given environment only.
struct PlainRun {
    pid_t pid = -1;
    int fd = -1;
    int status = 0;
    bool exited = false;
    std::string output;

    PlainRun(const std::string& dir, std::vector<std::string> env) {
        env.push_back("PATH=/usr/bin:/bin");
        env.push_back("HOME=" + dir);
        // Sanitizer settings of the test run reach the program, as the harness does it.
        for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"})
            if (const char* value = std::getenv(name))
                env.push_back(std::string(name) + "=" + value);
        std::string lsan = "LSAN_OPTIONS=print_suppressions=0:suppressions=" + suppressions();
        if (const char* value = std::getenv("LSAN_OPTIONS")) lsan += std::string(":") + value;
        env.push_back(lsan);
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        pid = ::forkpty(&fd, nullptr, nullptr, &size);
        if (pid == 0) {
            if (::chdir(dir.c_str()) != 0) ::_exit(126);
            std::string binary = VEXLAN_BINARY;
            std::vector<char*> argv = {binary.data(), nullptr};
            std::vector<char*> envp;
            for (auto& e : env)
                envp.push_back(e.data());
            envp.push_back(nullptr);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    ~PlainRun() {
        if (pid > 0 && !exited) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
        if (fd >= 0) ::close(fd);
    }
    void pump(int timeout_ms) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, timeout_ms) <= 0) return;
        char buffer[4096];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            output.append(buffer, static_cast<size_t>(n));
    }
    bool check_exit() {
        if (!exited && ::waitpid(pid, &status, WNOHANG) == pid) exited = true;
        return exited;
    }
    // Reads for `ms` milliseconds (or until `text` has been written).
    bool wait_output(const std::string& text, int ms = 5000) {
        auto until = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < until) {
            pump(20);
            if (!text.empty() && output.find(text) != std::string::npos) return true;
            if (check_exit()) break;
        }
        pump(0);
        return !text.empty() && output.find(text) != std::string::npos;
    }
    bool wait_exit(int ms = 5000) {
        auto until = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < until) {
            pump(20);
            if (check_exit()) break;
        }
        pump(0);
        return exited;
    }
    void send(const std::string& bytes) {
        ssize_t ignored = ::write(fd, bytes.data(), bytes.size());
        (void)ignored;
    }
    int exit_code() const { return exited && WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
};

void one_forum(const e2e::Scratch& dir) {
    dir.write("PARAMS.CIS", e2e::params_file("FORUMS"));
    dir.write("FORUMS/ONE.QSN", e2e::qsn_thread(1001, "Only thread", 1, "General", 0));
}

// A terminal without cursor addressing would receive every screen as one
// stream of text: the program says so and ends before drawing anything.
TEST(TerminalKinds, TerminalThatCannotPlaceTheCursorIsRefused) {
    e2e::Scratch dir;
    one_forum(dir);
    for (const char* term : {"TERM=dumb", "TERM=no-such-terminal-kind", "TERM="}) {
        PlainRun run(dir.path, {term, "LANG=C.UTF-8"});
        ASSERT_TRUE(run.wait_exit()) << term;
        EXPECT_EQ(run.exit_code(), 1) << term;
        EXPECT_NE(run.output.find("this terminal cannot be used for a full-screen program."),
                  std::string::npos)
            << term << ": " << run.output;
        EXPECT_EQ(run.output.find("Vexlan "), std::string::npos) << term << ": " << run.output;
        EXPECT_EQ(run.output.find("Only thread"), std::string::npos) << term;
    }
}

// Esc followed by "c" is Alt-C (abort and exit) when the "c" comes within
// the Esc wait; the wait is ESCDELAY milliseconds when the user sets it.
TEST(TerminalKinds, EscDelayFromTheEnvironment) {
    struct Case {
        const char* escdelay; // nullptr: not set
        bool ends;            // Esc, a pause of 600 ms, then "c" ends the run
    };
    const Case cases[] = {{"1500", true}, {nullptr, false}, {"25", false}};
    for (const Case& c : cases) {
        e2e::Scratch dir;
        one_forum(dir);
        std::vector<std::string> env = {"TERM=xterm-256color", "LANG=C.UTF-8"};
        if (c.escdelay) env.push_back(std::string("ESCDELAY=") + c.escdelay);
        PlainRun run(dir.path, env);
        const std::string what = c.escdelay ? c.escdelay : "unset";
        ASSERT_TRUE(run.wait_output("Only thread")) << what << run.output;
        run.wait_output("", 300); // the screen drawn whole
        run.send("\x1b");
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        run.send("c");
        EXPECT_EQ(run.wait_exit(1500), c.ends) << what;
        if (c.ends) {
            EXPECT_EQ(run.exit_code(), 0) << what;
        }
    }
}

} // namespace

namespace {

// The end of a run writes the global file; when that fails (here a full
// disk, with no forum so that nothing else is written) the old file stays
// and the user reads why after the screen is restored.
TEST(EndOfRun, FailedGlobalFileWriteIsToldAndTheOldFileStays) {
    e2e::Scratch dir;
    dir.write("PARAMS.CIS", e2e::params_file("FORUMS"));
    dir.mkdir("FORUMS");
    const std::string old_file = "\n\nMODEMSPEED=240\n";
    dir.write("FORUMS/VEXLAN.VXH", old_file);
    auto s = e2e::start({.dir = dir.path, .env = {{"VEXLAN_TEST_FAIL_WRITES_AFTER", "10"}}});
    ASSERT_TRUE(s->wait_for_all({"No *.QSN files found in directory", "Manual's Appendix"}))
        << s->screen_text();
    s->send(e2e::key::enter);
    ASSERT_TRUE(s->wait_exit());
    EXPECT_EQ(s->exit_code(), 0);
    EXPECT_FALSE(s->altscreen);
    const std::string after = s->text_after_screen();
    EXPECT_NE(after.find("could not write FORUMS\\VEXLAN.VXH; it was left as it was."),
              std::string::npos)
        << after;
    EXPECT_NE(after.find("Summary Statistics -->"), std::string::npos) << after;
    EXPECT_EQ(dir.read("FORUMS/VEXLAN.VXH"), "\r\n\r\nMODEMSPEED=240\r\n");
    EXPECT_EQ(dir.files_in("FORUMS"), std::set<std::string>{"VEXLAN.VXH"});
}

} // namespace

namespace {

void forum_of_three(const e2e::Scratch& dir, const std::string& name, int hour) {
    std::string qsn;
    for (int k = 1; k <= 3; ++k)
        qsn += e2e::qsn_thread(1000 + k, "Topic " + std::to_string(k), 1, "General", 0);
    dir.write("FORUMS/" + name + ".QSN", qsn);
    dir.set_time("FORUMS/" + name + ".QSN", 2024, 3, 5, hour, 0);
}

using e2e::row_has;

// The summary counts what the run's mark files ask for: marks of a visit
// that is abandoned (Alt-N) are not written, so they leave the totals, and
// an earlier visit's written marks count again.
TEST(EndOfRun, SummaryLeavesOutTheMarksOfAnAbandonedVisit) {
    struct Case {
        bool revisit; // FIRST is done (one mark written) before the abandoned visit
        const char* summary;
    };
    for (const Case& c : {Case{false, "Msgs:    0"}, Case{true, "Msgs:    1"}}) {
        e2e::Scratch dir;
        dir.write("PARAMS.CIS", e2e::params_file("FORUMS"));
        forum_of_three(dir, "FIRST", 9);
        forum_of_three(dir, "SECOND", 10);
        auto s = e2e::start({.dir = dir.path});
        ASSERT_TRUE(s->wait_for([&] { return row_has(*s, 1, "FIRST:"); })) << s->screen_text();
        if (c.revisit) {
            s->send("R");
            ASSERT_TRUE(s->wait_for([&] { return row_has(*s, 2, "Msgs:    1"); }));
            s->send(e2e::key::f7);
            ASSERT_TRUE(s->wait_for([&] { return row_has(*s, 1, "SECOND:"); }));
            s->send(e2e::key::left); // the previous forum
            ASSERT_TRUE(s->wait_for([&] { return row_has(*s, 1, "FIRST:"); }));
        }
        // Marks every thread of this visit, then throws them away.
        s->send("RRR");
        ASSERT_TRUE(s->wait_for([&] { return row_has(*s, 2, "Msgs:    3"); })) << s->screen_text();
        s->send(e2e::key::alt('N'));
        ASSERT_TRUE(s->wait_for([&] { return row_has(*s, 1, "SECOND:"); })) << s->screen_text();
        EXPECT_TRUE(s->wait_for([&] { return row_has(*s, 2, c.summary); })) << s->screen_text();
        ASSERT_TRUE(e2e::done_without_marks(*s)) << s->screen_text();
        ASSERT_TRUE(s->wait_exit()) << s->screen_text();
        EXPECT_EQ(s->exit_code(), 2);
        EXPECT_NE(s->text_after_screen().find(c.summary), std::string::npos)
            << c.revisit << s->text_after_screen();
    }
}

} // namespace

namespace {

// A report naming a path wider than the screen shows all of it, in pieces.
TEST(Reports, PathWiderThanTheScreenIsShownWhole) {
    e2e::Scratch dir;
    std::string deep;
    for (int k = 0; k < 12; ++k)
        deep += "/folder" + std::to_string(10 + k) + "abcdefghij";
    auto s = e2e::start({.dir = dir.path, .env = {{"TAPPATH", deep}}});
    ASSERT_TRUE(s->wait_for_all({"Looking for:", "Manual's Appendix titled 'Problem Solving'"}))
        << s->screen_text();
    // The rows between "Looking for:" and the look-up line hold the name.
    const int first = s->find("Looking for:").first + 1;
    const int last = s->find("Look up Error #1 in the").first;
    const int col = s->find("Looking for:").second;
    std::string shown;
    for (int row = first; row < last; ++row)
        for (int c = col;
             c < s->cols && s->cell(row, c).text != " " && s->cell(row, c).text != "\u2502"; ++c)
            shown += s->cell(row, c).text;
    EXPECT_EQ(shown, deep + "\\PARAMS.CIS") << s->screen_text();
    s->send(e2e::key::enter);
    ASSERT_TRUE(s->wait_exit());
    EXPECT_EQ(s->exit_code(), 255);
}

} // namespace

namespace {

// Whatever signal ends the run, the terminal is given back: alternate
// screen left, cursor shown, mouse reports off; the status tells the signal.
TEST(Signals, EveryEndingSignalRestoresTheTerminal) {
    for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGALRM, SIGXCPU}) {
        e2e::Scratch dir;
        one_forum(dir);
        auto s = e2e::start({.dir = dir.path});
        ASSERT_TRUE(s->wait_for_text("Only thread")) << sig << s->screen_text();
        ASSERT_TRUE(s->altscreen);
        ::kill(s->pid, sig);
        ASSERT_TRUE(s->wait_exit()) << sig;
        EXPECT_EQ(s->term_signal(), sig);
        EXPECT_FALSE(s->altscreen) << sig;
        const std::string& out = s->output;
        EXPECT_GT(out.rfind("\x1b[?25h"), out.rfind("\x1b[?25l")) << sig;
        const size_t mouse_on = out.rfind("1000h");
        ASSERT_NE(mouse_on, std::string::npos) << sig;
        EXPECT_NE(out.find("1000l", mouse_on), std::string::npos) << sig;
    }
}

// The program sets the terminal's reads to end by themselves; whether it
// ends by itself or by a signal, the terminal is left in its line mode with
// reads that wait, as a new terminal starts.
TEST(Signals, TerminalModesComeBackAsTheyWere) {
    for (int sig : {0, SIGHUP, SIGTERM}) {
        e2e::Scratch dir;
        one_forum(dir);
        auto s = e2e::start({.dir = dir.path});
        ASSERT_TRUE(s->wait_for_text("Only thread")) << sig << s->screen_text();
        termios during{};
        ASSERT_EQ(::tcgetattr(s->fd, &during), 0);
        EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u) << sig;
        const int master = ::dup(s->fd); // the session closes its own at the end
        if (sig == 0)
            s->send(e2e::key::alt('C'));
        else
            ::kill(s->pid, sig);
        ASSERT_TRUE(s->wait_exit()) << sig;
        termios after{};
        const int got = ::tcgetattr(master, &after);
        ::close(master);
        ASSERT_EQ(got, 0);
        EXPECT_EQ(after.c_lflag & (ICANON | ECHO), tcflag_t(ICANON | ECHO)) << sig;
        EXPECT_EQ(after.c_cc[VMIN], 1) << sig;
        EXPECT_EQ(after.c_cc[VTIME], 0) << sig;
    }
}

// A file-size limit (ulimit -f) makes a write fail as a full disk does: the
// report says so, nothing half written is left, and the terminal is given
// back, instead of the program being killed halfway through a file.
TEST(Signals, FileSizeLimitIsAWriteErrorNotAKill) {
    e2e::Scratch dir;
    dir.write("PARAMS.CIS", e2e::params_file("FORUMS"));
    std::string qsn;
    for (int k = 1; k <= 300; ++k)
        qsn += e2e::qsn_thread(1000 + k, "Thread title " + std::to_string(k), 1, "General", 0);
    dir.write("FORUMS/BIG.QSN", qsn);
    const std::set<std::string> before = dir.files_in("FORUMS");
    const std::string qsn_on_disk = dir.read("FORUMS/BIG.QSN");

    rlimit old_limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    rlimit small = old_limit;
    small.rlim_cur = 4096; // the program inherits it; far below the history's size
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    auto s = e2e::start({.dir = dir.path});
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old_limit), 0);

    ASSERT_TRUE(s->wait_for_all({"Insufficient Disk Space", "Manual's Appendix"}))
        << s->screen_text();
    s->send(e2e::key::enter);
    ASSERT_TRUE(s->wait_exit()) << s->screen_text();
    EXPECT_EQ(s->exit_code(), 1);
    EXPECT_FALSE(s->altscreen);
    // Only the small global file of the run's end is new.
    std::set<std::string> after = before;
    after.insert("VEXLAN.VXH");
    EXPECT_EQ(dir.files_in("FORUMS"), after);
    EXPECT_EQ(dir.read("FORUMS/BIG.QSN"), qsn_on_disk);
}

} // namespace

namespace {

// LINES and COLUMNS left exported from another window size do not lay the
// screen out for that size, neither at start nor after a resize.
TEST(TerminalKinds, ExportedLinesAndColumnsDoNotOverrideTheTerminalSize) {
    e2e::Scratch dir;
    one_forum(dir);
    auto s = e2e::start({.dir = dir.path, .env = {{"LINES", "40"}, {"COLUMNS", "120"}}});
    ASSERT_TRUE(s->wait_for([&] {
        return s->row_text(24).substr(70, 9) == "F1 = Help" &&
               s->row_text(0).find("File  Movement") == 0 && s->has_text("Only thread");
    })) << s->screen_text();
    s->resize(30, 100);
    ASSERT_TRUE(s->wait_for([&] { return s->row_text(29).substr(90, 9) == "F1 = Help"; }))
        << s->screen_text();
    s->send(e2e::key::alt('C'));
    ASSERT_TRUE(s->wait_exit());
    EXPECT_EQ(s->exit_code(), 0);
}

} // namespace
