// End-to-end: the demo set (demo/) shows what it promises to a new user:
// every category, messages on disk, the section names for Alt-S and the
// run over its four forums.
#include <gtest/gtest.h>

#include <filesystem>

#include "harness.h"
#include "run_through.h"

namespace {

using e2e::row_has;

TEST(DemoSet, FirstForumShowsEveryCategoryAndItsSectionNames) {
    e2e::Scratch dir;
    e2e::copy_demo(dir);
    auto s = e2e::start({.dir = dir.path, .env = {{"TAPPATH", dir.path}}, .rows = 90});
    // The mark file holds a request for a thread no longer listed.
    ASSERT_TRUE(s->wait_for_text("Unknown Threads in MRK")) << s->screen_text();
    s->send("N");
    ASSERT_TRUE(s->wait_for([&] { return row_has(*s, 1, "PCHARD:"); })) << s->screen_text();
    const std::vector<std::string> headers = {
        "PERSONAL       -- These threads contain new messages to you --",
        "READ            -- You have downloaded these threads before --",
        "PREFERENCE -- These titles match one or more preference strings --",
        "SECTION  -- These threads are among this forum's prefered sections --",
        "SUPPRESSED   -- These match one or more non-preferences strings --",
        "BYPASSED     -- You've chosen not to download these in the past --",
        "UNKNOWN    -- Vexlan does not recognize these threads - you decide --",
    };
    ASSERT_TRUE(s->wait_for_all(headers)) << s->screen_text();
    // Threads with messages on disk show their dates.
    EXPECT_TRUE(s->has_text("Printer problems           3  02/14 02/20")) << s->screen_text();

    // T reads the cursor thread's messages on disk.
    s->send("T");
    ASSERT_TRUE(s->wait_for_text("of the disk experts will see it.")) << s->screen_text();
    s->send(e2e::key::esc);
    ASSERT_TRUE(s->wait_for([&] { return s->has_text(headers[0]); })) << s->screen_text();

    s->send(e2e::key::alt('S'));
    ASSERT_TRUE(
        s->wait_for_all({"Mouse or Space For Selections", "[ ]  0  General Help",
                         "[X]  5  Modems & Communications", "[ ] 10  Sysop's Corner (closed)"}))
        << s->screen_text();
    s->send(e2e::key::esc);
    ASSERT_TRUE(s->wait_gone("Mouse or Space For Selections")) << s->screen_text();
    s->send(e2e::key::alt('C'));
    ASSERT_TRUE(s->wait_exit()) << s->screen_text();
}

} // namespace
