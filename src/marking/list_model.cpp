/*
 * The virtual list of the marking screen: a header line above each category
 * run, a line per thread and the closing "END OF FORUM" line. A table of the
 * threads that start a category answers the counting questions in a binary
 * search, so a key costs the same on a forum of ten threads as on one of a
 * million.
 */
#include <algorithm>

#include "marking/marking.h"

namespace {
struct CategoryStarts {
    const Thread* data = nullptr;
    int32_t count = -1;
    std::vector<int32_t> starts; // ascending; starts[0] = 0 when count > 0
};
CategoryStarts table;

// A table is trusted when it was built for this array and, while it is short
// enough to check at once, every boundary it records still holds. In the
// category order of the list the runs can only change at those boundaries.
constexpr size_t CHECKED_STARTS = 16;

bool table_matches(const Forum& forum) {
    if (table.data != forum.threads.data() || table.count != forum.thread_count) return false;
    if (table.starts.size() > CHECKED_STARTS) return true;
    const auto& s = table.starts;
    for (size_t k = 0; k < s.size(); ++k) {
        int32_t first = s[k];
        int32_t last = (k + 1 < s.size() ? s[k + 1] : forum.thread_count) - 1;
        Category c = forum.threads[first].category;
        if (forum.threads[last].category != c) return false;
        if (k > 0 && forum.threads[first - 1].category == c) return false;
    }
    return true;
}

const std::vector<int32_t>& starts_of(const Forum& forum) {
    if (!table_matches(forum)) rebuild_category_starts(forum);
    return table.starts;
}

// Position in the table of the first start after thread i.
size_t starts_after(const Forum& forum, int32_t i) {
    const auto& s = starts_of(forum);
    return size_t(std::upper_bound(s.begin(), s.end(), i) - s.begin());
}

int32_t header_line(Category c) {
    return c == CATEGORY_NONE ? LINE_UNCATEGORIZED : -int32_t(c);
}

bool same_group(const Thread& a, const Thread& b) {
    return a.category == b.category && a.section == b.section;
}
} // namespace

void rebuild_category_starts(const Forum& forum) {
    table.data = forum.threads.data();
    table.count = forum.thread_count;
    table.starts.clear();
    for (int32_t i = 0; i < forum.thread_count; ++i)
        if (starts_category(forum, i)) table.starts.push_back(i);
}

bool starts_category(const Forum& forum, int32_t i) {
    return i == 0 || forum.threads[i].category != forum.threads[i - 1].category;
}

int32_t headers_through(const Forum& forum, int32_t i) {
    if (forum.thread_count <= 0) return 1;
    return int32_t(starts_after(forum, std::max(i, int32_t(0))));
}

int32_t lines_after(const Forum& forum, int32_t i) {
    if (forum.thread_count <= 0) return 1;
    const auto& s = starts_of(forum);
    return 1 + int32_t(s.size() - starts_after(forum, std::max(i, int32_t(0))));
}

int32_t category_run_start(const Forum& forum, int32_t i) {
    size_t k = starts_after(forum, i);
    return k == 0 ? 0 : table.starts[k - 1];
}

int32_t category_run_end(const Forum& forum, int32_t i) {
    size_t k = starts_after(forum, i);
    return k < table.starts.size() ? table.starts[k] : forum.thread_count;
}

// Threads of a category run stand in section order, so the edge of a section
// group is found by galloping and halving instead of a walk.
int32_t section_group_end(const Forum& forum, int32_t i) {
    const Thread& here = forum.threads[i];
    int32_t limit = category_run_end(forum, i);
    int32_t good = i, step = 1;
    while (good + step < limit && same_group(forum.threads[good + step], here)) {
        good += step;
        step *= 2;
    }
    int32_t bad = std::min(good + step, limit);
    while (bad - good > 1) {
        int32_t mid = good + (bad - good) / 2;
        (same_group(forum.threads[mid], here) ? good : bad) = mid;
    }
    return bad;
}

int32_t section_group_start(const Forum& forum, int32_t i) {
    const Thread& here = forum.threads[i];
    int32_t limit = category_run_start(forum, i);
    int32_t good = i, step = 1;
    while (good - step >= limit && same_group(forum.threads[good - step], here)) {
        good -= step;
        step *= 2;
    }
    int32_t bad = std::max(good - step, limit - 1);
    while (good - bad > 1) {
        int32_t mid = bad + (good - bad) / 2;
        (same_group(forum.threads[mid], here) ? good : bad) = mid;
    }
    return good;
}

int32_t list_line_at_row(const Forum& forum, int32_t top_thread, int32_t top_row,
                         int32_t target_row, int32_t* thread_out, int32_t* last_out,
                         int window_rows) {
    int32_t n = forum.thread_count;
    if (target_row < 0 || target_row >= window_rows) return LINE_OUTSIDE;
    // A placement that cannot come from place_list_window shows nothing.
    if (top_thread < 0 || top_thread >= n || (top_row == 2 && top_thread == 0)) return LINE_OUTSIDE;
    int32_t thread = 0, last = top_thread, result;
    if (top_row - target_row == 1) {
        thread = category_run_start(forum, top_thread);
        result = header_line(forum.threads[top_thread].category);
    } else if (top_row - target_row == 2) {
        thread = top_thread - 1;
        result = header_line(forum.threads[top_thread - 1].category);
    } else {
        int32_t t = top_thread, j = top_row;
        for (;;) {
            last = t;
            if (target_row == j) {
                thread = t;
                result = t;
                break;
            }
            if (t == n - 1) {
                thread = n - 1;
                result = LINE_END;
                break;
            }
            ++t;
            ++j;
            if (starts_category(forum, t)) {
                if (target_row == j) {
                    thread = t;
                    result = header_line(forum.threads[t].category);
                    break;
                }
                ++j;
            }
        }
    }
    if (thread_out) *thread_out = thread;
    if (last_out) *last_out = last;
    return result;
}
