/*
 * DOS paths on Linux: "\" becomes "/", a drive letter becomes the directory
 * named by VEXLAN_DRIVE_<letter>, and names are matched without regard to
 * letter case, since files copied from a DOS disk keep whatever case the copy
 * gave them while the program builds its names from forum names.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/platform.h"

namespace {
std::string last_error;

char ascii_upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}
char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool same_ignoring_case(const char* a, const std::string& b) {
    size_t i = 0;
    for (; a[i] && i < b.size(); ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    return a[i] == '\0' && i == b.size();
}

// The directory an environment variable gives for a drive letter; empty
// when neither spelling of the variable is set to a non-empty value.
std::string drive_root(char letter) {
    for (char c : {ascii_upper(letter), ascii_lower(letter)}) {
        std::string name = std::string("VEXLAN_DRIVE_") + c;
        const char* value = std::getenv(name.c_str());
        if (value && *value) return value;
    }
    return {};
}

bool is_directory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Whether an entry of `dir` is a directory (or, with want_dir false, a
// regular file), asking the file system only when readdir does not say.
bool entry_is(const std::string& dir, const dirent* e, bool want_dir) {
    if (e->d_type != DT_UNKNOWN && e->d_type != DT_LNK) {
        return want_dir ? e->d_type == DT_DIR : e->d_type == DT_REG;
    }
    struct stat st;
    if (::stat((dir + "/" + e->d_name).c_str(), &st) != 0) return false;
    return want_dir ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
}

// The name in `dir` equal to `name` without regard to case; of several, the
// first in byte order, so the choice does not depend on the listing order.
std::string find_case_blind(const std::string& dir, const std::string& name, bool dirs_only) {
    std::string best;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return best;
    while (const dirent* e = ::readdir(d)) {
        if (!same_ignoring_case(e->d_name, name)) continue;
        if (dirs_only && !entry_is(dir, e, true)) continue;
        if (best.empty() || best.compare(e->d_name) > 0) best = e->d_name;
    }
    ::closedir(d);
    return best;
}

// A new file's name, upper-cased when every other named file of the
// directory is upper-case (a directory copied from a DOS disk).
std::string new_name_case(const std::string& dir, const std::string& name) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return name;
    bool any_upper = false, any_lower = false;
    while (const dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.' || !entry_is(dir, e, false)) continue;
        for (const char* p = e->d_name; *p; ++p) {
            any_upper |= *p >= 'A' && *p <= 'Z';
            any_lower |= *p >= 'a' && *p <= 'z';
        }
        if (any_lower) break;
    }
    ::closedir(d);
    if (any_lower || !any_upper) return name;
    std::string upper = name;
    for (char& c : upper)
        c = ascii_upper(c);
    return upper;
}

std::vector<std::string> split_components(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (slash > start) parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}
} // namespace

bool host_path(std::string_view dos_path, std::string& out, std::string* error) {
    out.clear();
    std::string_view rest = dos_path;
    if (dos_path.size() >= 2 && dos_path[1] == ':' &&
        std::isalpha(static_cast<unsigned char>(dos_path[0]))) {
        char letter = ascii_upper(dos_path[0]);
        std::string root = drive_root(letter);
        if (root.empty()) {
            if (error)
                *error = "Cannot map drive " + std::string(1, letter) + ": of " +
                         std::string(dos_path) + " (set VEXLAN_DRIVE_" + letter + ")";
            return false;
        }
        while (root.size() > 1 && root.back() == '/')
            root.pop_back();
        out = root == "/" ? "" : root;
        rest = dos_path.substr(2);
        // "C:" alone and "C:NAME" are both taken from the drive's root.
        if (rest.empty() || (rest[0] != '\\' && rest[0] != '/')) out += '/';
    }
    for (char c : rest)
        out += c == '\\' ? '/' : c;
    return true;
}

std::string last_path_error() {
    return last_error;
}

std::string resolve_path(std::string_view dos_path) {
    std::string path;
    last_error.clear();
    if (!host_path(dos_path, path, &last_error)) return {};
    if (path.empty() || exists(path)) return path;

    std::vector<std::string> parts = split_components(path);
    bool names_directory = path.back() == '/';
    std::string out = path[0] == '/' ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        bool last = i + 1 == parts.size() && !names_directory;
        std::string dir = out.empty() ? "." : out;
        std::string exact = out + part;
        if (part == "." || part == "..") {
            out = last ? exact : exact + "/";
            continue;
        }
        if (last) {
            if (exists(exact)) return exact;
            std::string found = find_case_blind(dir, part, false);
            return out + (found.empty() ? new_name_case(dir, part) : found);
        }
        if (!is_directory(exact)) {
            std::string found = find_case_blind(dir, part, true);
            if (found.empty()) {
                // Nothing lies below a directory that does not exist: keep the rest as given.
                for (size_t j = i; j < parts.size(); ++j)
                    out += parts[j] + (j + 1 < parts.size() || names_directory ? "/" : "");
                return out;
            }
            exact = out + found;
        }
        out = exact + "/";
    }
    return out;
}

std::FILE* dos_fopen(std::string_view dos_path, const char* mode) {
    std::string p = resolve_path(dos_path);
    if (p.empty()) {
        errno = ENOENT;
        return nullptr;
    }
    // A file this call creates goes again if the stream cannot be made, so
    // that a failed open leaves no empty work file behind.
    bool created = false;
    int fd = open_for_stream(p, mode, created);
    if (fd < 0) return nullptr;
    auto fail = [&](int error) -> std::FILE* {
        ::close(fd);
        if (created && ::unlink(p.c_str()) == 0) work_file_gone(p);
        errno = error;
        return nullptr;
    };
    // Only regular files: a directory fails every read, and a device (a
    // link to /dev/zero, say) or a FIFO may never end.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return fail(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) return fail(errno);
    char stdio_mode[3] = {mode[0], std::strchr(mode, '+') ? '+' : '\0', '\0'};
    std::FILE* f = platform_stream(fd, stdio_mode, p);
    if (!f) return fail(errno);
    return f;
}

int dos_remove(std::string_view dos_path) {
    std::string p = resolve_path(dos_path);
    if (p.empty()) {
        errno = ENOENT;
        return -1;
    }
    int r = file_call_unlink(p.c_str());
    if (r == 0 || errno == ENOENT) work_file_gone(p);
    return r;
}

bool dos_exists(std::string_view dos_path) {
    std::string p = resolve_path(dos_path);
    return !p.empty() && exists(p);
}
