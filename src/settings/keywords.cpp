/*
 * Keyword lists: adding a keyword, emptying a list.
 */
#include "settings/keywords.h"

void add_keyword(KeywordList& list, const std::string& text) {
    list.push_back(text);
}

void clear_keywords(KeywordList& list) {
    list.clear();
}
