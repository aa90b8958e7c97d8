/*
 * Work spread over the machine's cores, for the few passes over a million
 * threads whose parts do not depend on one another, and work done beside
 * the reading that only readies what it will need.
 *
 * Files:
 *   work_split.cpp  split_work, BackgroundWork, prefault_memory
 *
 * Layering: platform; includes nothing else of src/.
 */
#pragma once

#include <cstddef>
#include <functional>
#include <thread>

// Runs work(first, last) over the ranges that together make [0, count):
// at most `most` ranges of at least `least` items each (one range when the
// count is small), the first on the calling thread and each other on a
// thread of its own, and returns when every range is done. A range whose
// thread cannot be started runs on the calling thread. The first exception
// a range throws is thrown again once all have ended.
void split_work(size_t count, size_t least, unsigned most,
                const std::function<void(size_t first, size_t last)>& work);

// A piece of work on a thread of its own, waited for before the record is
// given other work, and when it is dropped. The work must not throw (what
// it throws is dropped); one that cannot be started is not done at all,
// so it may only ready what the caller would otherwise make itself.
class BackgroundWork {
  public:
    BackgroundWork() = default;
    BackgroundWork(BackgroundWork&& other) noexcept : thread_(std::move(other.thread_)) {}
    BackgroundWork& operator=(BackgroundWork&& other) noexcept {
        if (this != &other) {
            wait();
            thread_ = std::move(other.thread_);
        }
        return *this;
    }
    ~BackgroundWork() { wait(); }

    // Waits for the work started before, then starts this one.
    void start(std::function<void()> work);
    // Returns once the work is done (at once when there is none).
    void wait() noexcept {
        if (thread_.joinable()) thread_.join();
    }

  private:
    std::thread thread_;
};

// Has the system give [start, start + bytes) its pages now, as writing
// them would, without changing what they hold: memory about to be filled
// then costs its page faults here (on a background thread: not at all to
// the one that fills it). Only advice: nothing happens where it is not had.
void prefault_memory(void* start, size_t bytes);
