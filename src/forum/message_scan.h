/*
 * The message-file stage's record (message_scan.cpp), complete for the
 * reader that drives it and for the tests.
 */
#pragma once

#include <array>
#include <cstdio>
#include <memory>
#include <thread>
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
    int fd = -1;          // read directly (a scan-ahead thread's own view), else through `handle`
    // The first marker at or after `marker_from` among the bytes held,
    // `end` when there is none; looked for once per block and marker.
    int64_t marker = 0;
    int64_t marker_from = -1; // -1: not looked for in this block
    bool at_end = false;      // the bytes held reach the end of the file
    int error = 0;            // a read failed (errno): no more is read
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

// The last section and title looked up, with the thread found for them.
struct TitleLookup {
    bool have = false;
    int section = 0;
    char title[TITLE_MAX + 1] = {};
    int32_t thread = -1;
};

// A marker or message header the scan met, as a step applies it.
struct ScanEvent {
    int64_t start = 0;  // its position
    int64_t resume = 0; // where the search goes on after it
    int64_t seconds = 0;
    int32_t thread = -1;
    DosDateTime date;
    int16_t section = 0;
    uint8_t kind = 0;
};

// How the scan reads (the tests make the blocks and pieces small): in
// blocks of block_size bytes, a megabyte, which the allocator maps on its
// own, so that it is given back whole when the scan ends (a large forum's
// thread list is still in memory then). Above file_min the first pass is
// shared out among threads, which then pay for themselves; a piece holds
// at most piece_events_max markers and headers, since a damaged file can
// have one every few bytes.
struct ScanPlan {
    int64_t file_min = int64_t(64) << 20;
    int64_t piece_size = int64_t(4) << 20;
    size_t piece_events_max = size_t(1) << 16;
    int threads_max = 6;
    size_t block_size = size_t(1) << 20;
};
ScanPlan& scan_plan();

// What one thread found from `from` on: the markers and headers a search
// from there meets that start before `stop`.
struct ScanPiece {
    int64_t from = 0, stop = 0;
    std::vector<ScanEvent> events;
    bool full = false;     // stopped at piece_events_max, after its last event
    bool file_end = false; // the search reached the end of the file, at end_position
    int64_t end_position = 0;
    int error = 0;
    bool no_memory = false;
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
    TitleLookup lookup;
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
    // The first pass over a large file finds its markers and headers ahead,
    // in pieces on several threads, a batch at a time; the steps then apply
    // them in file order, one header a step as ever.
    bool ahead = false;
    std::vector<ScanEvent> events;
    size_t next_event = 0;
    int64_t ahead_from = 0;  // where the next batch's search begins
    bool ahead_done = false; // the batches reached the end of the file, or a failed read
    int64_t ahead_end = 0;   // the end of the file as the search found it
    int ahead_error = 0;
    // The next batch, being found while the steps apply this one; its
    // threads read the thread list (titles and sections only) meanwhile.
    std::vector<ScanPiece> pieces;
    std::vector<std::thread> finders;
    MessageStage() = default;
    MessageStage(const MessageStage&) = delete;
    MessageStage& operator=(const MessageStage&) = delete;
    ~MessageStage();
};
