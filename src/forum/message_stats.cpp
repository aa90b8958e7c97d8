/*
 * The message scan's statistics (message_scan.h): each counted message
 * goes to its thread's dates, count, bytes and last run of consecutive
 * messages, and to its section's count and bytes; in the second pass, to
 * its thread's messages of the last session.
 */
#include <cstring>

#include "forum/message_scan.h"

namespace {
void end_run(Forum& forum, int32_t thread, int64_t at) {
    MessageStats& st = *message_stats(forum.threads[thread]);
    st.text_end = at;
    st.byte_count += at - st.text_start;
}

// The seconds of a thread's first and last dates, 0 and 0 until set.
MessageStage::Seconds& seconds_of(MessageStage& s, int32_t index) {
    int32_t& slot = s.seconds_slot[size_t(index)];
    if (slot < 0) {
        slot = int32_t(s.seconds.size());
        s.seconds.push_back({});
    }
    return s.seconds[size_t(slot)];
}

// Dates are compared by their difference in seconds.
void add_to_stats(MessageStage& s, Thread& t, int32_t index, const MessageHeader& h) {
    MessageStage::Seconds& sec = seconds_of(s, index);
    MessageStats* on_disk = message_stats(t);
    if (!on_disk) {
        on_disk = &add_message_stats(t);
        on_disk->first_date = on_disk->last_date = h.date;
        sec.first = sec.last = h.seconds;
    }
    if (index != s.previous_thread) on_disk->text_start = h.start;
    MessageStats& st = *on_disk;
    ++st.message_count;
    if (h.seconds < sec.first) {
        st.first_date = h.date;
        sec.first = h.seconds;
    }
    if (h.seconds > sec.last) {
        st.last_date = h.date;
        sec.last = h.seconds;
    }
}
} // namespace

int64_t DateClock::seconds(DosDateTime d) {
    uint32_t key = uint32_t(d.date) << 5 | uint32_t(d.time >> 11);
    Entry& e = cache[(key ^ (key >> 8)) & 0xFF];
    if (e.key != key) {
        e.key = key;
        e.base = time_from_dos_datetime({d.date, uint16_t(d.time & 0xF800)});
    }
    int minute = (d.time >> 5) & 0x3F, second = (d.time & 0x1F) * 2;
    // As the platform's conversion: 60 seconds (from ":59") carry over.
    if (e.base == -1 || minute > 59 || second > 60) return -1;
    return e.base + minute * 60 + second;
}

int32_t thread_of_header(MessageStage& s, const Forum& forum, const MessageHeader& h) {
    TitleLookup& l = s.lookup;
    if (l.have && l.section == h.section && std::strcmp(l.title, h.title) == 0) return l.thread;
    l.have = true;
    l.section = h.section;
    std::memcpy(l.title, h.title, sizeof l.title);
    l.thread = s.titles.find(forum, h.section, h.title);
    return l.thread;
}

void count_message(MessageStage& s, Forum& forum, const MessageHeader& h, int32_t thread) {
    bool first_pass = s.pass == 1;
    Section* section = forum.sections[h.section].get();
    if (first_pass && section) ++section->message_count;
    if (first_pass && s.previous_thread >= 0 && s.previous_thread != thread)
        end_run(forum, s.previous_thread, h.start);
    if (thread >= 0) {
        if (!first_pass)
            add_personal_count(forum.threads[thread], 1); // has statistics from pass 1
        else
            add_to_stats(s, forum.threads[thread], thread, h);
    }
    s.previous_thread = thread;
    if (!first_pass) return;
    if (s.previous_section >= 0)
        if (Section* prev = forum.sections[s.previous_section].get())
            prev->byte_count += h.start - s.previous_start;
    s.previous_section = h.section;
    s.previous_start = h.start;
}

void close_first_pass(MessageStage& s, Forum& forum, int64_t end) {
    if (s.previous_section >= 0)
        if (Section* prev = forum.sections[s.previous_section].get())
            prev->byte_count += end - s.previous_start;
    if (s.previous_thread >= 0) end_run(forum, s.previous_thread, end);
}
