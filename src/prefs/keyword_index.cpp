/*
 * Required literals of keywords, the automaton over them, and the candidate
 * keywords of a title.
 */
#include "prefs/keyword_index.h"

#include <algorithm>
#include <cstring>
#include <queue>
#include <unordered_map>

namespace {

// Must fold the same letters as the A to Z loop in LiteralAutomaton::build, or a title letter
// would no longer reach the class of its folded literal.
unsigned char fold(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

// strchr also finds the terminating zero of its string, so c == 0 is ruled out first.
bool is_special(unsigned char c) {
    return c != 0 && std::strchr("\\^$? |#*", c) != nullptr;
}

} // namespace

// Runs are collected until a special character or the end closes them. For ab*C\*d the asterisk
// closes "ab", the escaped one joins the next run, and "c*d" wins with 3 characters against 2.
std::string required_literal(const char* pattern) {
    std::string best, run;
    for (auto p = reinterpret_cast<const unsigned char*>(pattern);; ++p) {
        unsigned char c = *p;
        bool ordinary = c != 0 && !is_special(c);
        if (c == '\\') { // the next character taken as ordinary, or a final backslash itself
            // At a final backslash p stays put, so the next round reads the zero and ends the
            // loop.
            if (p[1]) c = *++p;
            ordinary = true;
        }
        if (ordinary) {
            run += static_cast<char>(fold(c));
            continue;
        }
        // The strict comparison keeps the earlier of two equal runs. The final zero passes here
        // too, so a run reaching the pattern's end is counted.
        if (run.size() > best.size()) best = run;
        run.clear();
        if (c == 0) return best;
    }
}

void LiteralAutomaton::build(const std::vector<std::string>& literals) {
    byte_class.assign(256, 0);
    // Literals from required_literal hold no zero and no capitals, so at most 229 classes follow
    // class 0 and each number fits a uint8_t.
    classes = 1;
    for (const std::string& l : literals)
        for (unsigned char c : l)
            if (byte_class[c] == 0) byte_class[c] = static_cast<uint8_t>(classes++);
    // The title is read folded: an upper-case letter is its lower-case class.
    for (int c = 'A'; c <= 'Z'; ++c)
        byte_class[c] = byte_class[c + 32];

    // The trie; -1 for a missing edge until the failure links fill it in.
    next.assign(static_cast<size_t>(classes), -1);
    literal.assign(1, -1);
    for (size_t id = 0; id < literals.size(); ++id) {
        int32_t state = 0;
        for (unsigned char c : literals[id]) {
            int32_t& edge = next[static_cast<size_t>(state) * classes + byte_class[c]];
            if (edge < 0) {
                edge = static_cast<int32_t>(literal.size());
                literal.push_back(-1);
                next.resize(next.size() + static_cast<size_t>(classes), -1);
            }
            // Read from the table again: the resize may have moved it, leaving the reference edge
            // dangling.
            state = next[static_cast<size_t>(state) * classes + byte_class[c]];
        }
        if (literal[state] < 0) literal[state] = static_cast<int32_t>(id);
    }

    // Breadth first: each state's failure state is known before its children's.
    std::vector<int32_t> fail(literal.size(), 0);
    output_link.assign(literal.size(), -1);
    std::queue<int32_t> todo;
    // At the root a missing edge leads back to the root, so a byte that starts no literal just
    // restarts the search.
    for (int k = 0; k < classes; ++k) {
        int32_t& edge = next[static_cast<size_t>(k)];
        if (edge < 0) {
            edge = 0;
        } else {
            fail[edge] = 0;
            todo.push(edge);
        }
    }
    while (!todo.empty()) {
        int32_t state = todo.front();
        todo.pop();
        int32_t f = fail[state];
        // The failure state is shallower, so its own link is already set. With literals "she" and
        // "he", the end of "she" links to the end of "he", and scan reports both.
        output_link[state] = literal[f] >= 0 ? f : output_link[f];
        for (int k = 0; k < classes; ++k) {
            int32_t& edge = next[static_cast<size_t>(state) * classes + k];
            int32_t via_fail = next[static_cast<size_t>(f) * classes + k];
            if (edge < 0) {
                // The failure state's row is already complete, so the copied edge is final.
                // Afterwards no -1 is left in next, and scan takes one step per byte.
                edge = via_fail;
            } else {
                fail[edge] = via_fail;
                todo.push(edge);
            }
        }
    }
}

// Keeps pointers to the lists, not copies, so forum and global must outlive the index's use.
void KeywordIndex::build(const Forum& forum, const GlobalKeywords& global) {
    for (int s = 0; s < SECTION_COUNT; ++s) {
        const Section* sec = forum.sections[s].get();
        lists[3 * s] = sec ? &sec->suppression_keywords : nullptr;
        lists[3 * s + 1] = sec ? &sec->preference_keywords : nullptr;
        lists[3 * s + 2] = sec ? &sec->non_preference_keywords : nullptr;
    }
    // This order must agree with keyword_slot: rank 3 is the first entry, rank 8 the last.
    const KeywordList* wide[] = {&forum.suppression_keywords,
                                 &forum.preference_keywords,
                                 &forum.non_preference_keywords,
                                 &global.global_suppression_keywords,
                                 &global.global_preference_keywords,
                                 &global.global_non_preference_keywords};
    for (int k = 0; k < 6; ++k)
        lists[3 * SECTION_COUNT + k] = wide[k];

    always.assign(KEYWORD_SLOTS, {});
    std::vector<std::string> literals;
    struct Use {
        int32_t literal, slot, index;
    };
    std::vector<Use> uses;
    std::unordered_map<std::string, int32_t> ids;
    for (int slot = 0; slot < KEYWORD_SLOTS; ++slot) {
        if (!lists[slot]) continue;
        const KeywordList& list = *lists[slot];
        for (size_t i = 0; i < list.size(); ++i) {
            std::string lit = required_literal(list[i].c_str());
            // An empty literal would end at the root state, so such keywords bypass the automaton.
            if (lit.empty()) {
                always[slot].push_back(static_cast<int32_t>(i));
                continue;
            }
            auto [at, fresh] = ids.try_emplace(lit, static_cast<int32_t>(literals.size()));
            if (fresh) literals.push_back(lit);
            uses.push_back({at->second, slot, static_cast<int32_t>(i)});
        }
    }
    // Counting sort of the uses by literal; within one they come in slot
    // and index order already.
    constexpr size_t ROW = KEYWORD_SLOTS + 1;
    // Counts go one cell late so that the running sum gives starts. Two uses of literal 0 in slot
    // 1 and one in slot 2 make first[1..3] 0, 2, 3: slot 1 owns users 0 and 1, slot 2 owns user 2.
    first.assign(literals.size() * ROW + 1, 0);
    for (const Use& u : uses)
        ++first[u.literal * ROW + u.slot + 1];
    for (size_t k = 1; k < first.size(); ++k)
        first[k] += first[k - 1];
    users.assign(uses.size(), 0);
    // A moving copy of the starts; first itself must stay intact for candidates.
    std::vector<int32_t> fill(first.begin(), first.end() - 1);
    for (const Use& u : uses)
        users[fill[u.literal * ROW + u.slot]++] = u.index;
    automaton.build(literals);
    literal_count = literals.size();
}

void KeywordIndex::literals_in(const char* framed_title, KeywordScratch& scratch) const {
    std::vector<uint32_t>& seen = scratch.seen;
    scratch.found.clear();
    // Stamps only grow, so what an earlier index left is never the title's.
    if (seen.size() < literal_count) seen.resize(literal_count, 0);
    // Zero is the value of fresh entries, so it can never serve as a title's stamp.
    if (++scratch.stamp == 0) { // wrapped: forget every stamp
        std::fill(seen.begin(), seen.end(), 0);
        scratch.stamp = 1;
    }
    const uint32_t stamp = scratch.stamp;
    automaton.scan(framed_title, [&](int32_t id) {
        if (seen[id] == stamp) return;
        seen[id] = stamp;
        scratch.found.push_back(id);
    });
}

void KeywordIndex::candidates(int slot, const std::vector<int32_t>& found,
                              std::vector<int32_t>& out) const {
    out = always[slot];
    for (int32_t id : found) {
        size_t row = static_cast<size_t>(id) * (KEYWORD_SLOTS + 1) + slot;
        out.insert(out.end(), users.begin() + first[row], users.begin() + first[row + 1]);
    }
    // match_thread stops at the first match and records its index, so list order matters: 4 from
    // always, then 7 and 2 from literals, become 2, 4, 7.
    std::sort(out.begin(), out.end());
}
