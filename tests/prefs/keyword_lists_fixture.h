// The nine keyword lists of a test forum's section 1 in matching order, and
// the global lists emptied again after a test.
#pragma once

#include "forum/forum.h"

enum List { SS, SP, SN, FS, FP, FN, GS, GP, GN, NO_LIST };

inline KeywordList& list_of(Forum& forum, List which) {
    ForumTable& table = the_forum_table();
    Section& s = *forum.sections[1];
    KeywordList* lists[] = {&s.suppression_keywords,
                            &s.preference_keywords,
                            &s.non_preference_keywords,
                            &forum.suppression_keywords,
                            &forum.preference_keywords,
                            &forum.non_preference_keywords,
                            &table.global_suppression_keywords,
                            &table.global_preference_keywords,
                            &table.global_non_preference_keywords};
    return *lists[which];
}

struct GlobalListsCleared {
    ~GlobalListsCleared() {
        ForumTable& table = the_forum_table();
        table.global_suppression_keywords.clear();
        table.global_preference_keywords.clear();
        table.global_non_preference_keywords.clear();
    }
};
