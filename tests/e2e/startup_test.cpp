// End-to-end: the start of the program, its problem reports, the status line
// and window, context help in a report, and the terminal after a signal.
#include <gtest/gtest.h>
#include <signal.h>

#include "harness.h"

namespace {

// The valid word K comes first in each run, so the position in the message is shown to count
// within the faulty word and not along the whole command line. In KSNx the first three characters
// are accepted and the x is character 4; in A=3000 the number starts at character 3.
TEST(CommandLineWords, InvalidWordIsReportedWithoutTouchingTheScreen) {
    e2e::Scratch dir;
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"X", "Invalid text found at or after character 1 of X"},
        {"A=3000", "Invalid text found at or after character 3 of A=3000"},
        {"KSNx", "Invalid text found at or after character 4 of KSNx"},
    };
    for (const auto& [word, line] : cases) {
        auto s = e2e::start({.args = {"K", word}, .dir = dir.path});
        ASSERT_TRUE(s->wait_exit()) << word;
        EXPECT_EQ(s->exit_code(), 255) << word;
        // The whole output is compared, so one extra byte, such as an escape sequence, fails the
        // case.
        EXPECT_EQ(s->output, "Problem Encountered\r\n" + line + "\r\n") << word;
        // A count and not the current state: a program that entered the alternate screen and left
        // it again before its exit would be caught too.
        EXPECT_EQ(s->altscreen_enters, 0) << word;
    }
}

// X is the word that the test above sees rejected with 255. With --version after it the run still
// prints the version alone and succeeds, so the options win over a bad word in front of them.
TEST(CommandLineWords, HelpAndVersionPrintAndSucceed) {
    e2e::Scratch dir;
    auto version = e2e::start({.args = {"X", "--version"}, .dir = dir.path});
    ASSERT_TRUE(version->wait_exit());
    EXPECT_EQ(version->exit_code(), 0);
    EXPECT_EQ(version->output, "Vexlan V1.26\r\n");
    auto help = e2e::start({.args = {"--help"}, .dir = dir.path});
    ASSERT_TRUE(help->wait_exit());
    EXPECT_EQ(help->exit_code(), 0);
    EXPECT_NE(help->output.find("Usage: vexlan"), std::string::npos);
    EXPECT_EQ(help->altscreen_enters, 0);
}

// The word in parentheses replaces the extension of the parameter file: the report names
// PARAMS.alt, where a run without the word looks for PARAMS.CIS. The scratch directory is empty,
// so the search must fail.
TEST(Problems, MissingParameterFile) {
    e2e::Scratch dir;
    auto s = e2e::start({.args = {"(alt)"}, .dir = dir.path});
    ASSERT_TRUE(s->wait_for_all({"Looking for:", "Manual's Appendix titled 'Problem Solving'"}))
        << s->screen_text();
    EXPECT_TRUE(s->has_text("Problem Encountered:"));
    EXPECT_TRUE(s->has_text("Unable to locate PARAMS file"));
    EXPECT_TRUE(s->has_text(".\\PARAMS.alt"));
    EXPECT_TRUE(s->has_text("Look up Error #1 in the"));
    EXPECT_TRUE(s->has_text("Manual's Appendix titled 'Problem Solving'"));
    s->send(e2e::key::enter);
    ASSERT_TRUE(s->wait_exit());
    EXPECT_EQ(s->exit_code(), 255);
    EXPECT_FALSE(s->altscreen);
}

// Neither location exists, and none is needed: the report prints the path that was tried, which
// tells which setting was used.
TEST(Problems, CommandLineLocationOverridesTheEnvironment) {
    e2e::Scratch dir;
    auto s =
        e2e::start({.args = {"tappath=tap"}, .dir = dir.path, .env = {{"TAPPATH", "/nowhere"}}});
    ASSERT_TRUE(s->wait_for_all({"Looking for:", "tap\\PARAMS.CIS"})) << s->screen_text();
    EXPECT_FALSE(s->has_text("nowhere"));
    s->send(e2e::key::enter);
    ASSERT_TRUE(s->wait_exit());
    EXPECT_EQ(s->exit_code(), 255);
}

// The help window lies over the report and takes the keys while it is open. Esc or Enter closes
// only the help, and the report then needs an Enter of its own to end the run.
TEST(Problems, HelpInsideAReportShowsProblemsTopic) {
    e2e::Scratch dir;
    auto s = e2e::start({.dir = dir.path});
    ASSERT_TRUE(s->wait_for_text("Looking for:"));
    s->send(e2e::key::f1);
    ASSERT_TRUE(
        s->wait_for_all({"No pop-up help available.",
                         "section 2 of the TAPCIS forum, with the word 'Vexlan' in the subject."}))
        << s->screen_text();
    EXPECT_TRUE(s->has_text("Problems"));
    EXPECT_TRUE(
        s->has_text("section 2 of the TAPCIS forum, with the word 'Vexlan' in the subject."));
    // A help key inside the help window only sounds the bell. The window is
    // compared once drawn whole: its bottom border is under its last line.
    ASSERT_TRUE(s->wait_for([&] {
        // A negative row means the text is not on the screen yet and must be ruled out before the
        // cell is read. The corner is one row below the text and two columns to its left: text
        // found at row 14, column 12 needs it at row 15, column 10.
        auto [row, col] = s->find("section 2 of the TAPCIS forum");
        return row >= 0 && s->cell(row + 1, col - 2).text == "\u2514";
    })) << s->screen_text();
    const std::string shown = s->screen_text();
    // Taken before the key is sent, or a quick bell could already be in the count and the wait
    // would never end.
    const int bells = s->bells;
    s->send(e2e::key::f3);
    // The bell proves that the key was handled; only then does an unchanged screen mean anything.
    ASSERT_TRUE(s->wait_for([&] { return s->bells > bells; })) << s->screen_text();
    EXPECT_EQ(s->screen_text(), shown);
    s->send(e2e::key::esc);
    ASSERT_TRUE(s->wait_gone("No pop-up help available.")) << s->screen_text();
    ASSERT_TRUE(s->wait_for_text("Looking for:")) << s->screen_text();
    // A problem report has no mouse topic: Alt-F1 shows nothing, so the F1
    // after it opens the key topic again.
    s->send(e2e::key::alt_f1);
    // Alt-F1 leaves nothing to wait for, so F1 follows directly. Keys are read in order, and the
    // topic F1 opens shows that both were taken.
    s->send(e2e::key::f1);
    ASSERT_TRUE(s->wait_for_text("No pop-up help available.")) << s->screen_text();
    EXPECT_FALSE(s->has_text("Using the Mouse"));
    s->send(e2e::key::enter);
    ASSERT_TRUE(s->wait_gone("No pop-up help available.")) << s->screen_text();
    EXPECT_TRUE(s->has_text("Looking for:"));
    s->send(e2e::key::enter);
    ASSERT_TRUE(s->wait_exit());
    EXPECT_EQ(s->exit_code(), 255);
}

// This report ends the run with 0, whereas a missing parameter file gives 255.
TEST(Problems, HistoryDirectoryThatCannotBeWritten) {
    e2e::Scratch dir; // no parameter file: this check comes first
    auto s = e2e::start({.dir = dir.path, .env = {{"VXHPATH", dir.path + "/nothere"}}});
    ASSERT_TRUE(s->wait_for_all({"appears to be invalid.", "Manual's Appendix titled"}))
        << s->screen_text();
    EXPECT_TRUE(s->has_text("VXHPATH directory:"));
    EXPECT_TRUE(s->has_text(dir.path + "/nothere\\"));
    EXPECT_TRUE(s->has_text("Look up Error #5 in the"));
    // The parameter file is missing as well, so its report would be here if that check ran first.
    EXPECT_FALSE(s->has_text("Looking for:"));
    s->send(e2e::key::enter);
    ASSERT_TRUE(s->wait_exit());
    EXPECT_EQ(s->exit_code(), 0);
    EXPECT_FALSE(s->altscreen);
}

TEST(Problems, HistoryDirectoryCheckLeavesNoFile) {
    e2e::Scratch dir;
    dir.mkdir("hist");
    auto s = e2e::start({.args = {"vxhpath=hist"}, .dir = dir.path});
    // The directory is valid, so the run goes on to the missing parameter file. Once that report
    // is up the directory check is over, and a file left by it would be found.
    ASSERT_TRUE(s->wait_for_text("Looking for:")) << s->screen_text();
    EXPECT_FALSE(dir.exists("hist/xyzxyzyy.zzx"));
    s->send(e2e::key::enter);
    ASSERT_TRUE(s->wait_exit());
    EXPECT_EQ(s->exit_code(), 255);
}

TEST(Problems, GlobalFileThatCannotBeOpened) {
    e2e::Scratch dir;
    // Without a parameter file the run would stop at problem 1 and not reach the global file.
    dir.write("PARAMS.CIS", e2e::params_file("."));
    auto s = e2e::start({.args = {"VXLGLOB=missing.vxh"}, .dir = dir.path});
    ASSERT_TRUE(s->wait_for_all({"can't be opened.", "Manual's Appendix titled"}))
        << s->screen_text();
    EXPECT_TRUE(s->has_text("VXLGLOB file:"));
    EXPECT_TRUE(s->has_text("missing.vxh"));
    EXPECT_TRUE(s->has_text("Look up Error #6 in the"));
    s->send(e2e::key::enter);
    ASSERT_TRUE(s->wait_exit());
    EXPECT_EQ(s->exit_code(), 0);
    // The exit code is 0 as when no forum is found, but that run prints its summary and this one
    // stops before it.
    EXPECT_EQ(s->text_after_screen().find("Summary"), std::string::npos);
}

// With no thread list in the forum directory the run stops at problem 2,
// with the welcome window and the status line behind it.
TEST(Screen, WelcomeWindowStatusLineAndNoForums) {
    e2e::Scratch dir;
    // Only the first word is the directory: the report below must show FORUMS with the backslash
    // right behind it.
    dir.write("PARAMS.CIS", e2e::params_file("FORUMS   second word"));
    dir.mkdir("FORUMS");
    auto s = e2e::start({.dir = dir.path});
    ASSERT_TRUE(s->wait_for_all(
        {"No *.QSN files found in directory", "Manual's Appendix titled", "F1 = Help"}))
        << s->screen_text();
    EXPECT_TRUE(s->has_text("FORUMS\\"));
    EXPECT_TRUE(s->has_text("Look up Error #2 in the"));
    EXPECT_TRUE(s->has_text("Welcome to Vexlan:")) << s->screen_text();

    const int last = s->rows - 1;
    EXPECT_EQ(s->row_text(last).substr(1, 6), "Vexlan");
    EXPECT_EQ(s->row_text(last).substr(43, 5), "V1.26");
    EXPECT_EQ(s->row_text(last).substr(s->cols - 10, 10), "F1 = Help ");
    // The status line's texts are in the estimates group's reverse colour
    // (green on black), the rest of the line in its normal one (black on green).
    const int green = e2e::xterm256_of_pc(2);
    // The first cells of the three texts; on 80 columns the last is column 70. Column 20, checked
    // after the loop, lies in the gap between the name and the version.
    for (int col : {1, 43, s->cols - 10}) {
        EXPECT_EQ(s->cell(last, col).fg, green) << col;
        EXPECT_NE(s->cell(last, col).bg, green) << col;
    }
    EXPECT_EQ(s->cell(last, 20).bg, green);

    s->send(e2e::key::enter);
    ASSERT_TRUE(s->wait_exit());
    EXPECT_EQ(s->exit_code(), 0);
    EXPECT_FALSE(s->altscreen);
    // The summary is printed with zero totals even though no forum was visited.
    EXPECT_EQ(s->text_after_screen(),
              "\n\n\nSummary Statistics -->  Msgs:    0   KBytes:    0   Time:   0:00\n\n\n");
}

// A resize while a report is up: the layout follows at once, the report
// stays, and the run goes on when it is answered.
TEST(Screen, ResizeDuringAReportMovesTheStatusLine) {
    e2e::Scratch dir;
    dir.write("PARAMS.CIS", e2e::params_file("FORUMS"));
    dir.mkdir("FORUMS");
    auto s = e2e::start({.dir = dir.path});
    ASSERT_TRUE(s->wait_for_all({"No *.QSN files found in directory", "F1 = Help"}));
    s->resize(30, 100);
    // Row 29 is the last of 30, and column 90 is ten from the right edge of 100. The help text
    // moves with that edge, while the version keeps its column 43.
    ASSERT_TRUE(s->wait_for([&] { return s->row_text(29).substr(90, 9) == "F1 = Help"; }))
        << s->screen_text();
    EXPECT_EQ(s->row_text(29).substr(43, 5), "V1.26");
    EXPECT_TRUE(s->has_text("No *.QSN files found in directory"));
    s->send(e2e::key::enter);
    ASSERT_TRUE(s->wait_exit());
    EXPECT_EQ(s->exit_code(), 0);
}

TEST(Screen, TerminalIsRestoredAfterSigterm) {
    e2e::Scratch dir;
    auto s = e2e::start({.dir = dir.path});
    ASSERT_TRUE(s->wait_for_text("Looking for:"));
    // The signal must arrive while the alternate screen is in use, or leaving it could not be
    // tested.
    ASSERT_TRUE(s->altscreen);
    ::kill(s->pid, SIGTERM);
    ASSERT_TRUE(s->wait_exit());
    // Exactly one leave: a clean-up that ran twice would fail here, as would none.
    EXPECT_EQ(s->altscreen_leaves, 1);
    EXPECT_FALSE(s->altscreen);
    EXPECT_NE(s->output.rfind("\x1b[?25h"), std::string::npos); // cursor shown again
}

} // namespace
