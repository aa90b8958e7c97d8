/*
 * The message-file stage's record (message_scan.cpp), complete for the
 * reader that drives it and for the tests.
 */
#pragma once

#include <memory>

#include "forum/stages.h"

struct ReaderCloser {
    void operator()(BufferedReader* r) const { reader_close(r); }
};

struct MessageStage {
    std::unique_ptr<BufferedReader, ReaderCloser> reader;
    bool opened = false;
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
};
