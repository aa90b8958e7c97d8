// Timing of a large categorization, run on demand only:
//   vexlan_unit_tests --gtest_also_run_disabled_tests --gtest_filter='*CategorizeBench*'
// It also writes the titles and plain keywords (to $VEXLAN_BENCH_DIR when
// set) for a comparison with a plain text search over the same data.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "prefs/prefs.h"

namespace {

// The length is min_len plus a draw modulo the span, so both bounds can occur: 3 and 8 give words
// of 3 to 8 letters. A max_len of min_len - 1 would divide by zero.
std::string random_word(std::mt19937& rng, int min_len, int max_len) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz";
    std::string w(min_len + rng() % (max_len - min_len + 1), 'a');
    for (char& c : w)
        c = letters[rng() % 26];
    return w;
}

// A wildcard pattern of one of a few common shapes around a word.
std::string wildcard(std::mt19937& rng) {
    // Three letters at the least, so that cutting after the second still leaves something behind
    // the star: "abcd" becomes "ab*cd".
    std::string w = random_word(rng, 3, 6);
    switch (rng() % 6) {
    case 0:
        return "|" + w + "|";
    case 1:
        return w.substr(0, 2) + "*" + w.substr(2);
    case 2:
        return "^" + w;
    case 3:
        return w + "#";
    case 4:
        return " " + w + " ";
    default:
        return w + "?" + w.substr(0, 1);
    }
}

} // namespace

TEST(CategorizeBench, DISABLED_TwoHundredThousandThreadsTwoThousandKeywords) {
    // The fixed seed gives the same titles and keywords on every run, so that timings can be
    // compared.
    std::mt19937 rng(1);
    Forum forum;
    for (int s = 0; s < SECTION_COUNT; ++s)
        define_section(forum, s, "S");
    std::vector<std::string> vocabulary;
    for (int i = 0; i < 5000; ++i)
        vocabulary.push_back(random_word(rng, 3, 8));
    const int threads = 200000;
    forum.threads.reserve(threads);
    for (int i = 0; i < threads; ++i) {
        std::string title;
        while (title.size() < 16)
            title += vocabulary[rng() % vocabulary.size()] + " ";
        // The cut at TITLE_MAX can fall right behind a word's blank, which the next loop takes
        // off. A title begins with a letter, so it never becomes empty and title[0] below exists.
        title.resize(TITLE_MAX);
        while (!title.empty() && title.back() == ' ')
            title.pop_back();
        if (rng() % 4 == 0) title[0] = static_cast<char>(title[0] - 32);
        add_thread(forum, title.c_str(), static_cast<int>(rng() % SECTION_COUNT), i, 1);
    }

    // 2,000 keywords, half plain words and half wildcard patterns: 900
    // global, 600 forum, 500 over the sections' lists.
    GlobalKeywords table;
    KeywordList* global[] = {&table.global_suppression_keywords, &table.global_preference_keywords,
                             &table.global_non_preference_keywords};
    KeywordList* local[] = {&forum.suppression_keywords, &forum.preference_keywords,
                            &forum.non_preference_keywords};
    std::vector<std::string> plain;
    for (int k = 0; k < 2000; ++k) {
        std::string keyword;
        // The kind follows k % 2 and the list k % 3, so the global and forum lists get both kinds:
        // 0 is plain and 3 a wildcard, both for the first list.
        if (k % 2 == 0) {
            keyword = random_word(rng, 5, 9);
            plain.push_back(keyword);
        } else {
            keyword = wildcard(rng);
        }
        if (k < 900) {
            add_keyword(*global[k % 3], keyword);
        } else if (k < 1500) {
            add_keyword(*local[k % 3], keyword);
        } else {
            // k and k + SECTION_COUNT reach the same section but the next of its lists, which
            // spreads a section's keywords over all three.
            Section& s = *forum.sections[k % SECTION_COUNT];
            KeywordList* lists[] = {&s.suppression_keywords, &s.preference_keywords,
                                    &s.non_preference_keywords};
            add_keyword(*lists[(k / SECTION_COUNT) % 3], keyword);
        }
    }

    const char* out_dir = std::getenv("VEXLAN_BENCH_DIR");
    // Written before the clock starts, so that the disk does not count in the timing, and before
    // the categorization puts the threads in another order.
    if (out_dir) {
        std::ofstream titles(std::string(out_dir) + "/titles.txt");
        for (const Thread& t : forum.threads)
            titles << t.title << "\n";
        std::ofstream words(std::string(out_dir) + "/keywords.txt");
        for (const std::string& w : plain)
            words << w << "\n";
    }

    Settings settings;
    // The steady clock is not moved by changes of the system time. What it measures is a whole
    // first call, sorting included.
    auto start = std::chrono::steady_clock::now();
    categorize_forum(forum, true, settings, table);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The comparison adds 1 for a thread left UNKNOWN. No time limit is checked: the test only
    // reports.
    int32_t unknown = 0;
    for (const Thread& t : forum.threads)
        unknown += t.category == CATEGORY_UNKNOWN;
    std::printf("categorized %d threads against 2000 keywords in %.2f s (%d unknown)\n", threads,
                seconds, unknown);
}
