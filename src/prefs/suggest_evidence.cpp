/*
 * The titles the user has decided on, for the suggestions: the history's
 * work file, which the reading built from the old history, holds a line for
 * every title no longer listed; the listed threads carry what the history
 * said of their titles in their flags, and the user's marks of this visit.
 * So every title is counted once, with its latest decision.
 */
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "forum/forum_files.h"
#include "prefs/prefs.h"
#include "prefs/suggest.h"

namespace {

// The file mapped into memory, or nothing with the error; a missing or
// empty file is no error. A long history is not copied.
std::shared_ptr<const char> map_whole_file(const std::string& dos_path, size_t& size, int& error) {
    size = 0;
    const std::string host = resolve_path(dos_path);
    const int fd = host.empty() ? -1 : file_call_open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) error = errno;
        return nullptr;
    }
    struct stat st {};
    void* at = MAP_FAILED;
    if (::fstat(fd, &st) != 0)
        error = errno;
    else if (S_ISREG(st.st_mode) && st.st_size > 0)
        at = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (at == MAP_FAILED && st.st_size > 0 && !error) error = errno;
    ::close(fd);
    if (at == MAP_FAILED) return nullptr;
    size = static_cast<size_t>(st.st_size);
    return {static_cast<const char*>(at),
            [size](const char* p) { ::munmap(const_cast<char*>(p), size); }};
}

} // namespace

int listed_thread_decision(const Thread& t, const Settings& settings) {
    const bool rerun = settings.rerun_mode == 2;
    const uint8_t reason = t.reason & ~REASON_RERUN_MARK;
    // After a keyword or section-preference change the proposal of such a
    // thread moves while its mark stays: a difference is then no choice.
    const bool proposal_may_have_moved =
        !rerun && reason >= REASON_SECTION_SUPPRESSION && reason <= REASON_SECTION_NUMBER;
    if (!proposal_may_have_moved && t.mark != default_mark(t, settings)) return t.mark == 'R';
    if (rerun && (t.history_flags & seen_in_this_list))
        return (t.history_flags & read_in_this_list) != 0;
    if (t.history_flags & seen_before) return (t.history_flags & read_before) != 0;
    return -1;
}

SuggestionEvidence gather_evidence(const Forum& forum, const Settings& settings) {
    SuggestionEvidence e;
    size_t size = 0;
    e.keep = map_whole_file(forum_file_name(settings.history_dir, forum, ".vx$"), size, e.error);
    if (e.keep) e.history = {e.keep.get(), size};
    for (const Thread& t : forum.threads) {
        const int decision = listed_thread_decision(t, settings);
        if (decision >= 0) e.titles.push_back({t.title, t.section, decision == 1});
    }
    return e;
}
