/*
 * The forum records: thread order, sections, threads and keyword lists.
 */
#include <algorithm>
#include <cstring>

#include "forum/forum.h"

namespace {
// The Category value is the subscript here, so the rows must stay in the order of that enum, with
// a row for each value up to CATEGORY_END.
const char* const category_headers[] = {
    "uncategorized",
    "PERSONAL       -- These threads contain new messages to you --        PERSONAL",
    "READ            -- You have downloaded these threads before --            READ",
    "PREFERENCE -- These titles match one or more preference strings --  PREFERENCE",
    "SECTION  -- These threads are among this forum's prefered sections --  SECTION",
    "SUPPRESSED   -- These match one or more non-preferences strings --  SUPPRESSED",
    "BYPASSED     -- You've chosen not to download these in the past --    BYPASSED",
    "UNKNOWN    -- Vexlan does not recognize these threads - you decide --  UNKNOWN",
    "END OF FORUM --    There are no additional threads to mark     -- END OF FORUM",
};

// Only A to Z change; bytes above 127 pass through whatever the locale. title_hash does the same
// folding in its own loop, and the two must agree.
unsigned char fold(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}
} // namespace

ForumTable& the_forum_table() {
    static ForumTable table;
    return table;
}

const char* category_header(Category c) {
    // A value past CATEGORY_END gets the first row, so the subscript stays within the table.
    return c <= CATEGORY_END ? category_headers[c] : category_headers[0];
}

int compare_titles(const char* a, const char* b) {
    for (;; ++a, ++b) {
        unsigned char ca = fold(static_cast<unsigned char>(*a));
        unsigned char cb = fold(static_cast<unsigned char>(*b));
        // The zero byte sorts below all others, so a title that is the beginning of a longer one
        // comes first. Bytes compare unsigned, which puts those above 127 after ASCII.
        if (ca != cb || ca == 0) return int(ca) - int(cb);
    }
}

// The binary searches below rely on this order: category, then section, then folded title. A
// change here needs the same change in compare_to_key.
int compare_threads(const Thread& a, const Thread& b) {
    if (a.category != b.category) return a.category < b.category ? -1 : 1;
    if (a.section != b.section) return a.section < b.section ? -1 : 1;
    return compare_titles(a.title, b.title);
}

Section* define_section(Forum& forum, int section, const std::string& name) {
    if (section < 0 || section >= SECTION_COUNT) return nullptr;
    auto created = std::make_unique<Section>();
    created->name = name.substr(0, SECTION_NAME_MAX);
    // The section held in this place before, if any, is released here.
    forum.sections[section] = std::move(created);
    return forum.sections[section].get();
}

// The thread goes to the end whatever its title, so the list must be sorted again before
// find_thread_by_title can be relied on.
void add_thread(Forum& forum, const char* title, int section, int32_t number,
                int32_t message_count) {
    // The ranks describe the list as it was, so a change in its length drops them.
    forum.list_ranked = false;
    forum.list_rank.clear();
    Thread& t = forum.threads.emplace_back();
    // strncpy writes no terminator when the title fills the field, hence the next line. It also
    // zeroes the rest of a short one, so the whole field can be copied.
    std::strncpy(t.title, title, TITLE_MAX);
    t.title[TITLE_MAX] = '\0';
    t.section = static_cast<int16_t>(section);
    t.message_count = message_count;
    t.numbers.push_back({number, message_count});
    forum.thread_count = static_cast<int32_t>(forum.threads.size());
}

// An index out of range is ignored. Later threads move down by one, so indices kept elsewhere,
// including those in a ThreadNumberIndex or TitleIndex, no longer fit.
void remove_thread(Forum& forum, int32_t index) {
    if (index < 0 || index >= forum.thread_count) return;
    forum.threads.erase(forum.threads.begin() + index);
    forum.thread_count = static_cast<int32_t>(forum.threads.size());
    forum.list_ranked = false;
    forum.list_rank.clear();
}

int32_t find_thread_by_number(const Forum& forum, int32_t start, int32_t number) {
    for (int32_t i = std::max<int32_t>(start, 0); i < forum.thread_count; ++i)
        for (const ThreadNumber& n : forum.threads[i].numbers)
            if (n.number == number) return i;
    return -1;
}

namespace {
// The number, made unsigned in its order, above the index, so that the
// entries sort by number and then index as plain integers.
uint64_t index_entry(int32_t number, uint32_t thread) {
    // Flipping the sign bit puts negative numbers first: -1 becomes 0x7FFFFFFF and 0 becomes
    // 0x80000000.
    return uint64_t(uint32_t(number) ^ 0x80000000u) << 32 | thread;
}
} // namespace

ThreadNumberIndex build_thread_number_index(const Forum& forum) {
    ThreadNumberIndex index;
    // A thread may carry several numbers, so they are counted first and the index is allocated
    // once.
    size_t count = 0;
    for (const Thread& t : forum.threads)
        count += t.numbers.size();
    index.reserve(count);
    for (size_t i = 0; i < forum.threads.size(); ++i)
        for (const ThreadNumber& n : forum.threads[i].numbers)
            index.push_back(index_entry(n.number, uint32_t(i)));
    std::sort(index.begin(), index.end());
    return index;
}

// Turns ranks into an order: {2, 0, 1} gives {1, 2, 0}. On false, `at` is left partly filled.
bool order_of_ranks(const std::vector<uint32_t>& rank, std::vector<uint32_t>& at) {
    const uint32_t n = static_cast<uint32_t>(rank.size());
    at.assign(n, UINT32_MAX);
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t r = rank[i];
        // With n ranks, all below n and none repeated, every place gets filled, so no second check
        // for gaps is needed.
        if (r >= n || at[r] != UINT32_MAX) return false;
        at[r] = i;
    }
    return true;
}

int32_t find_in_number_index(const ThreadNumberIndex& index, int32_t number) {
    // Index 0 makes this the lowest entry the number can have, so the search lands on the first
    // thread that carries it.
    uint64_t first = index_entry(number, 0);
    auto at = std::lower_bound(index.begin(), index.end(), first);
    if (at == index.end() || (*at >> 32) != (first >> 32)) return -1;
    return int32_t(uint32_t(*at));
}

namespace {
// The order of a category-0 thread and a (section, title) key, as the
// binary search compares them: negative when the thread sorts before.
int compare_to_key(const Thread& t, int section, const char* title) {
    // Categorized threads count as after any key, so the search stays in the uncategorized front
    // of the sorted list.
    if (t.category != CATEGORY_NONE) return 1;
    if (t.section != section) return t.section < section ? -1 : 1;
    return compare_titles(t.title, title);
}
} // namespace

int32_t find_thread_by_title(const Forum& forum, int section, const char* title) {
    int32_t lo = 0, hi = forum.thread_count - 1;
    while (lo <= hi) {
        int32_t mid = lo + (hi - lo) / 2;
        int c = compare_to_key(forum.threads[mid], section, title);
        if (c == 0) return mid;
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}

int32_t find_thread_by_title_from(const Forum& forum, int32_t start, int section,
                                  const char* title) {
    const int32_t n = forum.thread_count;
    // -2 means the search from `start` settles nothing, as the key may lie before it; -1 means the
    // sorted list does not hold the key.
    if (start < 0 || start >= n) return -2;
    int c = compare_to_key(forum.threads[start], section, title);
    if (c == 0) return start;
    if (c > 0) return -2;
    // Steps of growing length until a thread sorts after the key, then a
    // binary search of the last step: (lo, hi) holds the key if anything does.
    int64_t lo = start, hi = start + 1;
    // From start 10 with the key at 17, the probes are 11, 12, 14 and 18; the search then halves
    // between 14 and 18. The 64-bit positions keep start + step from overflowing.
    for (int64_t step = 1; hi < n; step *= 2, hi = start + step) {
        c = compare_to_key(forum.threads[size_t(hi)], section, title);
        if (c == 0) return int32_t(hi);
        if (c > 0) break;
        lo = hi;
    }
    // The last step may pass the end; n then serves as an upper bound that is not read.
    hi = std::min<int64_t>(hi, n);
    while (lo + 1 < hi) {
        int64_t mid = lo + (hi - lo) / 2;
        c = compare_to_key(forum.threads[size_t(mid)], section, title);
        if (c == 0) return int32_t(mid);
        if (c < 0)
            lo = mid;
        else
            hi = mid;
    }
    return -1;
}

namespace {
uint64_t title_hash(int section, const char* title) {
    uint64_t h = 1469598103934665603ull ^ uint64_t(section);
    for (const char* p = title; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        h = (h ^ ((c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c)) * 1099511628211ull;
    }
    // The slot comes from the low bits, so higher bits are mixed into them.
    return h ^ (h >> 29);
}
} // namespace

void TitleIndex::build(const Forum& forum) {
    // A power of two lets a mask replace the division, and at least twice the thread count leaves
    // empty slots, which end every probe. Ten threads get 32 slots.
    size_t size = 16;
    while (size < forum.threads.size() * 2)
        size *= 2;
    slots.assign(size, 0);
    const size_t n = forum.threads.size();
    // A slot holds the thread index plus one, as 0 means empty. While that fits in 24 bits, the
    // top 8 carry hash bits; in larger lists the index takes all 32.
    index_mask = n < 0xFFFFFF ? 0xFFFFFF : 0xFFFFFFFF;
    // The slots are hit at random: each thread's hash is worked out a few
    // threads ahead of its insertion and its slot fetched meanwhile.
    constexpr size_t AHEAD = 8;
    uint64_t hashes[AHEAD];
    bool listed[AHEAD];
    // The extra AHEAD rounds insert the last threads hashed. With 3 threads, rounds 8 to 10 insert
    // threads 0 to 2.
    for (size_t i = 0; i < n + AHEAD; ++i) {
        size_t place = i % AHEAD; // thread i - AHEAD's, then thread i's
        if (i >= AHEAD && listed[place]) {
            uint64_t h = hashes[place];
            size_t at = h & (size - 1);
            while (slots[at] != 0)
                at = (at + 1) & (size - 1);
            slots[at] = (uint32_t(h >> 32) & ~index_mask) | uint32_t(i - AHEAD + 1);
        }
        if (i < n) {
            const Thread& t = forum.threads[i];
            listed[place] = t.category == CATEGORY_NONE;
            hashes[place] = title_hash(t.section, t.title);
            prefetch(&slots[hashes[place] & (size - 1)]);
        }
    }
}

// The same thread as find_thread_by_title: the list holds no two equal
// threads once the duplicates are merged. A slot whose hash bits differ
// is passed over without a look at its thread.
int32_t TitleIndex::find(const Forum& forum, int section, const char* title) const {
    // Without a built table the binary search answers, which needs the list sorted.
    if (slots.empty()) return find_thread_by_title(forum, section, title);
    size_t mask = slots.size() - 1;
    uint64_t h = title_hash(section, title);
    uint32_t tag = uint32_t(h >> 32) & ~index_mask;
    for (size_t at = h & mask; slots[at] != 0; at = (at + 1) & mask) {
        // When the index takes all 32 bits, both sides are 0 and each slot met has its title
        // compared.
        if ((slots[at] & ~index_mask) != tag) continue;
        int32_t i = int32_t(slots[at] & index_mask) - 1;
        const Thread& t = forum.threads[size_t(i)];
        if (t.section == section && compare_titles(t.title, title) == 0) return i;
    }
    return -1;
}

void free_forum_contents(Forum& forum) {
    forum.threads.clear();
    // clear() alone would keep the vector's memory allocated.
    forum.threads.shrink_to_fit();
    forum.list_ranked = false;
    forum.list_rank.clear();
    forum.list_rank.shrink_to_fit();
    forum.thread_count = 0;
    for (auto& s : forum.sections)
        s.reset();
    forum.suppression_keywords.clear();
    forum.preference_keywords.clear();
    forum.non_preference_keywords.clear();
}
