/*
 * The keyword pass's candidate search. Every keyword's required literal (its
 * longest run of ordinary characters) must occur in a title the keyword
 * matches, so one multi-pattern automaton over all the literals of all the
 * lists finds, in one scan of a title, the few keywords worth a full
 * pattern search. Keywords without an ordinary character are always tried.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "forum/forum.h"

// The longest run of ordinary elements of a pattern (an escaped character
// and a final backslash count as ordinary), letters A to Z folded to a to z;
// the first of equally long runs; empty when the pattern has none. A title
// the pattern matches holds the run, once both are folded.
std::string required_literal(const char* pattern);

// An automaton (Aho-Corasick) over literals, read with letters folded.
struct LiteralAutomaton {
    int classes = 1;                  // byte classes; 0 is every byte no literal has
    std::vector<uint8_t> byte_class;  // 256 entries
    std::vector<int32_t> next;        // state * classes + class: the next state
    std::vector<int32_t> literal;     // the literal that ends at a state, or -1
    std::vector<int32_t> output_link; // the next state on the failure chain with a literal, or -1

    // Literal ids are the positions in `literals`; none may be empty.
    void build(const std::vector<std::string>& literals);
    // Calls found(id) for each occurrence of a literal in the zero-ended text.
    template <class Found> void scan(const char* text, Found found) const {
        int32_t state = 0;
        for (auto s = reinterpret_cast<const unsigned char*>(text); *s; ++s) {
            state = next[static_cast<size_t>(state) * classes + byte_class[*s]];
            for (int32_t at = literal[state] >= 0 ? state : output_link[state]; at >= 0;
                 at = output_link[at])
                found(literal[at]);
        }
    }
};

// Keyword list slots: section s kind k at 3 s + k, the forum's at 60 + k,
// the global ones at 63 + k; kinds in rule order (suppression, preference,
// non-preference).
constexpr int KEYWORD_SLOTS = 3 * SECTION_COUNT + 6;
// The slot of rule rank 0-8 (section, forum, global lists in turn) for a
// thread of `section`.
inline int keyword_slot(int rank, int section) {
    return rank >= 3 ? 3 * SECTION_COUNT + rank - 3 : 3 * section + rank;
}

// What one matcher of titles keeps between titles: several may read one
// index at once, each with its own scratch.
struct KeywordScratch {
    std::vector<uint32_t> seen; // literal id -> stamp of the last title
    uint32_t stamp = 0;
    std::vector<int32_t> found, candidates; // of the title being matched
};

struct KeywordIndex {
    const KeywordList* lists[KEYWORD_SLOTS] = {};
    LiteralAutomaton automaton;
    // The keywords of each literal, by literal, slot and index: those of
    // literal l in slot s are users[first[l * (KEYWORD_SLOTS + 1) + s]] up
    // to the next slot's first.
    std::vector<int32_t> users;
    std::vector<int32_t> first;
    std::vector<std::vector<int32_t>> always; // slot -> keyword indexes without a literal
    size_t literal_count = 0;

    // The lists may not change until the next build.
    void build(const Forum& forum, const GlobalKeywords& global);
    // The literals a framed title holds, each once, into scratch.found.
    void literals_in(const char* framed_title, KeywordScratch& scratch) const;
    // The keywords of a slot worth a pattern search for a title that holds
    // the `found` literals, in list order.
    void candidates(int slot, const std::vector<int32_t>& found, std::vector<int32_t>& out) const;
};
