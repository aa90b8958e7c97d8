/*
 * Forum files: the records of a forum, its threads and sections, and the
 * readers and writers of the forum's files (thread list *.QSN, history
 * *.VXH, message file *.MSG, mark file *.MRK).
 *
 * Files:
 *   records.cpp         thread order, sections, threads, keyword lists
 *   thread_numbers.h    a thread's numbers and message statistics
 *   forum_reader.cpp    read_forum: the reading of a forum, stage by stage
 *   thread_list.cpp     stage 1 and 2: the *.QSN thread list and duplicates
 *   history_file.cpp    the *.VXH history: reading stage and writer
 *   history_date.cpp    the date text of history and message files
 *   message_scan.cpp    the *.MSG scan: headers, passes and session markers
 *   message_stats.cpp   the scan's thread and section statistics (message_scan.h)
 *   message_file.cpp    the scan's block reader of the message file
 *   buffered_reader.cpp windowed byte-exact reading of message files
 *   mark_file.cpp       the *.MRK mark file: reading stage and writer
 *   forum_writer.cpp    update_forum_files and the writing order
 *   forum_files.cpp     what the history and mark files share (forum_files.h)
 *   placeholder_runs.cpp the history writer's lines, made by workers
 *   report.cpp          the report port's silent defaults (report.h)
 *
 * Layering: logic; includes settings/ and platform/ only. It reports to the
 * user only through the report port (report.h), which the driver fills.
 */
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "forum/thread_numbers.h"
#include "platform/platform.h"
#include "settings/keywords.h"

struct Settings;


// Category values; CATEGORY_END is not a thread category but the row after
// the last thread.
enum : uint8_t {
    CATEGORY_NONE = 0,
    CATEGORY_PERSONAL = 1,
    CATEGORY_READ = 2,
    CATEGORY_PREFERENCE = 3,
    CATEGORY_SECTION = 4,
    CATEGORY_SUPPRESSED = 5,
    CATEGORY_BYPASSED = 6,
    CATEGORY_UNKNOWN = 7,
    CATEGORY_END = 8,
};
using Category = uint8_t;

// The header line shown above each category's threads (78 characters for
// categories 1 to 8).
const char* category_header(Category c);

// history_flags bits.
constexpr uint8_t seen_before = 0x01;
constexpr uint8_t read_before = 0x02;
constexpr uint8_t seen_in_this_list = 0x04;
constexpr uint8_t read_in_this_list = 0x08;
constexpr uint8_t global_suppression = 0x20;
constexpr uint8_t global_preference = 0x40;
constexpr uint8_t global_non_preference = 0x80;
// keyword_flags bits.
constexpr uint8_t forum_suppression = 0x01;
constexpr uint8_t forum_preference = 0x02;
constexpr uint8_t forum_non_preference = 0x04;
constexpr uint8_t section_suppression = 0x08;
constexpr uint8_t section_preference = 0x10;
constexpr uint8_t section_non_preference = 0x20;
constexpr uint8_t section_number_preference = 0x40;

constexpr int SECTION_COUNT = 20;
constexpr int TITLE_MAX = 24;
constexpr int SECTION_NAME_MAX = 40;

struct Section {
    std::string name; // at most 40 characters
    int32_t message_count = 0;
    int64_t byte_count = 0;
    KeywordList suppression_keywords;
    KeywordList preference_keywords;
    KeywordList non_preference_keywords;
    bool number_preference = false;
};

struct Thread {
    char title[TITLE_MAX + 1] = {}; // trailing blanks removed
    // The rule that gave the category and default mark (a REASON_ code of
    // prefs.h), recorded by the categorization as it decides.
    uint8_t reason = 0;
    int16_t section = 0;
    Category category = CATEGORY_NONE;
    uint8_t history_flags = 0;
    uint8_t keyword_flags = 0;
    char mark = ' '; // 'R' download, ' ' bypass
    // The date of the history block whose line set seen_before (zero: a
    // line of the history section, which has no date). Beside the title
    // and flags, which the history's look-ups also touch.
    DosDateTime seen_block;
    int32_t message_count = 0;
    // In merge order, at least one; the message statistics live with them.
    // Its tail padding holds reason_index.
    [[no_unique_address]] ThreadNumbers numbers;
    // For a keyword reason: the keyword's place in its list.
    int32_t reason_index = -1;
};
// A million threads are held at once: every byte here costs a megabyte, and
// the array must cost less than the thread list it was read from (whose
// entries take some 60 bytes).
static_assert(sizeof(Thread) == 56, "Thread grew: check its field order and padding");

// Asks for both cache lines a thread may lie across.
inline void prefetch_thread(const Thread& t) {
    prefetch(&t);
    prefetch(reinterpret_cast<const char*>(&t) + sizeof(Thread) - 1);
}

// The thread's message statistics, null when the message file has none of
// its messages.
inline const MessageStats* message_stats(const Thread& t) { return t.numbers.stats(); }
inline MessageStats* message_stats(Thread& t) { return t.numbers.stats(); }
// The statistics, made if the thread had none. Throws std::bad_alloc when
// they cannot be had.
inline MessageStats& add_message_stats(Thread& t) { return t.numbers.add_stats(); }

// The messages of the last session addressed to the user.
inline int32_t personal_count(const Thread& t) {
    const MessageStats* s = message_stats(t);
    return s ? s->personal_count : 0;
}
// Throws std::bad_alloc when the statistics cannot be had.
inline void add_personal_count(Thread& t, int32_t n) { add_message_stats(t).personal_count += n; }

struct Forum {
    std::string name;
    uint16_t list_date = 0;
    uint16_t list_time = 0;
    int rerun = 0;
    int killed = 0;
    KeywordList suppression_keywords;
    KeywordList preference_keywords;
    KeywordList non_preference_keywords;
    std::array<std::unique_ptr<Section>, SECTION_COUNT> sections;
    int32_t thread_count = 0;    // always threads.size()
    std::vector<Thread> threads; // in compare_threads order
    // Each thread's place in section and title order once the list was read
    // and its duplicates merged, known when `list_ranked` (sorting for
    // writing places the threads by it). Empty while the threads still
    // stand in that order: the first sort keeps its order array as the ranks.
    bool list_ranked = false;
    std::vector<uint32_t> list_rank;
    int32_t marked_messages = 0;
    int64_t marked_bytes = 0;
};

// The forums found and the global keyword lists, for the whole run.
constexpr int FORUM_TABLE_SIZE = 100;
struct ForumTable : GlobalKeywords {
    std::vector<std::unique_ptr<Forum>> forums; // table order; at most FORUM_TABLE_SIZE
};

// The one forum table of the run.
ForumTable& the_forum_table();

// Order of threads: category, section, then title with ASCII letters folded.
int compare_threads(const Thread& a, const Thread& b);
int compare_titles(const char* a, const char* b);
// Sorts the threads into compare_threads order, equal threads kept in the
// order they stood (thread_list.cpp): the threads are ordered by keys of
// their three fields, then moved once, so a thread is not copied at every
// step of the sort.
void sort_threads(Forum& forum);
Section* define_section(Forum& forum, int section, const std::string& name);
void add_thread(Forum& forum, const char* title, int section, int32_t number,
                int32_t message_count);
void remove_thread(Forum& forum, int32_t index);
// First thread at or after `start` one of whose numbers is `number`; index or -1.
int32_t find_thread_by_number(const Forum& forum, int32_t start, int32_t number);
// Every number of every thread as (number, thread index), ordered by number
// and then index: a look-up gives what find_thread_by_number(forum, 0, n)
// gives, in a binary search instead of a walk. Valid until the threads
// change.
using ThreadNumberIndex = std::vector<uint64_t>;
ThreadNumberIndex build_thread_number_index(const Forum& forum);
int32_t find_in_number_index(const ThreadNumberIndex& index, int32_t number);
// Binary search of category-0 threads by section and title; index or -1.
int32_t find_thread_by_title(const Forum& forum, int section, const char* title);

// The list ranks as an order: at[r] is the thread of rank r. False when
// they are no permutation of the threads.
bool order_of_ranks(const std::vector<uint32_t>& rank, std::vector<uint32_t>& at);
// The same search forward from `start`, in steps that grow, for look-ups
// that come in list order (a history block is written in it): the index,
// -1 when no thread has the title, or -2 when the title sorts before the
// thread at `start` (or `start` is past the end) and the answer lies
// elsewhere.
int32_t find_thread_by_title_from(const Forum& forum, int32_t start, int section,
                                  const char* title);
// The category-0 threads by section and title (letter case ignored),
// hashed: the history and message readers look up a thread for nearly
// every line, and a binary search over a million threads costs a cache
// miss per probe. Gives what find_thread_by_title gives once the
// duplicates are merged; valid until the threads change.
struct TitleIndex {
    // Thread index + 1 in the bits of index_mask, bits of the hash above
    // them (when the list is short enough to leave room); 0 empty. A power
    // of two long.
    std::vector<uint32_t> slots;
    uint32_t index_mask = 0xFFFFFFFF;
    void build(const Forum& forum);
    int32_t find(const Forum& forum, int section, const char* title) const;
};
void free_forum_contents(Forum& forum);

// The date text of history and message files: "%02d-%3.3s-%02d %02d:%02d:%02d"
// (year - 1900, three digits from 2000 on). parse gives false for a text
// that is not a date.
std::string format_date_text(DosDateTime d);
bool parse_date_text(const char* text, DosDateTime& out);
// later - earlier in seconds, both taken as local calendar times.
int32_t seconds_between(DosDateTime later, DosDateTime earlier);

// read_forum results.
constexpr int READ_DONE = 1;
constexpr int READ_WRITE_ERROR = 3;
constexpr int READ_NO_MEMORY = 4;
constexpr int READ_EMPTY = 7;

// Reads all files of the forum, reporting the progress of each file's
// reading to the status window as it changes.
int read_forum(Forum& forum, Settings& settings);

// Writes the history and mark files after the marking screen, the threads
// taken in section/title order (by their list ranks when known, else sorted
// into it). 1 done, 0 after a write error.
int update_forum_files(Forum& forum, Settings& settings);

// Where the reading builds its work files (the history's and the mark
// file's temporaries): beside the forum's own files, or, for a run that must
// leave every directory as it was (the proposal list), in a directory of its own.
// Empty: beside the files.
void set_work_directory(const std::string& dos_dir);

// Removes the work files the reading left for the writers (the history's
// and the mark file's temporaries), for a forum whose marking was abandoned
// or a run that ends without writing. The forum's own files stay as they are.
void discard_forum_work_files(const Forum& forum, const Settings& settings);

// Windowed reader of message files.
struct BufferedReader {
    int64_t window_start = 0;
    int64_t window_end = 0;
    int64_t position = 0;
    int32_t capacity = 0;
    std::vector<char> window; // capacity + 1 bytes
    int64_t file_position = 0;
    std::FILE* handle = nullptr;
    bool at_end = false;
    int error = 0; // a read or seek of the file failed (errno): no more is read
};
constexpr int READER_WINDOW = 4092;
BufferedReader* reader_open(std::string_view dos_path, int32_t capacity);
void reader_close(BufferedReader* reader);
void reader_seek(BufferedReader* reader, int64_t position);
int64_t reader_tell(const BufferedReader* reader);
char* reader_read_line(BufferedReader* reader, char* buffer, int size);
int64_t reader_find_first(BufferedReader* reader, const std::vector<std::string_view>& patterns,
                          int* chosen);
