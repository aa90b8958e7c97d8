/*
 * Directory search by extension, as the DOS search for "*.qsn" with normal
 * files only: no directories, no hidden (dot) files, each with its
 * last-written DOS date and time.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/platform.h"

namespace {
bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? a[i] + 32 : a[i];
        char y = b[i] >= 'A' && b[i] <= 'Z' ? b[i] + 32 : b[i];
        if (x != y) return false;
    }
    return true;
}
} // namespace

std::vector<FoundFile> find_files(std::string_view dos_dir, std::string_view ext) {
    std::vector<FoundFile> found;
    if (!ext.empty() && ext[0] == '.') ext.remove_prefix(1);
    std::string dir = resolve_path(dos_dir);
    if (dir.empty()) {
        if (!last_path_error().empty()) return found; // a drive that cannot be mapped
        dir.push_back('.');
    }
    DIR* d = ::opendir(dir.c_str());
    if (!d) return found;
    int dir_fd = ::dirfd(d);
    while (const dirent* e = ::readdir(d)) {
        std::string_view name = e->d_name;
        auto dot = name.rfind('.');
        if (name[0] == '.' || dot == std::string_view::npos ||
            !same_ignoring_case(name.substr(dot + 1), ext))
            continue;
        struct stat st;
        if (::fstatat(dir_fd, e->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
        found.push_back({std::string(name), dos_datetime_from_time(st.st_mtime)});
    }
    ::closedir(d);
    return found;
}
