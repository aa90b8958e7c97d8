/*
 * Keyword lists: the texts a user gave to suppress or prefer threads. The
 * forums and their sections hold their own lists; the three global lists
 * apply to every forum and are kept in the global file.
 */
#pragma once

#include <string>
#include <vector>

using KeywordList = std::vector<std::string>;

void add_keyword(KeywordList& list, const std::string& text);
// Frees every keyword; the list is empty afterwards.
void clear_keywords(KeywordList& list);

// The global lists of the run; the forum table holds them.
struct GlobalKeywords {
    KeywordList global_suppression_keywords;
    KeywordList global_preference_keywords;
    KeywordList global_non_preference_keywords;
};
