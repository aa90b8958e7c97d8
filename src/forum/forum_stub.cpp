/*
 * Stand-in for the forum reader and writers until they land.
 */
#include "forum/forum.h"

int read_forum(Forum&, int32_t, Settings&, int& stop_code) {
    stop_code = 0;
    return READ_EMPTY;
}
