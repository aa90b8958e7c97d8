/*
 * In-process benchmark over a generated forum set (see gen_forum.cpp): the
 * reading stages one by one (thread list read, sorted and merged; history
 * read and matched; message file scanned), categorization against a keyword
 * list, the cost of the movement keys' list arithmetic and of a title
 * search over the whole list. Prints
 * key=value lines for bench/run.sh. Runs without a terminal: the progress
 * output of the readers goes to a screen that was never started.
 *
 * bench_main --dir DIR [--forum NAME] [--cat-forum NAME] [--keywords FILE]
 *            [--rows N] [--keys N]
 */
#include <malloc.h>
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
#include "forum/history_stage.h"
#include "forum/message_scan.h"
#include "forum/stages.h"
#include "forum/thread_list.h"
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

int read_whole(Forum& forum, Settings& s) {
    return read_forum(forum, s);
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
// of the three kinds, in place of those the history file gave.
void spread_keywords(Forum& forum, const std::vector<std::string>& words) {
    ForumTable& table = the_forum_table();
    for (KeywordList* list : {&forum.suppression_keywords, &forum.preference_keywords,
                              &forum.non_preference_keywords})
        list->clear();
    for (auto& sec : forum.sections)
        if (sec)
            for (KeywordList* list : {&sec->suppression_keywords, &sec->preference_keywords,
                                      &sec->non_preference_keywords})
                list->clear();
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
    std::printf("list_%s_us=%.3f\n", what, cpu / count * 1e6);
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
    print_key("down", cpu_seconds() - cpu, o.keys);

    cpu = cpu_seconds();
    for (long k = 0; k < o.keys; ++k) { // PgDn: the last thread shown comes to the top
        int32_t last = top_thread;
        list_line_at_row(forum, top_thread, top_row, o.rows - 1, nullptr, &last, o.rows);
        cursor = last > cursor && last < n - 1 ? last : 0;
        cursor_row = 1;
        place_list_window(forum, cursor, cursor_row, top_thread, top_row, o.rows);
    }
    print_key("pgdn", cpu_seconds() - cpu, o.keys);

    cpu = cpu_seconds();
    for (long k = 0; k < o.keys; ++k) { // End and Home in turn
        cursor = k % 2 == 0 ? n - 1 : 0;
        cursor_row = k % 2 == 0 ? o.rows - 1 : 1;
        place_list_window(forum, cursor, cursor_row, top_thread, top_row, o.rows);
    }
    print_key("endhome", cpu_seconds() - cpu, o.keys);

    long sink = 0;
    cpu = cpu_seconds();
    for (long k = 0; k < o.keys; ++k) {
        int32_t thread = 0, last = 0;
        sink +=
            list_line_at_row(forum, top_thread, top_row, 1 + k % o.rows, &thread, &last, o.rows);
    }
    print_key("row_lookup", cpu_seconds() - cpu, o.keys);

    cpu = cpu_seconds();
    for (long k = 0; k < o.keys; ++k)
        sink += headers_through(forum, (k * 7919) % n);
    print_key("headers_through", cpu_seconds() - cpu, o.keys);
    if (sink == 42) std::printf(" \n"); // keeps the loops from being optimized away
}

// The marking screen's title search ("/") when nothing matches, so that it
// walks the whole list: plain text and a keyword pattern ("=").
void title_search(const Forum& forum) {
    const std::pair<const char*, const char*> searches[] = {{"search_plain_s", "no such title"},
                                                            {"search_pattern_s", "=no*such|title"}};
    for (const auto& [key, text] : searches) {
        double cpu = cpu_seconds();
        int32_t found = find_title(forum, 0, text);
        std::printf("%s=%.4f\n", key, cpu_seconds() - cpu);
        if (found != -1) std::printf("search_found=%d\n", found);
    }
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

// Seconds of wall time that `work` takes.
template <class Work> double timed(Work work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return seconds_since(start);
}

// The thread list read, sorted and merged: the first two reading stages.
double time_thread_list(Forum& forum, const Settings& s, DosDateTime& list_time) {
    return timed([&] {
        ThreadListStage list;
        if (thread_list_open(list, forum, s.forum_dir) != LIST_MORE) return;
        while (thread_list_step(list, forum) == LIST_MORE) {
        }
        list_time = list.list_time;
        sort_threads(forum);
        DuplicateMerge merge;
        while (!merge_duplicates_step(merge, forum)) {
        }
    });
}

double time_history(Forum& forum, Settings& s, DosDateTime list_time) {
    double t = timed([&] {
        std::unique_ptr<HistoryStage> stage = history_stage_begin(forum, s, list_time);
        while (history_stage_step(*stage, forum, s) == STAGE_MORE) {
        }
        history_stage_end(stage);
    });
    dos_remove(s.history_dir + forum.name + ".VX$");
    return t;
}

double time_messages(Forum& forum, Settings& s) {
    return timed([&] {
        std::unique_ptr<MessageStage> stage = message_stage_begin(forum, s);
        while (message_stage_step(*stage, forum, s) == STAGE_MORE) {
        }
        message_stage_end(stage);
    });
}
} // namespace

int main(int argc, char** argv) {
    mallopt(M_MMAP_THRESHOLD, 1 << 20); // as the program does
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: bench_main --dir DIR [--forum NAME] [--cat-forum NAME] "
                             "[--keywords FILE] [--rows N] [--keys N]\n");
        return 2;
    }
    // The reading stages one by one, on the forum with the large thread
    // list (and its history file and message file, where there are some).
    Forum forum;
    forum.name = o.forum;
    Settings s = bench_settings(o, true);
    DosDateTime list_time{};
    std::printf("list_s=%.4f\n", time_thread_list(forum, s, list_time));
    std::printf("threads=%d\nlist_rss_mb=%.1f\n", forum.thread_count, peak_rss_mb());
    std::printf("history_s=%.4f\n", time_history(forum, s, list_time));
    std::printf("history_rss_mb=%.1f\n", peak_rss_mb());
    if (file_mb(o.dir + "\\" + o.forum + ".MSG") > 0)
        std::printf("messages_s=%.4f\n", time_messages(forum, s));
    std::printf("read_rss_mb=%.1f\n", peak_rss_mb());
    // The array of threads alone, with its unused room: what a thread costs
    // in place, against the thread list's bytes.
    std::printf("thread_array_mb=%.1f\n",
                double(forum.threads.capacity() * sizeof(Thread)) / (1024 * 1024));

    movement_keys(forum, o, count_entries(o.dir + "\\" + o.forum + ".QSN"));
    title_search(forum);
    free_forum_contents(forum);

    // Categorization of another forum against the keyword list.
    Forum cat;
    cat.name = o.cat_forum;
    Settings cs = bench_settings(o, false);
    read_whole(cat, cs);
    std::vector<std::string> words = read_keywords(o.keywords);
    spread_keywords(cat, words);
    double cpu = cpu_seconds();
    std::printf("categorize_s=%.4f\n", timed([&] { categorize_forum(cat, true, cs, the_forum_table()); }));
    std::printf("categorize_cpu_s=%.4f\ncat_threads=%d\ncat_keywords=%zu\n", cpu_seconds() - cpu,
                cat.thread_count, words.size());
    free_forum_contents(cat);
    return 0;
}
