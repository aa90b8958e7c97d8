/*
 * Stand-in for categorization until it lands: every thread stays
 * uncategorized and is proposed for bypass.
 */
#include "prefs/prefs.h"

void categorize_forum(Forum&, bool, Settings&) {}
char default_mark(const Thread&, const Settings&) { return ' '; }
