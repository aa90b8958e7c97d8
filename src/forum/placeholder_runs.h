/*
 * The placeholder lines of the history's current block, put together again
 * from the threads in runs for the history writer (history_file.cpp), which
 * checks them against the file and puts the final marks in. Fetching the
 * threads in the writing order is a cache miss each, so the runs of a large
 * forum are formatted by workers while the writer works through the file;
 * they only read the forum.
 */
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "forum/forum_files.h"

// A thread line: the mark, the section as "%2d" and the title in lower
// case, written at `out` (THREAD_LINE_ROOM bytes of room); its length.
constexpr size_t THREAD_LINE_ROOM = 1 + 6 + TITLE_MAX; // a 16-bit section takes at most 6
size_t put_thread_line(char* out, char mark, const Thread& t);

// The lines of `count` threads of the writing order from place `first` on.
struct PlaceholderRun {
    size_t first = 0, count = 0;
    std::string text;             // the placeholder lines
    size_t size = 0;              // bytes of text in use
    std::vector<uint32_t> marked; // offsets of the lines that get "R"
    bool failed = false;          // there was no memory for it
};

class PlaceholderRuns {
  public:
    static constexpr size_t RUN_THREADS = 32768; // about a megabyte of lines
    PlaceholderRuns(const Forum& forum, const WritingOrder& order);
    ~PlaceholderRuns(); // waits for the workers to stop
    PlaceholderRuns(const PlaceholderRuns&) = delete;
    PlaceholderRuns& operator=(const PlaceholderRuns&) = delete;

    size_t count() const { return runs_; }
    // Run k, formatted. Runs are taken in order; the one taken before is
    // given back by the call.
    PlaceholderRun& take(size_t k);

  private:
    void format(size_t k, PlaceholderRun& run) const;
    void work();

    const Forum& forum_;
    const WritingOrder& order_;
    size_t runs_ = 0;
    std::vector<PlaceholderRun> slots_; // run k in slot k % size
    std::vector<size_t> done_;          // the run each slot holds, formatted; SIZE_MAX none
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable changed_;
    size_t next_ = 0;  // the next run to hand to a worker
    size_t taken_ = 0; // runs the writer has taken and given back
    bool stop_ = false;
};
