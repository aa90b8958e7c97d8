/*
 * The walk over the forums: each forum is read, categorized, marked by the
 * user and written, and the marking screen's answer picks the next one. At
 * the end of the run the global file is written, the screen restored and
 * the run's summary printed.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "driver/driver.h"
#include "driver/help_ids.h"
#include "marking/marking.h"
#include "prefs/prefs.h"
#include "screen/kit.h"

namespace {

bool ask_left_exit() {
    help_push(HELP_LEFT_EXIT);
    int answer = popup_buttons(-1, -1, {"There are no previous forums.", "Do you wish to exit?"},
                               {" Yes ", "  No "}, 2, "Left Exit Options");
    help_pop();
    return answer == 1;
}

// Reads, shows and writes one forum. Gives the next step, MARK_EXIT when
// a write error ends the run, or MARK_QUIT when Alt-C ends it at once.
int visit_forum(Forum& forum, Settings& settings, const GlobalKeywords& global) {
    const int32_t earlier_messages = forum.marked_messages;
    const int64_t earlier_bytes = forum.marked_bytes;
    status_open(forum.name);
    reset_forum_estimates(forum, settings);
    settings.history_mode = HISTORY_NONE;
    int step = MARK_DONE;
    bool write = false;
    const int result = read_forum(forum, settings);
    if (result == READ_DONE) {
        categorize_forum(forum, true, settings, global);
        add_default_marks_to_estimates(forum, settings);
        rebuild_category_starts(forum);
        status_hide();
        step = run_marking_screen(forum, settings);
        if (step == MARK_QUIT) {
            // Nothing of this forum and no settings are written, and the
            // reading's work files are not left behind.
            discard_forum_work_files(forum, settings);
            return MARK_QUIT;
        }
        status_show();
        if (step == MARK_ABANDON) {
            discard_forum_work_files(forum, settings);
            step = MARK_DONE;
        } else
            write = true;
    } else if (result == READ_EMPTY) {
        write = true; // a killed forum loses its thread list and mark file
    } else {
        // No memory, or a write error: nothing is written for this forum, and
        // the work files an earlier stage finished are not left behind.
        discard_forum_work_files(forum, settings);
        if (result == READ_WRITE_ERROR) step = MARK_EXIT;
    }
    if (write) {
        if (!update_forum_files(forum, settings)) step = MARK_EXIT;
    } else {
        // Nothing of this visit is written: the run's totals count again
        // what the forum's files hold, not marks that were thrown away.
        all_forums_messages += earlier_messages - forum.marked_messages;
        all_forums_bytes += earlier_bytes - forum.marked_bytes;
        forum.marked_messages = earlier_messages;
        forum.marked_bytes = earlier_bytes;
    }
    status_close();
    return step;
}

// The threads of the forum last visited are left to the end of the process:
// freeing a million of them one by one would only hold up the exit. They
// stay reachable from here, as memory held to the end should.
void keep_until_exit(Forum& forum) {
    static std::vector<Thread>* kept = new std::vector<Thread>;
    *kept = std::move(forum.threads);
    free_forum_contents(forum);
}

bool usable(const ForumTable& table, int position) {
    return position >= 0 && position < static_cast<int>(table.forums.size()) &&
           table.forums[position] != nullptr;
}

} // namespace

int next_forum_position(const ForumTable& table, int position, int step, bool (*ask_exit)()) {
    if (step >= MARK_EXIT) {
        position = step - MARK_GOTO_BASE;
        return usable(table, position) ? position : -1;
    }
    if (step == 0) step = 1;
    for (;;) {
        position += step;
        if (position < 0) {
            if (ask_exit()) return -1;
            position = -1;
            step = 1;
        } else if (position >= FORUM_TABLE_SIZE || !usable(table, position)) {
            return -1;
        } else if (!table.forums[position]->killed) {
            return position;
        }
    }
}

// Each forum's memory goes before the next one is read.
bool run_forum_loop(ForumTable& table, Settings& settings) {
    int position = -1;
    int step = MARK_DONE;
    for (;;) {
        Forum* visited = position >= 0 ? table.forums[position].get() : nullptr;
        if (step == MARK_QUIT) {
            keep_until_exit(*visited);
            return false;
        }
        position =
            step == MARK_EXIT ? -1 : next_forum_position(table, position, step, ask_left_exit);
        if (position < 0) {
            if (visited) keep_until_exit(*visited);
            return true;
        }
        if (visited) free_forum_contents(*visited);
        step = visit_forum(*table.forums[position], settings, table);
    }
}

// The figures are the estimates panel's own line, so the two always agree
// (64-bit time, never a division by a rate below 1).
std::string summary_text(int32_t messages, int64_t bytes, int modem_speed) {
    return "\n\n\nSummary Statistics -->  " + format_figures(messages, bytes, modem_speed) +
           "\n\n\n";
}

void print_summary(const Settings& settings) {
    std::fputs(summary_text(all_forums_messages, all_forums_bytes, settings.modem_speed).c_str(),
               stdout);
    std::fflush(stdout);
}

int end_of_run(const ForumTable& table, const Settings& settings, int count) {
    // A failed write leaves the old file; the user is told once the screen
    // is back, or the run's settings and keywords would vanish unnoticed.
    // A file that was not there is not "left as it was": the run's settings
    // are simply not kept.
    bool existed = dos_exists(settings.global_file);
    bool failed = !write_global_file(table, settings) && !settings.global_file.empty() &&
                  !settings.keep_global_file;
    screen_end();
    if (failed)
        std::fprintf(stderr, "Vexlan: could not write %s%s\n", settings.global_file.c_str(),
                     existed ? "; it was left as it was." : ".");
    // A global file that is there but could not be read is not rewritten;
    // without a word the user would not know that this run kept nothing.
    if (settings.keep_global_file)
        std::fprintf(stderr, "Vexlan: could not read %s (%s); it was left as it was.\n",
                     settings.global_file.c_str(),
                     std::strerror(settings.global_file_error ? settings.global_file_error : EIO));
    print_summary(settings);
    return count;
}
