/*
 * suggest_keywords: the counted terms judged, phrases that add nothing to
 * their words left out, the rest ranked and checked against the keywords
 * the user has already (with the program's own matcher, so that "|dog|"
 * or "dog" covers the word dog); and what taking a suggestion does.
 */
#include <algorithm>
#include <unordered_map>

#include "prefs/prefs.h"
#include "prefs/suggest.h"

namespace {

bool matched_by_any(const KeywordList& list, const char* framed) {
    for (const std::string& k : list)
        if (pattern_search(k.c_str(), framed)) return true;
    return false;
}

bool matched_in_scope(const KeywordList& suppression, const KeywordList& preference,
                      const KeywordList& non_preference, const char* framed) {
    return matched_by_any(suppression, framed) || matched_by_any(preference, framed) ||
           matched_by_any(non_preference, framed);
}

// Some keyword the user has, of any kind and scope the forum knows, already
// matches the term's text.
bool covered(const std::string& text, const Forum& forum, const GlobalKeywords& global) {
    char framed[FRAMED_TITLE_SIZE];
    frame_title(text.c_str(), framed);
    if (matched_in_scope(forum.suppression_keywords, forum.preference_keywords,
                         forum.non_preference_keywords, framed) ||
        matched_in_scope(global.global_suppression_keywords, global.global_preference_keywords,
                         global.global_non_preference_keywords, framed))
        return true;
    for (const auto& section : forum.sections)
        if (section && matched_in_scope(section->suppression_keywords, section->preference_keywords,
                                        section->non_preference_keywords, framed))
            return true;
    return false;
}

bool ranks_before(const KeywordSuggestion& a, const KeywordSuggestion& b) {
    if (a.score != b.score) return a.score > b.score;
    if (a.counted != b.counted) return a.counted > b.counted;
    return a.text < b.text;
}

} // namespace

Suggestions suggest_keywords(const SuggestionEvidence& evidence, const Forum& forum,
                             const GlobalKeywords& global, const SuggestRules& rules) {
    const TermCounts counts = count_terms(evidence, rules.min_titles);
    Suggestions out;
    out.titles = counts.titles;
    out.frequent = static_cast<int32_t>(counts.terms.size());
    const double phrase_z = confidence_z_for(static_cast<int32_t>(std::count_if(
        counts.terms.begin(), counts.terms.end(), [](const CountedTerm& t) { return t.phrase; })));
    // The words come before the phrases: a phrase sees its words' judgements.
    std::unordered_map<std::string, SuggestionKind> suggested_words;
    std::vector<KeywordSuggestion> ranked;
    for (const CountedTerm& term : counts.terms) {
        const WordJudgement j = judge_word(term.counted, term.marked, counts.titles, counts.marked,
                                           rules, term.phrase ? phrase_z : CONFIDENCE_Z);
        if (!j.suggested) continue;
        if (!term.phrase) {
            suggested_words.emplace(term.text, j.kind);
        } else {
            auto same_kind = [&](const std::string& word) {
                auto found = suggested_words.find(word);
                return found != suggested_words.end() && found->second == j.kind;
            };
            if (same_kind(term.first_word) || same_kind(term.second_word)) continue;
        }
        KeywordSuggestion s;
        s.text = term.text;
        s.pattern = "|" + term.text + "|";
        s.kind = j.kind;
        s.section = term.section;
        s.counted = term.counted;
        s.marked = term.marked;
        s.score = j.score;
        ranked.push_back(std::move(s));
    }
    std::sort(ranked.begin(), ranked.end(), ranks_before);
    for (KeywordSuggestion& s : ranked) {
        if (static_cast<int32_t>(out.list.size()) >= rules.most) break;
        if (covered(s.text, forum, global))
            ++out.covered;
        else
            out.list.push_back(std::move(s));
    }
    return out;
}

std::string no_suggestion_reason(const Suggestions& s, const SuggestRules& rules) {
    if (s.titles == 0)
        return "No history yet: no title of this forum has been marked or bypassed before.";
    if (s.frequent == 0)
        return "Too little history: " + std::to_string(s.titles) +
               " titles decided on, and no word in " + std::to_string(rules.min_titles) +
               " of them.";
    if (s.covered > 0)
        return "Every word marked or bypassed consistently is covered by a keyword already.";
    return "No word was marked or bypassed consistently enough in the " + std::to_string(s.titles) +
           " titles decided on.";
}

namespace {
// The list a suggestion goes to: its kind's list of its section, or of the
// forum. nullptr when the section has no record.
KeywordList* suggestion_list(Forum& forum, const KeywordSuggestion& s) {
    const bool preference = s.kind == SuggestionKind::preference;
    if (s.section < 0)
        return preference ? &forum.preference_keywords : &forum.non_preference_keywords;
    if (s.section >= SECTION_COUNT || !forum.sections[static_cast<size_t>(s.section)])
        return nullptr;
    Section& section = *forum.sections[static_cast<size_t>(s.section)];
    return preference ? &section.preference_keywords : &section.non_preference_keywords;
}
} // namespace

bool take_suggestion(Forum& forum, const KeywordSuggestion& s) {
    KeywordList* list = suggestion_list(forum, s);
    // The editor's rules: at most a line's width, no trailing blank, never empty.
    if (!list || s.pattern.empty() || s.pattern.size() > size_t(KEYWORD_WIDTH) ||
        s.pattern.back() == ' ')
        return false;
    if (std::find(list->begin(), list->end(), s.pattern) != list->end()) return false;
    add_keyword(*list, s.pattern);
    return true;
}

const char* suggestion_kind_name(SuggestionKind kind) {
    return kind == SuggestionKind::preference ? "preference" : "non-preference";
}

std::string suggestion_evidence(const KeywordSuggestion& s) {
    return "R in " + std::to_string(s.marked) + " of " + std::to_string(s.counted) + " titles";
}

std::string suggestion_scope(const KeywordSuggestion& s) {
    return s.section < 0 ? "forum" : "section " + std::to_string(s.section);
}
