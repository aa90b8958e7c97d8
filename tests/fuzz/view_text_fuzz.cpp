// Fuzz target: View Text's line index and line texts over a message file.
// The first two bytes place the range's start and end in the file, the rest
// is the file. The index must be the range's last line starts (at most
// VIEW_INDEX_MAX), found as the bytes show them, and no line text may hold
// a byte from outside its line.
#include <deque>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "marking/marking.h"

namespace {
// The line starts as the bytes give them: the range's start, then the byte
// after each CR LF that lies before the range's end.
std::vector<int64_t> expected_index(std::string_view file, int64_t start, int64_t end) {
    std::deque<int64_t> starts{start};
    for (size_t at = size_t(start); (at = file.find("\r\n", at)) != std::string_view::npos;) {
        int64_t next = int64_t(at) + 2;
        if (next >= end) break;
        if (starts.size() == size_t(VIEW_INDEX_MAX)) starts.pop_front();
        starts.push_back(next);
        at = size_t(next);
    }
    return {starts.begin(), starts.end()};
}

std::string without_cr(std::string_view bytes) {
    std::string out;
    for (char c : bytes)
        if (c != '\r' && c != 0x1A) out += c;
    return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    std::string_view file(reinterpret_cast<const char*>(data + 2), size - 2);
    const int64_t length = int64_t(file.size());
    const int64_t start = length * data[0] / 256;
    const int64_t end = start + (length - start) * (data[1] + 1) / 256;
    fuzz::write_file("FUZZ.MSG", data + 2, size - 2);
    BufferedReader* reader = reader_open(fuzz::scratch() + "FUZZ.MSG", READER_WINDOW);
    FUZZ_CHECK(reader != nullptr);
    const std::vector<int64_t> index = view_line_index(reader, start, end);
    FUZZ_CHECK(!index.empty() && index.size() <= size_t(VIEW_INDEX_MAX));
    FUZZ_CHECK(index == expected_index(file, start, end));
    for (size_t i = 0; i < index.size(); ++i) {
        const int64_t limit = i + 1 < index.size() ? index[i + 1] : end;
        const std::string text = view_line_text(reader, index[i], limit);
        FUZZ_CHECK(text.size() < size_t(VIEW_LINE_SIZE));
        // What the text shows lies between its start and its limit.
        const int64_t room = std::max<int64_t>(0, limit - index[i]);
        const std::string bytes = without_cr(file.substr(size_t(index[i]), size_t(room)));
        FUZZ_CHECK(bytes.compare(0, text.size(), text) == 0);
    }
    reader_close(reader);
    return 0;
}
