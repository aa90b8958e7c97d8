// The line reader takes whole runs of plain bytes from the stream's buffer:
// the pieces and the stream position must not depend on where that buffer
// happens to end.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace {
struct Read {
    std::vector<std::string> pieces; // the bytes of each piece, NULs included
    std::vector<long> positions;     // the stream position after each read
    bool operator==(const Read&) const = default;
};

// Reads the bytes to the end with a line buffer of `size` and a stream
// buffer of `stream_buffer` bytes (0: the library's own).
Read read_all(const std::string& bytes, int size, size_t stream_buffer) {
    std::FILE* f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    if (stream_buffer) std::setvbuf(f, nullptr, _IOFBF, stream_buffer);
    Read r;
    std::vector<char> buf(size_t(size) + 1, '\x7F');
    for (int reads = 0; reads < 400; ++reads) {
        bool got = read_line(buf.data(), size, f) != nullptr;
        r.positions.push_back(static_cast<long>(ftello(f)));
        if (!got) break;
        size_t n = 0;
        while (n < size_t(size) && buf[n] != '\0')
            ++n;
        // A NUL inside the line is stored; the piece's end is the reader's
        // terminator, found from the bytes the reader wrote.
        r.pieces.emplace_back(buf.data(), n);
    }
    std::fclose(f);
    return r;
}
} // namespace

TEST(ReadLineBuffer, PiecesDoNotDependOnTheStreamBuffer) {
    std::mt19937 random(1991);
    const char alphabet[] = {'a', 'b', '\r', '\n', '\x1A', '\0', '\r', '\n', 'c', 'd', 'e'};
    std::vector<std::string> inputs = {"one\r\ntwo\r\n", std::string(40, 'x') + "\r\n\r\nend",
                                       "ab\r\r\ncd\r", "tw\x1Ao\r\nthree\r\n"};
    for (int i = 0; i < 300; ++i) {
        std::string s;
        int length = int(random() % 50), letters = i % 2 ? 11 : 4; // CR and LF thick or thin
        for (int k = 0; k < length; ++k)
            s += alphabet[random() % letters];
        inputs.push_back(s);
    }
    for (const std::string& bytes : inputs)
        for (int size : {2, 3, 5, 8, 150}) {
            Read expected = read_all(bytes, size, 0);
            for (size_t stream_buffer : {1u, 2u, 3u, 5u, 7u})
                ASSERT_EQ(read_all(bytes, size, stream_buffer), expected)
                    << "line buffer " << size << ", stream buffer " << stream_buffer
                    << ", input of " << bytes.size() << " bytes";
        }
}

TEST(ReadLineBuffer, CtrlZStaysTheStreamPosition) {
    Read r = read_all("ab\r\ncd\x1A"
                      "ef\r\n",
                      150, 4);
    EXPECT_EQ(r.pieces, (std::vector<std::string>{"ab\n", "cd"}));
    EXPECT_EQ(r.positions, (std::vector<long>{4, 6, 6}));
}
