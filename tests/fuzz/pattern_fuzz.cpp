// Fuzz target: the title pattern matcher. The input is a pattern, a line
// feed, then a title (cut to the 24 characters a title holds). The search,
// with its quick skips and remembered answers, must agree with trying the
// pattern at every place of the framed title in turn.
#include <string>

#include "fuzz_support.h"
#include "prefs/prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    auto lf = input.find('\n');
    if (lf == std::string::npos) return 0;
    std::string pattern = input.substr(0, lf);
    std::string title = input.substr(lf + 1, TITLE_MAX);
    if (pattern.find('\0') != std::string::npos || title.find('\0') != std::string::npos) return 0;
    char framed[FRAMED_TITLE_SIZE];
    frame_title(title.c_str(), framed);
    FUZZ_CHECK(std::strlen(framed) <= size_t(TITLE_MAX + 2));
    bool found = pattern_search(pattern.c_str(), framed);
    bool expected = pattern.empty();
    for (const char* place = framed; !expected && *place; ++place) {
        int r = pattern_match_at(pattern.c_str(), place);
        FUZZ_CHECK(r >= -1 && r <= 1);
        if (r != 0) {
            expected = r == 1;
            break;
        }
    }
    FUZZ_CHECK(found == expected);
    // The same search again gives the same answer (nothing stale remembered).
    FUZZ_CHECK(pattern_search(pattern.c_str(), framed) == found);
    return 0;
}
