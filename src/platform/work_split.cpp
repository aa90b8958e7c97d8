/*
 * split_work and BackgroundWork over std::thread; prefault_memory through
 * madvise.
 */
#include "platform/work_split.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

// Runs work over ranges of a count on several threads, keeps one background job at a time, and
// asks the kernel for pages early. split_work joins its helpers before it returns, so they may use
// its locals by reference; BackgroundWork keeps its thread in thread_ until wait joins it.
void split_work(size_t count, size_t least, unsigned most,
                const std::function<void(size_t first, size_t last)>& work) {
    // 100000 items with least 32768 make 3 parts, fewer if most or the core count is lower. An
    // unknown core count is reported as 0 and taken as 1.
    size_t parts = std::min<size_t>({std::max<size_t>(count / std::max<size_t>(least, 1), 1),
                                     std::max(most, 1u),
                                     std::max(std::thread::hardware_concurrency(), 1u)});
    if (parts <= 1) {
        work(0, count);
        return;
    }
    // Each part writes only its own slot, so no lock is needed.
    std::vector<std::exception_ptr> failures(parts);
    auto run = [&](size_t part) {
        try {
            // Neighbours compute their shared bound alike, leaving no gap: 10 items in 3 parts
            // split at 3 and 6.
            work(count * part / parts, count * (part + 1) / parts);
        } catch (...) {
            failures[part] = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    std::vector<size_t> left_over; // parts whose thread would not start
    helpers.reserve(parts - 1);
    for (size_t part = 1; part < parts; ++part) {
        try {
            helpers.emplace_back(run, part);
        } catch (const std::system_error&) {
            left_over.push_back(part);
        }
    }
    run(0);
    for (size_t part : left_over)
        run(part);
    for (std::thread& t : helpers)
        t.join();
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

void BackgroundWork::start(std::function<void()> work) {
    // Assigning to a thread that is still joinable would end the program.
    wait();
    try {
        thread_ = std::thread([work = std::move(work)] {
            try {
                work();
            } catch (...) {
            }
        });
    } catch (...) { // no thread (or no memory for one): the work is left undone
    }
}

void prefault_memory(void* start, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    // madvise needs a page-aligned start, so it is rounded down.
    uintptr_t first = reinterpret_cast<uintptr_t>(start) & ~(page - 1);
    uintptr_t last = reinterpret_cast<uintptr_t>(start) + bytes;
    if (bytes > 0) madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#else
    (void)start;
    (void)bytes;
#endif
}
