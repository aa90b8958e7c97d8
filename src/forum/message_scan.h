/*
 * The message-file stage's record (message_scan.cpp), complete for the
 * reader that drives it and for the tests.
 */
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "forum/stages.h"

struct ReaderCloser {
    void operator()(BufferedReader* r) const { reader_close(r); }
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
    std::unique_ptr<BufferedReader, ReaderCloser> reader;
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
