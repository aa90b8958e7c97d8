// The nine keyword lists of a test forum's section 1 in matching order, the
// global ones those a test hands to the categorization.
#pragma once

#include "forum/forum.h"

enum List { SS, SP, SN, FS, FP, FN, GS, GP, GN, NO_LIST };

inline KeywordList& list_of(Forum& forum, GlobalKeywords& global, List which) {
    Section& s = *forum.sections[1];
    KeywordList* lists[] = {&s.suppression_keywords,
                            &s.preference_keywords,
                            &s.non_preference_keywords,
                            &forum.suppression_keywords,
                            &forum.preference_keywords,
                            &forum.non_preference_keywords,
                            &global.global_suppression_keywords,
                            &global.global_preference_keywords,
                            &global.global_non_preference_keywords};
    return *lists[which];
}
