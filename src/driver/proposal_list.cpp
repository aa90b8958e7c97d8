/*
 * The proposal list (vexlan --report [words...]): the forums are read and
 * categorized exactly as a run reads them, with the same locations, words
 * and global file, and every thread's proposal is printed on standard
 * output instead of being shown: one line per thread, forum by forum in the
 * run's order and in the marking list's order, as tab-separated values with
 * a header line or (--format=json) as JSON lines, in UTF-8.
 *
 * Nothing is written to any directory of the run: the reading's work files
 * go to a private temporary directory, removed at the end, and the global
 * file and the history and mark files are left alone. No screen opens: the
 * logic's report port keeps its silent defaults (the mark file's question
 * keeps the requests, as its default answer does), problems go to standard
 * error with their numbers, and the exit status is the one a run would give.
 *
 * With --suggest the lines are the keyword suggestions of each forum
 * instead (forum, kind, scope, pattern, titles counted, titles marked), and
 * a forum without any has the reason on standard error.
 */
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "driver/driver.h"
#include "driver/help_ids.h"
#include "forum/report.h"
#include "marking/marking.h"
#include "prefs/prefs.h"
#include "prefs/suggest.h"
#include "screen/cp437.h"

namespace {

// The warning of an altered message file, which a run shows as the help
// topic of its context, goes to standard error.
void altered_message_file_to_standard_error() {
    if (const HelpTopic* topic = key_topic(HELP_ALTERED_MSG)) {
        std::fprintf(stderr, "%s\n", topic->title);
        for (const char* line : topic->lines)
            std::fprintf(stderr, "%s\n", utf8_of_dos(line).c_str());
        std::fputc('\n', stderr);
    }
}

std::string json_text(std::string_view dos_text) {
    std::string out = "\"";
    for (char c : utf8_of_dos(dos_text)) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// A private directory for the reading's work files, as a DOS location.
std::string make_work_directory() {
    const char* tmp = std::getenv("TMPDIR");
    std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/vexlan-report.XXXXXX";
    if (!::mkdtemp(name.data())) return {};
    return name + "/";
}

// The whole forum, as the forum loop reads it.
int read_whole_forum(Forum& forum, Settings& settings) {
    settings.history_mode = HISTORY_NONE;
    return read_forum(forum, settings);
}

// One line of the list; false (the error kept) once output fails.
bool print_line(const std::string& line, int& error) {
    if (error) return false;
    if (std::fputs(line.c_str(), stdout) < 0 || std::fputc('\n', stdout) < 0) {
        error = errno ? errno : EIO;
        return false;
    }
    return true;
}

bool never_exit() {
    return false;
}

// --suggest: the lines are the forums' keyword suggestions.
bool suggestions_asked = false;

std::string suggestion_line(const Forum& forum, const KeywordSuggestion& s, ListFormat format) {
    const std::string counts[] = {std::to_string(s.counted), std::to_string(s.marked)};
    if (format == ListFormat::json)
        return "{\"forum\":" + json_text(forum.name) + ",\"kind\":\"" +
               suggestion_kind_name(s.kind) + "\",\"scope\":\"" + suggestion_scope(s) +
               "\",\"pattern\":" + json_text(s.pattern) + ",\"counted\":" + counts[0] +
               ",\"marked\":" + counts[1] + "}";
    return utf8_of_dos(forum.name) + "\t" + suggestion_kind_name(s.kind) + "\t" +
           suggestion_scope(s) + "\t" + s.pattern + "\t" + counts[0] + "\t" + counts[1];
}

// The forum's lines: its threads, or its suggestions. False once output fails.
bool print_forum(const Forum& forum, const GlobalKeywords& global, const Settings& settings,
                 ListFormat format, int& error) {
    if (!suggestions_asked) {
        for (const Thread& thread : forum.threads)
            if (!print_line(proposal_line(forum, thread, settings, global, format), error)) return false;
        return true;
    }
    const SuggestionEvidence evidence = gather_evidence(forum, settings);
    const Suggestions found = suggest_keywords(evidence, forum, global);
    if (found.list.empty())
        std::fprintf(stderr, "Vexlan: %s: %s\n", utf8_of_dos(forum.name).c_str(),
                     no_suggestion_reason(found).c_str());
    for (const KeywordSuggestion& s : found.list)
        if (!print_line(suggestion_line(forum, s, format), error)) return false;
    return true;
}

} // namespace

std::string utf8_of_dos(std::string_view text) {
    std::string out;
    for (char c : text)
        kit::append_cp437_utf8(out, static_cast<unsigned char>(c));
    return out;
}

bool take_list_words(int argc, char** argv, ListFormat& format, std::vector<char*>& words) {
    format = ListFormat::none;
    suggestions_asked = false;
    ListFormat chosen = ListFormat::tsv;
    words.assign(argv, argv + argc);
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--report") == 0) format = ListFormat::tsv;
    if (format == ListFormat::none) return true; // --format alone is invalid text
    words.resize(1);
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        if (std::strcmp(word, "--report") == 0) continue;
        if (std::strcmp(word, "--suggest") == 0) {
            suggestions_asked = true;
            continue;
        }
        if (std::strncmp(word, "--format=", 9) == 0) {
            if (std::strcmp(word + 9, "json") == 0)
                chosen = ListFormat::json;
            else if (std::strcmp(word + 9, "tsv") == 0)
                chosen = ListFormat::tsv;
            else {
                std::fprintf(stderr, "Vexlan: --format takes tsv or json, not \"%s\"\n", word + 9);
                return false;
            }
            continue;
        }
        words.push_back(argv[i]);
    }
    format = chosen;
    return true;
}

void begin_proposal_list() {
    // A reader that stops early (| head) ends the output, not the program:
    // the work files are still removed.
    std::signal(SIGPIPE, SIG_IGN);
    problems_to_standard_error(true);
    // The port's silent defaults stand for the status window and the
    // question (the requests it asks about are kept, as its default answer
    // keeps them).
    ReportPort& port = report_port();
    port.problem = problem_report;
    port.altered_message_file = altered_message_file_to_standard_error;
}

std::string proposal_line(const Forum& forum, const Thread& thread, const Settings& settings,
                        const GlobalKeywords& global, ListFormat format) {
    const std::string rule = reason_line(describe_reason(forum, thread, settings, global));
    const char* category = category_name(thread.category);
    const char* mark = thread.mark == 'R' ? "R" : "-";
    if (format == ListFormat::json)
        return "{\"forum\":" + json_text(forum.name) + ",\"category\":\"" + category +
               "\",\"mark\":\"" + mark + "\",\"messages\":" + std::to_string(thread.message_count) +
               ",\"section\":" + std::to_string(thread.section) +
               ",\"title\":" + json_text(thread.title) + ",\"rule\":" + json_text(rule) + "}";
    return utf8_of_dos(forum.name) + "\t" + category + "\t" + mark + "\t" +
           std::to_string(thread.message_count) + "\t" + std::to_string(thread.section) + "\t" +
           utf8_of_dos(thread.title) + "\t" + utf8_of_dos(rule);
}

int run_proposal_list(ForumTable& table, Settings& settings, std::FILE* params_file, ListFormat format) {
    const std::string work = make_work_directory();
    if (work.empty()) {
        std::fprintf(stderr, "Vexlan: no temporary directory for the report's work files\n");
        if (params_file) std::fclose(params_file);
        return 1;
    }
    set_work_directory(work);
    int output_error = 0;
    if (format == ListFormat::tsv)
        print_line(suggestions_asked ? "forum\tkind\tscope\tpattern\tcounted\tmarked"
                                     : "forum\tcategory\tmark\tmessages\tsection\ttitle\trule",
                   output_error);
    const int count = build_forum_list(table, settings, params_file);
    for (int position = count > 0 ? next_forum_position(table, -1, MARK_DONE, never_exit) : -1;
         position >= 0; position = next_forum_position(table, position, MARK_DONE, never_exit)) {
        Forum& forum = *table.forums[position];
        const int result = read_whole_forum(forum, settings);
        if (result == READ_DONE) {
            categorize_forum(forum, true, settings, table);
            print_forum(forum, table, settings, format, output_error);
        }
        discard_forum_work_files(forum, settings);
        free_forum_contents(forum);
        if (result == READ_WRITE_ERROR || output_error) break; // a run ends here too
    }
    if (!output_error && std::fflush(stdout) != 0) output_error = errno ? errno : EIO;
    set_work_directory({});
    std::error_code ignored;
    std::filesystem::remove_all(work, ignored);
    if (settings.keep_global_file)
        std::fprintf(stderr, "Vexlan: could not read %s\n", settings.global_file.c_str());
    // A list cut short (a full disk, a closed pipe) must not pass for a
    // whole one; a reader that stopped reading knows it already.
    if (output_error) {
        if (output_error != EPIPE)
            std::fprintf(stderr, "Vexlan: the report could not be written: %s\n",
                         std::strerror(output_error));
        return 1;
    }
    return count;
}
