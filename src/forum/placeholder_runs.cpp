/*
 * The current block's placeholder lines, formatted in runs (see
 * placeholder_runs.h), by up to three workers when the forum has
 * more than one run.
 */
#include "forum/placeholder_runs.h"

#include <charconv>
#include <cstring>

size_t put_thread_line(char* out, char mark, const Thread& t) {
    out[0] = mark;
    size_t size = 1;
    if (t.section >= 0 && t.section < 100) {
        out[1] = t.section < 10 ? ' ' : static_cast<char>('0' + t.section / 10);
        out[2] = static_cast<char>('0' + t.section % 10);
        size = 3;
    } else {
        size = static_cast<size_t>(std::to_chars(out + 1, out + 7, int(t.section)).ptr - out);
    }
    // The title's whole field is folded at once, in bytes (so in vector
    // registers), and the length cut after.
    uint8_t title[TITLE_MAX];
    std::memcpy(title, t.title, TITLE_MAX);
    for (uint8_t& c : title)
        c = static_cast<uint8_t>(c + (uint8_t(c - 'A') < 26 ? 'a' - 'A' : 0));
    std::memcpy(out + size, title, TITLE_MAX);
    return size + strnlen(t.title, TITLE_MAX);
}

namespace {
constexpr size_t WORKERS = 3;
} // namespace

PlaceholderRuns::PlaceholderRuns(const Forum& forum, const WritingOrder& order)
    : forum_(forum), order_(order) {
    const size_t n = forum.threads.size();
    runs_ = (n + RUN_THREADS - 1) / RUN_THREADS;
    size_t workers = runs_ > 1 ? WORKERS : 0;
    slots_.resize(workers + 1);
    done_.assign(slots_.size(), SIZE_MAX);
    // The workers' buffers are made here, so that a worker allocates
    // nothing (which would cost each a heap arena of its own).
    if (workers > 0) {
        try {
            for (PlaceholderRun& run : slots_) {
                run.text.resize(RUN_THREADS * (THREAD_LINE_ROOM + 2));
                run.marked.reserve(RUN_THREADS);
            }
        } catch (const std::bad_alloc&) {
            workers = 0; // formatted by the writer, as memory allows
        }
    }
    // Without a worker (none could be started) the writer formats each run
    // itself as it takes it.
    try {
        for (size_t i = 0; i < workers; ++i)
            workers_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
    }
}

PlaceholderRuns::~PlaceholderRuns() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    for (std::thread& w : workers_)
        w.join();
}

PlaceholderRun& PlaceholderRuns::take(size_t k) {
    const size_t slot = k % slots_.size();
    if (workers_.empty()) {
        format(k, slots_[slot]);
        return slots_[slot];
    }
    std::unique_lock<std::mutex> lock(mutex_);
    taken_ = k; // every run before k is given back
    changed_.notify_all();
    changed_.wait(lock, [&] { return done_[slot] == k; });
    return slots_[slot];
}

// A worker takes the next run whose slot the writer has given back.
void PlaceholderRuns::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stop_ || (next_ < runs_ && next_ < taken_ + slots_.size()); });
        if (stop_) return;
        const size_t k = next_++;
        lock.unlock();
        format(k, slots_[k % slots_.size()]);
        lock.lock();
        done_[k % slots_.size()] = k;
        changed_.notify_all();
    }
}

// A run without the memory for it is marked failed: the writer reports a
// failed write (no exception may leave a worker).
void PlaceholderRuns::format(size_t k, PlaceholderRun& run) const {
    const std::vector<Thread>& threads = forum_.threads;
    run.first = k * RUN_THREADS;
    run.count = std::min(RUN_THREADS, threads.size() - run.first);
    run.failed = false;
    try {
        if (run.text.size() < run.count * (THREAD_LINE_ROOM + 2))
            run.text.resize(run.count * (THREAD_LINE_ROOM + 2));
        run.marked.reserve(run.count);
    } catch (const std::bad_alloc&) {
        run.failed = true;
        return;
    }
    run.size = 0;
    run.marked.clear();
    const size_t end = run.first + run.count;
    constexpr size_t AHEAD = 16;
    for (size_t j = run.first; j < end; ++j) {
        // The thread first, then (once it has come) its statistics.
        if (j + AHEAD < end) prefetch_thread(threads[order_[j + AHEAD]]);
        if (j + AHEAD / 2 < end) prefetch(message_stats(threads[order_[j + AHEAD / 2]]));
        const Thread& t = threads[order_[j]];
        if (t.mark == 'R' || personal_count(t) == t.message_count)
            run.marked.push_back(static_cast<uint32_t>(run.size));
        char* at = run.text.data() + run.size;
        size_t size = put_thread_line(at, ' ', t);
        at[size] = '\r';
        at[size + 1] = '\n';
        run.size += size + 2;
    }
}
