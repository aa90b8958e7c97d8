/*
 * The *.VXH history file: the forum's memory of the titles offered and
 * downloaded in earlier thread lists, its keywords and preferred sections.
 *
 * Reading (stage 3 of read_forum) builds the new file as "name.vx$": a
 * current block for this thread list with blank marks, then the old blocks
 * within the ageing limits, then the history section; the old file's flags
 * and keywords go into the forum's records. Writing (after the marking
 * screen) puts the final marks into the current block, appends keywords and
 * section preferences, and replaces the old file.
 */
#include <cerrno>
#include <cstring>

#include "forum/report.h"
#include "forum/history_stage.h"
#include "forum/placeholder_runs.h"

namespace {
using Step = HistoryStep;

// A shorter list has its title index built when a look-up first needs it.
constexpr size_t BUILT_BESIDE = 1 << 16;

struct ThreadLine {
    char text[THREAD_LINE_ROOM] = {};
    size_t size = 0;
    std::string_view view() const { return {text, size}; }
};

ThreadLine thread_line(char mark, const Thread& t) {
    ThreadLine line;
    line.size = put_thread_line(line.text, mark, t);
    return line;
}

Section* section_for_history(Forum& forum, int number) {
    if (number < 0 || number >= SECTION_COUNT) return nullptr;
    if (!forum.sections[number]) define_section(forum, number, "unk.");
    return forum.sections[number].get();
}

// An empty keyword would match every title; such lines are passed over.
void keep_keyword(KeywordList& list, std::string_view text) {
    if (!text.empty()) add_keyword(list, std::string(text));
}

void put(HistoryStage& s, std::string_view text) {
    if (!s.temp || !write_line(s.temp.get(), text)) s.write_error = true;
}

// Dated lines are copied while the dated part has room and copying has not
// stopped for good.
void copy_dated(HistoryStage& s, const Settings& settings, std::string_view line) {
    if (s.copying_over || s.line_count >= settings.aging_count) return;
    put(s, line);
    ++s.line_count;
}

void set_block_time(HistoryStage& s, DosDateTime when) {
    s.block_time = when;
    s.block_is_this_list = seconds_between(s.list_time, when) == 0;
}

void set_mode_read(Settings& settings) {
    if (settings.history_mode != settings.history_mode_default)
        settings.history_mode = HISTORY_READ;
}

void block_start_line(HistoryStage& s, Settings& settings, std::string_view line) {
    DosDateTime when;
    if (parse_date_text(std::string(line.substr(5)).c_str(), when)) set_block_time(s, when);
    if (s.block_is_this_list) return; // the current block takes its place
    int32_t age = seconds_between(s.list_time, s.block_time);
    set_mode_read(settings);
    if (static_cast<long long>(age) > static_cast<long long>(settings.aging_days) * 86400)
        s.copying_over = true;
    else
        copy_dated(s, settings, line);
}

void section_keyword_line(Forum& forum, std::string_view line) {
    if (line.size() < 8 || (line[5] != 'F' && line[5] != 'f')) return;
    Section* sec = section_for_history(forum, two_digit_number(line[6], line[7]));
    if (!sec) return;
    if (line[5] == 'F')
        keep_keyword(sec->preference_keywords, line.substr(8));
    else if (line[5] == 'f' && line.size() > 8 && line[8] == '~')
        keep_keyword(sec->suppression_keywords, line.substr(9));
    else if (line[5] == 'f')
        keep_keyword(sec->non_preference_keywords, line.substr(8));
}

void control_line(HistoryStage& s, Forum& forum, Settings& settings, std::string_view line) {
    if (line.size() < 5) return;
    std::string_view tag = line.substr(3, 2);
    if (tag == "TS")
        block_start_line(s, settings, line);
    else if (tag == "EC")
        set_block_time(s, DosDateTime{});
    else if (tag == "HS") {
        s.copying_over = true;
        set_block_time(s, DosDateTime{});
    } else if (tag == "SP")
        section_keyword_line(forum, line);
}

// The thread of a history line's title. A title ends at a zero byte, if
// the line holds one, and one longer than TITLE_MAX names no thread. A
// block lists its threads in list order, so each look-up starts where the
// last one ended; a title that sorts before it (a new block) is looked up
// by hash.
int32_t find_title(HistoryStage& s, const Forum& forum, int section, std::string_view title) {
    title = title.substr(0, title.find('\0'));
    if (title.size() > size_t(TITLE_MAX)) return -1;
    char text[TITLE_MAX + 1];
    title.copy(text, title.size());
    text[title.size()] = '\0';
    int32_t i = find_thread_by_title_from(forum, s.last_found, section, text);
    if (i == -2) {
        s.title_builder.wait();
        if (s.titles.slots.empty()) s.titles.build(forum);
        i = s.titles.find(forum, section, text);
    }
    if (i >= 0) s.last_found = i;
    return i;
}

void thread_history_line(HistoryStage& s, Forum& forum, const Settings& settings,
                         std::string_view line, int section) {
    section_for_history(forum, section);
    bool read = line[0] == 'R';
    int32_t i = find_title(s, forum, section, line.substr(3));
    if (i < 0) {
        copy_dated(s, settings, line);
        return;
    }
    Thread& t = forum.threads[i];
    if (!s.block_is_this_list) {
        if (t.history_flags & seen_before) return; // the first such line wins
        t.history_flags |= seen_before;
        t.seen_block = s.block_time;
        if (read)
            t.history_flags |= read_before;
        else
            t.history_flags &= ~read_before;
    } else {
        t.history_flags |= seen_in_this_list;
        if (read)
            t.history_flags |= read_in_this_list;
        else
            t.history_flags &= ~read_in_this_list;
    }
}

void section_preference_line(Forum& forum, std::string_view line) {
    std::string rest(line.substr(1));
    const char* p = rest.c_str();
    char* end = nullptr;
    long n = std::strtol(p, &end, 10);
    if (end == p || n < 0 || n >= SECTION_COUNT) return;
    section_for_history(forum, static_cast<int>(n))->number_preference = true;
}

void old_line(HistoryStage& s, Forum& forum, Settings& settings, std::string_view line) {
    if (line.empty()) return;
    switch (line[0]) {
    case 'f':
        if (line.size() > 1 && line[1] == '~')
            keep_keyword(forum.suppression_keywords, line.substr(2));
        else
            keep_keyword(forum.non_preference_keywords, line.substr(1));
        return;
    case 'F':
        keep_keyword(forum.preference_keywords, line.substr(1));
        return;
    case 'S':
        section_preference_line(forum, line);
        return;
    case ' ':
    case 'R':
        break;
    default:
        return;
    }
    if (line.size() < 3) return;
    int section = two_digit_number(line[1], line[2]);
    if (section == 63)
        control_line(s, forum, settings, line);
    else if (section >= 0 && section < SECTION_COUNT)
        thread_history_line(s, forum, settings, line, section);
}

void open_step(HistoryStage& s, Forum& forum, Settings& settings) {
    DosDateTime other = s.list_time;
    other.time ^= 1; // two seconds off: differs from the list time
    set_block_time(s, other);
    s.old_file.reset(dos_fopen(s.old_name, "rb"));
    forum.rerun = 0;
    if (!s.old_file) {
        int error = errno;
        s.unreadable = dos_exists(s.old_name);
        if (s.unreadable) s.error = error;
        settings.history_mode = HISTORY_NONE;
        return;
    }
    s.old_length = file_length(s.old_file.get());
    char line[LINE_SIZE];
    if (read_line(line, sizeof line, s.old_file.get()) && std::strncmp(line, " 63TS", 5) == 0) {
        DosDateTime when;
        if (parse_date_text(line + 5, when)) set_block_time(s, when);
    }
    // Without its first line the rerun could not be told from a new list.
    if (std::ferror(s.old_file.get())) s.error = errno ? errno : EIO;
    std::clearerr(s.old_file.get());
    std::fseek(s.old_file.get(), 0, SEEK_SET);
    if (s.block_is_this_list) {
        forum.rerun = 1;
        settings.history_mode = settings.history_mode_default;
    } else
        set_mode_read(settings);
}

// One line of the old file: false at its end, or when a read failed (error
// set: the history read so far is not the whole file).
bool old_file_step(HistoryStage& s, Forum& forum, Settings& settings) {
    char line[LINE_SIZE];
    do {
        if (!read_line(line, sizeof line, s.old_file.get())) {
            if (std::ferror(s.old_file.get())) s.error = errno ? errno : EIO;
            return false;
        }
    } while (std::strlen(line) < 3);
    old_line(s, forum, settings, without_line_end(line));
    return true;
}

void end_of_old_file(HistoryStage& s, const Settings& settings) {
    s.old_file.reset();
    if (!settings.create_history) {
        s.step = Step::closing;
        return;
    }
    put(s, " 63HS");
    report_port().line("   Creating VXH History");
    s.thread_index = 0;
    s.step = Step::history_threads;
}

int closing_step(HistoryStage& s) {
    s.step = Step::finished;
    if (!close_checked(s.temp)) s.write_error = true;
    if (s.write_error) {
        dos_remove(s.temp_name);
        report_write_problem(VXH_READ_FAILED);
        return STAGE_WRITE_ERROR;
    }
    history_temp_built(s.temp_name);
    return STAGE_DONE;
}

void current_block_step(HistoryStage& s, Forum& forum, Settings& settings) {
    switch (s.step) {
    case Step::current_start:
        put(s, " 63TS" + format_date_text(s.list_time));
        s.line_count = 1;
        s.thread_index = 0;
        s.step = settings.aging_count != 0 ? Step::current_threads : Step::current_end;
        break;
    case Step::current_threads:
        if (s.thread_index < forum.thread_count) {
            put(s, thread_line(' ', forum.threads[s.thread_index++]).view());
            ++s.line_count;
        } else
            s.step = Step::current_end;
        break;
    default:
        put(s, " 63EC");
        report_port().line("   Reading VXH");
        s.step = s.old_file ? Step::old_lines : Step::closing;
        break;
    }
}
} // namespace

std::unique_ptr<HistoryStage> history_stage_begin(Forum& forum, Settings& settings,
                                                  DosDateTime list_time) {
    auto s = std::make_unique<HistoryStage>();
    s->old_name = forum_file_name(settings.history_dir, forum, ".vxh");
    s->temp_name = forum_file_name(settings.history_dir, forum, ".vx$");
    s->list_time = list_time;
    return s;
}

int history_stage_step(HistoryStage& s, Forum& forum, Settings& settings) {
    switch (s.step) {
    case Step::open:
        open_step(s, forum, settings);
        s.step = Step::create;
        if (s.unreadable) return STAGE_UNREADABLE;
        return s.error ? STAGE_READ_ERROR : STAGE_MORE;
    case Step::create:
        // The threads stay where they are through the stage, and the flags
        // it sets are not what the index reads.
        if (s.old_file && forum.threads.size() >= BUILT_BESIDE)
            s.title_builder.start([&s, &forum] { s.titles.build(forum); });
        s.temp.reset(dos_fopen(s.temp_name, "wb"));
        s.line_count = 0;
        report_port().line("   Writing Current");
        if (!s.temp) s.write_error = true;
        s.step = s.temp ? Step::current_start : Step::closing;
        return STAGE_MORE;
    case Step::current_start:
    case Step::current_threads:
    case Step::current_end:
        current_block_step(s, forum, settings);
        return STAGE_MORE;
    case Step::old_lines:
        if (old_file_step(s, forum, settings)) return STAGE_MORE;
        if (s.error) return STAGE_READ_ERROR;
        end_of_old_file(s, settings);
        return STAGE_MORE;
    case Step::history_threads:
        if (s.thread_index >= forum.thread_count)
            s.step = Step::closing;
        else if (const Thread& t = forum.threads[s.thread_index++]; t.history_flags & seen_before)
            put(s, thread_line(t.history_flags & read_before ? 'R' : ' ', t).view());
        return STAGE_MORE;
    case Step::closing:
        return closing_step(s);
    case Step::finished:
        break;
    }
    return s.write_error ? STAGE_WRITE_ERROR : STAGE_DONE;
}

int history_stage_percent(const HistoryStage& s) {
    return file_percent(s.old_file.get(), s.old_length);
}

// A stage ended before its closing step leaves no half-built file behind.
void history_stage_end(std::unique_ptr<HistoryStage>& stage) {
    if (stage && stage->temp) {
        stage->temp.reset();
        dos_remove(stage->temp_name);
    }
    stage.reset();
}

// ---- writing -------------------------------------------------------------------------

namespace {
// Checks that the file holds exactly the run's placeholders from `start`
// on, then writes the marked lines over them: no byte outside those lines
// can change. The pages written are sent on to the disk at once, so that
// the sync at the replacement finds little left to do.
bool rewrite_run(std::FILE* f, PlaceholderRun& run, long start, std::string& found) {
    const std::string_view blank(run.text.data(), run.size);
    found.resize(run.size);
    const int fd = stream_fd(f);
    if (run.failed || std::fflush(f) != 0 ||
        file_call_pread(fd, found.data(), run.size, start, stream_path(f)) !=
            static_cast<ssize_t>(run.size) ||
        std::string_view(found) != blank)
        return false;
    for (uint32_t at : run.marked)
        run.text[at] = 'R';
    if (std::fseek(f, start, SEEK_SET) != 0 || !write_text(f, blank)) return false;
    start_writeback(fd, start, static_cast<off_t>(run.size));
    return true;
}

// Puts each thread's final mark over the blank of its placeholder line in
// the current block: "R" also when every message of the thread came to the
// user in the last session. The lines stand in the writing order; a
// placeholder that is not as the order has it fails the write.
bool put_marks(std::FILE* f, const Forum& forum, const WritingOrder& order) {
    char first[LINE_SIZE];
    if (!read_line(first, sizeof first, f) || std::strncmp(first, " 63TS", 5) != 0) return false;
    long at = std::ftell(f);
    if (at < 0) return false;
    std::string found;
    PlaceholderRuns runs(forum, order);
    for (size_t k = 0; k < runs.count(); ++k) {
        PlaceholderRun& run = runs.take(k);
        if (!rewrite_run(f, run, at, found)) return false;
        at += static_cast<long>(run.size);
    }
    return std::fflush(f) == 0;
}

bool write_keywords(std::FILE* f, const char* head, int section, const KeywordList& list) {
    char prefix[16];
    if (section < 0)
        std::snprintf(prefix, sizeof prefix, "%s", head);
    else
        std::snprintf(prefix, sizeof prefix, head, section);
    for (const std::string& k : list)
        if (!write_line(f, prefix + k)) return false;
    return true;
}

bool append_preferences(std::FILE* f, const Forum& forum) {
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    for (int i = 0; ok && i < SECTION_COUNT; ++i) {
        char line[8];
        std::snprintf(line, sizeof line, "S %2d", i);
        if (forum.sections[i] && forum.sections[i]->number_preference) ok = write_line(f, line);
    }
    ok = ok && write_keywords(f, "F", -1, forum.preference_keywords) &&
         write_keywords(f, "f", -1, forum.non_preference_keywords) &&
         write_keywords(f, "f~", -1, forum.suppression_keywords);
    for (int i = 0; ok && i < SECTION_COUNT; ++i) {
        const Section* sec = forum.sections[i].get();
        if (!sec) continue;
        ok = write_keywords(f, " 63SPF%2d", i, sec->preference_keywords) &&
             write_keywords(f, " 63SPf%2d", i, sec->non_preference_keywords) &&
             write_keywords(f, " 63SPf%2d~", i, sec->suppression_keywords);
    }
    return ok;
}
} // namespace

int write_history_temp(Forum& forum, Settings& settings, const WritingOrder& order,
                       bool& write_error, bool& written) {
    std::string temp_name = forum_file_name(settings.history_dir, forum, ".vx$");
    written = false;
    WorkFile f;
    if (history_temp_take(temp_name)) f.reset(dos_fopen(temp_name, "r+b"));
    if (!f) {
        // Left by an earlier run and not built for this list, or built but
        // not to be opened again: either way it goes. A killed forum needs
        // no history; any other fails as the history's write.
        dos_remove(temp_name);
        if (forum.killed) return 1;
        report_write_problem(VXH_WRITE_FAILED);
        write_error = true;
        return 0;
    }
    report_port().line("   Updating VXH");
    bool ok = (settings.aging_count == 0 || put_marks(f.get(), forum, order)) &&
              append_preferences(f.get(), forum);
    if (!close_checked(f) || !ok) {
        dos_remove(temp_name);
        report_write_problem(VXH_WRITE_FAILED);
        write_error = true;
        return 0;
    }
    written = true;
    return 1;
}

int replace_history(Forum& forum, Settings& settings) {
    if (replace_file(forum_file_name(settings.history_dir, forum, ".vx$"),
                     forum_file_name(settings.history_dir, forum, ".vxh")) == 0)
        return 1;
    report_write_problem(VXH_WRITE_FAILED);
    return 0;
}
