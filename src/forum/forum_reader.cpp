/*
 * read_forum: all files of a forum read in one call. The stages run in order
 * (thread list, duplicates, history, message file, mark file), each a unit
 * of work at a time (a line, a message header, a request), and after each
 * few units the percentage of the stage's file read goes to the status
 * window when it has changed, so its progress bar moves while a large
 * forum is read.
 */
#include <cerrno>
#include <cstring>
#include <new>

#include "forum/history_stage.h"
#include "forum/mark_stage.h"
#include "forum/message_scan.h"
#include "forum/report.h"
#include "forum/thread_list.h"

namespace {
// A unit of work's answer when the reading goes on.
constexpr int READ_NOT_DONE = 0;
// Units of work between two looks at the progress.
constexpr int64_t PROGRESS_EVERY = 10;

enum Stage {
    STAGE_LIST_OPEN,
    STAGE_LIST,
    STAGE_DUPLICATES,
    STAGE_HISTORY,
    STAGE_MESSAGES,
    STAGE_MARKS
};

// Where the reading of one forum stands; it lives for one call.
struct ReaderState {
    Stage stage = STAGE_LIST_OPEN;
    ThreadListStage list;
    DuplicateMerge merge;
    std::unique_ptr<HistoryStage> history;
    std::unique_ptr<MessageStage> messages;
    std::unique_ptr<MarkStage> marks;
};

// Closes whatever a stage still holds open (its end function removes its
// own temporaries).
void end_stages(ReaderState& s) {
    if (s.history) history_stage_end(s.history);
    if (s.messages) message_stage_end(s.messages);
    if (s.marks) mark_stage_end(s.marks);
}

int current_percent(const ReaderState& s) {
    switch (s.stage) {
    case STAGE_LIST:
        return thread_list_percent(s.list);
    case STAGE_HISTORY:
        return s.history ? history_stage_percent(*s.history) : 0;
    case STAGE_MESSAGES:
        return s.messages ? message_stage_percent(*s.messages) : 0;
    case STAGE_MARKS:
        return s.marks ? mark_stage_percent(*s.marks) : 0;
    default:
        return 0;
    }
}

int no_memory(Forum& forum) {
    free_forum_contents(forum);
    report_port().problem(4, "Insufficient memory to handle", forum.name.c_str(),
                              "If you are currently executing Vexlan from",
                              "a TAPCIS shell, try running from DOS instead.",
                              "Vexlan will continue to the next forum (if any).");
    return READ_NO_MEMORY;
}

// A file of the forum that exists but cannot be opened, or one whose read
// failed part way: the forum is passed over like one without memory and
// nothing is written, as rewriting from what was read would lose history,
// keywords or requests, and killing the forum would remove its mark file.
// The report names the file's kind, the forum and the system's reason.
int file_unreadable(Forum& forum, const char* what, int error) {
    free_forum_contents(forum);
    report_port().problem(4, what, forum.name.c_str(), std::strerror(error ? error : EIO),
                              "Vexlan will continue to the next forum (if any).", nullptr);
    return READ_NO_MEMORY;
}

struct FileTexts {
    const char* open;
    const char* read;
};
constexpr FileTexts QSN_TEXTS = {"Unable to open the QSN file of", "Unable to read the QSN file of"};
constexpr FileTexts VXH_TEXTS = {"Unable to open the VXH file of", "Unable to read the VXH file of"};
constexpr FileTexts MSG_TEXTS = {"Unable to open the MSG file of", "Unable to read the MSG file of"};
constexpr FileTexts MRK_TEXTS = {"Unable to open the MRK file of", "Unable to read the MRK file of"};

// The reader's answer to a stage's step: READ_NOT_DONE to go on.
int stage_result(int r, Forum& forum, const FileTexts& texts, int error) {
    if (r == STAGE_WRITE_ERROR) return READ_WRITE_ERROR;
    if (r == STAGE_UNREADABLE) return file_unreadable(forum, texts.open, error);
    if (r == STAGE_READ_ERROR) return file_unreadable(forum, texts.read, error);
    return READ_NOT_DONE;
}

int no_threads(Forum& forum) {
    report_port().problem(7, "No threads found in the QSN file",
                              "The current forum will be 'killed' and",
                              "Vexlan will continue to the next forum.", nullptr, nullptr);
    forum.killed = 1;
    return READ_EMPTY;
}

void begin_after_history(ReaderState& s, Forum& forum, Settings& settings) {
    if (settings.scan_messages) {
        s.stage = STAGE_MESSAGES;
        s.messages = message_stage_begin(forum, settings);
    } else {
        s.stage = STAGE_MARKS;
        s.marks = mark_stage_begin(forum, settings);
    }
}

// One unit of work of the current stage: READ_NOT_DONE to go on, else the
// result.
int run_step(ReaderState& s, Forum& forum, Settings& settings) {
    switch (s.stage) {
    case STAGE_LIST_OPEN:
        if (thread_list_open(s.list, forum, settings.forum_dir) == LIST_MISSING)
            return file_unreadable(forum, QSN_TEXTS.open, s.list.error);
        s.stage = STAGE_LIST;
        return READ_NOT_DONE;
    case STAGE_LIST: {
        int r = thread_list_step(s.list, forum);
        if (r == LIST_MORE) return READ_NOT_DONE;
        if (r == LIST_READ_ERROR) return file_unreadable(forum, QSN_TEXTS.read, s.list.error);
        if (forum.thread_count == 0) return no_threads(forum);
        report_port().line("   Sorting Threads");
        sort_threads(forum);
        report_port().line("   Eliminating Duplicate Threads");
        s.stage = STAGE_DUPLICATES;
        return READ_NOT_DONE;
    }
    case STAGE_DUPLICATES:
        if (!merge_duplicates_step(s.merge, forum)) return READ_NOT_DONE;
        s.stage = STAGE_HISTORY;
        s.history = history_stage_begin(forum, settings, s.list.list_time);
        return READ_NOT_DONE;
    case STAGE_HISTORY: {
        int r = history_stage_step(*s.history, forum, settings);
        if (r != STAGE_DONE) return stage_result(r, forum, VXH_TEXTS, s.history->error);
        // The title index the history made, if it made one, serves the
        // message scan too: no thread has moved or changed its title since.
        s.history->title_builder.wait();
        TitleIndex titles = std::move(s.history->titles);
        history_stage_end(s.history);
        begin_after_history(s, forum, settings);
        if (s.messages) s.messages->titles = std::move(titles);
        return READ_NOT_DONE;
    }
    case STAGE_MESSAGES: {
        int r = message_stage_step(*s.messages, forum, settings);
        if (r != STAGE_DONE) return stage_result(r, forum, MSG_TEXTS, s.messages->error);
        message_stage_end(s.messages);
        s.stage = STAGE_MARKS;
        s.marks = mark_stage_begin(forum, settings);
        return READ_NOT_DONE;
    }
    case STAGE_MARKS: {
        int r = mark_stage_step(*s.marks, forum, settings);
        if (r != STAGE_DONE) return stage_result(r, forum, MRK_TEXTS, s.marks->error);
        return READ_DONE;
    }
    }
    return READ_DONE;
}
} // namespace

int read_forum(Forum& forum, Settings& settings) {
    ReaderState s;
    int result = READ_NOT_DONE;
    int shown = -1; // the percentage last reported
    try {
        for (int64_t units = 0; result == READ_NOT_DONE; ++units) {
            result = run_step(s, forum, settings);
            // Asking a file for its position costs a system call, more than
            // reading a line: it is asked after the first unit and every
            // tenth, as often as a bar of a hundred steps needs for a file
            // of a thousand lines or more.
            if (units % PROGRESS_EVERY != 0) continue;
            if (int percent = current_percent(s); percent != shown) {
                report_port().progress(percent);
                shown = percent;
            }
        }
    } catch (const std::bad_alloc&) {
        end_stages(s);
        return no_memory(forum);
    }
    end_stages(s);
    return result;
}
