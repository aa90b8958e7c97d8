// End-to-end: a read that fails part way through a file is an error, never
// the end of the file. The forum whose file could not be read whole is not
// written (its files stay byte for byte, none is removed), the user is told
// which file failed and why, and the run goes on with the next forum; a
// global file that could not be read is not rewritten.
#include <gtest/gtest.h>

#include "harness.h"
#include "run_through.h"

namespace {

struct ReadFault {
    const char* file;                // every read of it fails with EIO
    std::vector<const char*> intact; // files that must stay as they were
    const char* told;                // what the report or the end-of-run message says
};

void PrintTo(const ReadFault& c, std::ostream* os) {
    *os << c.file;
}

std::string content(const e2e::Tree& tree, const std::string& name) {
    for (const auto& [path, bytes] : tree)
        if (path == name) return bytes;
    return "(missing)";
}

class FailingRead : public testing::TestWithParam<ReadFault> {};

TEST_P(FailingRead, KeepsTheFilesAndTellsWhy) {
    const ReadFault& c = GetParam();
    e2e::Scratch dir;
    e2e::copy_demo(dir);
    const e2e::Tree before = e2e::read_tree(dir.path);
    auto s = e2e::start(
        {.dir = dir.path,
         .env = {{"TAPPATH", dir.path}, {"VEXLAN_TEST_FAULT", std::string("read:1+:EIO:") + c.file}}});
    e2e::RunThrough r = e2e::run_through(*s);
    ASSERT_TRUE(r.ended) << s->screen_text();
    std::string shown = s->text_after_screen();
    for (const std::string& report : r.reports)
        shown += report;
    EXPECT_NE(shown.find(c.told), std::string::npos) << shown;
    EXPECT_NE(shown.find("Input/output error"), std::string::npos) << shown;
    const e2e::Tree after = e2e::read_tree(dir.path);
    for (const char* name : c.intact)
        EXPECT_EQ(content(after, name), content(before, name)) << name;
    // No forum lost its thread list, and no work file stays behind.
    for (const auto& [name, bytes] : before) {
        if (name.ends_with(".QSN") || name.ends_with(".MSG")) {
            EXPECT_EQ(content(after, name), bytes) << name;
        }
    }
    for (const auto& [name, bytes] : after) {
        EXPECT_FALSE(name.ends_with("$")) << name;
    }
    // The other forums were written: the first forum's history is new.
    if (std::string(c.file) != "VEXLAN.VXH") {
        EXPECT_NE(content(after, "FORUMS/PROGLANG.VXH"), "(missing)");
    }
}

INSTANTIATE_TEST_SUITE_P(
    EachFile, FailingRead,
    testing::Values(
        ReadFault{"VEXLAN.VXH", {"FORUMS/VEXLAN.VXH"}, "FORUMS\\VEXLAN.VXH"},
        ReadFault{"PCHARD.VXH", {"FORUMS/PCHARD.VXH", "FORUMS/PCHARD.MRK"}, "PCHARD"},
        ReadFault{"PCHARD.QSN", {"FORUMS/PCHARD.VXH", "FORUMS/PCHARD.MRK"}, "PCHARD"},
        ReadFault{"PCHARD.MRK", {"FORUMS/PCHARD.VXH", "FORUMS/PCHARD.MRK"}, "PCHARD"},
        ReadFault{"PCHARD.MSG", {"FORUMS/PCHARD.VXH", "FORUMS/PCHARD.MRK"}, "PCHARD"}),
    [](const testing::TestParamInfo<ReadFault>& info) {
        std::string name = info.param.file;
        name[name.find('.')] = '_';
        return name;
    });

} // namespace

namespace {

// A parameter file whose forum directory line could not be read ends the
// run as a missing one does, before any file is written.
TEST(FailingRead, ParameterFileEndsTheRunBeforeAnyWrite) {
    e2e::Scratch dir;
    e2e::copy_demo(dir);
    const e2e::Tree before = e2e::read_tree(dir.path);
    auto s = e2e::start({.dir = dir.path,
                         .env = {{"TAPPATH", dir.path},
                                 {"VEXLAN_TEST_FAULT", "read:1+:EIO:PARAMS.CIS"}}});
    ASSERT_TRUE(s->wait_for_all({"Unable to read PARAMS file", "Input/output error"}))
        << s->screen_text();
    s->send(e2e::key::enter);
    ASSERT_TRUE(s->wait_exit());
    EXPECT_EQ(s->exit_code(), 255);
    EXPECT_EQ(e2e::read_tree(dir.path), before);
}

} // namespace

namespace {

// A global file that cannot be read is told of before the first forum,
// with the reason, so that the run can be left with Alt-C before a forum is
// marked from the defaults; nothing is written then.
TEST(FailingRead, UnreadableGlobalFileIsToldBeforeTheFirstForum) {
    e2e::Scratch dir;
    e2e::copy_demo(dir);
    const e2e::Tree before = e2e::read_tree(dir.path);
    auto s = e2e::start({.args = {"nowarn"},
                         .dir = dir.path,
                         .env = {{"TAPPATH", dir.path},
                                 {"VEXLAN_TEST_FAULT", "read:1+:EIO:VEXLAN.VXH"}}});
    ASSERT_TRUE(s->wait_for_all({"Global file:", "FORUMS\\VEXLAN.VXH",
                                 "can't be read (Input/output error).", "Alt-C"}))
        << s->screen_text();
    EXPECT_FALSE(s->has_text("Thread 1 of")) << s->screen_text();
    s->send(e2e::key::enter);
    ASSERT_TRUE(s->wait_for_text("Thread 1 of")) << s->screen_text();
    s->send(e2e::key::alt('c'));
    ASSERT_TRUE(s->wait_exit()) << s->screen_text();
    EXPECT_EQ(s->exit_code(), 0);
    EXPECT_EQ(e2e::read_tree(dir.path), before);
}

} // namespace
