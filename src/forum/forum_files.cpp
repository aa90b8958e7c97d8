/*
 * The small services the history file and the mark file share: their file
 * names, the write-error report, checked closing, progress and line ends,
 * and the history work file handed from the reading stage to the writer.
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

namespace {
std::string work_directory;

// The work files' extensions end in "$" (".vx$", ".mr$").
bool is_work_file(const char* ext) {
    const size_t n = std::strlen(ext);
    return n > 0 && ext[n - 1] == '$';
}
} // namespace

void set_work_directory(const std::string& dos_dir) {
    work_directory = dos_dir;
}

std::string forum_file_name(const std::string& dir, const Forum& forum, const char* ext) {
    if (!work_directory.empty() && is_work_file(ext)) return work_directory + forum.name + ext;
    return dir + forum.name + ext;
}

bool close_checked(WorkFile& file) {
    return close_stream_checked(file.release());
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
