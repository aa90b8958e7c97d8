// End-to-end: the walk over the forums, the question before the first forum,
// the summary and the exit code.
#include <gtest/gtest.h>

#include "harness.h"

namespace {

// Three forums whose thread lists were fetched at 10:00, 09:00 and 11:00.
void three_forums(const e2e::Scratch& dir) {
    dir.write("PARAMS.CIS", e2e::params_file("FORUMS"));
    const std::vector<std::pair<std::string, int>> forums = {
        {"TENAM", 10}, {"nineam", 9}, {"Eleven", 11}};
    for (const auto& [name, hour] : forums) {
        dir.write("FORUMS/" + name + ".QSN",
                  e2e::qsn_thread(100 + hour, "Thread of " + name, 1, "General", 2));
        dir.set_time("FORUMS/" + name + ".QSN", 2024, 3, 5, hour, 0);
    }
}

// The forum's name as the estimates panel shows it (row 1, column 25).
bool shows_forum(const e2e::Session& s, const std::string& name) {
    return s.row_text(1).find(name + ":") != std::string::npos;
}

// Answers each forum of `names` with F7 once and each problem report with
// Enter once, until the program ends (keys sent after its end would be
// echoed by the terminal). Gives the forums answered, in order, or
// {"time-out"}.
std::vector<std::string> finish_every_forum(e2e::Session& s,
                                            const std::vector<std::string>& names) {
    std::vector<std::string> answered;
    bool report_answered = false;
    size_t kill_answered = 0;
    bool ended = s.wait_for(
        [&] {
            if (s.exited || s.fd < 0) return true;
            for (const auto& name : names)
                if (shows_forum(s, name) && s.has_text("Thread of") &&
                    (answered.empty() || answered.back() != name)) {
                    answered.push_back(name);
                    s.send(e2e::key::f7);
                }
            // Nothing is marked in these forums: F7 asks whether to kill,
            // answered once per forum.
            if (s.has_text(e2e::kill_title) && kill_answered < answered.size()) {
                kill_answered = answered.size();
                s.send("N");
            }
            bool report = s.has_text("Look up Error #");
            if (report && !report_answered) s.send(e2e::key::enter);
            report_answered = report;
            return false;
        },
        10000);
    return ended ? answered : std::vector<std::string>{"time-out"};
}

TEST(ForumLoop, ForumsInTheOrderTheirListsWereFetchedThenTheSummary) {
    e2e::Scratch dir;
    three_forums(dir);
    auto s = e2e::start({.dir = dir.path});
    EXPECT_EQ(finish_every_forum(*s, {"nineam", "TENAM", "Eleven"}),
              (std::vector<std::string>{"nineam", "TENAM", "Eleven"}))
        << s->screen_text();
    ASSERT_TRUE(s->wait_exit());
    EXPECT_EQ(s->exit_code(), 3);
    const std::string after = s->text_after_screen();
    EXPECT_EQ(after.rfind("\n\n\nSummary Statistics -->  Msgs: ", 0), 0u) << after;
    EXPECT_NE(after.find("   KBytes: "), std::string::npos);
    EXPECT_EQ(after.substr(after.size() - 3), "\n\n\n");
}

TEST(ForumLoop, LeftExitQuestionNoThenYes) {
    e2e::Scratch dir;
    three_forums(dir);
    auto s = e2e::start({.dir = dir.path});
    ASSERT_TRUE(s->wait_for([&] { return shows_forum(*s, "nineam"); })) << s->screen_text();
    s->send(e2e::key::left);
    ASSERT_TRUE(s->wait_for_all({"There are no previous forums.", "Do you wish to exit?",
                                 "Left Exit Options", " Yes ", "  No "}))
        << s->screen_text();
    EXPECT_TRUE(s->has_text("Do you wish to exit?"));
    EXPECT_TRUE(s->has_text("Left Exit Options"));
    EXPECT_TRUE(s->has_text(" Yes "));
    EXPECT_TRUE(s->has_text("  No "));
    s->send(e2e::key::f1); // the question's own help
    ASSERT_TRUE(s->wait_for_all(
        {"'Left' Exit Options", "exit Vexlan, or 'N' to continue editing the first forum."}))
        << s->screen_text();
    s->send(e2e::key::enter);
    ASSERT_TRUE(s->wait_gone("You have attempted to move previous"));
    s->send("N");
    ASSERT_TRUE(s->wait_gone("There are no previous forums.")) << s->screen_text();
    ASSERT_TRUE(s->wait_for([&] { return shows_forum(*s, "nineam"); })) << s->screen_text();
    s->send(e2e::key::left);
    ASSERT_TRUE(s->wait_for_all({"There are no previous forums.", " Yes ", "  No "}));
    s->send("Y");
    ASSERT_TRUE(s->wait_exit());
    EXPECT_EQ(s->exit_code(), 3);
    EXPECT_NE(s->text_after_screen().find("Summary Statistics -->  "), std::string::npos);
}

// A larger terminal: the four windows take the new size, the status line
// moves to the new last row, and the forum is still on screen.
TEST(ForumLoop, ResizeRebuildsTheLayout) {
    e2e::Scratch dir;
    three_forums(dir);
    auto s = e2e::start({.dir = dir.path});
    ASSERT_TRUE(s->wait_for([&] { return shows_forum(*s, "nineam"); })) << s->screen_text();
    s->resize(30, 100);
    ASSERT_TRUE(s->wait_for([&] { return s->row_text(29).substr(90, 9) == "F1 = Help"; }))
        << s->screen_text();
    EXPECT_EQ(s->row_text(29).substr(1, 6), "Vexlan");
    EXPECT_EQ(s->row_text(29).substr(43, 5), "V1.26");
    EXPECT_TRUE(s->wait_for([&] { return shows_forum(*s, "nineam") && s->has_text("Thread of"); }))
        << s->screen_text();
    s->send(e2e::key::alt('c'));
    ASSERT_TRUE(s->wait_exit());
    EXPECT_EQ(s->exit_code(), 0);
    EXPECT_FALSE(s->altscreen);
}

// Forums the parameter file does not select, or names with "X", are never
// shown and their files stay; the exit code counts the selected ones.
TEST(ForumLoop, ParSelectsTheForumsTheParameterFileNames) {
    e2e::Scratch dir;
    three_forums(dir);
    dir.write("PARAMS.CIS",
              e2e::params_file("FORUMS", {{"ELEVEN", " "}, {"tenam", "X"}, {"other", ""}}));
    auto s = e2e::start({.args = {"par"}, .dir = dir.path});
    EXPECT_EQ(finish_every_forum(*s, {"nineam", "TENAM", "Eleven"}),
              (std::vector<std::string>{"Eleven"}))
        << s->screen_text();
    ASSERT_TRUE(s->wait_exit());
    EXPECT_EQ(s->exit_code(), 1);
    EXPECT_TRUE(dir.exists("FORUMS/TENAM.QSN"));
    EXPECT_TRUE(dir.exists("FORUMS/nineam.QSN"));
}

// An entry whose name line is longer than a line read names no forum; the
// entries after it keep their places and select their forums.
TEST(ForumLoop, ParEntryWithAnOverlongNameKeepsTheNextEntries) {
    e2e::Scratch dir;
    three_forums(dir);
    dir.write("PARAMS.CIS", e2e::params_file("FORUMS", {{std::string(300, 'N'), " "},
                                                        {"ELEVEN", " "},
                                                        {"nineam", " "}}));
    auto s = e2e::start({.args = {"par"}, .dir = dir.path});
    EXPECT_EQ(finish_every_forum(*s, {"nineam", "TENAM", "Eleven"}),
              (std::vector<std::string>{"nineam", "Eleven"}))
        << s->screen_text();
    ASSERT_TRUE(s->wait_exit());
    EXPECT_EQ(s->exit_code(), 2);
}

// Context help in the marking screen: F1 the keys, Alt-F3 the mouse zones.
TEST(ForumLoop, HelpTopicsOfTheMarkingScreen) {
    e2e::Scratch dir;
    three_forums(dir);
    auto s = e2e::start({.dir = dir.path});
    ASSERT_TRUE(s->wait_for([&] { return shows_forum(*s, "nineam") && s->has_text("Thread of"); }))
        << s->screen_text();
    s->send(e2e::key::f1);
    ASSERT_TRUE(s->wait_for_all(
        {"Marking Threads -- Keystrokes", "Thread Marking:", "  global keywords        G"}))
        << s->screen_text();
    s->send(e2e::key::esc);
    ASSERT_TRUE(s->wait_gone("Marking Threads -- Keystrokes"));
    s->send(e2e::key::alt_f3);
    ASSERT_TRUE(
        s->wait_for_all({"Using the Mouse to Mark Threads", "                       menubar",
                         "may be reveresed depending on display format."}))
        << s->screen_text();
    s->send(e2e::key::enter);
    ASSERT_TRUE(s->wait_gone("Using the Mouse to Mark Threads"));
    s->send(e2e::key::alt('c'));
    ASSERT_TRUE(s->wait_exit());
    EXPECT_EQ(s->exit_code(), 0);
}

// A forum directory written the DOS way, with a drive letter, is found
// through the drive's mapping; without one the report says what to set.
TEST(ForumLoop, DriveLetterOfTheForumDirectory) {
    e2e::Scratch dir;
    three_forums(dir);
    dir.write("PARAMS.CIS", e2e::params_file("D:\\FORUMS"));
    auto mapped = e2e::start({.dir = dir.path, .env = {{"VEXLAN_DRIVE_D", dir.path}}});
    EXPECT_EQ(finish_every_forum(*mapped, {"nineam", "TENAM", "Eleven"}),
              (std::vector<std::string>{"nineam", "TENAM", "Eleven"}))
        << mapped->screen_text();
    ASSERT_TRUE(mapped->wait_exit());
    EXPECT_EQ(mapped->exit_code(), 3);

    auto unmapped = e2e::start({.dir = dir.path});
    ASSERT_TRUE(unmapped->wait_for_all({"No *.QSN files found in directory", "D:\\FORUMS\\",
                                        "VEXLAN_DRIVE_D", "Manual's Appendix titled"}))
        << unmapped->screen_text();
    unmapped->send(e2e::key::enter);
    ASSERT_TRUE(unmapped->wait_exit());
    EXPECT_EQ(unmapped->exit_code(), 0);
}

} // namespace
