/*
 * Preferences and categorization: the title pattern language, the rules that
 * give each thread its category and default mark, and the thread order.
 *
 * Files:
 *   pattern.cpp     frame_title, pattern_search, pattern_match_at
 *   categorize.cpp  categorize_forum, match_keywords_step, thread_category, default_mark
 *   keyword_index.cpp   the literal automaton that picks the keywords worth a search
 *   keyword_lines.cpp   the keyword editor's lines and the list saved from them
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

// Sets categories (and on the first call default marks and estimates), then
// sorts the threads.
void categorize_forum(Forum& forum, bool first_time, Settings& settings);
// The keyword pass; true when done. Resumable.
bool match_keywords_step(Forum& forum, int32_t step_budget, Settings& settings);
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
