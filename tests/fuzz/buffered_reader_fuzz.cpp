// Fuzz target: the buffered message-file reader. The first two bytes pick
// the window and line sizes, the rest is the file. Lines and pattern
// matches are checked against the bytes themselves: no line longer than
// its buffer, no byte from outside the file, no match missed or invented.
#include <string>
#include <string_view>

#include "fuzz_support.h"

namespace {
// The first place at or after `from` where any pattern starts, or npos.
size_t first_occurrence(std::string_view file, size_t from,
                        const std::vector<std::string_view>& patterns) {
    size_t best = std::string_view::npos;
    for (std::string_view p : patterns)
        best = std::min(best, file.find(p, from));
    return best;
}

void check_lines(std::string_view file, int capacity, int line_size) {
    BufferedReader* r = reader_open(fuzz::scratch() + "FUZZ.MSG", capacity);
    FUZZ_CHECK(r != nullptr);
    std::vector<char> buffer(size_t(line_size) + 1, '\x55');
    int64_t last = 0;
    for (int guard = 0; guard <= int(file.size()) + 1; ++guard) {
        char* line = reader_read_line(r, buffer.data(), line_size);
        int64_t at = reader_tell(r);
        FUZZ_CHECK(at >= last && at <= int64_t(file.size()));
        FUZZ_CHECK(buffer[size_t(line_size)] == '\x55'); // nothing written past the buffer
        if (!line) {
            FUZZ_CHECK(std::strlen(buffer.data()) < size_t(line_size));
            break;
        }
        // The line is the file's bytes it passed over, carriage returns and
        // Ctrl-Z bytes left out (NUL bytes are kept as they are).
        std::string expected;
        for (char c : file.substr(size_t(last), size_t(at - last)))
            if (c != '\r' && c != 0x1A) expected += c;
        FUZZ_CHECK(!expected.empty() && expected.size() < size_t(line_size));
        FUZZ_CHECK(expected.back() == '\n');
        FUZZ_CHECK(std::memcmp(line, expected.data(), expected.size()) == 0);
        FUZZ_CHECK(line[expected.size()] == '\0');
        last = at;
    }
    reader_close(r);
}

void check_search(std::string_view file, int capacity) {
    const std::vector<std::string_view> patterns = {"#: ", "\xFF", "\r\nSb: "};
    BufferedReader* r = reader_open(fuzz::scratch() + "FUZZ.MSG", capacity);
    FUZZ_CHECK(r != nullptr);
    size_t from = 0;
    for (;;) {
        int chosen = -1;
        int64_t at = reader_find_first(r, patterns, &chosen);
        size_t expected = first_occurrence(file, from, patterns);
        if (at < 0) {
            FUZZ_CHECK(expected == std::string_view::npos);
            break;
        }
        FUZZ_CHECK(size_t(at) == expected);
        FUZZ_CHECK(chosen >= 0 && chosen < int(patterns.size()));
        FUZZ_CHECK(file.substr(size_t(at), patterns[size_t(chosen)].size()) ==
                   patterns[size_t(chosen)]);
        from = size_t(at) + 1;
        reader_seek(r, int64_t(from));
    }
    reader_close(r);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // A window holds at least the longest pattern (the program's holds
    // READER_WINDOW bytes); smaller ones make the window slide often.
    int capacity = data[0] == 255 ? READER_WINDOW : 8 + data[0] * 8; // 8 to 2040 bytes
    int line_size = 2 + data[1] % 200; // 2 to 201 bytes
    std::string_view file(reinterpret_cast<const char*>(data + 2), size - 2);
    fuzz::write_file("FUZZ.MSG", data + 2, size - 2);
    check_lines(file, capacity, line_size);
    check_search(file, capacity);
    return 0;
}
