/*
 * update_forum_files: after the marking screen, the history file and then
 * the mark file are rewritten.
 */
#include "forum/forum_files.h"
#include "forum/stages.h"

// The write-error flag of the halves carries a missing history work file on
// to the mark half, which reports it; alone, the history half has no one to
// pass it to.
int write_history(Forum& forum, Settings& settings) {
    bool write_error = false, written = false;
    if (!write_history_temp(forum, settings, write_error, written)) return 0;
    return !written || replace_history(forum, settings);
}

int write_mark_file(Forum& forum, Settings& settings) {
    bool write_error = false, empty = false;
    if (!write_mark_temp(forum, settings, write_error, empty)) return 0;
    return replace_mark_file(forum, settings, empty);
}

// Both new files are written in full before either replaces its old file,
// so a failed write leaves the history and the mark file as they were.
int update_forum_files(Forum& forum, Settings& settings) {
    bool write_error = false, history_written = false, mark_empty = false;
    if (!write_history_temp(forum, settings, write_error, history_written)) {
        dos_remove(forum_file_name(settings.forum_dir, forum, ".mr$")); // no work file is left
        return 0;
    }
    if (!write_mark_temp(forum, settings, write_error, mark_empty)) {
        if (history_written) dos_remove(forum_file_name(settings.history_dir, forum, ".vx$"));
        return 0;
    }
    if (history_written && !replace_history(forum, settings)) {
        dos_remove(forum_file_name(settings.forum_dir, forum, ".mr$"));
        return 0;
    }
    return replace_mark_file(forum, settings, mark_empty);
}
