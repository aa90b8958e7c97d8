// Fuzz target: the keyword suggestions counted from a history text (the
// work file the reading builds), and the suggestions made from them.
#include <cstring>

#include "fuzz_support.h"
#include "prefs/suggest.h"

namespace {

// A single word passes only without blanks and a phrase only with exactly one, which must lie
// inside: "setup help" passes as a phrase and fails as a word. Capitals, punctuation and empty
// text fail either way.
bool is_term_text(const std::string& text, bool phrase) {
    int blanks = 0;
    for (char c : text) {
        if (c == ' ')
            ++blanks;
        else if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return !text.empty() && blanks == (phrase ? 1 : 0) && text.front() != ' ' && text.back() != ' ';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SuggestionEvidence evidence;
    // The length is passed along, so NUL bytes in the input stay part of the history.
    evidence.history = {reinterpret_cast<const char*>(data), size};
    const TermCounts counts = count_terms(evidence, 1);
    FUZZ_CHECK(counts.marked >= 0 && counts.marked <= counts.titles);
    for (const CountedTerm& t : counts.terms) {
        FUZZ_CHECK(is_term_text(t.text, t.phrase));
        // A term counts at most once per title, however often the title repeats it.
        FUZZ_CHECK(t.counted >= 1 && t.counted <= counts.titles);
        FUZZ_CHECK(t.marked >= 0 && t.marked <= t.counted);
        FUZZ_CHECK(t.section >= -1 && t.section < SECTION_COUNT);
    }
    // Both stay empty, so the input reaches the suggestions through the evidence alone.
    Forum forum;
    GlobalKeywords global;
    const Suggestions found = suggest_keywords(evidence, forum, global);
    FUZZ_CHECK(found.titles == counts.titles);
    for (const KeywordSuggestion& s : found.list) {
        // The 20 characters include both bars, which leaves 18 for the text.
        FUZZ_CHECK(s.pattern == "|" + s.text + "|" && s.pattern.size() <= 20);
        FUZZ_CHECK(s.counted >= SuggestRules{}.min_titles && s.score > 0);
    }
    return 0;
}
