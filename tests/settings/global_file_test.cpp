// The global file: its keyword sections, its settings lines as hand-edited
// files may hold them, the exact file written, and failed writes.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "forum/forum.h"
#include "platform/temp_dir.h"
#include "settings/settings.h"

namespace {

// store_current_colors comes last so that it sees all twelve values. A monochrome run writes these
// stored colours back, so tests that put another palette into the fields must do it after this
// call.
void color_defaults(Settings& s) {
    s.estimates_normal = 0x20, s.estimates_bright = 0x2F, s.estimates_reverse = 0x02;
    s.threads_normal = 0x17, s.threads_bright = 0x1F, s.threads_reverse = 0x71;
    s.popup_normal = 0x71, s.popup_bright = 0x7F, s.popup_reverse = 0x17;
    s.menu_normal = 0x71, s.menu_bright = 0x7F, s.menu_reverse = 0x17;
    store_current_colors(s);
}

// The order is that of the numbers on a HEXCOLORS or COLORS line: normal, bright and reverse for
// each of the four groups. A changed order here would make the comparisons below check the wrong
// fields.
std::vector<int> colors(const Settings& s) {
    return {s.estimates_normal, s.estimates_bright, s.estimates_reverse, s.threads_normal,
            s.threads_bright,   s.threads_reverse,  s.popup_normal,      s.popup_bright,
            s.popup_reverse,    s.menu_normal,      s.menu_bright,       s.menu_reverse};
}

// Must agree with color_defaults and with the HEXCOLORS line of DEFAULT_FILE.
const std::vector<int> DEFAULT_COLORS = {0x20, 0x2F, 0x02, 0x17, 0x1F, 0x71,
                                         0x71, 0x7F, 0x17, 0x71, 0x7F, 0x17};
const std::vector<int> MONO_COLORS = {0x07, 0x0F, 0x70, 0x07, 0x0F, 0x70,
                                      0x07, 0x0F, 0x70, 0x70, 0x7F, 0x07};

// The two leading empty lines each close a keyword section that holds nothing; settings are
// recognised only after the second. In HEXCOLORS each value is padded to three characters, with
// one more blank between groups of three.
const std::string DEFAULT_FILE = "\r\n"
                                 "\r\n"
                                 "AGING=4000,21\r\n"
                                 "MODEMSPEED=200\r\n"
                                 "DATEFORM=10002\r\n"
                                 "DISPFORM=10030\r\n"
                                 "CLICKS=2\r\n"
                                 "FULLPAGE=0\r\n"
                                 "EDGEPAGE=0\r\n"
                                 "HEXCOLORS= 20, 2F,  2,  17, 1F, 71,  71, 7F, 17,  71, 7F, 17\r\n"
                                 "STABLEZONE=0\r\n";

// One file content and what reading it must give. before may be nullptr; when set, it runs after
// the default colours are in place and before the file is read, so it can stand for options that
// were given earlier.
struct ReadCase {
    const char* what;
    std::string bytes;
    std::function<void(Settings&)> before; // the command line's part
    std::function<void(const ForumTable&, const Settings&)> check;
};

using Lists = std::vector<std::string>;

// A file has three parts: preference keywords, then non-preference and "~" suppression keywords,
// then settings. An empty or blank line ends each of the first two, which is why most settings
// cases begin with two line ends.
const ReadCase READ_CASES[] = {
    {"settings lines before the empty lines are keywords", "MODEMSPEED=240\r\nAGING=1,2\r\n",
     nullptr,
     [](const ForumTable& t, const Settings& s) {
         // No empty line came first, so both lines are still in the first section, and the
         // settings keep their defaults.
         EXPECT_EQ(t.global_preference_keywords, (Lists{"MODEMSPEED=240", "AGING=1,2"}));
         EXPECT_EQ(s.modem_speed, 200);
         EXPECT_EQ(s.aging_count, 4000);
     }},
    {"hex colours", "\r\n\r\nHEXCOLORS=  7,  F, 70,   7,  F, 70,   7,  F, 70,  70, 7F,  7\r\n",
     nullptr, [](const ForumTable&, const Settings& s) { EXPECT_EQ(colors(s), MONO_COLORS); }},
    {"hex colours with mon=m",
     "\r\n\r\nHEXCOLORS=  7,  F, 70,   7,  F, 70,   7,  F, 70,  70, 7F,  7\r\n",
     [](Settings& s) { s.mono = 1; },
     [](const ForumTable&, const Settings& s) { EXPECT_EQ(colors(s), DEFAULT_COLORS); }},
    {"decimal colours with mon=c",
     "\r\n\r\nCOLORS= 7, 15, 112, 7, 15, 112, 7, 15, 112, 112, 127, 7\r\n",
     [](Settings& s) { s.mono_plain = 1; },
     [](const ForumTable&, const Settings& s) { EXPECT_EQ(colors(s), DEFAULT_COLORS); }},
    {"decimal colours equal the default hex line",
     "\r\n\r\nCOLORS= 32, 47, 2, 23, 31, 113, 113, 127, 23, 113, 127, 23\r\n",
     [](Settings& s) { s = Settings{}; },
     [](const ForumTable&, const Settings& s) { EXPECT_EQ(colors(s), DEFAULT_COLORS); }},
    {"fewer than twelve colours", "\r\n\r\nHEXCOLORS= 1, 2 , 3\r\nCOLORS=9,x\r\n", nullptr,
     [](const ForumTable&, const Settings& s) {
         std::vector<int> expected = DEFAULT_COLORS;
         // The blank before the second comma ends the HEXCOLORS list, so it gives only 1 and 2,
         // and the third colour stays 0x02 instead of becoming 3. COLORS then puts 9 over the 1
         // and stops at the x, which leaves the 2 alone.
         expected[0] = 9, expected[1] = 2;
         EXPECT_EQ(colors(s), expected);
     }},
    {"clicks", "\r\n\r\nCLICKS=1\r\n", nullptr,
     [](const ForumTable&, const Settings& s) { EXPECT_EQ(s.single_click, 1); }},
    {"clicks 2", "\r\n\r\nCLICKS=2\r\n", [](Settings& s) { s.single_click = 1; },
     [](const ForumTable&, const Settings& s) { EXPECT_EQ(s.single_click, 0); }},
    {"clicks 0", "\r\n\r\nCLICKS=0\r\n", [](Settings& s) { s.single_click = 1; },
     [](const ForumTable&, const Settings& s) { EXPECT_EQ(s.single_click, 0); }},
    {"clicks x", "\r\n\r\nCLICKS=x\r\n", [](Settings& s) { s.single_click = 1; },
     [](const ForumTable&, const Settings& s) { EXPECT_EQ(s.single_click, 0); }},
    {"keys are matched with case", "\r\n\r\naging=10,5\r\nModemSpeed=9\r\n", nullptr,
     [](const ForumTable&, const Settings& s) {
         EXPECT_EQ(s.aging_count, 4000);
         // The day count keeps its default too, since "aging" is not taken for AGING.
         EXPECT_EQ(s.aging_days, 21);
         EXPECT_EQ(s.modem_speed, 200);
     }},
    {"aging", "\r\n\r\nAGING=10,5\r\n", nullptr,
     [](const ForumTable&, const Settings& s) {
         EXPECT_EQ(s.aging_count, 10);
         EXPECT_EQ(s.aging_days, 5);
     }},
    {"aging with one value", "\r\n\r\nAGING=100\r\n", nullptr,
     [](const ForumTable&, const Settings& s) {
         EXPECT_EQ(s.aging_count, 100);
         // A value missing from the line leaves its field alone, so only the count changes.
         EXPECT_EQ(s.aging_days, 21);
     }},
    {"A=30,7 on the command line", "\r\n\r\nAGING=10,5\r\n",
     [](Settings& s) { s.aging_count = 30, s.aging_days = 7, s.aging_from_command_line = 1; },
     [](const ForumTable&, const Settings& s) {
         // With aging_from_command_line set, the 10,5 of the file is ignored as a whole.
         EXPECT_EQ(s.aging_count, 30);
         EXPECT_EQ(s.aging_days, 7);
     }},
    {"the last key wins", "\r\n\r\nMODEMSPEED=300\r\nSTABLEZONE=4\r\nMODEMSPEED=400\r\n", nullptr,
     [](const ForumTable&, const Settings& s) {
         EXPECT_EQ(s.modem_speed, 400);
         // A repeated key replaces only its own value; the STABLEZONE between the two speeds still
         // counts.
         EXPECT_EQ(s.stable_zone, 4);
     }},
    {"a modem speed below 1 is refused",
     "\r\n\r\nMODEMSPEED=0\r\nMODEMSPEED=-5\r\nMODEMSPEED=x\r\n", nullptr,
     [](const ForumTable&, const Settings& s) { EXPECT_EQ(s.modem_speed, 200); }},
    {"values beyond 16 bits are held at the end", "\r\n\r\nMODEMSPEED=999999999999999999\r\n",
     nullptr, [](const ForumTable&, const Settings& s) { EXPECT_EQ(s.modem_speed, 32767); }},
    {"the other settings",
     "\r\n\r\nDATEFORM=10003\r\nDISPFORM=10031\r\nFULLPAGE=1\r\nEDGEPAGE=1\r\n", nullptr,
     [](const ForumTable&, const Settings& s) {
         EXPECT_EQ(s.date_format, DATE_DAY_FIRST);
         EXPECT_EQ(s.display_format, DISPLAY_MESSAGES_FIRST);
         EXPECT_EQ(s.full_page, 1);
         EXPECT_EQ(s.edge_page, 1);
     }},
    {"\"~\" counts only in the second section", "~abc\r\n\r\n~def\r\nghi\r\n\r\n", nullptr,
     [](const ForumTable& t, const Settings&) {
         // In the first section "~" is an ordinary character and stays in the keyword; in the
         // second it is a marker and is taken off.
         EXPECT_EQ(t.global_preference_keywords, (Lists{"~abc"}));
         EXPECT_EQ(t.global_suppression_keywords, (Lists{"def"}));
         EXPECT_EQ(t.global_non_preference_keywords, (Lists{"ghi"}));
     }},
    {"\"~\" with nothing after it is no suppression keyword", "\r\n~\r\n~  \r\n~ x\r\n\r\n",
     nullptr,
     [](const ForumTable& t, const Settings&) {
         // Only the "~" is removed, not the blank behind it, so "~ x" gives " x". The first two
         // lines have nothing but blanks left and are dropped without ending the section or
         // becoming non-preference keywords.
         EXPECT_EQ(t.global_suppression_keywords, (Lists{" x"}));
         EXPECT_TRUE(t.global_non_preference_keywords.empty());
     }},
    {"a NUL byte in a line does not hide its line end",
     std::string("ab\0cd\r\n\r\nxy\0\r\n\r\nSTABLEZONE=4\r\n", 30), nullptr,
     [](const ForumTable& t, const Settings& s) {
         // The text after the NUL is dropped, but the rest of the line is still used up, so "cd"
         // does not turn into a keyword. The length 30 is passed because a string built from the
         // literal alone would end at the first NUL.
         EXPECT_EQ(t.global_preference_keywords, (Lists{"ab"}));
         EXPECT_EQ(t.global_non_preference_keywords, (Lists{"xy"}));
         EXPECT_EQ(s.stable_zone, 4);
     }},
    {"a line of blanks ends a section; LF-only lines", " a \n   \n\tb\n\nSTABLEZONE=3", nullptr,
     [](const ForumTable& t, const Settings& s) {
         // Blanks and tabs around a keyword are kept, yet a line made only of blanks counts as
         // empty. The last line has no line end and is still read.
         EXPECT_EQ(t.global_preference_keywords, (Lists{" a "}));
         EXPECT_EQ(t.global_non_preference_keywords, (Lists{"\tb"}));
         EXPECT_EQ(s.stable_zone, 3);
     }},
    {"a byte-order mark before the first line",
     "\xEF\xBB\xBF\r\n\r\nMODEMSPEED=2400\r\nSTABLEZONE=3\r\n", nullptr,
     [](const ForumTable& t, const Settings& s) {
         // If the mark stayed, the first line would no longer be empty and would become a keyword.
         // Every section would then move down by one and the two settings lines would be read as
         // keywords.
         EXPECT_TRUE(t.global_preference_keywords.empty());
         EXPECT_TRUE(t.global_non_preference_keywords.empty());
         EXPECT_EQ(s.modem_speed, 2400);
         EXPECT_EQ(s.stable_zone, 3);
     }},
    {"a byte-order mark before a keyword", "\xEF\xBB\xBFprinter\r\n\r\n\r\nSTABLEZONE=1\r\n",
     nullptr,
     [](const ForumTable& t, const Settings& s) {
         EXPECT_EQ(t.global_preference_keywords, (Lists{"printer"}));
         EXPECT_EQ(s.stable_zone, 1);
     }},
    // Found by fuzzing: a second mark stayed in the first keyword, which the
    // file written then began with, and the next run read without it.
    {"two byte-order marks before a keyword",
     "\xEF\xBB\xBF\xEF\xBB\xBFprinter\r\n\r\n\r\nSTABLEZONE=1\r\n", nullptr,
     [](const ForumTable& t, const Settings& s) {
         EXPECT_EQ(t.global_preference_keywords, (Lists{"printer"}));
         EXPECT_EQ(s.stable_zone, 1);
     }},
    {"long lines come in pieces of 149",
     std::string(200, 'x') + "\r\n" + std::string(149, 'y') + "\r\nz\r\n\r\n\r\nSTABLEZONE=2\r\n",
     nullptr,
     [](const ForumTable& t, const Settings& s) {
         // 200 characters split into 149 and 51. The line of exactly 149 must not leave an empty
         // piece made of its line end, as that would close the section before "z".
         EXPECT_EQ(t.global_preference_keywords, (Lists{std::string(149, 'x'), std::string(51, 'x'),
                                                        std::string(149, 'y'), "z"}));
         EXPECT_TRUE(t.global_non_preference_keywords.empty());
         EXPECT_EQ(s.stable_zone, 2);
     }},
};

// Each test gets its own temporary directory and settings with the default colours. The global
// file does not exist until the test writes it.
struct GlobalFileTest : ::testing::Test {
    TempDir dir;
    ForumTable table;
    Settings settings;
    void SetUp() override {
        settings.global_file = dir / "VEXLAN.VXH";
        color_defaults(settings);
    }
};

} // namespace

// The cases share one file, which is overwritten on each pass, but each has a new table and new
// settings, so nothing read in one case carries over to the next.
TEST_F(GlobalFileTest, ReadsHandEditedFiles) {
    for (const ReadCase& c : READ_CASES) {
        ForumTable t;
        Settings s;
        color_defaults(s);
        if (c.before) c.before(s);
        // The path is set after before has run, because one case replaces the whole Settings and
        // would wipe it.
        s.global_file = settings.global_file;
        dir.write("VEXLAN.VXH", c.bytes);
        read_global_file(t, s);
        SCOPED_TRACE(c.what);
        c.check(t, s);
    }
}

TEST_F(GlobalFileTest, MissingFileKeepsDefaults) {
    read_global_file(table, settings);
    EXPECT_TRUE(table.global_preference_keywords.empty());
    EXPECT_EQ(settings.modem_speed, 200);
    EXPECT_EQ(colors(settings), DEFAULT_COLORS);
}

TEST_F(GlobalFileTest, DefaultFileByteForByte) {
    EXPECT_EQ(write_global_file(table, settings), 1);
    EXPECT_EQ(dir.read("VEXLAN.VXH"), DEFAULT_FILE);
    // The text goes to a temporary beside the file first; after a good write none may be left
    // behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "VEXLAN.VX$"));
}

TEST_F(GlobalFileTest, WhatIsWrittenReadsBackTheSame) {
    // The list mixes keywords whose outer blanks must survive with an empty and an all-blank one
    // that must be left out.
    table.global_preference_keywords = {"x", "  lead", "trail  ", "", "   ", " |dog| "};
    table.global_non_preference_keywords = {"a b", "80#86"};
    table.global_suppression_keywords = {"flame*", " sale"};
    settings.aging_count = 300, settings.aging_days = 9, settings.modem_speed = 2400;
    settings.date_format = DATE_DAY_FIRST, settings.display_format = DISPLAY_MESSAGES_FIRST;
    settings.single_click = 1, settings.full_page = 1, settings.edge_page = 1;
    // 0xFE has its top bit set, so this also checks that a colour above 0x7F survives the round
    // trip.
    settings.stable_zone = 5, settings.menu_reverse = 0xFE;
    ASSERT_EQ(write_global_file(table, settings), 1);
    // The flag and the file use different numbers: single_click 1 is written as CLICKS=1, while 0
    // is written as CLICKS=2.
    EXPECT_NE(dir.read("VEXLAN.VXH").find("CLICKS=1\r\n"), std::string::npos);

    ForumTable back;
    Settings s;
    s.global_file = settings.global_file;
    read_global_file(back, s);
    // Empty and all-blank keywords would end their section: they are not written.
    EXPECT_EQ(back.global_preference_keywords, (Lists{"x", "  lead", "trail  ", " |dog| "}));
    EXPECT_EQ(back.global_non_preference_keywords, table.global_non_preference_keywords);
    EXPECT_EQ(back.global_suppression_keywords, table.global_suppression_keywords);
    EXPECT_EQ(colors(s), colors(settings));
    EXPECT_EQ(s.aging_count, 300);
    EXPECT_EQ(s.aging_days, 9);
    EXPECT_EQ(s.modem_speed, 2400);
    EXPECT_EQ(s.date_format, DATE_DAY_FIRST);
    EXPECT_EQ(s.display_format, DISPLAY_MESSAGES_FIRST);
    // The three flags were set to 1 each, so a lost one lowers the sum.
    EXPECT_EQ(s.single_click + s.full_page + s.edge_page, 3);
    EXPECT_EQ(s.stable_zone, 5);
}

// A monochrome run shows its own palette but writes back the colours the
// file held (or the colour defaults), so the user's colours are not lost.
TEST_F(GlobalFileTest, MonochromeRunKeepsTheStoredColours) {
    // Differs from the defaults in the first, third and tenth colours, so writing the defaults by
    // mistake would be noticed.
    const std::string custom = "HEXCOLORS= 1E, 2F,  3,  17, 1F, 71,  71, 7F, 17,  4F, 7F, 17\r\n";
    // The empty string stands for a file without a colour line, where the stored defaults are what
    // must be written.
    for (const std::string& held : {custom, std::string()}) {
        for (auto mono : {&Settings::mono, &Settings::mono_plain}) {
            ForumTable t;
            Settings s;
            // The order matters: the defaults are stored first, then only the shown fields are
            // overwritten. Storing after the loop would make the monochrome palette the one
            // written to the file.
            color_defaults(s);
            s.*mono = 1;
            for (int i = 0; i < 12; ++i)
                s.*COLOR_FIELDS[i] = MONO_COLORS[i]; // the palette shown
            s.global_file = settings.global_file;
            dir.write("VEXLAN.VXH", "\r\n\r\n" + held);
            read_global_file(t, s);
            // Reading must not change the palette on screen, even though the file holds other
            // colours.
            EXPECT_EQ(colors(s), MONO_COLORS);
            ASSERT_EQ(write_global_file(t, s), 1);
            // 61 characters are the 60 of the default HEXCOLORS line and its carriage return.
            const std::string expected =
                held.empty() ? DEFAULT_FILE.substr(DEFAULT_FILE.find("HEXCOLORS"), 61) : custom;
            EXPECT_NE(dir.read("VEXLAN.VXH").find(expected), std::string::npos)
                << dir.read("VEXLAN.VXH");
        }
    }
}

TEST_F(GlobalFileTest, FailedWriteLeavesTheOldFile) {
    dir.write("VEXLAN.VXH", "old\r\n\r\n\r\nMODEMSPEED=9\r\n");
    table.global_preference_keywords = {"new"};
    // The whole file would be 182 bytes, so every limit stops the write part way: 0 before
    // anything, 1 inside the keyword, 20 in the AGING line and 150 in the HEXCOLORS line.
    for (long bytes : {0L, 1L, 20L, 150L}) {
        platform_fail_writes_after(bytes);
        EXPECT_EQ(write_global_file(table, settings), 0) << bytes;
        // -1 lifts the limit. Left on, it would make the last write below fail for the wrong
        // reason.
        platform_fail_writes_after(-1);
        EXPECT_EQ(dir.read("VEXLAN.VXH"), "old\r\n\r\n\r\nMODEMSPEED=9\r\n") << bytes;
        EXPECT_FALSE(std::filesystem::exists(dir / "VEXLAN.VX$")) << bytes;
    }
    // A temporary that cannot be created writes nothing.
    std::filesystem::create_directory(dir / "VEXLAN.VX$");
    EXPECT_EQ(write_global_file(table, settings), 0);
    EXPECT_EQ(dir.read("VEXLAN.VXH"), "old\r\n\r\n\r\nMODEMSPEED=9\r\n");
}

// A global file that is there but cannot be opened (no permission; here a
// socket, which no one can open, root included) is not replaced by the
// defaults at the end of the run.
TEST_F(GlobalFileTest, ExistingFileThatCannotBeReadIsLeftAlone) {
    int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", settings.global_file.c_str());
    // bind creates the socket under the name of the global file, so the path exists but an
    // ordinary open of it fails. The path has to fit into sun_path, or the socket would get a
    // shortened name.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    read_global_file(table, settings);
    EXPECT_EQ(settings.modem_speed, 200);
    // 0 means that nothing was written. The checks below make sure that the socket was neither
    // replaced nor a temporary left beside it.
    EXPECT_EQ(write_global_file(table, settings), 0);
    struct stat info;
    ASSERT_EQ(::stat(settings.global_file.c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_FALSE(std::filesystem::exists(dir / "VEXLAN.VX$"));
    ::close(sock);

    // A missing file is created.
    std::filesystem::remove(settings.global_file);
    Settings fresh = settings;
    // The copy carries over the mark from the failed read that blocks writing. It is cleared so
    // that this read starts like one in a new run, where a missing file does not block the write.
    fresh.keep_global_file = 0;
    read_global_file(table, fresh);
    EXPECT_EQ(write_global_file(table, fresh), 1);
    EXPECT_EQ(dir.read("VEXLAN.VXH"), DEFAULT_FILE);
}

// The temporary differs from the file only in its last character, which keeps it in the same
// directory. That character becomes "$", or "~" if the name already ends in "$".
TEST(GlobalTempName, ReplacesTheLastCharacter) {
    EXPECT_EQ(global_temp_name("C:\\VXH\\VEXLAN.VXH"), "C:\\VXH\\VEXLAN.VX$");
    // Never the file itself.
    EXPECT_EQ(global_temp_name("VEXLAN.VX$"), "VEXLAN.VX~");
}
