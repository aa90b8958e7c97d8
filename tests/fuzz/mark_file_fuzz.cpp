// Fuzz target: a mark file (*.MRK) read against a small thread list. The
// requests it sets aside for threads not listed are lines it read.
#include <string>

#include "forum/forum_files.h"
#include "fuzz_support.h"
#include "platform/platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::silence_services();
    Settings settings = fuzz::scratch_settings();
    settings.scan_messages = 0;
    settings.no_warnings = 1; // the kept requests stay in the work file
    fuzz::write_file("FUZZ.QSN", fuzz::sample_list());
    fuzz::write_file("FUZZ.MRK", data, size);
    fuzz::remove_file("FUZZ.VXH");
    Forum forum;
    int result = fuzz::read_whole_forum(forum, settings);
    FUZZ_CHECK(result == READ_DONE);
    fuzz::check_forum(forum, true);
    std::FILE* kept = std::fopen((fuzz::scratch() + "FUZZ.MR$").c_str(), "rb");
    FUZZ_CHECK(kept != nullptr);
    std::string input(reinterpret_cast<const char*>(data), size);
    char line[200];
    while (read_line(line, sizeof line, kept)) {
        int64_t number = 0;
        FUZZ_CHECK(parse_request(line, number));
        FUZZ_CHECK(input.find(std::string(without_line_end(line))) != std::string::npos);
    }
    std::fclose(kept);
    discard_forum_work_files(forum, settings);
    free_forum_contents(forum);
    return 0;
}
