/*
 * View Text's lines: the index of the line starts of a thread's range in
 * the message file, and the reading of one indexed line. Both stay inside
 * the range, whatever the file holds.
 */
#include <deque>

#include "marking/marking.h"

// Only the last VIEW_INDEX_MAX line starts are kept: a long thread shows its
// newest messages.
std::vector<int64_t> view_line_index(BufferedReader* reader, int64_t text_start, int64_t text_end) {
    std::deque<int64_t> starts{text_start};
    reader_seek(reader, text_start);
    for (;;) {
        int64_t pair = reader_find_first(reader, {"\r\n"}, nullptr);
        if (pair < 0) break;
        int64_t next = pair + 2;
        if (next >= text_end) break;
        reader_seek(reader, next);
        if (starts.size() == VIEW_INDEX_MAX) starts.pop_front();
        starts.push_back(next);
    }
    return std::vector<int64_t>(starts.begin(), starts.end());
}

// The reader skips carriage returns without counting them against the
// buffer, so a line holding some may run on past the limit: it is then read
// again with room for fewer bytes, until it ends within the limit.
std::string view_line_text(BufferedReader* reader, int64_t start, int64_t limit) {
    char buffer[VIEW_LINE_SIZE];
    int64_t room = limit - start;
    if (room <= 0) return {};
    int size = static_cast<int>(std::min<int64_t>(VIEW_LINE_SIZE, room + 1));
    for (;;) {
        reader_seek(reader, start);
        reader_read_line(reader, buffer, size); // a line cut short comes in the buffer too
        int64_t over = reader_tell(reader) - limit;
        if (over <= 0) break;
        if (size <= 2) return {};
        size = static_cast<int>(std::max<int64_t>(2, size - over));
    }
    std::string text(buffer);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}
