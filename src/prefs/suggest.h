/*
 * Keyword suggestions: words and short phrases of titles that the user has
 * consistently downloaded or consistently bypassed, found in the forum's
 * history and present marks, ranked, and proposed as keyword patterns that
 * the user can take with one tick.
 *
 * Files:
 *   suggest_rank.cpp      the ranking of one word on its counts
 *   suggest_count.cpp     the words and phrases of the titles, counted
 *   suggest.cpp           suggest_keywords: the ranked, uncovered suggestions
 *   suggest_evidence.cpp  the titles decided on: the history's work file and
 *                         the listed threads
 *
 * Layering: logic (prefs); includes forum/, settings/ and platform/ only.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "forum/forum.h"
#include "settings/keywords.h"
#include "settings/settings.h"

// ---- the ranking -------------------------------------------------------------------

// The normal quantile of one-sided 95 % confidence.
constexpr double CONFIDENCE_Z = 1.645;
// The quantile at which the bounds of `judged` shares hold all at once
// with 95 % confidence (Bonferroni's): CONFIDENCE_Z for one, more for more.
double confidence_z_for(int32_t judged);
// The lower bound of the Wilson score interval of successes / trials at
// the normal quantile z: a share of 14 in 15 says more than 1 in 1, though
// it is smaller. 0 for no trials.
double wilson_lower_bound(int32_t successes, int32_t trials, double z = CONFIDENCE_Z);

enum class SuggestionKind : uint8_t { preference, non_preference };

// The thresholds of the ranking.
struct SuggestRules {
    int32_t min_titles = 5;       // a word counted on fewer titles says too little
    double min_consistency = 0.6; // the Wilson bound of the share that agrees
    double min_lift = 0.25;       // the score, below
    int32_t most = 40;            // suggestions offered at most
};

// How a word counted on `counted` titles, `marked` of them marked for
// download, stands in a forum whose `forum_counted` titles have
// `forum_marked` marked.
struct WordJudgement {
    bool suggested = false;
    SuggestionKind kind = SuggestionKind::preference;
    // How much more consistent the word is than the user's habit: the
    // Wilson bound of the agreeing share less the forum's share of that
    // mark, as a part of what the habit leaves (1 - the forum's share).
    double score = 0;
};
// Suggested when counted on at least min_titles titles and on no more than
// half the forum's (a word in most titles says nothing), the agreeing share
// (marked for a preference, bypassed for a non-preference, whichever is
// larger) has a Wilson bound of at least min_consistency, and the score is
// at least min_lift.
// The bounds are taken at z.
WordJudgement judge_word(int32_t counted, int32_t marked, int32_t forum_counted,
                         int32_t forum_marked, const SuggestRules& rules, double z = CONFIDENCE_Z);

// ---- the counting ------------------------------------------------------------------

// A title the user decided on: marked for download or bypassed.
struct TitleEvidence {
    std::string_view title; // any letter case
    int16_t section = 0;
    bool marked = false;
};

// The titles decided on: the thread lines of a history text, and others.
// Of a text that starts with a block (" 63TS"), the lines up to its
// " 63EC" are placeholders of this list and say nothing; the lines from
// " 63HS" on repeat the listed threads' titles; a Ctrl-Z ends the text.
struct SuggestionEvidence {
    std::string_view history = {};
    std::vector<TitleEvidence> titles = {};
    std::shared_ptr<const char> keep = {}; // what `history` points into, if not the caller's
    int error = 0;                         // errno of a failed read: the history part is missing
};

// A word or a phrase of two words (the words lower-cased, one blank between
// them) with its counts over the titles that hold it.
struct CountedTerm {
    std::string text;
    bool phrase = false;
    std::string first_word, second_word; // a phrase's words
    int32_t counted = 0, marked = 0;
    int16_t section = -1; // the one section of all its titles, -1 when several
};

// Words are the runs of ASCII letters and digits; a phrase is two words
// with nothing but blanks between them. Words of one character, numbers,
// the stop list's words and words too long for a keyword are not counted,
// nor phrases with one of them; every term is counted once per title. Only terms counted on
// at least `min_titles` titles are given, with the totals of the titles.
struct TermCounts {
    std::vector<CountedTerm> terms;
    int32_t titles = 0, marked = 0;
};
TermCounts count_terms(const SuggestionEvidence& evidence, int32_t min_titles);
// A word that says nothing in any forum's titles ("the", "re", "fwd"...).
bool is_stop_word(std::string_view word);

// ---- the suggestions ---------------------------------------------------------------

struct KeywordSuggestion {
    std::string pattern; // in the pattern language: "|scsi|", "|hard disk|"
    std::string text;    // the word or phrase
    SuggestionKind kind = SuggestionKind::preference;
    int section = -1; // the scope: a section number, -1 the forum
    int32_t counted = 0, marked = 0;
    double score = 0;
};

struct Suggestions {
    std::vector<KeywordSuggestion> list; // best first
    int32_t titles = 0;                  // titles decided on
    int32_t frequent = 0;                // terms counted on enough titles
    int32_t covered = 0;                 // terms that would be suggested but a keyword matches
};
// The suggestions for the forum: judged words and phrases (a phrase only
// where neither of its words is suggested with the same kind; the phrases'
// bounds hold for all of them at once, as a long history has thousands of
// them and some would agree with the taste by chance) whose text no
// keyword of the forum, of any of its sections or of the global lists
// already matches, ranked by score, then by titles counted, at most
// rules.most of them.
Suggestions suggest_keywords(const SuggestionEvidence& evidence, const Forum& forum,
                             const GlobalKeywords& global, const SuggestRules& rules = {});
// Why the list is empty, as one line for a message or a report.
std::string no_suggestion_reason(const Suggestions& s, const SuggestRules& rules = {});

// Adds the suggestion's pattern to its list as the keyword editor stores a
// keyword, unless the list holds it already. False when it was not added.
bool take_suggestion(Forum& forum, const KeywordSuggestion& s);

const char* suggestion_kind_name(SuggestionKind kind); // "preference", "non-preference"
// The counts in words: "R in 14 of 15 titles".
std::string suggestion_evidence(const KeywordSuggestion& s);
// "forum" or "section 4".
std::string suggestion_scope(const KeywordSuggestion& s);

// ---- the evidence ------------------------------------------------------------------

// What a listed thread says of the user's taste: 1 marked, 0 bypassed, -1
// nothing. A mark the user changed on the screen counts (not one that a
// keyword's proposal changed under it); otherwise the mark of the earlier
// run on this same list, or the history's mark of the title; a thread
// never decided on says nothing.
int listed_thread_decision(const Thread& thread, const Settings& settings);

// The history's work file, which the reading built from the old history
// (its lines of titles no longer listed), and every listed thread's
// decision, whose titles are pointed into: valid until the threads move
// (a sort). Call between read_forum and the writing of the forum.
SuggestionEvidence gather_evidence(const Forum& forum, const Settings& settings);
