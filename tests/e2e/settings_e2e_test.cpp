// End-to-end: the locations of the run's files and the global file that
// keeps the settings between runs.
#include <gtest/gtest.h>

#include <set>

#include "harness.h"

namespace {

// A forum directory on a DOS drive that is not mapped: there is no global
// file to keep, so the message says only that it could not be written.
TEST(GlobalFileLocation, UnwritableNewGlobalFileIsNotSaidToBeKept) {
    e2e::Scratch dir;
    dir.write("PARAMS.CIS", e2e::params_file("C:\\TAPCIS\\FORUMS"));
    auto s = e2e::start({.dir = dir.path});
    ASSERT_TRUE(s->wait_for_all({"No *.QSN files found in directory", "VEXLAN_DRIVE_C"}))
        << s->screen_text();
    s->send(e2e::key::enter);
    ASSERT_TRUE(s->wait_exit());
    EXPECT_EQ(s->exit_code(), 0);
    const std::string after = s->text_after_screen();
    EXPECT_NE(after.find("Vexlan: could not write C:\\TAPCIS\\FORUMS\\VEXLAN.VXH.\n"),
              std::string::npos)
        << after;
    EXPECT_EQ(after.find("left as it was"), std::string::npos) << after;
}

// A global file in the default place that is there but cannot be read (a
// directory of that name here) is left alone, and the user is told so.
TEST(GlobalFileLocation, UnreadableGlobalFileIsToldAndLeftAlone) {
    e2e::Scratch dir;
    dir.write("PARAMS.CIS", e2e::params_file("FORUMS"));
    dir.mkdir("FORUMS/VEXLAN.VXH");
    auto s = e2e::start({.dir = dir.path});
    ASSERT_TRUE(s->wait_for_all({"No *.QSN files found in directory", "Manual's Appendix"}))
        << s->screen_text();
    s->send(e2e::key::enter);
    ASSERT_TRUE(s->wait_exit());
    EXPECT_EQ(s->exit_code(), 0);
    const std::string after = s->text_after_screen();
    EXPECT_NE(after.find("Vexlan: could not read FORUMS\\VEXLAN.VXH (Is a directory); it was left as it "
                         "was.\n"),
              std::string::npos)
        << after;
    EXPECT_EQ(after.find("could not write"), std::string::npos) << after;
    EXPECT_EQ(dir.files_in("FORUMS"), std::set<std::string>{"VEXLAN.VXH"});
}

} // namespace
