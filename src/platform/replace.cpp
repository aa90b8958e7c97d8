/*
 * Replacing a file by a fully written temporary beside it. rename() swaps
 * the name over in one step, so a crash or a full disk at any moment leaves
 * either the old file or the new one, never neither and never half of one
 * (deleting the old file first and renaming afterwards would leave a gap).
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/platform.h"

namespace {
std::string parent_directory(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Flushes a directory's entries, so that a rename in it is durable. Some
// file systems refuse fsync on a directory; the rename has happened anyway.
void flush_directory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    file_call_dir_fsync(fd, dir);
    ::close(fd);
}

int fail_and_remove(const std::string& temp) {
    int saved = errno;
    if (!temp.empty() && file_call_unlink(temp.c_str()) == 0) work_file_gone(temp);
    errno = saved;
    return -1;
}
} // namespace

bool flush_to_disk(std::FILE* f) {
    if (!f || std::fflush(f) != 0 || std::ferror(f)) return false;
    return file_call_fsync(stream_fd(f), stream_path(f)) == 0;
}

bool close_stream_checked(std::FILE* f) {
    if (!f) return false;
    const bool failed_before = std::ferror(f) != 0;
    const bool closed = std::fclose(f) == 0;
    return closed && !failed_before;
}

int replace_file(std::string_view temp_dos_path, std::string_view target_dos_path) {
    std::string temp = resolve_path(temp_dos_path);
    std::string target = resolve_path(target_dos_path);
    if (temp.empty() || target.empty()) {
        errno = ENOENT;
        return fail_and_remove(temp);
    }
    int fd = file_call_open(temp.c_str(), O_RDONLY);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || file_call_fsync(fd, temp) != 0) {
        if (fd >= 0) ::close(fd);
        return fail_and_remove(temp);
    }
    struct stat old;
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & 07777);
    ::close(fd);
    if (file_call_rename(temp.c_str(), target.c_str()) != 0) return fail_and_remove(temp);
    work_file_gone(temp);
    flush_directory(parent_directory(target));
    return 0;
}
