// The command-line words: what each sets, and where invalid text is reported.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "forum/forum.h"
#include "platform/temp_dir.h"

namespace {

// Checks how command-line words become fields of a Settings record, how bad words are reported,
// and how palette choice interacts with the global file. The word tests go through parse, which
// runs parse_command_line on a new record and hands back its return value, its printed text and
// the record. Tables of cases then compare these with expected fields or exact messages. The last
// test runs a whole start-to-end sequence, from colour defaults through palette, reading and
// writing, where the order of calls decides which colours reach the file.
struct ParseResult {
    int ok;
    std::string printed;
    Settings settings;
};

// Takes the words by value so that argv can point at writable characters owned by this call. The
// record starts from the declared defaults, so no case sees what an earlier one set.
ParseResult parse(std::vector<std::string> words) {
    std::vector<char*> argv = {const_cast<char*>("vexlan")};
    for (auto& w : words)
        argv.push_back(w.data());
    ParseResult r{0, "", Settings{}};
    // Capturing ends with GetCapturedStdout below, before any check runs, so the next call can
    // start a new capture.
    testing::internal::CaptureStdout();
    r.ok = parse_command_line(static_cast<int>(argv.size()), argv.data(), r.settings);
    r.printed = testing::internal::GetCapturedStdout();
    return r;
}

// The check is an opaque function, so a failure could not show what was tested; the text in what
// is printed instead.
struct GoodCase {
    std::vector<std::string> words;
    std::function<bool(const Settings&)> check;
    const char* what;
};

TEST(CommandLine, WordsSetTheirFields) {
    // Several checks also look at a field that must stay untouched. MON:M must leave scan_messages
    // at 1, so its M is not taken as the M of KS/M, and VXLGLOB=KS must not set flush_keys. In
    // H=25K the digits are passed over and K still counts.
    const std::vector<GoodCase> cases = {
        {{"KS/M"},
         [](const Settings& s) { return s.flush_keys && s.skip_complete && !s.scan_messages; },
         "KS/M"},
        {{"ks", "/", "m"},
         [](const Settings& s) { return s.flush_keys && s.skip_complete && !s.scan_messages; },
         "lower case, separate words"},
        {{"(ALT)"}, [](const Settings& s) { return s.params_ext == "ALT"; }, "(ALT)"},
        {{"(al"},
         [](const Settings& s) { return s.params_ext == "al"; },
         "( to the end of the word"},
        {{"(AB)K"},
         [](const Settings& s) { return s.params_ext == "AB" && s.flush_keys; },
         "scanning goes on after )"},
        {{"A=3000,14"},
         [](const Settings& s) {
             // The flag matters later: with it set, apply_aging ignores the file's AGING= line, so
             // the values given here win over the stored ones.
             return s.aging_count == 3000 && s.aging_days == 14 && s.aging_from_command_line;
         },
         "A=3000,14"},
        {{"a:10,5S"},
         [](const Settings& s) {
             return s.aging_count == 10 && s.aging_days == 5 && s.skip_complete;
         },
         "a: then S"},
        {{"A=99999,1"}, [](const Settings& s) { return s.aging_count == 32767; }, "16-bit limit"},
        {{"nowarn"}, [](const Settings& s) { return s.no_warnings == 1; }, "nowarn"},
        {{"NOWARN"}, [](const Settings& s) { return s.no_warnings == 1; }, "NOWARN"},
        {{"N"}, [](const Settings& s) { return s.no_warnings == 0; }, "N alone"},
        {{"H=2"}, [](const Settings& s) { return s.create_history == 1; }, "H=2"},
        {{"H=1"}, [](const Settings& s) { return s.create_history == 0; }, "H=1"},
        {{"h:0"}, [](const Settings& s) { return s.create_history == 0; }, "h:0"},
        {{"H=25K"},
         [](const Settings& s) { return s.create_history == 1 && s.flush_keys; },
         "H= skips its digits"},
        {{"I=0"}, [](const Settings& s) { return s.mouse_enabled == 0; }, "I=0"},
        {{"I=1"}, [](const Settings& s) { return s.mouse_enabled == 1; }, "I=1"},
        {{"C"}, [](const Settings& s) { return s.mono_plain == 1 && s.mono == 0; }, "C"},
        {{"mon=c"}, [](const Settings& s) { return s.mono_plain == 1; }, "mon=c"},
        {{"MON:M"}, [](const Settings& s) { return s.mono == 1 && s.scan_messages == 1; }, "MON:M"},
        {{"par"}, [](const Settings& s) { return s.forums_from_params == 1; }, "par"},
        {{"RT"}, [](const Settings& s) { return s.flush_keys == 0; }, "R and T do nothing"},
        {{"tappath=d:\\tap"},
         [](const Settings& s) { return s.tapcis_dir == "d:\\tap\\"; },
         "tappath="},
        {{"TAPPATH=C:\\T\\"},
         [](const Settings& s) { return s.tapcis_dir == "C:\\T\\"; },
         "TAPPATH= keeps its \\"},
        {{"TAPPATH="}, [](const Settings& s) { return s.tapcis_dir == "\\"; }, "TAPPATH= empty"},
        {{"vxhpath:h:\\hist"},
         [](const Settings& s) { return s.history_dir == "h:\\hist\\"; },
         "vxhpath:"},
        {{"VXLGLOB=g:\\my.vxh"},
         [](const Settings& s) { return s.global_file == "g:\\my.vxh"; },
         "VXLGLOB= no \\ added"},
        {{"VXLGLOB=KS"},
         [](const Settings& s) { return s.global_file == "KS" && !s.flush_keys; },
         "the value ends the word"},
    };
    for (const auto& c : cases) {
        ParseResult r = parse(c.words);
        EXPECT_EQ(r.ok, 1) << c.what;
        EXPECT_EQ(r.printed, "") << c.what;
        EXPECT_TRUE(c.check(r.settings)) << c.what;
    }
}

TEST(CommandLine, InvalidTextIsReportedWithItsPosition) {
    // Positions count from 1 within the word. A bad value is reported where it starts, not where
    // reading failed: both A=3000 and A=3, give 3. A word that ends too early can give a position
    // one past its end, as mon gives 4.
    const std::vector<std::pair<std::string, int>> cases = {
        {"X", 1},      {"()", 1},    {"(ABCD)", 1}, {"(ABCD", 1}, {"(", 1},
        {"A=3000", 3}, {"A=x,1", 3}, {"A=3,", 3},   {"A3", 2},    {"A", 2},
        {"H2", 2},     {"I", 2},     {"mon", 4},    {"monx", 4},  {"mon=x", 5},
        {"mon=", 5},   {"Nx", 2},    {"P", 2},      {"pax", 2},   {"K5", 2},
        {"KS-", 3},    {"V", 1},     {"VXHPAT", 1}, {"--x", 1},   {"H=2x", 4},
    };
    for (const auto& [word, position] : cases) {
        // The valid K in front shows that the position and the quoted text belong to the offending
        // word, not to the whole command line.
        ParseResult r = parse({"K", word});
        EXPECT_EQ(r.ok, 0) << word;
        EXPECT_EQ(r.printed, "Problem Encountered\nInvalid text found at or after character " +
                                 std::to_string(position) + " of " + word + "\n")
            << word;
    }
}

TEST(CommandLine, StopsAtTheFirstInvalidWord) {
    ParseResult r = parse({"X", "Y"});
    EXPECT_EQ(r.ok, 0);
    // The exact comparison also proves that nothing is printed for Y.
    EXPECT_EQ(r.printed, "Problem Encountered\nInvalid text found at or after character 1 of X\n");
}

TEST(CommandLine, LinuxOptionsComeFirst) {
    // X is a word parse_command_line rejects, yet --version behind it must still be found and
    // answered.
    std::vector<std::string> words = {"vexlan", "X", "--version"};
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    // A start value other than 0 shows that the call itself stores the exit code.
    int code = -5;
    testing::internal::CaptureStdout();
    EXPECT_EQ(handle_linux_options(3, argv.data(), code), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Vexlan V1.26\n");
    EXPECT_EQ(code, 0);
    words[2] = "par";
    // Assigning to a string may move its buffer, so the pointer is taken again.
    argv[2] = words[2].data();
    EXPECT_EQ(handle_linux_options(3, argv.data(), code), 0);
}

TEST(Locations, DirectoryValuesEndWithBackslash) {
    // The old text lets the last check prove that the field is overwritten. With true a backslash
    // is added unless one is there, so an empty value becomes a lone backslash; with false the
    // value is kept as given.
    std::string field = "old";
    EXPECT_EQ(set_directory_value("C:\\TAPCIS", field, true), "C:\\TAPCIS\\");
    EXPECT_EQ(set_directory_value("C:\\TAPCIS\\", field, true), "C:\\TAPCIS\\");
    EXPECT_EQ(set_directory_value("", field, true), "\\");
    EXPECT_EQ(set_directory_value("a.vxh", field, false), "a.vxh");
    EXPECT_EQ(field, "a.vxh");
}

TEST(Colors, PaletteFollowsDisplayAndWords) {
    ::unsetenv("NO_COLOR");
    // NO_COLOR is removed first, since a value inherited from the environment would select the
    // monochrome palette here too.
    Settings colour;
    set_color_defaults(colour);
    choose_palette(colour, true);
    EXPECT_EQ(colour.estimates_normal, 0x20);
    EXPECT_EQ(colour.popup_reverse, 0x17);

    Settings no_colour;
    set_color_defaults(no_colour);
    choose_palette(no_colour, false);
    EXPECT_EQ(no_colour.menu_normal, 0x70);
    EXPECT_EQ(no_colour.threads_bright, 0x0F);

    Settings plain;
    set_color_defaults(plain);
    // The display has colour here, so the word C alone must bring the plain palette, in which
    // bright text looks like normal text, 0x07, and a popup's bright equals its reverse, 0x70.
    plain.mono_plain = 1;
    choose_palette(plain, true);
    EXPECT_EQ(plain.menu_bright, 0x07);
    EXPECT_EQ(plain.estimates_bright, 0x07);
    EXPECT_EQ(plain.threads_bright, 0x07);
    EXPECT_EQ(plain.popup_bright, 0x70);
    EXPECT_EQ(plain.popup_reverse, 0x70);
}

// Without colour (or with NO_COLOR) the monochrome palette stays on the
// screen, and the global file keeps the colours it held, or the colour
// defaults when there was none: never the palette.
TEST(Colors, DisplayWithoutColourKeepsTheGlobalFileColours) {
    // The spacing must match the writer's format exactly: three places per hexadecimal value and
    // an extra blank between groups of three. The groups follow COLOR_FIELDS: estimates, threads,
    // popup, menu.
    const std::string held = "HEXCOLORS=  1,  2,  3,   4,  5,  6,   7,  8,  9,   A,  B,  C\r\n";
    const std::string defaults = "HEXCOLORS= 20, 2F,  2,  17, 1F, 71,  71, 7F, 17,  71, 7F, 17\r\n";
    for (bool no_color_variable : {false, true})
        for (bool file_exists : {true, false}) {
            SCOPED_TRACE(std::string(no_color_variable ? "NO_COLOR" : "no colour display") +
                         (file_exists ? ", global file" : ", no global file"));
            if (no_color_variable)
                ::setenv("NO_COLOR", "1", 1);
            else
                ::unsetenv("NO_COLOR");
            TempDir dir;
            // The two empty lines end the two keyword sections; without them the colour line would
            // be stored as a keyword.
            if (file_exists) dir.write("VEXLAN.VXH", "\r\n\r\n" + held);
            Settings s;
            s.global_file = dir / "VEXLAN.VXH";
            set_color_defaults(s);
            // Must come after the defaults and before the palette. Done later, it would store the
            // palette, which would then be written when there is no file to read colours from.
            store_current_colors(s);
            // Only one cause applies at a time: with NO_COLOR set the display claims colour, and
            // without it the display has none.
            choose_palette(s, /*has_color=*/no_color_variable);
            ForumTable table;
            read_global_file(table, s);
            // Reading must not touch the shown colours: the held line gives menu_normal the value
            // A, which goes to stored_colors only, while the field stays 0x70.
            EXPECT_EQ(s.menu_normal, 0x70);
            EXPECT_EQ(s.estimates_normal, 0x07);
            // A missing file leaves keep_global_file at 0, so the writer creates it; a file that
            // exists but cannot be opened would make this return 0.
            ASSERT_EQ(write_global_file(table, s), 1);
            EXPECT_NE(dir.read("VEXLAN.VXH").find(file_exists ? held : defaults),
                      std::string::npos);
        }
    ::unsetenv("NO_COLOR");
}

} // namespace
