/*
 * The titles the user has decided on, for the suggestions: the history's
 * work file, which the reading built from the old history, holds a line for
 * every title no longer listed; the listed threads carry what the history
 * said of their titles in their flags, and the user's marks of this visit.
 * So every title is counted once, with its latest decision.
 */
#include <cerrno>

#include "forum/forum_files.h"
#include "prefs/prefs.h"
#include "prefs/suggest.h"

namespace {

std::string_view next_line(std::string_view text, size_t& at) {
    const size_t end = std::min(text.find('\n', at), text.size());
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// A section number of a history line, a blank tens digit counting as 0;
// -1 when the two characters are not a number.
int line_section(std::string_view line) {
    const char tens = line[1], units = line[2];
    const int t = tens == ' ' ? 0 : (tens >= '0' && tens <= '9') ? tens - '0' : -1;
    if (t < 0 || units < '0' || units > '9') return -1;
    return t * 10 + (units - '0');
}

bool is_control(std::string_view line, std::string_view tag) {
    return line.size() >= 5 && line.substr(0, 3) == " 63" && line.substr(3, 2) == tag;
}

// The whole file, or nothing with the error; a missing file is no error.
bool read_whole_file(const std::string& dos_path, std::vector<char>& text, int& error) {
    std::FILE* f = dos_fopen(dos_path, "rb");
    if (!f) {
        if (errno != ENOENT) error = errno;
        return false;
    }
    const long long length = file_length(f);
    text.resize(length > 0 ? static_cast<size_t>(length) : 0);
    const size_t got = text.empty() ? 0 : std::fread(text.data(), 1, text.size(), f);
    if (std::ferror(f)) error = errno ? errno : EIO;
    text.resize(got);
    std::fclose(f);
    return error == 0;
}

} // namespace

void add_history_evidence(std::string_view text, std::vector<TitleEvidence>& out) {
    text = text.substr(0, text.find('\x1A')); // Ctrl-Z ends a DOS text
    size_t at = 0;
    bool placeholders = text.substr(0, 5) == " 63TS";
    while (at < text.size()) {
        const std::string_view line = next_line(text, at);
        if (line.size() < 3 || (line[0] != ' ' && line[0] != 'R')) continue;
        if (is_control(line, "HS")) return; // the listed threads' titles again
        if (is_control(line, "EC")) placeholders = false;
        const int section = line_section(line);
        if (placeholders || section < 0 || section >= SECTION_COUNT) continue;
        out.push_back({line.substr(3), static_cast<int16_t>(section), line[0] == 'R'});
    }
}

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
    if (read_whole_file(forum_file_name(settings.history_dir, forum, ".vx$"), e.history_text,
                        e.error))
        add_history_evidence({e.history_text.data(), e.history_text.size()}, e.titles);
    for (const Thread& t : forum.threads) {
        const int decision = listed_thread_decision(t, settings);
        if (decision >= 0) e.titles.push_back({t.title, t.section, decision == 1});
    }
    return e;
}
