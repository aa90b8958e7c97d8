// Fuzz target: the global file (VEXLAN.VXH). What is read and written back
// is read again to the same settings and written to the same bytes: a file
// the program wrote is one it reads exactly.
#include <string>

#include "fuzz_support.h"

namespace {
std::string read_back(const std::string& path) {
    std::string text;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            text.append(buf, n);
        std::fclose(f);
    }
    return text;
}

std::string written_after_reading(const std::string& path) {
    ForumTable table;
    Settings settings = fuzz::scratch_settings();
    store_current_colors(settings);
    read_global_file(table, settings);
    FUZZ_CHECK(settings.modem_speed >= 1);
    FUZZ_CHECK(settings.keep_global_file == 0);
    FUZZ_CHECK(write_global_file(table, settings) == 1);
    return read_back(path);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::silence_services();
    fuzz::write_file("VEXLAN.VXH", data, size);
    const std::string path = fuzz::scratch() + "VEXLAN.VXH";
    std::string first = written_after_reading(path);
    std::string second = written_after_reading(path);
    FUZZ_CHECK(first == second);
    return 0;
}
