/*
 * update_forum_files: after the marking screen, the history file and then
 * the mark file are rewritten, the threads taken by section and title.
 */
#include "forum/forum_files.h"
#include "forum/stages.h"
#include "platform/work_split.h"

#include <algorithm>

namespace {
// As compare_threads orders threads without a category: by section, then
// by title with letters folded.
bool follows_in_writing_order(const Thread& a, const Thread& b) {
    if (a.section != b.section) return a.section < b.section;
    return compare_titles(a.title, b.title) < 0;
}

void add_requests(const Thread& t, std::vector<int32_t>& requests) {
    if (t.mark != 'R') return;
    for (const ThreadNumber& n : t.numbers)
        requests.push_back(n.number);
}

// Collects the requests of order[first, last) onto `requests`; false when
// `check` is set and a thread there does not sort strictly after the one
// before it. The threads are fetched from all over the array, so each is
// asked for a few places ahead.
bool collect_range(const Forum& forum, const WritingOrder& order, size_t first, size_t last,
                   bool check, std::vector<int32_t>& requests) {
    const std::vector<Thread>& threads = forum.threads;
    constexpr size_t AHEAD = 16;
    for (size_t j = first; j < last; ++j) {
        if (j + AHEAD < last) prefetch_thread(threads[order[j + AHEAD]]);
        const Thread& t = threads[order[j]];
        if (check && j > 0 && !follows_in_writing_order(threads[order[j - 1]], t)) return false;
        add_requests(t, requests);
    }
    return true;
}

// Below this many threads one pass on the calling thread is quicker than
// starting others.
constexpr size_t COLLECTED_TOGETHER = 1 << 15;
constexpr unsigned COLLECTORS = 4;

// Collects the requests in the order, a large forum's ranges side by side
// (each range's requests in a list of its own, joined in order at the end);
// false when `check` is set and a thread does not sort strictly after the
// one before it.
bool collect_requests(const Forum& forum, WritingOrder& order, bool check) {
    const size_t n = forum.threads.size();
    order.requests.clear();
    if (n < 2 * COLLECTED_TOGETHER) return collect_range(forum, order, 0, n, check, order.requests);
    std::vector<std::vector<int32_t>> parts(COLLECTORS);
    std::vector<char> in_order(COLLECTORS, 1);
    const size_t span = (n + COLLECTORS - 1) / COLLECTORS;
    split_work(COLLECTORS, 1, COLLECTORS, [&](size_t first_part, size_t last_part) {
        for (size_t p = first_part; p < last_part; ++p)
            in_order[p] = collect_range(forum, order, p * span, std::min(n, (p + 1) * span),
                                        check, parts[p]);
    });
    for (size_t p = 0; p < COLLECTORS; ++p) {
        if (!in_order[p]) return false;
        order.requests.insert(order.requests.end(), parts[p].begin(), parts[p].end());
    }
    return true;
}
} // namespace

WritingOrder writing_order(Forum& forum) {
    WritingOrder order;
    // Ranks that no longer match the threads (a thread moved without its
    // rank) show as a thread out of order.
    if (forum.list_ranked && forum.threads.size() >= 2 &&
        (forum.list_rank.empty() || order_of_ranks(forum.list_rank, order.at)) &&
        collect_requests(forum, order, true))
        return order;
    for (Thread& thread : forum.threads)
        thread.category = CATEGORY_NONE;
    sort_threads(forum);
    order = WritingOrder{};
    collect_requests(forum, order, false);
    return order;
}

// The write-error flag of the halves carries a missing history work file on
// to the mark half, which reports it; alone, the history half has no one to
// pass it to. The halves take the threads as they stand (an empty order);
// only the mark half needs the requests.
int write_history(Forum& forum, Settings& settings) {
    bool write_error = false, written = false;
    if (!write_history_temp(forum, settings, WritingOrder{}, write_error, written)) return 0;
    return !written || replace_history(forum, settings);
}

int write_mark_file(Forum& forum, Settings& settings) {
    bool write_error = false, empty = false;
    WritingOrder order;
    collect_requests(forum, order, false);
    if (!write_mark_temp(forum, settings, order.requests, write_error, empty)) return 0;
    return replace_mark_file(forum, settings, empty);
}

// Both new files are written in full before either replaces its old file,
// so a failed write leaves the history and the mark file as they were.
int update_forum_files(Forum& forum, Settings& settings) {
    const WritingOrder order = writing_order(forum);
    bool write_error = false, history_written = false, mark_empty = false;
    if (!write_history_temp(forum, settings, order, write_error, history_written)) {
        dos_remove(forum_file_name(settings.forum_dir, forum, ".mr$")); // no work file is left
        return 0;
    }
    if (!write_mark_temp(forum, settings, order.requests, write_error, mark_empty)) {
        if (history_written) dos_remove(forum_file_name(settings.history_dir, forum, ".vx$"));
        return 0;
    }
    if (history_written && !replace_history(forum, settings)) {
        dos_remove(forum_file_name(settings.forum_dir, forum, ".mr$"));
        return 0;
    }
    return replace_mark_file(forum, settings, mark_empty);
}
