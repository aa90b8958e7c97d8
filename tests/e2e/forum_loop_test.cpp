// End-to-end: the walk over the forums, the question before the first forum,
// the summary and the exit code.
#include <gtest/gtest.h>

#include "harness.h"

namespace {

#if defined(E2E_KIT_STUB)
#define NEEDS_SCREEN() GTEST_SKIP() << "the terminal window kit is still a stand-in"
#else
#define NEEDS_SCREEN() (void)0
#endif
#if defined(E2E_KIT_STUB) || defined(E2E_FORUM_STUB) || defined(E2E_MARKING_STUB)
#define NEEDS_MARKING() GTEST_SKIP() << "the forum reader or the marking screen is still a stand-in"
#else
#define NEEDS_MARKING() (void)0
#endif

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

TEST(ForumLoop, ForumsInTheOrderTheirListsWereFetched) {
    NEEDS_MARKING();
    e2e::Scratch dir;
    three_forums(dir);
    auto s = e2e::start({.dir = dir.path});
    for (const char* name : {"nineam", "TENAM", "Eleven"}) {
        ASSERT_TRUE(s->wait_for([&] { return shows_forum(*s, name); })) << name << "\n"
                                                                        << s->screen_text();
        s->send(e2e::key::f7);
    }
    ASSERT_TRUE(s->wait_exit());
    EXPECT_EQ(s->exit_code(), 3);
    EXPECT_NE(s->text_after_screen().find("Summary Statistics -->  Msgs:"), std::string::npos);
}

TEST(ForumLoop, LeftExitQuestionNoThenYes) {
    NEEDS_MARKING();
    e2e::Scratch dir;
    three_forums(dir);
    auto s = e2e::start({.dir = dir.path});
    ASSERT_TRUE(s->wait_for([&] { return shows_forum(*s, "nineam"); })) << s->screen_text();
    s->send(e2e::key::left);
    ASSERT_TRUE(s->wait_for_text("There are no previous forums.")) << s->screen_text();
    EXPECT_TRUE(s->has_text("Do you wish to exit?"));
    EXPECT_TRUE(s->has_text("Left Exit Options"));
    EXPECT_TRUE(s->has_text(" Yes "));
    EXPECT_TRUE(s->has_text("  No "));
    s->send(e2e::key::f1); // the question's own help
    ASSERT_TRUE(s->wait_for_text("You have attempted to move previous to the first forum."));
    s->send(e2e::key::enter);
    ASSERT_TRUE(s->wait_gone("You have attempted to move previous"));
    s->send("N");
    ASSERT_TRUE(s->wait_gone("There are no previous forums.")) << s->screen_text();
    ASSERT_TRUE(s->wait_for([&] { return shows_forum(*s, "nineam"); })) << s->screen_text();
    s->send(e2e::key::left);
    ASSERT_TRUE(s->wait_for_text("There are no previous forums."));
    s->send("Y");
    ASSERT_TRUE(s->wait_exit());
    EXPECT_EQ(s->exit_code(), 3);
    EXPECT_NE(s->text_after_screen().find("Summary Statistics -->  "), std::string::npos);
}

// With the forum reader and marking screen standing in, a run still walks
// the forums found and ends with their count and the summary.
TEST(ForumLoop, ExitCodeIsTheNumberOfForumsAndTheSummaryFollows) {
    NEEDS_SCREEN();
    e2e::Scratch dir;
    three_forums(dir);
    auto s = e2e::start({.dir = dir.path});
    // Whatever each forum needs from the user: done with it.
    bool ended = s->wait_for(
        [&] {
            if (s->exited || s->fd < 0) return true;
            if (s->has_text("Thread of"))
                s->send(e2e::key::f7);
            else if (s->has_text("Look up Error #"))
                s->send(e2e::key::enter);
            return false;
        },
        10000);
    ASSERT_TRUE(ended && s->wait_exit()) << s->screen_text();
    EXPECT_EQ(s->exit_code(), 3);
    const std::string after = s->text_after_screen();
    EXPECT_EQ(after.substr(0, 26), "\n\n\nSummary Statistics -->  ");
    EXPECT_NE(after.find("   KBytes: "), std::string::npos);
    EXPECT_EQ(after.substr(after.size() - 3), "\n\n\n");
}

TEST(ForumLoop, ParSelectsTheForumsTheParameterFileNames) {
    NEEDS_SCREEN();
    e2e::Scratch dir;
    three_forums(dir);
    dir.write("PARAMS.CIS",
              e2e::params_file("FORUMS", {{"ELEVEN", " "}, {"tenam", "X"}, {"other", ""}}));
    auto s = e2e::start({.args = {"par"}, .dir = dir.path});
    bool ended = s->wait_for(
        [&] {
            if (s->exited || s->fd < 0) return true;
            EXPECT_FALSE(shows_forum(*s, "TENAM"));
            EXPECT_FALSE(shows_forum(*s, "nineam"));
            if (s->has_text("Thread of"))
                s->send(e2e::key::f7);
            else if (s->has_text("Look up Error #"))
                s->send(e2e::key::enter);
            return false;
        },
        10000);
    ASSERT_TRUE(ended && s->wait_exit()) << s->screen_text();
    EXPECT_EQ(s->exit_code(), 1);
    EXPECT_TRUE(dir.exists("FORUMS/TENAM.QSN"));
    EXPECT_TRUE(dir.exists("FORUMS/nineam.QSN"));
}

} // namespace
