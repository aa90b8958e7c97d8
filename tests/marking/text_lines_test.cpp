// View Text's line index and line reading over a message file: the last 500
// line starts kept, and lines that never leave the thread's range.
#include <gtest/gtest.h>

#include "../forum/reader_fixture.h"
#include "marking/marking.h"

namespace {
struct MessageFile {
    ScratchDir dir;
    BufferedReader* reader = nullptr;
    explicit MessageFile(const std::string& bytes) {
        dir.write("T.MSG", bytes);
        reader = reader_open(dir.file("T.MSG"), READER_WINDOW);
    }
    ~MessageFile() { reader_close(reader); }
};

std::string numbered_lines(int count) {
    std::string text;
    for (int k = 1; k <= count; ++k)
        text += "Line " + std::to_string(k) + "\r\n";
    return text;
}
} // namespace

TEST(ViewTextLines, TheIndexKeepsTheLast500LineStarts) {
    for (int count : {3, 500, 501, 1200}) {
        const std::string head = "before the range\r\n";
        const std::string body = numbered_lines(count);
        MessageFile f(head + body + "after the range\r\n");
        const int64_t start = int64_t(head.size()), end = start + int64_t(body.size());
        std::vector<int64_t> index = view_line_index(f.reader, start, end);
        ASSERT_EQ(index.size(), size_t(std::min(count, VIEW_INDEX_MAX))) << count;
        // The last line of the range is indexed, the one after it not.
        const int first_shown = std::max(count - VIEW_INDEX_MAX, 0) + 1;
        EXPECT_EQ(view_line_text(f.reader, index.front(), index[1]),
                  "Line " + std::to_string(first_shown))
            << count;
        EXPECT_EQ(view_line_text(f.reader, index.back(), end), "Line " + std::to_string(count));
        if (count <= VIEW_INDEX_MAX) {
            EXPECT_EQ(index.front(), start);
        }
    }
}

TEST(ViewTextLines, LinesStayInsideTheBufferAndTheRange) {
    const std::string long_line(400, 'x');
    const std::string text = "short\r\n" + long_line + "\r\nin\rner\r\nlast without line feed";
    MessageFile f(text);
    const int64_t end = int64_t(text.size());
    std::vector<int64_t> index = view_line_index(f.reader, 0, end);
    ASSERT_EQ(index.size(), 4u);
    EXPECT_EQ(view_line_text(f.reader, index[0], index[1]), "short");
    // Cut to the buffer: 149 bytes, the line feed never reached.
    EXPECT_EQ(view_line_text(f.reader, index[1], index[2]), std::string(VIEW_LINE_SIZE - 1, 'x'));
    EXPECT_EQ(view_line_text(f.reader, index[2], index[3]), "inner");
    EXPECT_EQ(view_line_text(f.reader, index[3], end), "last without line feed");

    // A range that ends inside a line shows that line up to the end only,
    // also when carriage returns inside it are skipped by the reader.
    const std::string crs = "ab\r\r\r\rcdefgh\r\n";
    MessageFile g(crs + "next message\r\n");
    EXPECT_EQ(view_line_text(g.reader, 0, 6), "ab");
    EXPECT_EQ(view_line_text(g.reader, 0, 7), "abc");
    EXPECT_EQ(view_line_text(g.reader, 0, 8), "abcd");
    EXPECT_EQ(view_line_text(g.reader, 0, int64_t(crs.size())), "abcdefgh");
    EXPECT_EQ(view_line_text(g.reader, 4, 4), "");
    std::vector<int64_t> one = view_line_index(g.reader, 0, 5);
    EXPECT_EQ(one, std::vector<int64_t>{0});
}
