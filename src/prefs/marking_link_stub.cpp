/*
 * Stand-in for the marking list's table of category starts until the
 * marking screen lands; remove when it does.
 */
#include "marking/marking.h"

void rebuild_category_starts(const Forum&) {}
