// The windowed message-file reader: lines, positions, pattern searches.
#include <gtest/gtest.h>

#include "forum/forum.h"
#include "reader_fixture.h"

namespace {
// Writes the given bytes to T.MSG and keeps a reader on it. The destructor closes the reader
// before dir, a member, is destroyed.
struct Opened {
    ScratchDir dir;
    BufferedReader* r = nullptr;
    Opened(const std::string& bytes, int capacity = READER_WINDOW) {
        dir.write("T.MSG", bytes);
        r = reader_open(dir.file("T.MSG"), capacity);
    }
    ~Opened() { reader_close(r); }
    std::string line(int size = 150) {
        char buf[400];
        return reader_read_line(r, buf, size) ? std::string(buf) : std::string("<none>");
    }
};
} // namespace

TEST(BufferedReader, OpenFailsCleanlyOnAMissingFile) {
    ScratchDir dir;
    EXPECT_EQ(reader_open(dir.file("NONE.MSG"), READER_WINDOW), nullptr);
}

// The first line takes 5 bytes with its CR LF, so the second starts at 5. That one holds 6 bytes,
// the dropped 0x1A among them, and ends at 11. The unfinished "three" is refused but still
// consumed, up to 16.
TEST(BufferedReader, LinesDropCarriageReturnsButPositionsCountThem) {
    Opened o("one\r\ntwo\x1A\r\nthree");
    EXPECT_EQ(o.line(), "one\n");
    EXPECT_EQ(reader_tell(o.r), 5);
    EXPECT_EQ(o.line(), "two\n");
    EXPECT_EQ(reader_tell(o.r), 11);
    EXPECT_EQ(o.line(), "<none>"); // no line feed at the end
    EXPECT_EQ(reader_tell(o.r), 16);
    reader_seek(o.r, 5);
    EXPECT_EQ(o.line(), "two\n");
}

// A size of 5 leaves room for four characters and the terminating null, so the failed read
// consumes "abcd" and stops at position 4.
TEST(BufferedReader, LongLineIsNotReturnedAndReadingGoesOnInsideIt) {
    Opened o("abcdefghij\nk\n");
    EXPECT_EQ(o.line(5), "<none>");
    EXPECT_EQ(reader_tell(o.r), 4);
    EXPECT_EQ(o.line(20), "efghij\n");
    EXPECT_EQ(o.line(20), "k\n");
}

TEST(BufferedReader, LineAcrossWindowsAndManyCarriageReturns) {
    std::string crs(40, '\r');
    Opened o("xy\n" + std::string("ab") + crs + "cd\r\n", 16);
    EXPECT_EQ(o.line(), "xy\n");
    EXPECT_EQ(o.line(), "abcd\n");
    EXPECT_EQ(reader_tell(o.r), 3 + 2 + 40 + 4);
}

TEST(BufferedReader, FindsThePatternThatStartsFirst) {
    Opened o("..#: x\xFF#: \xFF");
    const std::vector<std::string_view> patterns = {"\xFF", "#: "};
    int chosen = -1;
    // The bytes count from 0: "#: " stands at 2 and 7, 0xFF at 6 and 10. The chosen index refers
    // to the pattern list, not to the order in the file.
    EXPECT_EQ(reader_find_first(o.r, patterns, &chosen), 2);
    EXPECT_EQ(chosen, 1);
    reader_seek(o.r, 3);
    EXPECT_EQ(reader_find_first(o.r, patterns, &chosen), 6);
    EXPECT_EQ(chosen, 0);
    reader_seek(o.r, 7);
    EXPECT_EQ(reader_find_first(o.r, patterns, &chosen), 7);
    EXPECT_EQ(chosen, 1);
    // Of two matches at the same byte, the one listed first.
    reader_seek(o.r, 2);
    EXPECT_EQ(reader_find_first(o.r, {"#", "#: "}, &chosen), 2);
    EXPECT_EQ(chosen, 0);
}

TEST(BufferedReader, PatternStraddlingTheWindowEndIsFoundOnce) {
    // These starts put two bytes of "#: " before the window's end, then one, then none; the last
    // start repeats the one-byte split at a later window boundary.
    for (int64_t at : {int64_t(READER_WINDOW - 2), int64_t(READER_WINDOW - 1),
                       int64_t(READER_WINDOW), int64_t(3 * READER_WINDOW - 1)}) {
        std::string bytes(size_t(at), 'a');
        bytes += "#: 1";
        bytes += std::string(5000, 'b');
        Opened o(bytes);
        int chosen = -1;
        EXPECT_EQ(reader_find_first(o.r, {"\xFF", "#: "}, &chosen), at);
        reader_seek(o.r, at + 1);
        EXPECT_EQ(reader_find_first(o.r, {"\xFF", "#: "}, &chosen), -1) << at;
        // A search that finds nothing leaves the position at the end of the file.
        EXPECT_EQ(reader_tell(o.r), int64_t(bytes.size()));
    }
}

TEST(BufferedReader, SeekBackAfterTheEndMakesTextAvailableAgain) {
    Opened o("first\n#: a\nlast\n");
    int chosen = -1;
    // Position 7 is one past the "#" at 6, so the only match is already behind the search.
    reader_seek(o.r, 7);
    EXPECT_EQ(reader_find_first(o.r, {"#: "}, &chosen), -1);
    EXPECT_EQ(o.line(), "<none>");
    reader_seek(o.r, 0);
    EXPECT_EQ(o.line(), "first\n");
    EXPECT_EQ(reader_find_first(o.r, {"#: "}, &chosen), 6);
    // A successful search leaves the position at the start of the match, so the next line read is
    // the whole matching line.
    EXPECT_EQ(o.line(), "#: a\n");
}
