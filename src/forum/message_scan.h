/*
 * The message-file stage's record (message_scan.cpp), complete for the
 * reader that drives it and for the tests.
 */
#pragma once

#include <array>
#include <cstdio>
#include <memory>
#include <vector>

#include "forum/stages.h"

// The message file, read in large blocks: a file of a gigabyte holds over a
// million messages, and a read, a search and a line each cost a call when
// they go through a small window. Lines and searches give what the
// windowed BufferedReader gives at the same positions.
struct MessageFile {
    std::FILE* handle = nullptr;
    std::vector<char> bytes; // the block, and a zero after it
    int64_t start = 0;       // file positions of the bytes held
    int64_t end = 0;
    int64_t position = 0; // where the next search or line starts
    // The first marker at or after `marker_from` among the bytes held,
    // `end` when there is none; looked for once per block and marker.
    int64_t marker = 0;
    int64_t marker_from = -1; // -1: not looked for in this block
    bool at_end = false;      // the bytes held reach the end of the file
    int error = 0;            // a read or seek failed (errno): no more is read
    MessageFile() = default;
    MessageFile(const MessageFile&) = delete;
    MessageFile& operator=(const MessageFile&) = delete;
    ~MessageFile();
};

// Local calendar seconds of message dates. A conversion costs a time-zone
// look-up, and a large file holds over a million dates, so the start of each
// (date, hour) is remembered: within an hour the clock runs evenly, since
// clock changes fall on hour boundaries.
struct DateClock {
    struct Entry {
        uint32_t key = UINT32_MAX;
        int64_t base = 0;
    };
    std::array<Entry, 256> cache;
    int64_t seconds(DosDateTime d);
};

struct MessageStage {
    MessageFile file;
    bool opened = false;
    int error = 0; // the message file would not open or a read of it failed
    int pass = 1;
    int64_t length = 0;
    int64_t last_marker = 0;
    int64_t marker_before = 0;
    int previous_section = -1; // none
    int64_t previous_start = 0;
    int32_t previous_thread = -1;
    bool have_lookup = false;
    int lookup_section = 0;
    char lookup_title[TITLE_MAX + 1] = {};
    int32_t lookup_thread = -1;
    DateClock clock;
    TitleIndex titles;
    // The seconds of the first and last dates of the threads met so far,
    // where seconds_slot (by thread index, -1 none) says: most threads of a
    // large list have no message in the file.
    struct Seconds {
        int64_t first = 0, last = 0;
    };
    std::vector<int32_t> seconds_slot;
    std::vector<Seconds> seconds;
};
