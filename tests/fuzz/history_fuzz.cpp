// Fuzz target: a forum's history (*.VXH) read against a small thread list.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::silence_services();
    Settings settings = fuzz::scratch_settings();
    settings.scan_messages = 0;
    fuzz::write_file("FUZZ.QSN", fuzz::sample_list());
    fuzz::write_file("FUZZ.VXH", data, size);
    Forum forum;
    int result = fuzz::read_whole_forum(forum, settings);
    FUZZ_CHECK(result == READ_DONE);
    fuzz::check_forum(forum, true);
    // The sample list has five entries, but 101 and 103 are the same section 1 title in different
    // case and merge into one thread, so four remain whatever the history holds.
    FUZZ_CHECK(forum.thread_count == 4);
    // The input can hold any bits, but a thread may end up with these seven flags only.
    constexpr uint8_t known = seen_before | read_before | seen_in_this_list | read_in_this_list |
                              global_suppression | global_preference | global_non_preference;
    for (const Thread& t : forum.threads)
        FUZZ_CHECK((t.history_flags & ~known) == 0);
    discard_forum_work_files(forum, settings);
    free_forum_contents(forum);
    return 0;
}
