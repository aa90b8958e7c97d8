/*
 * First cut of the platform layer: enough for the readers and writers to
 * work on Linux paths. To be replaced by the full layer (drive letters,
 * letter case of new files).
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/platform.h"

// Maps DOS paths, dates and text lines onto POSIX calls and stdio. A path that names a file goes
// through host_path for its slashes, then through resolve_path, which looks for an existing name
// in another letter case; find_files needs only the first step. File times come from stat and are
// packed by dos_datetime_from_time. Nothing is remembered between calls, so each lookup reads the
// file system afresh.
DosDateTime dos_datetime_from_time(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    DosDateTime d;
    int year = tm.tm_year + 1900 - 1980;
    if (year < 0) year = 0;
    // Seven bits of years since 1980, four of month, five of day: 15 March 2024 gives 44, 3, 15,
    // packed as 0x586F.
    d.date = static_cast<uint16_t>((year << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
    // Five bits hold the seconds, so they are halved: 13:45:31 comes back as 13:45:30.
    d.time = static_cast<uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
    return d;
}

std::time_t time_from_dos_datetime(DosDateTime d) {
    std::tm tm{};
    tm.tm_year = (d.date >> 9) + 80;
    tm.tm_mon = ((d.date >> 5) & 0x0F) - 1;
    tm.tm_mday = d.date & 0x1F;
    tm.tm_hour = d.time >> 11;
    tm.tm_min = (d.time >> 5) & 0x3F;
    tm.tm_sec = (d.time & 0x1F) * 2;
    // Lets mktime work out whether summer time applied at that local time.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

bool host_path(std::string_view dos_path, std::string& out, std::string*) {
    out.assign(dos_path);
    for (char& c : out)
        if (c == '\\') c = '/';
    return true;
}

// An exact match wins; otherwise only the last component is compared without regard to case, so
// directories must already be spelled right. With no match the converted path comes back
// unchanged, which lets dos_fopen create a new file under it.
std::string resolve_path(std::string_view dos_path) {
    std::string path;
    host_path(dos_path, path);
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) return path;
    auto slash = path.rfind('/');
    // The slash stays on dir, so a file in the root directory needs no special case.
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            if (::strcasecmp(e->d_name, base.c_str()) == 0) {
                std::string found = (slash == std::string::npos ? "" : dir) + e->d_name;
                ::closedir(d);
                return found;
            }
        }
        ::closedir(d);
    }
    return path;
}

std::FILE* dos_fopen(std::string_view dos_path, const char* mode) {
    std::string p = resolve_path(dos_path);
    return p.empty() ? nullptr : std::fopen(p.c_str(), mode);
}

int dos_remove(std::string_view dos_path) { return ::unlink(resolve_path(dos_path).c_str()); }

bool dos_exists(std::string_view dos_path) {
    struct stat st;
    return ::stat(resolve_path(dos_path).c_str(), &st) == 0;
}

// A line longer than size - 1 comes back in pieces: with size 5, "abcdef" gives "abcd", then "ef".
// CR LF becomes one LF, while a lone CR is kept.
char* read_line(char* buf, int size, std::FILE* f) {
    if (size < 2) return nullptr;
    int n = 0;
    while (n < size - 1) {
        int c = std::getc(f);
        if (c == EOF) break;
        // Text before the Ctrl-Z on the same line is still returned; the next call gives null.
        if (c == 0x1A) {
            std::fseek(f, 0, SEEK_END);
            std::getc(f); // leave the stream at its end
            break;
        }
        if (c == '\r') {
            int next = std::getc(f);
            if (next == '\n') c = '\n';
            else if (next != EOF) std::ungetc(next, f);
        }
        buf[n++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    buf[n] = '\0';
    return n == 0 ? nullptr : buf;
}

bool write_line(std::FILE* f, std::string_view text) {
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), f) != text.size()) return false;
    return std::fputs("\r\n", f) >= 0;
}

// fflush must come first: fsync sees only what has left the stdio buffer.
bool flush_to_disk(std::FILE* f) { return std::fflush(f) == 0 && ::fsync(::fileno(f)) == 0; }

int replace_file(std::string_view temp_dos_path, std::string_view target_dos_path) {
    std::string temp = resolve_path(temp_dos_path);
    std::string target = resolve_path(target_dos_path);
    int fd = ::open(temp.c_str(), O_RDONLY);
    // The data reaches the disk before the rename, so the target's name never points at contents
    // still unwritten. If either step fails, the temporary is removed and the target stays as it
    // was.
    bool ok = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (ok && ::rename(temp.c_str(), target.c_str()) == 0) return 0;
    ::unlink(temp.c_str());
    return -1;
}

// ext comes without its dot and is compared with what follows the last dot, in any case. An
// unreadable directory gives an empty list, and the order is the directory's own.
std::vector<FoundFile> find_files(std::string_view dos_dir, std::string_view ext) {
    std::vector<FoundFile> found;
    std::string dir;
    host_path(dos_dir, dir);
    if (dir.empty()) dir = ".";
    DIR* d = ::opendir(dir.c_str());
    if (!d) return found;
    while (dirent* e = ::readdir(d)) {
        const char* dot = std::strrchr(e->d_name, '.');
        if (!dot || e->d_name[0] == '.' || ::strcasecmp(dot + 1, std::string(ext).c_str()) != 0)
            continue;
        std::string full = dir + (dir.back() == '/' ? "" : "/") + e->d_name;
        struct stat st;
        if (::stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        found.push_back({e->d_name, dos_datetime_from_time(st.st_mtime)});
    }
    ::closedir(d);
    return found;
}

DosDateTime file_dos_datetime(std::FILE* f) {
    struct stat st;
    if (::fstat(::fileno(f), &st) != 0) return {};
    return dos_datetime_from_time(st.st_mtime);
}

// Bytes still in the stream's buffer are not counted.
long long file_length(std::FILE* f) {
    struct stat st;
    return ::fstat(::fileno(f), &st) == 0 ? static_cast<long long>(st.st_size) : 0;
}
