/*
 * Stand-in for the forum writers until they land.
 */
#include "forum/forum.h"

int update_forum_files(Forum&, Settings&) {
    return 1;
}
