// The keyword pass's candidate search against the plain pattern search:
// random patterns of the whole wildcard language over random titles must
// give the same flags as trying every keyword of every list in order.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "prefs/keyword_index.h"
#include "prefs/prefs.h"

namespace {

// Letters of both cases, digits, every special character, a marker byte, a
// character above 127 and a few others, weighted so that matches happen.
const std::string PATTERN_ALPHABET = std::string("aabbAB01\\^$? |#*~.") + "\xE9" + "\x02";
// The wildcard characters are kept here, so that an escaped one such as \* in a pattern has
// something to match. The marker byte \x02 is left to the patterns.
const std::string TITLE_ALPHABET = std::string("aabbAB01 ?*|\\#$^.") + "\xE9";

// Gives 0 to max_len characters, so empty texts occur. A character listed twice is drawn twice as
// often: 'a' is 2 of the 20 in PATTERN_ALPHABET, one draw in ten. The alphabet must not be empty,
// as its size is the divisor.
std::string random_text(std::mt19937& rng, const std::string& alphabet, size_t max_len) {
    std::string s(rng() % (max_len + 1), ' ');
    for (char& c : s)
        c = alphabet[rng() % alphabet.size()];
    return s;
}

// Folds only A to Z ('A' 65 becomes 'a' 97) and leaves \xE9 and the markers alone. It has to agree
// with the folding of required_literal and of the automaton, whose results are checked against it.
std::string folded(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
}

// The return copies the buffer into a string before the buffer goes out of scope.
std::string framed(const std::string& title) {
    char buffer[FRAMED_TITLE_SIZE];
    frame_title(title.c_str(), buffer);
    return buffer;
}

// Wildcards end a run and belong to none. Of equally long runs the first wins ("80#86" gives
// "80"), else the longest wherever it stands ("ab?abc" gives "abc"). An escaped character is
// ordinary and joins its neighbours, so x\*yz is one run, and a backslash at the very end stands
// for itself. A pattern of wildcards alone has an empty literal, which rules out no title.
TEST(KeywordIndex, RequiredLiteralIsTheLongestOrdinaryRunFolded) {
    struct Case {
        const char* pattern;
        const char* literal;
    } cases[] = {
        {"", ""},          {"*?#", ""},         {"Dog", "dog"},       {"|dog|", "dog"},
        {"80#86", "80"},   {"Fi*t", "fi"},      {"a b cd", "cd"},     {"\\?$", "?"},
        {"a:\\", "a:\\"},  {"x\\*yz", "x*yz"}, {"ab?abc", "abc"},   {"ab?cd", "ab"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(required_literal(c.pattern), c.literal) << c.pattern;
}

// Every pattern that matches a title has its literal in the folded title,
// and the automaton reports exactly the literals that the title holds.
TEST(KeywordIndex, LiteralsAndAutomatonAgreeWithThePatternSearch) {
    std::mt19937 rng(13);
    for (int round = 0; round < 200; ++round) {
        std::vector<std::string> patterns, literals;
        std::set<std::string> distinct;
        for (int k = 0; k < 40; ++k) {
            patterns.push_back(random_text(rng, PATTERN_ALPHABET, 8));
            std::string lit = required_literal(patterns.back().c_str());
            // A literal's place in this vector is the id that the scan reports, so each text goes
            // in once. An empty one is left out, since every title would hold it.
            if (!lit.empty() && distinct.insert(lit).second) literals.push_back(lit);
        }
        LiteralAutomaton automaton;
        automaton.build(literals);
        for (int t = 0; t < 20; ++t) {
            std::string title = framed(random_text(rng, TITLE_ALPHABET, TITLE_MAX));
            std::string fold = folded(title);
            for (const std::string& p : patterns) {
                // The check goes one way only: a title that holds "ab" need not match "ab?cd", but
                // a title that matches must hold "ab". An empty literal is found in any title and
                // passes.
                if (pattern_search(p.c_str(), title.c_str())) {
                    EXPECT_NE(fold.find(required_literal(p.c_str())), std::string::npos)
                        << "pattern '" << p << "' title '" << title << "'";
                }
            }
            // Sets, because a literal may occur several times in a title and neither the number
            // nor the order of the reports matters.
            std::set<int> found, held;
            // The scan gets the title unfolded and has to fold it itself, while the expected ids
            // come from the folded copy.
            automaton.scan(title.c_str(), [&](int32_t id) { found.insert(id); });
            for (size_t id = 0; id < literals.size(); ++id)
                if (fold.find(literals[id]) != std::string::npos) held.insert(int(id));
            EXPECT_EQ(found, held) << "title '" << title << "'";
        }
    }
}

// The keyword pass as it was before the candidate search: every list in
// rule order, every keyword in list order.
// The keyword place it records is that of the first list that matched.
void oracle_match(const Forum& forum, const GlobalKeywords& table, Thread& thread,
                  bool first_match_only) {
    // Stands in for the section's lists when there is no section record. It is static and const
    // like the lists it replaces, so the rules below can refer to it without a copy.
    static const KeywordList none;
    // A section number out of range and one without a record both give null: the three section
    // lists then count as empty, and no number preference applies.
    const Section* sec = thread.section >= 0 && thread.section < SECTION_COUNT
                             ? forum.sections[thread.section].get()
                             : nullptr;
    // The rows stand in matching order: section, forum, global. The order decides which list is
    // first, and the pointer which of the two flag bytes gets the bit.
    struct Rule {
        const KeywordList& list;
        uint8_t* flags;
        uint8_t bit;
    } rules[] = {
        {sec ? sec->suppression_keywords : none, &thread.keyword_flags, section_suppression},
        {sec ? sec->preference_keywords : none, &thread.keyword_flags, section_preference},
        {sec ? sec->non_preference_keywords : none, &thread.keyword_flags,
         section_non_preference},
        {forum.suppression_keywords, &thread.keyword_flags, forum_suppression},
        {forum.preference_keywords, &thread.keyword_flags, forum_preference},
        {forum.non_preference_keywords, &thread.keyword_flags, forum_non_preference},
        {table.global_suppression_keywords, &thread.history_flags, global_suppression},
        {table.global_preference_keywords, &thread.history_flags, global_preference},
        {table.global_non_preference_keywords, &thread.history_flags, global_non_preference},
    };
    // Only the three global flags are cleared; the other bits of this byte are history and stay.
    thread.history_flags &= static_cast<uint8_t>(~(global_suppression | global_preference |
                                                   global_non_preference));
    thread.keyword_flags &= 0x80; // not a match flag
    // Stays -1 when no keyword matches, even if the section number preference sets its flag at the
    // end.
    thread.reason_index = -1;
    std::string title = framed(thread.title);
    bool matched = false;
    for (const Rule& r : rules) {
        // The first matching place in the list; the loop ends as soon as it is set.
        int32_t hit = -1;
        for (size_t k = 0; k < r.list.size() && hit < 0; ++k)
            if (pattern_search(r.list[k].c_str(), title.c_str())) hit = int32_t(k);
        if (hit < 0) continue;
        *r.flags |= r.bit;
        // Later lists add flags but leave the place alone: a match at place 2 of a section list
        // and one at place 0 of a global list record 2.
        if (!matched) thread.reason_index = hit;
        matched = true;
        if (first_match_only) break;
    }
    // The section number comes after all nine lists. When only the first match counts, it is used
    // only if no keyword matched; otherwise it is added to whatever did.
    if ((!matched || !first_match_only) && sec && sec->number_preference)
        thread.keyword_flags |= section_number_preference;
}

// Gives 0 to 5 keywords, one in four of them at most two characters long, as short patterns match
// more often. The list is cleared first because the global table is used again in every round.
void fill_list(std::mt19937& rng, KeywordList& list) {
    list.clear();
    for (int n = static_cast<int>(rng() % 6); n > 0; --n)
        add_keyword(list, random_text(rng, PATTERN_ALPHABET, rng() % 4 == 0 ? 2 : 6));
}

TEST(KeywordIndex, KeywordPassGivesTheFlagsOfTryingEveryKeyword) {
    std::mt19937 rng(2026);
    GlobalKeywords table;
    for (int round = 0; round < 60; ++round) {
        Forum forum;
        forum.name = "RANDOM";
        for (int s = 0; s < 4; ++s) { // section 4 has no record
            Section* sec = define_section(forum, s, "S");
            fill_list(rng, sec->suppression_keywords);
            fill_list(rng, sec->preference_keywords);
            fill_list(rng, sec->non_preference_keywords);
            sec->number_preference = rng() % 3 == 0;
        }
        for (KeywordList* l : {&forum.suppression_keywords, &forum.preference_keywords,
                               &forum.non_preference_keywords, &table.global_suppression_keywords,
                               &table.global_preference_keywords,
                               &table.global_non_preference_keywords})
            fill_list(rng, *l);
        // Sections 0 to 4 are drawn but only 0 to 3 are defined, so about a fifth of the threads
        // take the path without a section record.
        for (int t = 0; t < 80; ++t)
            add_thread(forum, random_text(rng, TITLE_ALPHABET, TITLE_MAX).c_str(),
                       static_cast<int>(rng() % 5), t, 1);
        for (int first_only = 0; first_only < 2; ++first_only) {
            Settings settings;
            settings.first_match_only = first_only;
            std::vector<Thread> expected(forum.threads.size());
            for (size_t i = 0; i < forum.threads.size(); ++i) {
                Thread& e = expected[i];
                std::memcpy(e.title, forum.threads[i].title, sizeof e.title);
                e.section = forum.threads[i].section;
                // Both sides start from the same random bits. The pass must then clear stale match
                // flags and keep the bits that are not its own, which a start from zero would not
                // show.
                e.history_flags = forum.threads[i].history_flags = static_cast<uint8_t>(rng());
                e.keyword_flags = forum.threads[i].keyword_flags = static_cast<uint8_t>(rng());
                // Works on the copy, before the real pass overwrites the starting flags.
                oracle_match(forum, table, e, first_only);
            }
            match_every_thread(forum, settings, table);
            // The pass keeps the order of the threads, so an index names the same thread on both
            // sides. Only flags are compared here; the keyword place is left to the next test.
            for (size_t i = 0; i < forum.threads.size(); ++i) {
                const Thread& got = forum.threads[i];
                ASSERT_EQ(got.keyword_flags, expected[i].keyword_flags)
                    << "title '" << got.title << "' section " << got.section;
                ASSERT_EQ(got.history_flags, expected[i].history_flags)
                    << "title '" << got.title << "' section " << got.section;
            }
        }
    }
}

// A list long enough to be matched in parts side by side gives every
// thread the flags and keyword place of trying every keyword in turn.
TEST(KeywordIndex, WholePassInPartsGivesTheFlagsOfTryingEveryKeyword) {
    std::mt19937 rng(77);
    GlobalKeywords table;
    Forum forum;
    forum.name = "LARGE";
    for (int s = 0; s < 3; ++s) {
        Section* sec = define_section(forum, s, "S");
        fill_list(rng, sec->preference_keywords);
        fill_list(rng, sec->non_preference_keywords);
        sec->number_preference = s == 1;
    }
    fill_list(rng, forum.suppression_keywords);
    fill_list(rng, table.global_preference_keywords);
    for (int t = 0; t < 150000; ++t)
        add_thread(forum, random_text(rng, TITLE_ALPHABET, 12).c_str(), static_cast<int>(rng() % 4),
                   t, 1);
    // One number for all three results. Adding 1 turns the -1 of "no keyword" into 0; a plain -1
    // would set all 32 bits and hide the flags. Keyword flags 2 with place 1 give 0x00020002.
    // Lists of at most 5 keywords keep the place well within its 16 bits.
    auto packed = [](const Thread& t) {
        return uint32_t(t.history_flags) << 24 | uint32_t(t.keyword_flags) << 16 |
               uint32_t(t.reason_index + 1);
    };
    for (int first_only = 0; first_only < 2; ++first_only) {
        Settings settings;
        settings.first_match_only = first_only;
        std::vector<uint32_t> expected;
        size_t matched = 0;
        for (Thread& t : forum.threads) {
            // Bits that the pass does not own would stay and show in the packed value, so both
            // bytes start at zero.
            t.history_flags = t.keyword_flags = 0;
            Thread e;
            std::memcpy(e.title, t.title, sizeof e.title);
            e.section = t.section;
            oracle_match(forum, table, e, first_only);
            matched += e.reason_index >= 0;
            expected.push_back(packed(e));
        }
        // Two passes that found nothing would agree as well. Of 150,000 threads more than 7,500
        // must have matched a keyword.
        EXPECT_GT(matched, forum.threads.size() / 20); // the keywords do match
        match_every_thread(forum, settings, table);
        // Compared thread by thread, so a result written to the wrong place, or a thread left out
        // between two parts, would show.
        for (size_t i = 0; i < forum.threads.size(); ++i)
            ASSERT_EQ(packed(forum.threads[i]), expected[i])
                << "thread " << i << " '" << forum.threads[i].title << "'";
    }
}

} // namespace
