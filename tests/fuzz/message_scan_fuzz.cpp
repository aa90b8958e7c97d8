// Fuzz target: a message file (*.MSG) scanned for the listed threads, and
// scanned again beside the scan it replaced, which must agree in every
// record, step and report, also when the file is read in small blocks.
#include "../forum/message_scan_compare.h"
#include "fuzz_support.h"

namespace {
void check_against_the_old_scan(const uint8_t* data, size_t size) {
    fuzz::write_file("F.MSG", data, size);
    const compare::Outcome before = compare::scan_before(fuzz::scratch());
    const size_t saved = message_block_size();
    for (size_t block : {saved, size_t(509)}) {
        message_block_size() = block;
        FUZZ_CHECK(compare::scan_now(fuzz::scratch()) == before);
    }
    message_block_size() = saved;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::silence_services();
    Settings settings = fuzz::scratch_settings();
    fuzz::write_file("FUZZ.QSN", fuzz::sample_list());
    fuzz::write_file("FUZZ.MSG", data, size);
    fuzz::remove_file("FUZZ.VXH");
    fuzz::remove_file("FUZZ.MRK");
    Forum forum;
    int result = fuzz::read_whole_forum(forum, settings);
    FUZZ_CHECK(result == READ_DONE);
    fuzz::check_forum(forum, true);
    for (const Thread& t : forum.threads) {
        const MessageStats* on_disk = message_stats(t);
        if (!on_disk) continue;
        const MessageStats& st = *on_disk;
        FUZZ_CHECK(st.message_count >= 0 && st.byte_count >= 0);
        FUZZ_CHECK(st.text_start >= 0 && st.text_start <= st.text_end);
        FUZZ_CHECK(st.text_end <= int64_t(size));
    }
    for (const auto& section : forum.sections)
        if (section) FUZZ_CHECK(section->message_count >= 0 && section->byte_count >= 0);
    discard_forum_work_files(forum, settings);
    free_forum_contents(forum);
    check_against_the_old_scan(data, size);
    return 0;
}
