/*
 * Character classes of titles and patterns for the keyword pass's quick test.
 */
#include "prefs/keyword_filter.h"

#include <cstring>

namespace {

// Letters fold together, as the pattern's case rule may match either case.
uint64_t class_bit(unsigned char c) {
    if (c >= 'a' && c <= 'z') return uint64_t{1} << (c - 'a');
    if (c >= 'A' && c <= 'Z') return uint64_t{1} << (c - 'A');
    if (c >= '0' && c <= '9') return uint64_t{1} << (26 + c - '0');
    return uint64_t{1} << (36 + c % 28);
}

} // namespace

uint64_t title_classes(const char* framed_title) {
    uint64_t classes = 0;
    for (auto s = reinterpret_cast<const unsigned char*>(framed_title); *s; ++s)
        classes |= class_bit(*s);
    return classes;
}

uint64_t pattern_classes(const char* pattern) {
    uint64_t classes = 0;
    for (auto p = reinterpret_cast<const unsigned char*>(pattern); *p; ++p) {
        if (*p == '\\') {
            // The escaped character, or a final backslash itself.
            if (p[1]) ++p;
        } else if (std::strchr("^$? |#*", *p)) {
            continue;
        }
        classes |= class_bit(*p);
    }
    return classes;
}
