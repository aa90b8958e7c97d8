/*
 * Benchmark over a generated forum set (see gen_forum.cpp): the thread-list
 * reading, categorization against a keyword list, the message scan, and the
 * cost of the movement keys' list arithmetic at a million threads. Prints
 * one line per figure. Runs without a terminal: the progress output of the
 * readers goes to a screen that was never started.
 *
 * bench_main --dir DIR [--forum NAME] [--cat-forum NAME] [--keywords FILE]
 *            [--rows N] [--keys N]
 */
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "forum/forum.h"
#include "marking/marking.h"
#include "platform/platform.h"
#include "prefs/prefs.h"
#include "settings/settings.h"


namespace {
struct Options {
    std::string dir;
    std::string forum = "BENCH";
    std::string cat_forum;
    std::string keywords;
    int rows = 21; // the thread list of a 25-row screen
    long keys = 200000;
};

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double cpu_seconds() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
}

double peak_rss_mb() {
    rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss / 1024.0; // kB on Linux
}

// Thread entries of a thread list: every other line.
long count_entries(const std::string& dos_path) {
    std::FILE* f = dos_fopen(dos_path, "rb");
    if (!f) return 0;
    long lines = 0;
    char buf[150];
    while (read_line(buf, sizeof buf, f))
        lines += std::strchr(buf, '\n') != nullptr;
    std::fclose(f);
    return lines / 2;
}

double file_mb(const std::string& dos_path) {
    std::FILE* f = dos_fopen(dos_path, "rb");
    if (!f) return 0;
    double mb = static_cast<double>(file_length(f)) / 1e6;
    std::fclose(f);
    return mb;
}

Settings bench_settings(const Options& o, bool scan) {
    Settings s;
    s.forum_dir = o.dir + "\\";
    s.history_dir = s.forum_dir;
    s.tapcis_dir = s.forum_dir;
    s.global_file = s.forum_dir + "VEXLAN.VXH";
    s.scan_messages = scan ? 1 : 0;
    s.no_warnings = 1; // no questions: nobody is there to answer them
    return s;
}

// Reads the forum whole, calling read_forum again while it answers "not yet".
int read_whole(Forum& forum, Settings& s) {
    int result = READ_NOT_DONE;
    for (long rounds = 0; result == READ_NOT_DONE && rounds < 100000; ++rounds)
        result = read_forum(forum, 1000000, s);
    return result;
}

void print_read(const char* what, Forum& forum, Settings& s) {
    auto start = std::chrono::steady_clock::now();
    double cpu = cpu_seconds();
    int result = read_whole(forum, s);
    std::printf(
        "%s: %.3f s wall, %.3f s CPU, result %d, %d threads after merging, peak RSS %.1f MB\n",
        what, seconds_since(start), cpu_seconds() - cpu, result, forum.thread_count, peak_rss_mb());
}

std::vector<std::string> read_keywords(const std::string& path) {
    std::vector<std::string> words;
    std::FILE* f = path.empty() ? nullptr : dos_fopen(path, "rb");
    if (!f) return words;
    char buf[150];
    while (read_line(buf, sizeof buf, f)) {
        std::string w = buf;
        if (!w.empty() && w.back() == '\n') w.pop_back();
        if (!w.empty()) words.push_back(w);
    }
    std::fclose(f);
    return words;
}

// Spreads the keywords over the nine lists: global, forum and section, each
// of the three kinds.
void spread_keywords(Forum& forum, const std::vector<std::string>& words) {
    ForumTable& table = the_forum_table();
    for (size_t i = 0; i < words.size(); ++i) {
        int kind = static_cast<int>(i % 3), scope = static_cast<int>(i / 3 % 3);
        KeywordList* list = nullptr;
        if (scope == 0) {
            list = kind == 0   ? &table.global_suppression_keywords
                   : kind == 1 ? &table.global_preference_keywords
                               : &table.global_non_preference_keywords;
        } else if (scope == 1) {
            list = kind == 0   ? &forum.suppression_keywords
                   : kind == 1 ? &forum.preference_keywords
                               : &forum.non_preference_keywords;
        } else {
            Section* sec = forum.sections[i / 9 % SECTION_COUNT].get();
            if (!sec) continue;
            list = kind == 0   ? &sec->suppression_keywords
                   : kind == 1 ? &sec->preference_keywords
                               : &sec->non_preference_keywords;
        }
        add_keyword(*list, words[i]);
    }
}

// Gives the threads spread-out categories, as after a categorization, so that
// the list has all its group headers.
void spread_categories(Forum& forum) {
    for (size_t i = 0; i < forum.threads.size(); ++i)
        forum.threads[i].category = static_cast<Category>(1 + (i * 2654435761u >> 7) % 7);
    std::sort(forum.threads.begin(), forum.threads.end(),
              [](const Thread& a, const Thread& b) { return compare_threads(a, b) < 0; });
    rebuild_category_starts(forum);
}

void print_key(const char* what, double cpu, long count) {
    std::printf("key %s: %.3f us CPU per key\n", what, cpu / count * 1e6);
}

// A forum of `count` plain threads, for the key figures when the reader gave
// none.
void synthesize_threads(Forum& forum, long count) {
    char title[32]; // add_thread keeps the first TITLE_MAX characters
    forum.threads.reserve(static_cast<size_t>(count));
    for (long i = 0; i < count; ++i) {
        std::snprintf(title, sizeof title, "Thread %ld", i);
        add_thread(forum, title, static_cast<int>(i % SECTION_COUNT), static_cast<int32_t>(i), 1);
    }
    std::printf("movement keys over %ld synthetic threads (the reader gave none)\n", count);
}

void movement_keys(Forum& forum, const Options& o, long qsn_threads) {
    if (forum.thread_count == 0) synthesize_threads(forum, qsn_threads);
    const int32_t n = forum.thread_count;
    if (n == 0) return;
    spread_categories(forum);
    int32_t cursor = 0, cursor_row = 1, top_thread = 0, top_row = 1;
    place_list_window(forum, cursor, cursor_row, top_thread, top_row, o.rows);

    // The keys change the cursor and the row asked for as the marking commands
    // do (the row kept in the upper half on Down, row 1 after PgDn), then the
    // placement runs as before every drawing.
    double cpu = cpu_seconds();
    for (long k = 0; k < o.keys; ++k) { // Down, back to the top at the end
        if (++cursor >= n) cursor = 0, cursor_row = 0;
        cursor_row = std::min(cursor_row + 1, o.rows / 2);
        place_list_window(forum, cursor, cursor_row, top_thread, top_row, o.rows);
    }
    print_key("Down", cpu_seconds() - cpu, o.keys);

    cpu = cpu_seconds();
    for (long k = 0; k < o.keys; ++k) { // PgDn: the last thread shown comes to the top
        int32_t last = top_thread;
        list_line_at_row(forum, top_thread, top_row, o.rows - 1, nullptr, &last, o.rows);
        cursor = last > cursor && last < n - 1 ? last : 0;
        cursor_row = 1;
        place_list_window(forum, cursor, cursor_row, top_thread, top_row, o.rows);
    }
    print_key("PgDn", cpu_seconds() - cpu, o.keys);

    cpu = cpu_seconds();
    for (long k = 0; k < o.keys; ++k) { // End and Home in turn
        cursor = k % 2 == 0 ? n - 1 : 0;
        cursor_row = k % 2 == 0 ? o.rows - 1 : 1;
        place_list_window(forum, cursor, cursor_row, top_thread, top_row, o.rows);
    }
    print_key("End/Home", cpu_seconds() - cpu, o.keys);

    long sink = 0;
    cpu = cpu_seconds();
    for (long k = 0; k < o.keys; ++k) {
        int32_t thread = 0, last = 0;
        sink +=
            list_line_at_row(forum, top_thread, top_row, 1 + k % o.rows, &thread, &last, o.rows);
    }
    print_key("row lookup (list_line_at_row)", cpu_seconds() - cpu, o.keys);

    cpu = cpu_seconds();
    for (long k = 0; k < o.keys; ++k)
        sink += headers_through(forum, (k * 7919) % n);
    print_key("headers_through", cpu_seconds() - cpu, o.keys);
    if (sink == 42) std::printf(" \n"); // keeps the loops from being optimized away
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i], v = argv[i + 1];
        if (a == "--dir")
            o.dir = v;
        else if (a == "--forum")
            o.forum = v;
        else if (a == "--cat-forum")
            o.cat_forum = v;
        else if (a == "--keywords")
            o.keywords = v;
        else if (a == "--rows")
            o.rows = std::atoi(v.c_str());
        else if (a == "--keys")
            o.keys = std::atol(v.c_str());
        else
            return false;
    }
    if (o.cat_forum.empty()) o.cat_forum = o.forum;
    return argc % 2 == 1 && !o.dir.empty() && o.rows > 2 && o.keys > 0;
}
} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: bench_main --dir DIR [--forum NAME] [--cat-forum NAME] "
                             "[--keywords FILE] [--rows N] [--keys N]\n");
        return 2;
    }
    double qsn_mb = file_mb(o.dir + "\\" + o.forum + ".QSN");
    std::printf("thread list %s.QSN: %.1f MB; memory target 1.5 x size + 30 = %.1f MB\n",
                o.forum.c_str(), qsn_mb, 1.5 * qsn_mb + 30);

    Forum forum;
    forum.name = o.forum;
    Settings plain = bench_settings(o, false);
    print_read("read_forum, scan_messages off", forum, plain);

    movement_keys(forum, o, count_entries(o.dir + "\\" + o.forum + ".QSN"));
    free_forum_contents(forum);

    Forum cat;
    cat.name = o.cat_forum;
    Settings cs = bench_settings(o, false);
    read_whole(cat, cs);
    std::vector<std::string> words = read_keywords(o.keywords);
    spread_keywords(cat, words);
    auto start = std::chrono::steady_clock::now();
    double cpu = cpu_seconds();
    categorize_forum(cat, true, cs);
    std::printf("categorize_forum: %d threads x %zu keywords: %.3f s wall, %.3f s CPU\n",
                cat.thread_count, words.size(), seconds_since(start), cpu_seconds() - cpu);
    free_forum_contents(cat);

    double msg_mb = file_mb(o.dir + "\\" + o.forum + ".MSG");
    if (msg_mb > 0) {
        Settings scan = bench_settings(o, true);
        std::printf("message file %s.MSG: %.1f MB\n", o.forum.c_str(), msg_mb);
        print_read("read_forum, scan_messages on", forum, scan);
        long with_stats = 0;
        for (const Thread& t : forum.threads)
            with_stats += t.stats != nullptr;
        std::printf("threads with messages on disk: %ld\n", with_stats);
        free_forum_contents(forum);
    }
    std::printf("peak RSS of the whole run: %.1f MB\n", peak_rss_mb());
    return 0;
}
