// Small forums for the marking tests, built from category and section runs.
#pragma once

#include <cstdio>
#include <vector>

#include "forum/forum.h"
#include "marking/marking.h"

struct ThreadRun {
    Category category;
    int section;
    int count;
};

// Threads in run order, titled by index, each with `messages` messages; every
// section used gets a Section record.
inline void fill_forum(Forum& forum, const std::vector<ThreadRun>& runs, int messages = 1) {
    forum.threads.clear();
    for (const ThreadRun& r : runs) {
        if (!forum.sections[r.section]) {
            forum.sections[r.section] = std::make_unique<Section>();
            forum.sections[r.section]->name = "Section name";
        }
        for (int k = 0; k < r.count; ++k) {
            Thread t;
            std::snprintf(t.title, sizeof t.title, "T%06zu", forum.threads.size());
            t.category = r.category;
            t.section = int16_t(r.section);
            t.message_count = messages;
            t.numbers.push_back({int32_t(forum.threads.size()), messages});
            forum.threads.push_back(std::move(t));
        }
    }
    forum.thread_count = int32_t(forum.threads.size());
    rebuild_category_starts(forum);
}
