/*
 * The message-file scan beside the scan it replaced (message_scan_oracle.h),
 * on a small forum of sample threads: what each leaves in the records, the
 * steps it takes with the progress after each, and what it reports. For the
 * differential test and the message scan's fuzz target.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "message_scan_oracle.h"
#include "reader_fixture.h"

namespace compare {
// What a scan leaves: every field it fills, and its steps.
struct Outcome {
    std::vector<std::string> rows;
    std::vector<std::pair<int, int>> steps; // result, percent after it
    std::vector<std::string> lines;
    int warnings = 0;
    bool operator==(const Outcome&) const = default;
};

inline void PrintTo(const Outcome& o, std::ostream* os) {
    *os << o.rows.size() << " rows, " << o.steps.size() << " steps";
}

inline Forum sample_forum() {
    Forum f;
    f.name = "F";
    for (int s : {1, 2, 4})
        define_section(f, s, "Section");
    const char* titles[] = {"Cache zmodem compost", "Printer problems", "Setup help",
                            "#12 no dash", "ABCDEFGHIJKLMNOPQRSTUVWX", "lower case title"};
    int32_t number = 1;
    for (int s : {1, 2, 4, 7})
        for (const char* t : titles)
            add_thread(f, t, s, number++, 1);
    return f;
}

template <class Stage, class Begin, class Step, class Percent, class End>
Outcome scan_with(const std::string& dir, Begin begin, Step step, Percent percent, End end) {
    ServiceRecorder services;
    Settings settings;
    settings.forum_dir = dir;
    Forum forum = sample_forum();
    std::unique_ptr<Stage> stage = begin(forum, settings);
    Outcome o;
    for (int r = STAGE_MORE; r == STAGE_MORE && o.steps.size() < 5000000;) {
        r = step(*stage, forum, settings);
        o.steps.emplace_back(r, percent(*stage));
    }
    end(stage);
    for (const Thread& t : forum.threads) {
        std::string row = std::to_string(t.section) + t.title;
        if (const MessageStats* st = message_stats(t))
            for (int64_t v : {int64_t(st->first_date.date), int64_t(st->first_date.time),
                              int64_t(st->last_date.date), int64_t(st->last_date.time),
                              int64_t(st->message_count), int64_t(st->personal_count),
                              st->text_start, st->text_end, st->byte_count})
                row += " " + std::to_string(v);
        o.rows.push_back(row);
    }
    for (const auto& s : forum.sections)
        if (s) o.rows.push_back(std::to_string(s->message_count) + " " + std::to_string(s->byte_count));
    o.lines = services.lines;
    o.warnings = services.altered_warnings;
    return o;
}

inline Outcome scan_now(const std::string& dir) {
    return scan_with<MessageStage>(dir, message_stage_begin, message_stage_step,
                                   message_stage_percent, message_stage_end);
}

inline Outcome scan_before(const std::string& dir) {
    return scan_with<oracle::MessageStage>(dir, oracle::message_stage_begin,
                                           oracle::message_stage_step,
                                           oracle::message_stage_percent,
                                           oracle::message_stage_end);
}
} // namespace compare
