/*
 * The message-file stage's record, complete for the reader that drives it
 * and for the tests, and what its two files share: message_scan.cpp reads
 * the headers and runs the passes, message_stats.cpp adds each message to
 * its thread's and section's statistics.
 */
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "forum/message_file.h"
#include "forum/stages.h"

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

// A message header's three lines, as the statistics take them.
struct MessageHeader {
    int64_t start = 0;
    int section = 0;
    DosDateTime date;
    int64_t seconds = 0; // of the date, in the first pass
    char title[TITLE_MAX + 1] = {};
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
};

// ---- message_stats.cpp ----
// The thread of the header's section and title, -1 none; the last look-up
// is remembered, since a thread's messages mostly come one after another.
int32_t thread_of_header(MessageStage& s, const Forum& forum, const MessageHeader& h);
// Adds a counted message: in the first pass to the statistics of its
// thread (-1 none) and section, closing the run of the thread before; in
// the second to its thread's personal count.
void count_message(MessageStage& s, Forum& forum, const MessageHeader& h, int32_t thread);
// The end of the first pass at `end`: the last section's bytes and the open
// run are closed.
void close_first_pass(MessageStage& s, Forum& forum, int64_t end);
