// Fuzz target: a thread list (*.QSN) read whole, sorted and merged.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::silence_services();
    Settings settings = fuzz::scratch_settings();
    fuzz::write_file("FUZZ.QSN", data, size);
    Forum forum;
    int result = fuzz::read_whole_forum(forum, settings);
    FUZZ_CHECK(result == READ_DONE || result == READ_EMPTY);
    // Here the list itself is the input, so it may yield no thread at all: that must come back as
    // READ_EMPTY, and even one thread as READ_DONE.
    FUZZ_CHECK((result == READ_EMPTY) == (forum.thread_count == 0));
    fuzz::check_forum(forum, true);
    discard_forum_work_files(forum, settings);
    free_forum_contents(forum);
    return 0;
}
