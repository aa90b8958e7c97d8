// The parameter file: line reads that keep the last line, line 14 as the
// forum directory, and the forum selection of the "par" word.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "platform/temp_dir.h"

namespace {

// A temporary file holding `text`, open for reading.
struct TextFile {
    // Owned by this object: the destructor closes it, and a file from tmpfile is deleted when
    // closed.
    std::FILE* file;
    explicit TextFile(const std::string& text) : file(std::tmpfile()) {
        std::fputs(text.c_str(), file);
        // A stream that was just written must be repositioned before it is read; this also puts
        // the reader at the first byte.
        std::rewind(file);
    }
    ~TextFile() { std::fclose(file); }
};

std::string lines(int from, int to, const std::string& line14 = "") {
    std::string text;
    for (int i = from; i <= to; ++i)
        text += (i == 14 ? line14 : "line " + std::to_string(i)) + "\r\n";
    return text;
}

TEST(SkipLines, WalksDownTheFileAndKeepsTheLastLine) {
    TextFile f("one\r\ntwo\r\nthree\r\n");
    char buffer[PARAMS_LINE_SIZE] = "untouched";
    // Reads two lines and leaves the second in the buffer; its "\r\n" arrives as a bare "\n".
    skip_lines(buffer, sizeof buffer, f.file, 2);
    EXPECT_STREQ(buffer, "two\n");
    // Only one line is left for the five asked for. The reads that fail at the end of the file
    // must not clear the buffer, so "three" stays.
    skip_lines(buffer, sizeof buffer, f.file, 5);
    EXPECT_STREQ(buffer, "three\n");
    // At the end of the file the result is 0 lines read, and the buffer is again left alone.
    EXPECT_EQ(read_lines(buffer, sizeof buffer, f.file, 1), 0);
    EXPECT_STREQ(buffer, "three\n");
}

TEST(SkipLines, LongLinesArriveInPieces) {
    TextFile f(std::string(200, 'a') + "\r\nnext\r\n");
    char buffer[PARAMS_LINE_SIZE];
    skip_lines(buffer, sizeof buffer, f.file, 1);
    // A read stops when the buffer is full, and that piece counts as one line. Of the 200 letters
    // 149 come first, then the remaining 51 with the line end, so "next" is still unread after two
    // calls.
    EXPECT_EQ(std::string(buffer), std::string(149, 'a'));
    skip_lines(buffer, sizeof buffer, f.file, 1);
    EXPECT_EQ(std::string(buffer), std::string(51, 'a') + "\n");
}

TEST(ForumDir, FromTheFirstWordOfLine14) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {lines(1, 20, "C:\\TAPCIS\\FORUMS  extra"), "C:\\TAPCIS\\FORUMS\\"},
        {lines(1, 20, "  D:\\F\\"), "D:\\F\\"},
        {lines(1, 20, ""), "T:\\TAP\\"},
        {lines(1, 20, " \t "), "T:\\TAP\\"},
        {lines(1, 10), "line\\"}, // fewer lines: the last one read, "line 10"
        {"", "T:\\TAP\\"},
    };
    for (const auto& c : cases) {
        TextFile f(c.text);
        // Fresh settings for each case, so that a directory found by the previous one cannot hide
        // a missing result.
        Settings s;
        s.tapcis_dir = "T:\\TAP\\";
        read_forum_dir(f.file, s);
        EXPECT_EQ(s.forum_dir, c.expected) << c.text.substr(0, 40);
    }
}

TEST(ForumDir, ParamsNameUsesTheExtension) {
    Settings s;
    s.tapcis_dir = ".\\";
    // The extension is given without its dot, while the directory already ends in a backslash.
    s.params_ext = "ALT";
    EXPECT_EQ(params_file_name(s), ".\\PARAMS.ALT");
}

// A parameter or global file name that names a directory cannot be opened,
// so the start-up reports it instead of reading nothing from it.
TEST(ForumDir, ADirectoryIsNoFileToRead) {
    TempDir dir;
    dir.write("PARAMS.CIS", "x\r\n");
    std::filesystem::create_directory(dir.path / "PARAMS.ALT");
    std::FILE* file = dos_fopen(dir / "PARAMS.CIS", "r");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    // On Linux a plain fopen opens a directory for reading and only the later reads fail, so
    // dos_fopen has to give null for it by itself.
    EXPECT_EQ(dos_fopen(dir / "PARAMS.ALT", "r"), nullptr);
    EXPECT_EQ(dos_fopen(dir / "PARAMS.XYZ", "r"), nullptr);
}

TEST(Locations, DefaultsFollowTheForumDirectory) {
    Settings none;
    set_params_defaults(none);
    EXPECT_EQ(none.tapcis_dir, ".\\");
    EXPECT_EQ(none.params_ext, "CIS");
    // The forum directory has to be known before set_location_defaults runs, because the history
    // directory is taken from it.
    none.forum_dir = "C:\\F\\";
    set_location_defaults(none);
    EXPECT_EQ(none.history_dir, "C:\\F\\");
    EXPECT_EQ(none.global_file, "C:\\F\\VEXLAN.VXH");

    Settings given;
    given.tapcis_dir = "T:\\";
    given.params_ext = "ALT";
    given.history_dir = "H:\\";
    set_params_defaults(given);
    EXPECT_EQ(given.tapcis_dir, "T:\\");
    EXPECT_EQ(given.params_ext, "ALT");
    given.forum_dir = "C:\\F\\";
    set_location_defaults(given);
    EXPECT_EQ(given.history_dir, "H:\\");
    EXPECT_EQ(given.global_file, "H:\\VEXLAN.VXH");

    Settings named;
    named.global_file = "my.vxh";
    named.forum_dir = "F\\";
    set_location_defaults(named);
    // A global file that was named is kept as given, with no directory put in front.
    EXPECT_EQ(named.global_file, "my.vxh");
}

// A parameter file whose line 14 has been read, followed by forum entries
// from line 20: (name line, unused line, flag line).
std::string entries(const std::vector<std::pair<std::string, std::string>>& forums) {
    std::string text = lines(15, 19);
    for (const auto& [name, flag] : forums)
        text += name + "\r\nunused\r\n" + flag + "\r\n";
    return text;
}

ForumTable table_of(const std::vector<std::string>& names) {
    ForumTable table;
    for (const auto& n : names)
        table.forums.push_back(new_forum(n, 0, 0));
    return table;
}

// In table order, 0 for a selected forum and 1 for one left out.
std::vector<int> killed(const ForumTable& t) {
    std::vector<int> k;
    for (const auto& f : t.forums)
        k.push_back(f->killed);
    return k;
}

TEST(SelectForums, ParamsEntriesSelectForums) {
    ForumTable table = table_of({"CIS", "IBMPRO", "Other", "Gone"});
    // The name is what follows the colon, or the whole line without one, and case is ignored. A
    // blank or "0" as flag selects; "X" leaves GONE out, and "Nothing" matches no forum. That
    // makes two.
    TextFile f(entries({{"Forum:cis", " "}, {"ibmpro", "0"}, {"x:GONE", "X"}, {"Nothing", ""}}));
    EXPECT_EQ(select_forums_from_params(table, f.file), 2);
    EXPECT_EQ(killed(table), (std::vector<int>{0, 0, 1, 1}));
}

TEST(SelectForums, AForumNamedTwiceCountsOnceAndTheFileEndStopsTheEntries) {
    ForumTable table = table_of({"CIS", "B"});
    // The last entry lacks its third line: it selects nothing.
    TextFile f(entries({{"F:CIS", ""}, {"F:CIS", ""}}) + "F:B\r\n");
    // CIS appears twice but is counted as one forum, and B stays killed because its entry is cut
    // short.
    EXPECT_EQ(select_forums_from_params(table, f.file), 1);
    EXPECT_EQ(killed(table), (std::vector<int>{0, 1}));
}

TEST(SelectForums, ShortFileSelectsNothing) {
    ForumTable table = table_of({"CIS"});
    // The file ends within the lines to be passed over, so no entry is reached and the forum keeps
    // its initial killed state.
    TextFile f("a\r\nb\r\n");
    EXPECT_EQ(select_forums_from_params(table, f.file), 0);
    EXPECT_EQ(killed(table), (std::vector<int>{1}));
}

} // namespace
