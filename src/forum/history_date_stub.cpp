/*
 * Stand-in for the history date text until it lands.
 */
#include "forum/forum.h"

std::string format_date_text(DosDateTime) { return {}; }
bool parse_date_text(const char*, DosDateTime&) { return false; }
int32_t seconds_between(DosDateTime later, DosDateTime earlier) {
    return static_cast<int32_t>(time_from_dos_datetime(later) - time_from_dos_datetime(earlier));
}
