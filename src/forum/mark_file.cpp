/*
 * The *.MRK mark file that TAPCIS reads on its next on-line pass: one
 * "REA THR NUM: %ld" request per thread number to download.
 *
 * Reading (the last stage of read_forum) sets aside in "name.mr$" the old
 * requests for threads this thread list does not hold, after asking whether
 * to drop them. Writing appends the requests of the threads marked "R" and
 * puts the result in the place of the old file; an empty result and a
 * killed forum leave no mark file.
 */
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "forum/mark_stage.h"
#include "forum/report.h"
#include "forum/scan_fields.h"

namespace {
using Step = MarkStep;

bool match_word(const char*& p, const char* word) {
    size_t n = std::strlen(word);
    if (std::strncmp(p, word, n) != 0) return false;
    p += n;
    return true;
}
} // namespace

bool parse_request(const char* line, int64_t& number) {
    const char* p = line;
    if (!match_word(p, "REA")) return false;
    scan::skip_space(p);
    if (!match_word(p, "THR")) return false;
    scan::skip_space(p);
    if (!match_word(p, "NUM")) return false;
    scan::skip_space(p);
    if (!match_word(p, ":")) return false;
    scan::skip_space(p);
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    int64_t n = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p)
        if (n < INT64_MAX / 100) n = n * 10 + (*p - '0'); // beyond any thread number: saturate
    number = negative ? -n : n;
    return true;
}

namespace {
// Whether the kept requests are to be deleted: the question, unless the
// user asked for no warnings or has seen it for this list already.
bool delete_kept_requests(const MarkStage& s, const Forum& forum, const Settings& settings) {
    if (s.kept == 0 || settings.no_warnings || forum.rerun) return false;
    return report_port().drop_unknown_requests(s.kept);
}

// One request of the old file; false at its end, or when a read failed
// (error set: the requests read so far are not all there are).
bool request_step(MarkStage& s) {
    char line[LINE_SIZE];
    int64_t number = 0;
    do {
        if (!read_line(line, sizeof line, s.old_file.get())) {
            if (std::ferror(s.old_file.get())) s.error = errno ? errno : EIO;
            return false;
        }
    } while (!parse_request(line, number));
    bool listed = number >= INT32_MIN && number <= INT32_MAX &&
                  find_in_number_index(s.numbers, static_cast<int32_t>(number)) >= 0;
    if (listed) return true; // asked again if the thread ends up marked
    // Kept as read; a last line without its line end gets one, so that the
    // requests appended behind it stay lines of their own.
    if (!write_line(s.temp.get(), without_line_end(line))) s.write_error = true;
    ++s.kept;
    return true;
}

int finish_step(MarkStage& s, const Forum& forum, const Settings& settings) {
    s.step = Step::finished;
    s.old_file.reset();
    s.numbers = ThreadNumberIndex();
    if (!s.write_error && std::fflush(s.temp.get()) != 0) s.write_error = true;
    if (!s.write_error && delete_kept_requests(s, forum, settings)) {
        // Cut to length 0: reopened for writing.
        s.write_error = !close_checked(s.temp);
        s.temp.reset(dos_fopen(s.temp_name, "wb"));
        if (!s.temp) s.write_error = true;
    }
    if (!close_checked(s.temp)) s.write_error = true;
    if (s.write_error) {
        dos_remove(s.temp_name);
        report_write_problem(MRK_READ_FAILED);
        return STAGE_WRITE_ERROR;
    }
    return STAGE_DONE;
}

void open_step(MarkStage& s, const Forum& forum) {
    s.old_file.reset(dos_fopen(s.old_name, "rb"));
    if (!s.old_file) {
        int error = errno;
        s.unreadable = dos_exists(s.old_name);
        if (s.unreadable) s.error = error;
        // A work file left by an earlier run would have the writer append
        // to requests nobody chose this time: one that will not go is a
        // failure of the mark file's writing.
        if (dos_exists(s.temp_name) && dos_remove(s.temp_name) != 0) {
            s.write_error = true;
            report_write_problem(MRK_READ_FAILED);
        }
        s.step = Step::finished;
        return;
    }
    s.old_length = file_length(s.old_file.get());
    report_port().line("   Processing MRK");
    s.kept = 0;
    // Built once, so that a request costs a binary search, not a walk over
    // every thread.
    s.numbers = build_thread_number_index(forum);
    s.temp.reset(dos_fopen(s.temp_name, "wb"));
    if (!s.temp) s.write_error = true;
    s.step = s.temp ? Step::requests : Step::finish;
}
} // namespace

std::unique_ptr<MarkStage> mark_stage_begin(Forum& forum, Settings& settings) {
    auto s = std::make_unique<MarkStage>();
    s->old_name = forum_file_name(settings.forum_dir, forum, ".mrk");
    s->temp_name = forum_file_name(settings.forum_dir, forum, ".mr$");
    return s;
}

int mark_stage_step(MarkStage& s, Forum& forum, Settings& settings) {
    switch (s.step) {
    case Step::open:
        open_step(s, forum);
        if (s.unreadable) return STAGE_UNREADABLE;
        if (s.step != Step::finished) return STAGE_MORE; // a failed work file is reported at its finish
        return s.write_error ? STAGE_WRITE_ERROR : STAGE_DONE;
    case Step::requests:
        if (request_step(s)) return STAGE_MORE;
        if (s.error) return STAGE_READ_ERROR;
        s.step = Step::finish;
        return STAGE_MORE;
    case Step::finish:
        return finish_step(s, forum, settings);
    case Step::finished:
        break;
    }
    return s.write_error ? STAGE_WRITE_ERROR : STAGE_DONE;
}

int mark_stage_percent(const MarkStage& s) {
    return file_percent(s.old_file.get(), s.old_length);
}

// A stage ended before its last step leaves no half-built file behind.
void mark_stage_end(std::unique_ptr<MarkStage>& stage) {
    if (stage && stage->temp) {
        stage->temp.reset();
        dos_remove(stage->temp_name);
    }
    stage.reset();
}

// ---- writing -------------------------------------------------------------------------

namespace {
constexpr size_t REQUEST_CHUNK = size_t(1) << 20;

// Appends the requests, a large run of lines to each write; false on a
// write error. `empty` tells whether the file holds nothing at all
// afterwards.
bool append_requests(std::FILE* f, const std::vector<int32_t>& requests, bool& empty) {
    std::string text(REQUEST_CHUNK + 64, '\0');
    size_t size = 0;
    bool ok = true;
    for (size_t i = 0; ok && i < requests.size(); ++i) {
        char* line = text.data() + size;
        std::memcpy(line, "REA THR NUM: ", 13);
        char* end = std::to_chars(line + 13, line + 40, requests[i]).ptr;
        end[0] = '\r';
        end[1] = '\n';
        size = static_cast<size_t>(end + 2 - text.data());
        if (size >= REQUEST_CHUNK) {
            ok = write_text(f, std::string_view(text.data(), size));
            size = 0;
        }
    }
    ok = ok && (size == 0 || write_text(f, std::string_view(text.data(), size)));
    ok = ok && std::fflush(f) == 0;
    if (ok) start_writeback(stream_fd(f), 0, 0);
    empty = ok && file_length(f) == 0;
    return ok;
}
} // namespace

// The requests are the threads marked "R", every number of each.
int write_mark_temp(Forum& forum, Settings& settings, const std::vector<int32_t>& requests,
                    bool& write_error, bool& empty) {
    std::string temp_name = forum_file_name(settings.forum_dir, forum, ".mr$");
    report_port().line("   Updating MRK");
    WorkFile f(dos_fopen(temp_name, "ab"));
    if (!f || !append_requests(f.get(), requests, empty)) write_error = true;
    if (f && !close_checked(f)) write_error = true;
    if (!write_error) return 1;
    dos_remove(temp_name);
    report_write_problem(MRK_WRITE_FAILED);
    return 0;
}

int replace_mark_file(Forum& forum, Settings& settings, bool empty) {
    std::string temp_name = forum_file_name(settings.forum_dir, forum, ".mr$");
    std::string mark_name = forum_file_name(settings.forum_dir, forum, ".mrk");
    if (forum.killed || empty) {
        // No mark file is left empty; a killed forum's download is abandoned.
        dos_remove(temp_name);
        dos_remove(mark_name);
        if (forum.killed) dos_remove(forum_file_name(settings.forum_dir, forum, ".qsn"));
        return 1;
    }
    if (replace_file(temp_name, mark_name) == 0) return 1;
    report_write_problem(MRK_WRITE_FAILED);
    return 0;
}
