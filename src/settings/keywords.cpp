/*
 * Keyword lists: adding a keyword.
 */
#include "settings/keywords.h"

void add_keyword(KeywordList& list, const std::string& text) {
    list.push_back(text);
}
