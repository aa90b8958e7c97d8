/*
 * The title pattern language: a keyword is looked for anywhere in a title
 * framed by a start marker (0x02) and an end marker (0x01).
 *
 * Blanks and asterisks branch; everything else consumes exactly one
 * character. Keywords come from hand-edited files, so a pattern such as
 * "*?*?*?..." could make the plain backtracking search exponential. The
 * answer of an attempt depends only on where it stands in the pattern and
 * in the title, so the answers at branch points are remembered for the
 * length of one search (a reused table: nothing is allocated per attempt).
 * Recursion happens only at branch points, and each level consumes at
 * least one title character, so its depth is bounded by the title length.
 */
#include <cstring>
#include <vector>

#include "prefs/prefs.h"

namespace {

constexpr unsigned char START_MARK = 0x02;
constexpr unsigned char END_MARK = 0x01;

bool is_marker(unsigned char c) {
    return c == START_MARK || c == END_MARK;
}
struct SpecialTable {
    bool special[256] = {};
    constexpr SpecialTable() {
        for (const char* p = "\\^$? |#*"; *p; ++p)
            special[static_cast<unsigned char>(*p)] = true;
    }
};
constexpr SpecialTable SPECIALS;

bool is_special(unsigned char c) {
    return SPECIALS.special[c];
}
bool is_alnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A lower-case pattern letter is case-blind; every other character is exact.
bool ordinary_matches(unsigned char p, unsigned char s) {
    if (s == p) return true;
    return p >= 'a' && p <= 'z' && s == p - 32;
}

// The cheap test of the narrowing: equal, or 32 below.
bool may_start(unsigned char p, unsigned char s) {
    return s == p || s + 32 == p;
}

// Remembered answers of branch points for one search: an entry is valid when
// its stamp equals the search's generation, so nothing is cleared per search.
struct Memo {
    const unsigned char* pattern = nullptr;
    const unsigned char* title = nullptr;
    size_t stride = 0; // title length + 1
    bool ready = false;
    uint32_t generation = 0;
    std::vector<uint32_t> stamps;
    std::vector<int8_t> answers;
};

thread_local Memo memo;

void begin_search(const unsigned char* pattern, const unsigned char* title) {
    memo.pattern = pattern;
    memo.title = title;
    memo.ready = false;
    if (++memo.generation == 0) {
        std::fill(memo.stamps.begin(), memo.stamps.end(), 0);
        memo.generation = 1;
    }
}

// The table slot for a branch point; sized on first use in a search.
size_t memo_slot(const unsigned char* p, const unsigned char* s) {
    if (!memo.ready) {
        size_t pattern_len = std::strlen(reinterpret_cast<const char*>(memo.pattern));
        memo.stride = std::strlen(reinterpret_cast<const char*>(memo.title)) + 1;
        size_t need = (pattern_len + 1) * memo.stride;
        if (memo.stamps.size() < need) {
            memo.stamps.resize(need, 0);
            memo.answers.resize(need, 0);
        }
        memo.ready = true;
    }
    return static_cast<size_t>(p - memo.pattern) * memo.stride +
           static_cast<size_t>(s - memo.title);
}

int match_from(const unsigned char* p, const unsigned char* s);

// A blank at p, already known to stand on a blank or marker at s.
int match_blank(const unsigned char* p, const unsigned char* s) {
    const unsigned char* rest = p + 1;
    if (*rest == 0) return 1;
    const unsigned char* t = s + 1;
    if (is_special(*rest)) {
        for (;;) {
            int r = match_from(rest, t);
            if (r != 0) return r;
            if (*t != ' ' && !is_marker(*t)) return 0;
            ++t;
        }
    }
    while (*t == ' ' || *t == END_MARK)
        ++t;
    if (*t == 0) return -1;
    if (!may_start(*rest, *t)) return 0;
    return match_from(rest, t);
}

// One or more asterisks starting at p.
int match_star(const unsigned char* p, const unsigned char* s) {
    const unsigned char* rest = p;
    while (*rest == '*')
        ++rest;
    if (*rest == 0) return 1;
    bool narrow = !is_special(*rest);
    bool skipping = false; // the places since the last attempt were all skipped
    for (const unsigned char* t = s; *t != 0; ++t) {
        skipping = narrow && !may_start(*rest, *t);
        if (skipping) continue;
        int r = match_from(rest, t);
        if (r != 0) return r;
    }
    // Running into the end while looking for the rest's first character
    // means no later starting place can find it either.
    return skipping ? -1 : 0;
}

int branch(const unsigned char* p, const unsigned char* s) {
    size_t slot = memo_slot(p, s);
    if (memo.stamps[slot] == memo.generation) return memo.answers[slot];
    int r = *p == '*' ? match_star(p, s) : match_blank(p, s);
    memo.stamps[slot] = memo.generation;
    memo.answers[slot] = static_cast<int8_t>(r);
    return r;
}

int match_from(const unsigned char* p, const unsigned char* s) {
    for (;; ++p, ++s) {
        unsigned char c = *s;
        switch (*p) {
        case 0:
            return 1;
        case '^':
            if (c != START_MARK) return 0;
            break;
        case '$':
            if (c != END_MARK) return 0;
            break;
        case '?':
            if (c == 0 || is_marker(c)) return 0;
            break;
        case '#':
            if (c < '0' || c > '9') return 0;
            break;
        case '|':
            if (c == 0 || is_alnum(c)) return 0;
            break;
        case '\\':
            if (p[1] != 0) ++p;
            if (!ordinary_matches(*p, c)) return 0;
            break;
        case ' ':
            if (c != ' ' && !is_marker(c)) return 0;
            return branch(p, s);
        case '*':
            return branch(p, s);
        default:
            if (!ordinary_matches(*p, c)) return 0;
            break;
        }
    }
}

} // namespace

void frame_title(const char* title, char* buffer) {
    size_t n = strnlen(title, TITLE_MAX);
    buffer[0] = static_cast<char>(START_MARK);
    std::memcpy(buffer + 1, title, n);
    buffer[n + 1] = static_cast<char>(END_MARK);
    buffer[n + 2] = 0;
}

int pattern_match_at(const char* pattern, const char* place) {
    auto p = reinterpret_cast<const unsigned char*>(pattern);
    auto s = reinterpret_cast<const unsigned char*>(place);
    begin_search(p, s);
    return match_from(p, s);
}

bool pattern_search(const char* pattern, const char* framed_title) {
    auto p = reinterpret_cast<const unsigned char*>(pattern);
    auto s = reinterpret_cast<const unsigned char*>(framed_title);
    if (*p == 0) return true;
    begin_search(p, s);
    bool narrow = !is_special(*p);
    for (; *s != 0; ++s) {
        if (narrow && !may_start(*p, *s)) continue;
        int r = match_from(p, s);
        if (r != 0) return r == 1;
    }
    return false;
}
