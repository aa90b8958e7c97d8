// The title pattern language: the documented cases, the early "no match"
// answer, hostile patterns, and the remembered search against the plain one.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <random>
#include <string>

#include "prefs/prefs.h"

namespace {

// Framing comes first because the anchors, the bar and the blank can match the markers at the two
// ends.
bool search(const std::string& pattern, const char* title) {
    char framed[FRAMED_TITLE_SIZE];
    frame_title(title, framed);
    return pattern_search(pattern.c_str(), framed);
}

// The plain backtracking form of the language, kept as the oracle.
namespace plain {
bool marker(unsigned char c) {
    return c == 1 || c == 2;
}
// The test for zero is needed: strchr also finds the terminating zero of its string, so the end of
// a pattern would count as special.
bool special(unsigned char c) {
    return c && std::strchr("\\^$? |#*", c);
}
// A quick filter, looser than ordinary(): it lets through whatever ordinary() accepts and a little
// more. The end marker shows the difference, as 1 + 32 is 33, the code of '!'. Such a pair passes
// here and is refused by at().
bool near(unsigned char p, unsigned char s) {
    return s == p || s + 32 == p;
}
// A lower-case pattern letter takes both cases, any other pattern character only itself.
bool ordinary(unsigned char p, unsigned char s) {
    return s == p || (p >= 'a' && p <= 'z' && s == p - 32);
}
// Returns 1 for a match that starts at s, 0 for none here, and -1 when the caller may stop trying
// later starts as well. Pattern and title advance together, and each case refuses the terminating
// zero, so s does not run past the end of the title.
int at(const unsigned char* p, const unsigned char* s) {
    for (;; ++p, ++s) {
        unsigned char c = *s;
        switch (*p) {
        case 0:
            return 1;
        case '^':
            if (c != 2) return 0;
            break;
        case '$':
            if (c != 1) return 0;
            break;
        case '?':
            if (!c || marker(c)) return 0;
            break;
        case '#':
            if (c < '0' || c > '9') return 0;
            break;
        case '|':
            // The zero needs its own test because isalnum is false for it. The markers are not
            // alphanumeric either, so the bar matches at both ends of a title.
            if (!c || std::isalnum(c)) return 0;
            break;
        case '\\':
            // A backslash at the end of the pattern stands for itself. Stepping over it would put
            // p on the terminating zero, and the loop would then walk past it.
            if (p[1]) ++p;
            if (!ordinary(*p, c)) return 0;
            break;
        case ' ': {
            if (c != ' ' && !marker(c)) return 0;
            const unsigned char* rest = p + 1;
            if (!*rest) return 1;
            const unsigned char* t = s + 1;
            // A special character after the blank may itself take a blank or a marker, so every
            // length of the run is tried, the shortest first.
            if (special(*rest)) {
                for (;; ++t) {
                    if (int r = at(rest, t)) return r;
                    if (*t != ' ' && !marker(*t)) return 0;
                }
            }
            // An ordinary character follows, so the whole run can be skipped at once. The start
            // marker need not be looked for, because t is already past the first position.
            while (*t == ' ' || *t == 1)
                ++t;
            // The blanks reached the end of the title with pattern still left, and a later start
            // would have even less title, so the answer is -1.
            if (!*t) return -1;
            return near(*rest, *t) ? at(rest, t) : 0;
        }
        case '*': {
            const unsigned char* rest = p;
            while (*rest == '*')
                ++rest;
            if (!*rest) return 1;
            bool skipped = false;
            // The asterisk may take nothing, so the first try is at s itself. Any answer but 0 is
            // passed up at once, -1 included.
            for (const unsigned char* t = s; *t; ++t) {
                skipped = !special(*rest) && !near(*rest, *t);
                if (skipped) continue;
                if (int r = at(rest, t)) return r;
            }
            // The flag holds the state of the last position only. If the filter ruled that one
            // out, the answer is -1; if it was tried in full and failed, the answer is 0.
            return skipped ? -1 : 0;
        }
        default:
            if (!ordinary(*p, c)) return 0;
        }
    }
}
bool search(const unsigned char* p, const unsigned char* s) {
    if (!*p) return true;
    for (; *s; ++s) {
        if (!special(*p) && !near(*p, *s)) continue;
        // Either answer but 0 ends the search, and only 1 counts as found.
        if (int r = at(p, s)) return r == 1;
    }
    return false;
}
} // namespace plain

} // namespace

TEST(Pattern, DocumentedCases) {
    struct Case {
        const char* pattern;
        const char* title;
        bool expected;
    };
    // In "^? " against the title " ", the question mark takes the blank and the pattern's blank
    // takes the end marker. "dog $" fails on "hot dog" because its blank uses up the end marker
    // that "$" needs. The literal with the high character is split, since a "b" right after \xe9
    // would be read as part of the number.
    const Case cases[] = {
        // The help topic's examples.
        {"dog", "I am a dog", true},
        {"dog", "what is ENDOGAMY?", true},
        {"|dog|", "I am a dog", true},
        {"|dog|", "what is ENDOGAMY?", false},
        {"\\?$", "Why?", true},
        {"\\?$", "Why? No", false},
        {"80#86", "80286", true},
        {"80#86", "80386", true},
        {"80#86", "80x86", false},
        {"Fi*t", "Fit", true},
        {"Fi*t", "FIRE FIGHT", true},
        {"Fi*t", "first", false},
        // Case: a lower-case letter is case-blind, an upper-case one exact.
        {"DOG", "hot dog", false},
        {"DOG", "HOT DOG", true},
        {"dOg", "DOG", true},
        {"dOg", "doG", false},
        // A blank covers blanks and the markers.
        {" dog", "dog days", true},
        {" dog", "hot dog", true},
        {" dog", "hotdog", false},
        {"dog ", "hot dog", true},
        {"dog ", "dog days", true},
        {"dog ", "dogs", false},
        {"dog $", "hot dog", false},
        {"a b", "a   b", true},
        {"a b", "ab", false},
        {" ", "", true},
        // The question mark never matches a marker.
        {"^?", "x", true},
        {"^?", "", false},
        {"^? ", " ", true},
        {"^?$", "x", true},
        {"^?$", "xy", false},
        {"^$", "", true},
        {"^$", "x", false},
        // The bar takes markers, punctuation and high characters.
        {"|x", "x", true},
        {"x|", "ax-", true},
        {"|x", "ax", false},
        {"a|b",
         "a\xe9"
         "b",
         true},
        // Asterisks.
        {"a**b", "a--b", true},
        {"a**b", "ab", true},
        {"a**b", "ba", false},
        {"*", "", true},
        {"^*$", "anything", true},
        {"*z", "abc", false},
        {"a*", "xa", true},
        // Backslash.
        {"a:\\", "A:\\", true},
        {"a:\\", "a:\\", true},
        {"a:\\", "a:/", false},
        {"\\*", "a*b", true},
        {"\\*", "ab", false},
        {"\\a", "A", true},
        {"\\^", "^", true},
        {"\\^", "x", false},
        // Empty pattern.
        {"", "anything", true},
        {"", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(search(c.pattern, c.title), c.expected)
            << "pattern '" << c.pattern << "' title '" << c.title << "'";
}

TEST(Pattern, NoMatchAnywhereAnswersMinusOne) {
    char framed[FRAMED_TITLE_SIZE];
    frame_title("abc", framed);
    // These calls fix the difference between 0 and -1, which the yes or no of pattern_search
    // hides.
    EXPECT_EQ(pattern_match_at("*z", framed), -1);
    EXPECT_EQ(pattern_match_at("a z", framed + 1), 0); // a blank needs a blank after "a"
    frame_title("a", framed);
    EXPECT_EQ(pattern_match_at("a z", framed + 1), -1); // nothing but the end is left
    frame_title("hot", framed);
    EXPECT_EQ(pattern_match_at(" dog", framed), 0); // "h" is no "d"
    EXPECT_EQ(pattern_match_at("^hot$", framed), 1);
}

TEST(Pattern, FramedTitleHoldsMarkers) {
    char framed[FRAMED_TITLE_SIZE];
    // The 24 characters fill places 1 to 24 between the markers, so the buffer needs 27 bytes with
    // the terminating zero.
    frame_title("123456789012345678901234", framed);
    EXPECT_EQ(framed[0], '\x02');
    EXPECT_EQ(framed[25], '\x01');
    EXPECT_EQ(framed[26], '\0');
}

TEST(Pattern, HostilePatternsFinishQuickly) {
    std::string stars_and_letters;
    for (int i = 0; i < 40; ++i)
        stars_and_letters += "*a";
    std::string star_questions;
    for (int i = 0; i < 500; ++i)
        star_questions += "*?";
    std::string blank_questions;
    for (int i = 0; i < 500; ++i)
        blank_questions += " ?";
    std::string star_blanks;
    for (int i = 0; i < 500; ++i)
        star_blanks += "* ";
    // Each pattern can divide a title among its wildcards in a vast number of ways, and plain
    // backtracking could try a great many of them before giving up.
    const std::string patterns[] = {std::string(1000, ' '),      std::string(1000, '*'),
                                    star_blanks + "x",           star_questions + "x",
                                    stars_and_letters + "b",     blank_questions,
                                    std::string(1000, '*') + "?"};
    const char* titles[] = {"aaaaaaaaaaaaaaaaaaaaaaaa", "                        ",
                            "a a a a a a a a a a a a ", ""};
    auto start = std::chrono::steady_clock::now();
    // The results are not looked at here; these 28 searches only have to fit into the time limit.
    for (const std::string& p : patterns)
        for (const char* t : titles)
            search(p, t);
    // Each blank takes at least one character, and the framed title has three, so a thousand
    // blanks cannot fit.
    EXPECT_FALSE(search(std::string(1000, ' '), "a"));
    EXPECT_TRUE(search(std::string(1000, '*'), "a"));
    EXPECT_FALSE(search(stars_and_letters + "b", "aaaaaaaaaaaaaaaaaaaaaaaa"));
    // The pattern is "* * * x". Its blanks take the start marker, the blank before "a" and the
    // blank before "x", and the last asterisk takes the "a".
    EXPECT_TRUE(search(star_blanks.substr(0, 6) + "x", " a x"));
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(), 500);
}

// The remembered answers must never change a result of the plain search.
TEST(Pattern, SameResultsAsPlainBacktracking) {
    std::mt19937 rng(4711);
    const char pattern_chars[] = "aAbB1! *?#|^$\\*  ";
    const char title_chars[] = "aAbB1! *?\\";
    // strlen leaves out the terminating zero, so it is not drawn. Repeated blanks and asterisks in
    // the pattern set make those two more frequent.
    auto pick = [&](const char* set) { return set[rng() % std::strlen(set)]; };
    for (int round = 0; round < 200000; ++round) {
        std::string pattern(rng() % 9, ' ');
        for (char& c : pattern)
            c = pick(pattern_chars);
        std::string title(rng() % (TITLE_MAX + 1), ' ');
        for (char& c : title)
            c = pick(title_chars);
        char framed[FRAMED_TITLE_SIZE];
        frame_title(title.c_str(), framed);
        // The plain form compares unsigned bytes, as a signed char above 127 would be negative.
        auto p = reinterpret_cast<const unsigned char*>(pattern.c_str());
        auto s = reinterpret_cast<const unsigned char*>(framed);
        ASSERT_EQ(pattern_search(pattern.c_str(), framed), plain::search(p, s))
            << "pattern '" << pattern << "' title '" << title << "'";
        // Every start in the framed title is compared, markers included, and by exact answer, so a
        // 0 in place of -1 also fails.
        for (size_t i = 0; framed[i]; ++i)
            ASSERT_EQ(pattern_match_at(pattern.c_str(), framed + i), plain::at(p, s + i))
                << "pattern '" << pattern << "' title '" << title << "' at " << i;
    }
}
