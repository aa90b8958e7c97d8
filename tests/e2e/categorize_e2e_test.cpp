// End-to-end: the groups of the marking list and their default marks, from
// the global keywords, the forum's history and its message file; and the
// global file that a run without forums leaves behind.
#include <gtest/gtest.h>

#include "harness.h"

namespace {

// The settings part of a global file written with every default.
constexpr const char* DEFAULT_SETTINGS =
    "AGING=4000,21\n"
    "MODEMSPEED=200\n"
    "DATEFORM=10002\n"
    "DISPFORM=10030\n"
    "CLICKS=2\n"
    "FULLPAGE=0\n"
    "EDGEPAGE=0\n"
    "HEXCOLORS= 20, 2F,  2,  17, 1F, 71,  71, 7F, 17,  71, 7F, 17\n"
    "STABLEZONE=0\n";

using e2e::dos;

constexpr const char* PERSONAL_HEADER =
    "PERSONAL       -- These threads contain new messages to you --        PERSONAL";
constexpr const char* READ_HEADER =
    "READ            -- You have downloaded these threads before --            READ";
constexpr const char* PREFERENCE_HEADER =
    "PREFERENCE -- These titles match one or more preference strings --  PREFERENCE";
constexpr const char* SECTION_HEADER =
    "SECTION  -- These threads are among this forum's prefered sections --  SECTION";
constexpr const char* SUPPRESSED_HEADER =
    "SUPPRESSED   -- These match one or more non-preferences strings --  SUPPRESSED";
constexpr const char* BYPASSED_HEADER =
    "BYPASSED     -- You've chosen not to download these in the past --    BYPASSED";
constexpr const char* UNKNOWN_HEADER =
    "UNKNOWN    -- Vexlan does not recognize these threads - you decide --  UNKNOWN";
constexpr const char* END_LINE =
    "END OF FORUM --    There are no additional threads to mark     -- END OF FORUM";

// One line of the marking list: a header (mark unused) or a thread.
struct ListLine {
    bool header;
    std::string text;
    char mark = ' ';
};

constexpr int LIST_TOP = 3; // screen row of the list window's first row

// The first difference between the list on screen and `expected`, or "".
std::string list_difference(const e2e::Session& s, const std::vector<ListLine>& expected) {
    for (size_t i = 0; i < expected.size(); ++i) {
        const int row = LIST_TOP + static_cast<int>(i);
        const std::string text = s.row_text(row);
        const ListLine& want = expected[i];
        if (want.header) {
            if (text.substr(1, want.text.size()) != want.text)
                return "row " + std::to_string(row) + ": want header " + want.text;
            continue;
        }
        std::string title = text.substr(8, 24);
        title.erase(title.find_last_not_of(' ') + 1);
        if (title != want.text || s.cell(row, 5).text != std::string(1, want.mark))
            return "row " + std::to_string(row) + ": want '" + want.mark + "' " + want.text;
    }
    return "";
}

// A forum "CATS" of eleven threads in three sections. Its history (one day
// older than the thread list) read "Weekly news" and passed "Old printer",
// prefers section 3 and holds the forum keyword "modem"; its message file
// brought one message of "Letter to you" in the last session.
void cats_forum(const e2e::Scratch& dir) {
    dir.write("PARAMS.CIS", e2e::params_file("FORUMS"));
    const std::vector<std::tuple<long, std::string, int, std::string>> threads = {
        {101, "Printer jams", 1, "General"},    {102, "Flame war", 1, "General"},
        {103, "Buy spam now", 1, "General"},    {104, "Random chat", 1, "General"},
        {105, "Printer spam", 1, "General"},    {106, "Weekly news", 1, "General"},
        {107, "Old printer", 1, "General"},     {108, "Letter to you", 1, "General"},
        {201, "Modem flame", 2, "Hardware"},    {301, "Compiler tips", 3, "Software"},
        {302, "Compiler flame", 3, "Software"},
    };
    std::string qsn;
    for (const auto& [number, title, section, name] : threads)
        qsn += e2e::qsn_thread(number, title, section, name, 0);
    dir.write("FORUMS/CATS.QSN", qsn);
    dir.set_time("FORUMS/CATS.QSN", 2024, 3, 5, 10, 0);
    dir.write("FORUMS/CATS.VXH", " 63TS04-Mar-124 10:00:00\n"
                                 "R 1weekly news\n"
                                 "  1old printer\n"
                                 " 63EC\n"
                                 "S  3\n"
                                 "Fmodem\n");
    // One message, then the marker the download session ended with.
    dir.write("FORUMS/CATS.MSG", "#: 108 S1/General\n"
                                 "    05-Mar-124 09:30:00\n"
                                 "Sb: Letter to you\n"
                                 "Fr: A Friend\n"
                                 "\n"
                                 "Hello there.\n"
                                 "\xFF");
}

// Global keywords: preference "printer"; non-preference "flame";
// suppression "|spam|" (the word spam alone). Written the way the program
// writes the file, so that the file it writes at the end is the same.
const std::string GLOBAL_KEYWORDS = "printer\n"
                                    "\n"
                                    "flame\n"
                                    "~|spam|\n"
                                    "\n";

// Narrower scopes win over wider ones, suppression over preference within a
// scope, keywords over a preferred section, and the history and the message
// file over keywords.
const std::vector<ListLine> CATS_LIST = {
    {true, PERSONAL_HEADER},
    {false, "Letter to you", 'R'},
    {true, READ_HEADER},
    {false, "Weekly news", 'R'},
    {true, PREFERENCE_HEADER},
    {false, "Printer jams", 'R'}, // global preference
    {false, "Modem flame", 'R'},  // forum over global
    {true, SECTION_HEADER},
    {false, "Compiler tips", 'R'},
    {true, SUPPRESSED_HEADER},
    {false, "Buy spam now"},
    {false, "Flame war"},
    {false, "Printer spam"},   // suppression over preference
    {false, "Compiler flame"}, // keyword over section
    {true, BYPASSED_HEADER},
    {false, "Old printer"}, // history over preference
    {true, UNKNOWN_HEADER},
    {false, "Random chat"},
    {true, END_LINE},
};

struct GlobalPlace {
    const char* what;
    bool named; // by VXLGLOB; else the default name in the history directory
};

void PrintTo(const GlobalPlace& p, std::ostream* os) {
    *os << p.what;
}

class CategoryGroups : public testing::TestWithParam<GlobalPlace> {};

TEST_P(CategoryGroups, GlobalFileKeywordsGroupAndMarkTheThreads) {
    e2e::Scratch dir;
    cats_forum(dir);
    const std::string global = GetParam().named ? "ELSEWHERE/MINE.VXH" : "FORUMS/VEXLAN.VXH";
    dir.write(global, GLOBAL_KEYWORDS + DEFAULT_SETTINGS);
    e2e::Options options{.dir = dir.path};
    if (GetParam().named) options.env = {{"VXLGLOB", dir.file(global)}};
    auto s = e2e::start(options);
    std::string difference;
    bool shown = s->wait_for([&] {
        difference = list_difference(*s, CATS_LIST);
        return difference.empty();
    });
    ASSERT_TRUE(shown) << difference << "\n" << s->screen_text();
    // The default marks are counted in the estimates: five threads of one message.
    EXPECT_NE(s->row_text(1).find("Msgs:    5"), std::string::npos) << s->row_text(1);

    s->send(e2e::key::f7);
    ASSERT_TRUE(s->wait_exit()) << s->screen_text();
    EXPECT_EQ(s->exit_code(), 1);
    EXPECT_EQ(dir.read(global), dos(GLOBAL_KEYWORDS + DEFAULT_SETTINGS));
    EXPECT_FALSE(dir.exists(global.substr(0, global.size() - 1) + "$"));
    if (GetParam().named) {
        EXPECT_FALSE(dir.exists("FORUMS/VEXLAN.VXH"));
    }
}

INSTANTIATE_TEST_SUITE_P(Places, CategoryGroups,
                         testing::Values(GlobalPlace{"DefaultName", false},
                                         GlobalPlace{"NamedByVXLGLOB", true}),
                         [](const auto& info) { return std::string(info.param.what); });

// Without forums the run still ends normally and writes the global file: a
// missing one is created with every default, a named empty one is filled.
TEST_P(CategoryGroups, RunWithoutForumsWritesTheDefaultGlobalFile) {
    e2e::Scratch dir;
    dir.write("PARAMS.CIS", e2e::params_file("FORUMS"));
    dir.mkdir("FORUMS");
    const std::string global = GetParam().named ? "ELSEWHERE/MINE.VXH" : "FORUMS/VEXLAN.VXH";
    e2e::Options options{.dir = dir.path};
    if (GetParam().named) {
        dir.write(global, "");
        options.env = {{"VXLGLOB", dir.file(global)}};
    }
    auto s = e2e::start(options);
    ASSERT_TRUE(s->wait_for_all({"No *.QSN files found in directory", "Look up Error #2 in the",
                                 "Manual's Appendix titled 'Problem Solving'"}))
        << s->screen_text();
    s->send(e2e::key::enter);
    ASSERT_TRUE(s->wait_exit()) << s->screen_text();
    EXPECT_EQ(s->exit_code(), 0);
    EXPECT_EQ(dir.read(global), dos(std::string("\n\n") + DEFAULT_SETTINGS));
    EXPECT_FALSE(dir.exists(global.substr(0, global.size() - 1) + "$"));
}

} // namespace
