/*
 * Preferences and categorization: the title pattern language, the rules that
 * give each thread its category and default mark, and the thread order.
 *
 * Files:
 *   pattern.cpp     frame_title, pattern_search, pattern_match_at
 *   categorize.cpp  categorize_forum, match_every_thread, thread_category, default_mark
 *   keyword_index.cpp   the literal automaton that picks the keywords worth a search
 *   keyword_lines.cpp   the keyword editor's lines and the list saved from them
 *   reason.cpp      the words that tell why a thread stands where it does
 *   pattern_span.cpp    the part of a title a pattern matched
 *   suggest*.cpp    keyword suggestions from the history (suggest.h)
 *
 * Layering: logic; includes forum/, settings/ and platform/ only.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "forum/forum.h"
#include "settings/settings.h"

// A title framed for matching: the start marker 0x02 before it, the end
// marker 0x01 and the terminating zero behind it.
constexpr int FRAMED_TITLE_SIZE = TITLE_MAX + 3;
void frame_title(const char* title, char* buffer);
bool pattern_search(const char* pattern, const char* framed_title);
// 1 match, 0 no match here, -1 no match at this place or any later one.
int pattern_match_at(const char* pattern, const char* place);

// Sets categories (and on the first call default marks), then sorts the
// threads. The global keyword lists are the run's (the forum table's).
void categorize_forum(Forum& forum, bool first_time, Settings& settings,
                      const GlobalKeywords& global);
// The keyword pass: every thread's match flags from the forum's, its
// section's and the global lists, a large list's parts side by side.
void match_every_thread(Forum& forum, const Settings& settings, const GlobalKeywords& global);
Category thread_category(const Thread& thread, const Settings& settings);
char default_mark(const Thread& thread, const Settings& settings);

// ---- keyword lists and the editor's lines ------------------------------------------
// The editor's lines are KEYWORD_WIDTH characters wide; a keyword is stored
// without trailing blanks.
constexpr int KEYWORD_WIDTH = 20;
constexpr int KEYWORD_BLANK_LINES = 5;
// Line order: from the first ASCII letter or digit on, A to Z folded to a
// to z; lines without a letter or digit (blank ones too) sort as empty.
bool keyword_line_before(const std::string& a, const std::string& b);
// One blank-padded line per keyword and five blank lines, sorted; no lines
// when there is no memory for them.
std::vector<std::string> keyword_lines(const KeywordList& list);
// The list becomes the lines in their order, trailing blanks removed, empty
// lines left out.
void save_keyword_lines(KeywordList& list, const std::vector<std::string>& lines);

// ---- why a thread stands where it does ---------------------------------------------
// The rule that gave a thread its category and default mark, in the order
// the rules are tried; categorize_forum records it in Thread::reason (and,
// for a keyword, the keyword's place in its list in Thread::reason_index).
enum : uint8_t {
    REASON_NONE = 0, // not categorized
    REASON_PERSONAL,
    REASON_HISTORY_READ,     // the history shows it marked
    REASON_HISTORY_BYPASSED, // the history shows it offered and not marked
    REASON_ON_DISK,          // no history file; messages of it are on disk
    // The nine keyword lists in the order of the keyword pass.
    REASON_SECTION_SUPPRESSION,
    REASON_SECTION_PREFERENCE,
    REASON_SECTION_NON_PREFERENCE,
    REASON_FORUM_SUPPRESSION,
    REASON_FORUM_PREFERENCE,
    REASON_FORUM_NON_PREFERENCE,
    REASON_GLOBAL_SUPPRESSION,
    REASON_GLOBAL_PREFERENCE,
    REASON_GLOBAL_NON_PREFERENCE,
    REASON_SECTION_NUMBER, // a preferred section
    REASON_UNKNOWN,
    REASON_COUNT
};
// Added to the code when the forum is a rerun: the default mark is then the
// earlier run's mark on the same thread list, whatever the rule.
constexpr uint8_t REASON_RERUN_MARK = 0x80;

// The rule thread_category applies, and the category a rule gives.
uint8_t category_reason(const Thread& thread, const Settings& settings);
Category reason_category(uint8_t reason);

// What the recorded reason of a thread says, in parts a screen or a report
// can lay out; nothing is searched again.
struct ReasonWords {
    std::string rule;    // one line naming the rule
    std::string details; // one line of particulars, may be empty
    // For a keyword reason: the keyword as written, its kind and scope, and
    // the part of the title it matched (start and length in the title).
    std::string keyword, kind, scope;
    int match_start = -1, match_length = 0;
    std::string matched;          // those characters
    char proposed = ' ';          // the default mark
    std::string mark;             // the default mark in words
    bool mark_from_rerun = false; // the mark is the earlier run's on this thread list
};
ReasonWords describe_reason(const Forum& forum, const Thread& thread, const Settings& settings,
                            const GlobalKeywords& global);
// The one-line form for a report.
std::string reason_line(const ReasonWords& words);
// The list a keyword reason refers to, or nullptr.
const KeywordList* reason_list(const Forum& forum, const Thread& thread,
                               const GlobalKeywords& global);
const char* category_name(Category c);

// Where `pattern` first matches the title, as pattern_search finds it: the
// title characters (markers excluded) of the shortest match at the first
// place that matches. False when it does not match.
bool pattern_span(const char* pattern, const char* title, int& start, int& length);
