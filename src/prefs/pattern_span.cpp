/*
 * The part of a title a pattern matched, for showing the user why a keyword
 * took a thread. It asks the matcher itself: the place is the first one the
 * search would accept, and the end is the shortest cut of the framed title
 * after which the attempt at that place still succeeds (every element that
 * consumes a character fails on the cut, so a match there lies before it).
 * At most 27 places by 27 cuts of a title: never in a hot path.
 */
#include <algorithm>
#include <cstring>

#include "prefs/prefs.h"

bool pattern_span(const char* pattern, const char* title, int& start, int& length) {
    char framed[FRAMED_TITLE_SIZE];
    frame_title(title, framed);
    if (!pattern_search(pattern, framed)) return false;
    start = 0;
    length = 0;
    if (*pattern == 0) return true; // an empty keyword matches without covering anything
    const int n = static_cast<int>(std::strlen(framed));
    const int title_length = n - 2;
    for (int at = 0; at < n; ++at) {
        if (pattern_match_at(pattern, framed + at) != 1) continue;
        for (int end = at; end <= n; ++end) {
            char cut[FRAMED_TITLE_SIZE];
            std::memcpy(cut, framed, static_cast<size_t>(end));
            cut[end] = 0;
            if (pattern_match_at(pattern, cut + at) != 1) continue;
            // Framed places 1 .. title_length hold the title; the markers
            // around it are not shown.
            const int first = std::clamp(at, 1, title_length + 1) - 1;
            const int last = std::clamp(end, 1, title_length + 1) - 1;
            start = first;
            length = std::max(0, last - first);
            return true;
        }
    }
    return true;
}
