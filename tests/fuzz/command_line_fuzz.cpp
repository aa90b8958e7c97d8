// Fuzz target: the command line. The input's NUL bytes split it into words.
// A line is taken or refused as a whole, and what it sets stays in range.
#include <cstdio>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)quiet;
    std::vector<std::string> words = {"vexlan"};
    std::string word;
    for (size_t i = 0; i < size && words.size() < 32; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += char(data[i]);
        }
    }
    words.push_back(word);
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    Settings settings;
    int ok = parse_command_line(int(words.size()), argv.data(), settings);
    FUZZ_CHECK(ok == 0 || ok == 1);
    FUZZ_CHECK(settings.aging_count >= 0 && settings.aging_count <= 32767);
    FUZZ_CHECK(settings.aging_days >= 0 && settings.aging_days <= 32767);
    FUZZ_CHECK(settings.params_ext.size() <= 3);
    for (const std::string* dir : {&settings.tapcis_dir, &settings.history_dir})
        FUZZ_CHECK(dir->empty() || dir->back() == '\\');
    return 0;
}
