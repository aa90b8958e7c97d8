/*
 * Work spread over the machine's cores, for the few passes over a million
 * threads whose parts do not depend on one another.
 *
 * Files:
 *   work_split.cpp  split_work
 *
 * Layering: platform; includes nothing else of src/.
 */
#pragma once

#include <cstddef>
#include <functional>

// Runs work(first, last) over the ranges that together make [0, count):
// at most `most` ranges of at least `least` items each (one range when the
// count is small), the first on the calling thread and each other on a
// thread of its own, and returns when every range is done. A range whose
// thread cannot be started runs on the calling thread. The first exception
// a range throws is thrown again once all have ended.
void split_work(size_t count, size_t least, unsigned most,
                const std::function<void(size_t first, size_t last)>& work);
