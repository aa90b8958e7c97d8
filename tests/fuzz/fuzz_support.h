// Shared by the fuzz targets: a scratch directory for the file under test,
// a report port that shows nothing, and the checks of the forum records
// every reader must leave (a failed check aborts, which the fuzzer reports).
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "forum/forum.h"
#include "forum/report.h"
#include "settings/settings.h"

#define FUZZ_CHECK(cond)                                                                   \
    do {                                                                                   \
        if (!(cond)) {                                                                     \
            std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                  \
        }                                                                                  \
    } while (0)

namespace fuzz {

// One directory for the whole process, ending in "/".
inline const std::string& scratch() {
    static std::string dir = [] {
        const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(base) + "/vexlan-fuzz-XXXXXX";
        std::string made = ::mkdtemp(pattern.data()) ? pattern + "/" : "./";
        return made;
    }();
    return dir;
}

inline void write_file(const std::string& name, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen((scratch() + name).c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

inline void write_file(const std::string& name, const std::string& text) {
    write_file(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

inline void remove_file(const std::string& name) {
    std::remove((scratch() + name).c_str());
}

// The report port's silent defaults, with the progress checked; the mark
// file's question keeps the requests.
inline void silence_services() {
    ReportPort& port = report_port();
    port = silent_report_port();
    port.progress = [](int percent) { FUZZ_CHECK(percent >= 0 && percent <= 100); };
    port.drop_unknown_requests = [](int32_t count) {
        FUZZ_CHECK(count > 0);
        return false;
    };
}

// What every reader leaves: sections 0 to 19 that exist, titles of at most
// 24 characters without trailing blanks, the thread count kept, each thread
// with a number, its count the sum of its numbers' counts, and the threads
// in order with no two equal (the duplicates merged).
inline void check_forum(const Forum& forum, bool merged) {
    FUZZ_CHECK(forum.thread_count == int32_t(forum.threads.size()));
    for (size_t i = 0; i < forum.threads.size(); ++i) {
        const Thread& t = forum.threads[i];
        FUZZ_CHECK(t.section >= 0 && t.section < SECTION_COUNT);
        FUZZ_CHECK(forum.sections[t.section] != nullptr);
        size_t length = ::strnlen(t.title, TITLE_MAX + 1);
        FUZZ_CHECK(length <= size_t(TITLE_MAX));
        FUZZ_CHECK(length == 0 || t.title[length - 1] != ' ');
        FUZZ_CHECK(!t.numbers.empty());
        FUZZ_CHECK(t.mark == 'R' || t.mark == ' ');
        FUZZ_CHECK(personal_count(t) >= 0);
        int64_t sum = 0;
        for (const ThreadNumber& n : t.numbers)
            sum += n.message_count;
        FUZZ_CHECK(t.message_count == (sum > INT32_MAX ? INT32_MAX : sum));
        if (merged && i > 0) FUZZ_CHECK(compare_threads(forum.threads[i - 1], t) < 0);
    }
    for (const auto& section : forum.sections)
        if (section) FUZZ_CHECK(section->name.size() <= size_t(SECTION_NAME_MAX));
}

// A settings record whose files all lie in the scratch directory.
inline Settings scratch_settings() {
    Settings settings;
    settings.forum_dir = settings.history_dir = scratch();
    settings.global_file = scratch() + "VEXLAN.VXH";
    settings.no_warnings = 0;
    return settings;
}

// Reads the forum "FUZZ" whole from the scratch directory.
inline int read_whole_forum(Forum& forum, Settings& settings) {
    forum.name = "FUZZ";
    return read_forum(forum, settings);
}

// A small thread list of the forum "FUZZ": titles that the other files can
// name, in three sections, one title listed twice.
inline std::string sample_list() {
    return "101: Printer problems        S 1 / General\r\n 2\r\n"
           "102: Setup help              S 1 / General\r\n 0\r\n"
           "103: PRINTER PROBLEMS        S 1 / General\r\n 1\r\n"
           "104: Modems                  S 2 / Comms\r\n 4\r\n"
           "105: Zip                     S 19 / Last\r\n 0\r\n";
}

} // namespace fuzz
