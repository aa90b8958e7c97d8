/*
 * update_forum_files: after the marking screen, the history file and then
 * the mark file are rewritten. Also the small services both files share.
 */
#include <cstring>
#include <set>

#include "forum/forum_files.h"
#include "forum/report.h"
#include "forum/stages.h"

namespace {
std::set<std::string>& built_history_temps() {
    static std::set<std::string> temps;
    return temps;
}
} // namespace

void report_write_problem(const char* what) {
    report_port().problem(3, "Insufficient Disk Space (or other disk write error)", what,
                              "Original file has been restored", "Vexlan will now exit.",
                              "You should correct the problem and run Vexlan again.");
}

void discard_forum_work_files(const Forum& forum, const Settings& settings) {
    std::string history_temp = forum_file_name(settings.history_dir, forum, ".vx$");
    history_temp_take(history_temp);
    dos_remove(history_temp);
    dos_remove(forum_file_name(settings.forum_dir, forum, ".mr$"));
}

std::string forum_file_name(const std::string& dir, const Forum& forum, const char* ext) {
    return dir + forum.name + ext;
}

bool close_checked(WorkFile& file) {
    std::FILE* f = file.release();
    return f && std::fclose(f) == 0;
}

int file_percent(std::FILE* f, long long length) {
    if (!f || length <= 0) return 0;
    long long at = std::ftell(f);
    if (at < 0) return 0;
    return static_cast<int>((at > length ? length : at) * 100 / length);
}

std::string_view without_line_end(const char* line) {
    std::string_view s(line);
    if (!s.empty() && s.back() == '\n') s.remove_suffix(1);
    return s;
}

void history_temp_built(const std::string& temp_name) {
    built_history_temps().insert(temp_name);
}

bool history_temp_take(const std::string& temp_name) {
    return built_history_temps().erase(temp_name) != 0;
}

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
