/*
 * Placeholder for the global settings file until its reader and writer land.
 */
#include "settings/settings.h"

void read_global_file(ForumTable&, Settings&) {}
int write_global_file(const ForumTable&, const Settings&) { return 1; }
