/*
 * Stand-in for the marking screen and estimates until they land.
 */
#include "marking/marking.h"

// Lets callers run without a display: each forum finishes at once, and the estimate calls leave
// these totals unchanged.
int32_t all_forums_messages = 0;
int64_t all_forums_bytes = 0;

// The view is built on the first call and shared afterwards, so a redraw flag set through the
// reference persists.
ListView& list_view() {
    static ListView view;
    return view;
}
int run_marking_screen(Forum&, Settings&) { return MARK_DONE; }
void set_date_format(int) {}
void set_display_format(int) {}
int64_t average_message_size(const Forum&, const Thread&) { return 1000; }
void update_thread_estimate(Forum&, int32_t, const Settings&) {}
void add_to_estimates(Forum&, int32_t, int64_t, int32_t, int64_t, const Settings&) {}
void draw_estimates_panel(const Forum&, const Settings&) {}
void reset_forum_estimates(Forum&, const Settings&) {}
