/*
 * A quick necessary test for a pattern match, so that the keyword pass
 * runs the pattern search only for keywords that could match a title.
 * Every ordinary element of a pattern consumes one title character equal
 * to it (a lower-case letter: either case), so a title lacking such a
 * character cannot match. Characters are folded into 64 classes.
 */
#pragma once

#include <cstdint>

#include "forum/forum.h"

// The character classes present in a framed title, markers included.
uint64_t title_classes(const char* framed_title);
// The character classes a pattern's ordinary elements need.
uint64_t pattern_classes(const char* pattern);
inline bool may_match(uint64_t pattern, uint64_t title) {
    return (pattern & ~title) == 0;
}
