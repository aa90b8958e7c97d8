/*
 * The *.QSN thread list: each entry is a thread line followed by a count
 * line. Thread lines come in two forms, "%ld: title S n / name" and
 * "%ld (c): title S n / name", with a title column 24 characters wide; the
 * count line holds the number of replies. Read in steps, then sorted, then
 * entries sharing a section and a title are merged into one thread.
 */
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "forum/scan_fields.h"
#include "forum/thread_list.h"
#include "platform/work_split.h"

namespace {
// Shorter lines cannot be thread lines and are passed over unread.
constexpr size_t THREAD_LINE_MIN = 20;
constexpr size_t STREAM_BUFFER = 1 << 16;
// A thread array smaller than this is not worth a thread to get its pages.
constexpr size_t PREFAULTED = 4 << 20;

// " %24[^\n] S %hd / %40[^\n] ": what both forms share after the colon.
bool parse_after_colon(const char* p, ThreadLine& out) {
    scan::skip_space(p);
    if (!scan::up_to_newline(p, TITLE_MAX, out.title)) return false;
    scan::skip_space(p);
    if (!scan::literal(p, 'S') || !scan::short16(p, out.section)) return false;
    scan::skip_space(p);
    if (!scan::literal(p, '/')) return false;
    scan::skip_space(p);
    return scan::up_to_newline(p, SECTION_NAME_MAX, out.section_name);
}
// The most thread entries the file can give: every entry starts with a
// piece of a line of THREAD_LINE_MIN characters or more, and a line of L
// bytes gives at most 1 + L / (LINE_SIZE - 1) pieces. Counted in one quick
// pass, so that the thread array is allocated once at its final size
// instead of growing by copies that would hold it twice. The file is left
// at its start.
int64_t entry_bound(std::FILE* f) {
    std::vector<char> block(STREAM_BUFFER);
    int64_t bound = 0, line = 0;
    size_t got;
    while ((got = std::fread(block.data(), 1, block.size(), f)) > 0) {
        const char* p = block.data();
        const char* end = p + got;
        while (const char* lf = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)))) {
            line += lf - p + 1;
            if (line >= int64_t(THREAD_LINE_MIN)) bound += 1 + line / (LINE_SIZE - 1);
            line = 0;
            p = lf + 1;
        }
        line += end - p;
    }
    if (line >= int64_t(THREAD_LINE_MIN)) bound += 1 + line / (LINE_SIZE - 1);
    std::clearerr(f);
    std::rewind(f);
    return bound;
}
} // namespace

bool parse_thread_line(const char* line, ThreadLine& out) {
    const char* p = line;
    // A number beyond 32 bits would be requested as another thread's number.
    bool in_range = true;
    if (!scan::long32(p, out.number, &in_range) || !in_range) return false;
    const char* after_number = p;
    bool ok = scan::literal(p, ':') && parse_after_colon(p, out);
    if (!ok) { // "%ld (%*c): ..."
        p = after_number;
        scan::skip_space(p);
        ok = scan::literal(p, '(') && *p != '\0' && (++p, scan::literal(p, ')')) &&
             scan::literal(p, ':') && parse_after_colon(p, out);
    }
    if (ok) { // trailing blanks removed; a plain test, as this runs once per entry
        size_t n = std::strlen(out.title);
        while (n > 0 && out.title[n - 1] == ' ')
            out.title[--n] = '\0';
    }
    return ok;
}

int16_t parse_count_line(const char* line) {
    int16_t replies = 0;
    const char* p = line;
    return scan::short16(p, replies) ? replies : 0;
}

int thread_list_open(ThreadListStage& stage, Forum& forum, const std::string& forum_dir) {
    // Whatever an earlier reading left is dropped, so nothing is counted twice.
    stage.prefault.wait();
    free_forum_contents(forum);
    stage.file.reset(dos_fopen(forum_dir + forum.name + ".qsn", "rb"));
    if (!stage.file) {
        stage.error = errno;
        return LIST_MISSING;
    }
    std::setvbuf(stage.file.get(), nullptr, _IOFBF, STREAM_BUFFER);
    stage.list_time = file_dos_datetime(stage.file.get());
    stage.length = file_length(stage.file.get());
    try { // only a hint: without the room the array grows as it must
        forum.threads.reserve(static_cast<size_t>(entry_bound(stage.file.get())));
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    // The room is filled from its start, far slower than pages are had.
    Thread* room = forum.threads.data();
    size_t bytes = forum.threads.capacity() * sizeof(Thread);
    if (bytes >= PREFAULTED) stage.prefault.start([room, bytes] { prefault_memory(room, bytes); });
    return LIST_MORE;
}

namespace {
// The end of the file, or a read that failed: a list read in part is not
// the forum's list, and must not be taken for it.
int end_of_list(ThreadListStage& stage) {
    stage.prefault.wait();
    bool failed = std::ferror(stage.file.get()) != 0;
    stage.error = failed ? (errno ? errno : EIO) : 0;
    stage.file.reset();
    return failed ? LIST_READ_ERROR : LIST_END;
}
} // namespace

int thread_list_step(ThreadListStage& stage, Forum& forum) {
    std::FILE* f = stage.file.get();
    if (!f) return LIST_END;
    char line[LINE_SIZE];
    do {
        if (!read_line(line, LINE_SIZE, f)) return end_of_list(stage);
    } while (std::strlen(line) < THREAD_LINE_MIN);
    ThreadLine t;
    if (!parse_thread_line(line, t) || t.section < 0 || t.section >= SECTION_COUNT)
        return LIST_MORE;
    bool counted = read_line(line, LINE_SIZE, f) != nullptr;
    if (!counted && std::ferror(f)) return end_of_list(stage);
    int16_t replies = counted ? parse_count_line(line) : 0;
    // A count below -1 would give the thread fewer than no messages and turn
    // the forum's estimates negative; -1 keeps its reading of 0 messages.
    add_thread(forum, t.title, t.section, t.number, std::max<int32_t>(replies, -1) + 1);
    if (!forum.sections[t.section]) define_section(forum, t.section, t.section_name);
    return LIST_MORE;
}

int thread_list_percent(const ThreadListStage& stage) {
    if (!stage.file || stage.length <= 0) return 0;
    int64_t at = ::ftello(stage.file.get());
    return at < 0 ? 0 : static_cast<int>(at * 100 / stage.length);
}

namespace {
// A thread's place in compare_threads order as four words compared in
// turn: category, section and the folded, zero-padded title as big-endian
// bytes, then the thread's index, so equal threads keep their order.
struct SortKey {
    uint64_t words[4];
    bool operator<(const SortKey& o) const {
        for (int i = 0; i < 4; ++i)
            if (words[i] != o.words[i]) return words[i] < o.words[i];
        return false;
    }
    uint32_t index() const { return uint32_t(words[3]); }
};

// Eight bytes as a big-endian word (compilers make this one load and swap).
uint64_t big_endian_word(const unsigned char* p) {
    uint64_t w = 0;
    for (int i = 0; i < 8; ++i)
        w = w << 8 | p[i];
    return w;
}

SortKey key_of(const Thread& t, uint32_t index) {
    unsigned char bytes[32] = {}; // 28 key bytes, then zeros where the index goes
    bytes[0] = t.category;
    bytes[1] = static_cast<unsigned char>(t.section);
    size_t length = strnlen(t.title, TITLE_MAX);
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(t.title[i]);
        bytes[2 + i] = (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
    }
    SortKey k;
    for (int w = 0; w < 4; ++w)
        k.words[w] = big_endian_word(bytes + 8 * w);
    k.words[3] |= index;
    return k;
}

// Moves the threads so that position j gets the thread that stood at
// order[j], filling the positions in turn by swaps: `at[i]` is where the
// thread read i stands now, `held[p]` which thread stands at p. Unlike
// following cycles, the next places are known ahead, so the scattered
// threads are fetched from memory several at a time.
// The list ranks, when known, move with their threads.
void apply_order(std::vector<Thread>& threads, const std::vector<uint32_t>& order,
                 std::vector<uint32_t>& ranks) {
    const bool ranked = ranks.size() == threads.size();
    const uint32_t n = static_cast<uint32_t>(order.size());
    constexpr uint32_t AHEAD = 16;
    std::vector<uint32_t> at(n), held(n);
    for (uint32_t i = 0; i < n; ++i)
        at[i] = held[i] = i;
    for (uint32_t j = 0; j < n; ++j) {
        if (j + 2 * AHEAD < n) prefetch(&at[order[j + 2 * AHEAD]]);
        if (j + AHEAD < n) {
            prefetch_thread(threads[at[order[j + AHEAD]]]);
            prefetch(&at[held[j + AHEAD]]);
        }
        uint32_t from = at[order[j]];
        if (from == j) continue;
        std::swap(threads[j], threads[from]);
        if (ranked) std::swap(ranks[j], ranks[from]);
        uint32_t displaced = held[j]; // now at `from`
        held[from] = displaced;
        at[displaced] = from;
    }
}
// Threads of one category and section form a group: 256 category + section.
uint32_t group_of(const Thread& t) {
    return uint32_t(t.category) << 8 | uint32_t(t.section);
}

// Sorts the keys of one group, equal titles kept in their order (the index
// ends every key). A group in order already (as each is when a list in
// section and title order is sorted by category) is left; one made of a
// few ordered runs (one per former category, when the categories are
// cleared for writing) is merged run by run; any other is sorted.
void sort_group(SortKey* first, SortKey* last) {
    constexpr size_t MERGED_RUNS = 16;
    std::vector<SortKey*> runs = {first};
    for (SortKey* k = first + 1; k < last && runs.size() <= MERGED_RUNS; ++k)
        if (*k < k[-1]) runs.push_back(k);
    if (runs.size() == 1) return;
    if (runs.size() > MERGED_RUNS) {
        std::sort(first, last);
        return;
    }
    runs.push_back(last);
    while (runs.size() > 2) { // neighbours merged in pairs
        std::vector<SortKey*> merged;
        for (size_t r = 0; r + 1 < runs.size(); r += 2) {
            merged.push_back(runs[r]);
            if (r + 2 < runs.size()) std::inplace_merge(runs[r], runs[r + 1], runs[r + 2]);
        }
        merged.push_back(last);
        runs = std::move(merged);
    }
}

// The order for writing (no thread in a category) is that of the list as
// read and merged: each thread goes to its list rank, and when the result
// is in strictly increasing order (so no sort could give another) that is
// all. Otherwise the threads are put back as they were, and false.
bool place_by_list_rank(Forum& forum) {
    std::vector<Thread>& threads = forum.threads;
    const size_t n = threads.size();
    if (!forum.list_ranked || n < 2) return false;
    if (!std::all_of(threads.begin(), threads.end(),
                     [](const Thread& t) { return t.category == CATEGORY_NONE; }))
        return false;
    auto in_order = [&] {
        for (size_t j = 1; j < n; ++j)
            if (compare_threads(threads[j - 1], threads[j]) >= 0) return false;
        return true;
    };
    if (forum.list_rank.empty()) return in_order(); // standing in rank order
    if (forum.list_rank.size() != n) return false;
    std::vector<uint32_t> order;
    if (!order_of_ranks(forum.list_rank, order)) return false;
    apply_order(threads, order, forum.list_rank);
    if (in_order()) return true;
    std::vector<uint32_t> back(n); // position order[j] gets the thread now at j
    for (uint32_t j = 0; j < n; ++j)
        back[order[j]] = j;
    apply_order(threads, back, forum.list_rank);
    return false;
}
} // namespace

namespace {
constexpr size_t GROUPS = 1 << 16;
constexpr unsigned SORTERS = 4; // workers a sort takes at most

// What one part of the array gives the counting pass: its threads counted
// by group (then turned into the places its threads of each group start
// at), each group's first and last thread in it, and whether each group's
// threads in it stand in title order.
struct PartCount {
    size_t from = 0, to = 0;
    std::vector<uint32_t> count, first, last;
    bool keyable = true, in_order = true;
};

void count_part(const std::vector<Thread>& threads, PartCount& p) {
    p.count.assign(GROUPS, 0);
    p.first.assign(GROUPS, UINT32_MAX);
    p.last.assign(GROUPS, UINT32_MAX);
    for (uint32_t i = uint32_t(p.from); i < p.to; ++i) {
        const Thread& t = threads[i];
        if (t.section < 0 || t.section > 255) {
            p.keyable = false;
            return;
        }
        uint32_t g = group_of(t);
        ++p.count[g];
        if (p.last[g] == UINT32_MAX)
            p.first[g] = i;
        else if (p.in_order && compare_titles(threads[p.last[g]].title, t.title) > 0)
            p.in_order = false;
        p.last[g] = i;
    }
}

// The threads counted into their groups, a part of the array on each
// worker (up to SORTERS).
struct GroupCounts {
    std::vector<uint32_t> start; // each group's first place in the order
    std::vector<PartCount> parts;
    bool in_order = true; // every group's threads stand in title order already
};
constexpr size_t COUNTED_TOGETHER = 1 << 16;

// False when a section does not fit a group.
bool count_groups(const std::vector<Thread>& threads, GroupCounts& c) {
    const size_t n = threads.size();
    c.parts.resize(std::clamp<size_t>(n / COUNTED_TOGETHER, 1, SORTERS));
    for (size_t p = 0; p < c.parts.size(); ++p) {
        c.parts[p].from = n * p / c.parts.size();
        c.parts[p].to = n * (p + 1) / c.parts.size();
    }
    split_work(c.parts.size(), 1, SORTERS, [&](size_t first, size_t last) {
        for (size_t p = first; p < last; ++p)
            count_part(threads, c.parts[p]);
    });
    c.start.assign(GROUPS + 1, 0);
    for (const PartCount& p : c.parts) {
        if (!p.keyable) return false;
        c.in_order = c.in_order && p.in_order;
    }
    for (size_t g = 0; g < GROUPS; ++g) {
        uint32_t at = c.start[g], before = UINT32_MAX; // the group's last thread so far
        for (PartCount& p : c.parts) {
            if (p.count[g] == 0) continue;
            if (c.in_order && before != UINT32_MAX &&
                compare_titles(threads[before].title, threads[p.first[g]].title) > 0)
                c.in_order = false;
            before = p.last[g];
            uint32_t count = p.count[g];
            p.count[g] = at; // from now on the part's first place in the group
            at += count;
        }
        c.start[g + 1] = at;
    }
    return true;
}

// The threads by group, each group's in the order they stand: their sorted
// order, when each group is in title order already.
void order_by_group(const std::vector<Thread>& threads, GroupCounts& c,
                    std::vector<uint32_t>& order) {
    split_work(c.parts.size(), 1, SORTERS, [&](size_t first, size_t last) {
        for (size_t p = first; p < last; ++p) {
            std::vector<uint32_t>& fill = c.parts[p].count;
            for (uint32_t i = uint32_t(c.parts[p].from); i < c.parts[p].to; ++i)
                order[fill[group_of(threads[i])]++] = i;
        }
    });
}

// A run of groups sorted together: one pass through the array in its order
// makes their keys.
struct Batch {
    size_t g0, g1;
};

// The groups of a batch in order: their threads' keys made into `keys`
// (which stand for the places from start[b.g0] on) and sorted, and the
// threads' indexes put into `order`.
void order_batch(const std::vector<Thread>& threads, const std::vector<uint32_t>& start, Batch b,
                 SortKey* keys, std::vector<uint32_t>& order) {
    const uint32_t base = start[b.g0], count = start[b.g1] - base;
    std::vector<uint32_t> fill(start.begin() + long(b.g0), start.begin() + long(b.g1));
    const uint32_t n = static_cast<uint32_t>(threads.size());
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t g = group_of(threads[i]);
        if (g >= b.g0 && g < b.g1) keys[fill[g - b.g0]++ - base] = key_of(threads[i], i);
    }
    for (size_t g = b.g0; g < b.g1; ++g)
        if (start[g + 1] - start[g] > 1)
            sort_group(keys + (start[g] - base), keys + (start[g + 1] - base));
    for (uint32_t j = 0; j < count; ++j)
        order[base + j] = keys[j].index();
}

// The batches of at most `room` keys (one group at least, however large).
std::vector<Batch> batches_of(const std::vector<uint32_t>& start, size_t room) {
    std::vector<Batch> batches;
    for (size_t g0 = 0; g0 < GROUPS;) {
        size_t g1 = g0 + 1;
        while (g1 < GROUPS && start[g1 + 1] - start[g0] <= room)
            ++g1;
        if (start[g1] > start[g0]) batches.push_back({g0, g1});
        g0 = g1;
    }
    return batches;
}


// The order of the groups' threads by title, a batch of groups at a time.
// Batches are taken up to SORTERS at once, each on a worker of its own
// (their keys and places in the order do not overlap), so the keys never
// take more room than a quarter of the list, or one group's.
void sort_batches(const std::vector<Thread>& threads, const std::vector<uint32_t>& start,
                  std::vector<uint32_t>& order) {
    const size_t n = threads.size();
    const std::vector<Batch> batches = batches_of(start, std::max<size_t>(n / 16, 1 << 14));
    std::vector<SortKey> keys;
    for (size_t b0 = 0; b0 < batches.size();) {
        const uint32_t base = start[batches[b0].g0];
        size_t b1 = b0 + 1;
        while (b1 < batches.size() && b1 - b0 < SORTERS &&
               start[batches[b1].g1] - base <= std::max<size_t>(n / 4, 1 << 16))
            ++b1;
        const uint32_t count = start[batches[b1 - 1].g1] - base;
        if (keys.size() < count) {
            keys = std::vector<SortKey>(); // not held twice while growing
            keys.resize(count);
        }
        split_work(b1 - b0, 1, SORTERS, [&](size_t first, size_t last) {
            for (size_t b = b0 + first; b < b0 + last; ++b)
                order_batch(threads, start, batches[b],
                            keys.data() + (start[batches[b].g0] - base), order);
        });
        b0 = b1;
    }
}
} // namespace

void sort_threads(Forum& forum) {
    std::vector<Thread>& threads = forum.threads;
    if (place_by_list_rank(forum)) return;
    // The threads are counted into their groups (category, then section),
    // and the groups sorted by title, unless each is in title order already.
    GroupCounts counts;
    if (!count_groups(threads, counts)) {
        // Not reached from the thread list, whose sections are 0 to 19.
        forum.list_ranked = false;
        forum.list_rank.clear();
        std::stable_sort(threads.begin(), threads.end(), [](const Thread& a, const Thread& b) {
            return compare_threads(a, b) < 0;
        });
        return;
    }
    std::vector<uint32_t> order(threads.size());
    if (counts.in_order) {
        order_by_group(threads, counts, order);
    } else {
        counts.parts = {}; // not held beside the keys
        sort_batches(threads, counts.start, order);
    }
    counts = GroupCounts();
    apply_order(threads, order, forum.list_rank);
    // Threads that stood in rank order: the one now at j had rank order[j].
    if (forum.list_ranked && forum.list_rank.empty()) forum.list_rank = std::move(order);
}

bool merge_duplicates_step(DuplicateMerge& m, Forum& forum) {
    std::vector<Thread>& threads = forum.threads;
    int32_t n = static_cast<int32_t>(threads.size());
    if (m.read >= n) {
        threads.erase(threads.begin() + m.write, threads.end());
        // In section and title order now, each title once in a section.
        forum.list_ranked = true;
        forum.list_rank.clear();
        // Shrinking copies the array, holding it twice for a moment; worth
        // it only when much of the room went unused (many merged entries).
        if (threads.capacity() / 2 > threads.size()) threads.shrink_to_fit();
        forum.thread_count = static_cast<int32_t>(threads.size());
        return true;
    }
    if (m.read != m.write) threads[m.write] = std::move(threads[m.read]);
    Thread& kept = threads[m.write];
    for (++m.read; m.read < n && compare_threads(kept, threads[m.read]) == 0; ++m.read) {
        Thread& twin = threads[m.read];
        for (const ThreadNumber& n : twin.numbers)
            kept.numbers.push_back(n);
        // A file may repeat one title often enough to pass 32 bits: the sum
        // stops at the limit instead of wrapping to a negative count.
        int64_t sum = int64_t(kept.message_count) + twin.message_count;
        kept.message_count = int32_t(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
    }
    ++m.write;
    return false;
}
