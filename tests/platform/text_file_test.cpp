// DOS text lines: the line reader's cases, CR LF writes and the write hook.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace {
// Checks line reading and writing against real temporary streams, comparing the exact bytes.
// Reader tests load their input through file_with, which leaves the stream at its start, and
// pieces then drains it as a caller working with C strings would. Writer tests go the other way:
// they write first and fetch everything back through contents. The write hook is state of the
// whole process, so the test that arms it also disarms it, and the environment variable is tried
// in a child process.
std::FILE* file_with(const std::string& bytes) {
    std::FILE* f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    return f;
}

// Every piece the reader hands out (as the C strings callers see), then two
// more reads that must both give the end.
std::vector<std::string> pieces(const std::string& bytes, int size = 150) {
    std::FILE* f = file_with(bytes);
    std::vector<std::string> out;
    std::vector<char> buf(size);
    while (read_line(buf.data(), size, f))
        out.emplace_back(buf.data());
    EXPECT_EQ(read_line(buf.data(), size, f), nullptr);
    EXPECT_EQ(read_line(buf.data(), size, f), nullptr);
    std::fclose(f);
    return out;
}

using Lines = std::vector<std::string>;
const std::string x200(200, 'x');
const std::string x148(148, 'y');
const std::string x149(149, 'z');
} // namespace

// The buffer of 150 holds 149 characters and a terminator, and CR LF takes one place as LF. So 148
// characters and the line end fit in one piece, while 149 fill it and the LF comes back as a piece
// of its own.
TEST(ReadLine, TableOfCases) {
    struct Case {
        const char* what;
        std::string bytes;
        Lines expected;
    };
    const Case cases[] = {
        {"CR LF ends", "one\r\ntwo\r\n", {"one\n", "two\n"}},
        {"LF alone", "one\ntwo\n", {"one\n", "two\n"}},
        {"empty lines", "\r\n\r\nx\r\n", {"\n", "\n", "x\n"}},
        {"lone CR kept", "a\rb\r\n", {"a\rb\n"}},
        {"CR CR LF keeps the first", "a\r\r\n", {"a\r\n"}},
        {"CR at the end of the file", "a\r", {"a\r"}},
        {"Ctrl-Z mid-file ends it", "one\r\ntw\x1Ao\r\nthree\r\n", {"one\n", "tw"}},
        {"Ctrl-Z after a CR", "a\r\x1A\r\n", {"a\r"}},
        {"Ctrl-Z first",
         "\x1A"
         "abc\r\n",
         {}},
        {"200 characters as 149 + 51",
         x200 + "\r\n",
         {x200.substr(0, 149), x200.substr(149) + "\n"}},
        {"148 characters and CR LF fit", x148 + "\r\n", {x148 + "\n"}},
        {"149 characters leave the line end", x149 + "\r\n", {x149, "\n"}},
        {"last line without LF", "a\r\nb", {"a\n", "b"}},
        {"NUL stored inside the line", std::string("ab\0cd\r\nef\r\n", 11), {"ab", "ef\n"}},
        {"empty file", "", {}},
        {"high bytes", "\x80\xFF\xE9\r\n", {"\x80\xFF\xE9\n"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pieces(c.bytes), c.expected) << c.what;
}

TEST(ReadLine, NulDoesNotEndTheLine) {
    std::FILE* f = file_with(std::string("ab\0cd\r\nef", 9));
    char buf[150];
    ASSERT_NE(read_line(buf, sizeof buf, f), nullptr);
    // Seven bytes are the six of the line and the terminator after its LF; a string comparison
    // would stop at the NUL.
    EXPECT_EQ(std::memcmp(buf, "ab\0cd\n", 7), 0);
    std::fclose(f);
}

TEST(ReadLine, RandomBinaryNeverOverrunsTheBuffer) {
    std::mt19937 rng(7);
    std::string bytes(20000, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(rng() % 256);
        // A Ctrl-Z would end the reading early, and the end-of-file check below would fail.
        if (c == 0x1A) c = '\r';
    }
    std::FILE* f = file_with(bytes);
    char buf[152];
    // Guard bytes just past the 150 that the reader is told of.
    buf[150] = '#';
    buf[151] = '#';
    long total = 0;
    while (read_line(buf, 150, f)) {
        ASSERT_LT(std::strlen(buf), 150u);
        ++total;
    }
    EXPECT_EQ(buf[150], '#');
    EXPECT_GT(total, 0);
    EXPECT_NE(std::feof(f), 0); // the whole file was consumed
    std::fclose(f);
}

TEST(ReadLine, TinyBuffersAreRefused) {
    std::FILE* f = file_with("abc\r\n");
    char buf[2];
    // Size 1 has room for the terminator only. The refused call must also consume nothing, as the
    // next read still gives "a".
    EXPECT_EQ(read_line(buf, 1, f), nullptr);
    ASSERT_NE(read_line(buf, 2, f), nullptr); // one character per read
    EXPECT_STREQ(buf, "a");
    std::fclose(f);
}

namespace {
std::string contents(std::FILE* f) {
    std::fflush(f);
    // Reading on to the end of the file matters to callers that write again afterwards: C allows
    // output after input without a seek only there.
    std::rewind(f);
    std::string s;
    for (int c; (c = std::fgetc(f)) != EOF;)
        s += static_cast<char>(c);
    return s;
}
} // namespace

// Counted lines: an over-long line is one line, cut to the buffer, and the
// next read starts at the line after it (also behind a Ctrl-Z, the end).
TEST(ReadWholeLine, OverlongLineCountsOnce) {
    const std::string overlong(300, 'N');
    std::FILE* f = file_with(overlong + "\r\nnext\r\n" + std::string(200, 'x') + "\x1a" + "after");
    char buf[150];
    std::vector<std::string> lines;
    while (read_whole_line(buf, sizeof buf, f))
        lines.emplace_back(buf);
    std::fclose(f);
    EXPECT_EQ(lines, (std::vector<std::string>{overlong.substr(0, 149), "next\n",
                                               std::string(149, 'x')}));

    // NUL bytes are line bytes like any other, at the start of a piece too.
    f = file_with(std::string(160, '\0') + "\nnext\n");
    ASSERT_TRUE(read_whole_line(buf, sizeof buf, f));
    ASSERT_TRUE(read_whole_line(buf, sizeof buf, f));
    EXPECT_STREQ(buf, "next\n");
    std::fclose(f);
}

TEST(WriteLine, EndsWithCrLf) {
    std::FILE* f = std::tmpfile();
    EXPECT_TRUE(write_line(f, "REA THR NUM: 12"));
    EXPECT_TRUE(write_line(f, ""));
    EXPECT_TRUE(write_text(f, "x"));
    EXPECT_EQ(contents(f), "REA THR NUM: 12\r\n\r\nx");
    std::fclose(f);
}

TEST(WriteHook, FailsOnceTheBytesAreUsedUp) {
    std::FILE* f = std::tmpfile();
    platform_fail_writes_after(7);
    EXPECT_TRUE(write_line(f, "abc")); // 5 bytes
    EXPECT_FALSE(platform_write_failed());
    // The limit of 7 less the 5 bytes already written leaves 2, so the part that fits still
    // reaches the file.
    EXPECT_FALSE(write_line(f, "defg")); // only "de" fits
    EXPECT_TRUE(platform_write_failed());
    EXPECT_FALSE(write_text(f, "h"));
    EXPECT_EQ(contents(f), "abc\r\nde");
    // A limit of -1 takes the hook off and clears the failure; left armed, it would make later
    // writes in this process fail.
    platform_fail_writes_after(-1);
    EXPECT_FALSE(platform_write_failed());
    EXPECT_TRUE(write_line(f, "ok"));
    std::fclose(f);
}

TEST(WriteHook, EnvironmentVariableSetsItForTheRun) {
    // A fresh process, so that the variable is read at its first use there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ::setenv("VEXLAN_TEST_FAIL_WRITES_AFTER", "4", 1);
    // The variable is set before this point so that the child inherits it. The limit of 4 lets
    // "1234" through exactly and refuses the fifth byte; the child can report only through its
    // exit code.
    EXPECT_EXIT(
        {
            std::FILE* f = std::tmpfile();
            bool first = write_text(f, "1234");
            bool second = write_text(f, "5");
            std::exit(first && !second && platform_write_failed() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    ::unsetenv("VEXLAN_TEST_FAIL_WRITES_AFTER");
}
