/*
 * update_forum_files: after the marking screen, the history file and then
 * the mark file are rewritten, the threads taken by section and title.
 */
#include "forum/forum_files.h"
#include "forum/stages.h"

namespace {
// The list ranks as an order: at[r] is the thread of rank r. False when
// they are no permutation of the threads.
bool order_of_ranks(const std::vector<uint32_t>& rank, std::vector<uint32_t>& at) {
    const uint32_t n = static_cast<uint32_t>(rank.size());
    at.assign(n, UINT32_MAX);
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t r = rank[i];
        if (r >= n || at[r] != UINT32_MAX) return false;
        at[r] = i;
    }
    return true;
}

// Whether every thread sorts strictly after the one before it in the
// order: by section, then by title with letters folded, as compare_threads
// orders threads without a category. The threads are fetched from all
// over the array, so each is asked for a few places ahead.
bool strictly_ordered(const Forum& forum, const WritingOrder& order) {
    const std::vector<Thread>& threads = forum.threads;
    const size_t n = threads.size();
    constexpr size_t AHEAD = 16;
    for (size_t j = 1; j < n; ++j) {
        if (j + AHEAD < n) prefetch(&threads[order[j + AHEAD]]);
        const Thread& a = threads[order[j - 1]];
        const Thread& b = threads[order[j]];
        if (a.section != b.section) {
            if (a.section > b.section) return false;
        } else if (compare_titles(a.title, b.title) >= 0) {
            return false;
        }
    }
    return true;
}
} // namespace

WritingOrder writing_order(Forum& forum) {
    WritingOrder order;
    const size_t n = forum.threads.size();
    if (forum.list_ranked && n >= 2 &&
        (forum.list_rank.empty() || order_of_ranks(forum.list_rank, order.at)) &&
        strictly_ordered(forum, order))
        return order;
    order.at.clear();
    order.at.shrink_to_fit();
    for (Thread& thread : forum.threads)
        thread.category = CATEGORY_NONE;
    sort_threads(forum);
    return order;
}

// The write-error flag of the halves carries a missing history work file on
// to the mark half, which reports it; alone, the history half has no one to
// pass it to. The halves take the threads as they stand.
int write_history(Forum& forum, Settings& settings) {
    bool write_error = false, written = false;
    if (!write_history_temp(forum, settings, WritingOrder{}, write_error, written)) return 0;
    return !written || replace_history(forum, settings);
}

int write_mark_file(Forum& forum, Settings& settings) {
    bool write_error = false, empty = false;
    if (!write_mark_temp(forum, settings, WritingOrder{}, write_error, empty)) return 0;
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
    if (!write_mark_temp(forum, settings, order, write_error, mark_empty)) {
        if (history_written) dos_remove(forum_file_name(settings.history_dir, forum, ".vx$"));
        return 0;
    }
    if (history_written && !replace_history(forum, settings)) {
        dos_remove(forum_file_name(settings.forum_dir, forum, ".mr$"));
        return 0;
    }
    return replace_mark_file(forum, settings, mark_empty);
}
