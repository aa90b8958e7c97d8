// The history file: the reading stage, the writer and the ageing rules.
#include <random>

#include "forum_files_fixture.h"

namespace {
// Takes history files through whole visits and compares the resulting bytes, thread flags and
// keyword lists. A test puts an old CIS.VXH in place and adds threads; read_history then sets
// flags from the old lines and builds the work file CIS.vx$, with a blank-marked placeholder line
// for each listed thread. The test sets marks, and write_history fills them into the work file and
// puts it in place of the old history. The reading must therefore come before the writing, and
// both work on the fixture's shared forum and settings. Failure tests step in during or between
// the two stages and expect the old file to be kept.
const DosDateTime feb21 = dos_time(1991, 2, 21, 14, 30, 2);

// Ends every line with CR LF, the last one too, so a test that needs an unfinished last line must
// append it outside this call. The pointers are used only during the call, which lets callers pass
// c_str() of temporaries.
std::string crlf(std::initializer_list<const char*> lines) {
    std::string s;
    for (const char* l : lines)
        s += std::string(l) + "\r\n";
    return s;
}

// One dated block a week older than feb21, closed by " 63EC", then the history section and the
// keyword lines.
const std::string example_old = crlf({" 63TS14-Feb-91 14:30:02", "R 4old news", " 63EC", " 63HS",
                                      "S  4", "Fdog", "f~flame", " 63SPF 4laser"});
// What a visit at feb21 makes of example_old: a new block goes on top, and the old one keeps its
// stamp and line but loses its " 63EC", which now closes the new block only.
const std::string example_new =
    crlf({" 63TS21-Feb-91 14:30:02", "R 4printer problems", " 12setup help", " 63EC",
          " 63TS14-Feb-91 14:30:02", "R 4old news", " 63HS", "S  4", "Fdog", "f~flame",
          " 63SPF 4laser"});

// The forum and settings last for a whole test, so a second visit needs fresh_forum and its
// threads added again, while settings carry over unless the test changes them.
class History : public ForumFiles {
  protected:
    // Added in list order, section 4 before section 12; the last two arguments are the thread
    // number and the message count.
    void example_forum() {
        add("Printer problems", 4, 100, 3);
        add("Setup help", 12, 200, 2);
    }
    // Threads "Thread 00000", "Thread 00001" and on, in section 1, numbered from 0.
    void add_numbered_threads(int count) {
        for (int i = 0; i < count; ++i) {
            char title[16];
            // Five padded digits make the title order equal the number order, so the threads are
            // added already sorted.
            std::snprintf(title, sizeof title, "Thread %05d", i);
            add(title, 1, i);
        }
    }
    // The title must match in letter case, and the section is not looked at. A title that is not
    // in the list changes nothing and reports nothing.
    void mark(const char* title, char m) {
        for (Thread& t : forum.threads)
            if (std::string(t.title) == title) t.mark = m;
    }
    // One visit: read, set the marks, write.
    void visit(DosDateTime list_time, std::initializer_list<std::pair<const char*, char>> marks) {
        // A failed ASSERT leaves only this helper, so the calling test goes on to its own checks.
        ASSERT_EQ(read_history(list_time), STAGE_DONE);
        for (auto& [title, m] : marks)
            mark(title, m);
        ASSERT_EQ(write_history(forum, settings), 1);
    }
    // The rerun flag is cleared by hand, so that a 1 seen after the next visit can only come from
    // that visit.
    void fresh_forum() {
        free_forum_contents(forum);
        forum.rerun = 0;
    }
};
} // namespace

TEST_F(History, WritesTheExampleByteForByte) {
    dir.write("CIS.VXH", example_old);
    example_forum();
    visit(feb21, {{"Printer problems", 'R'}});
    EXPECT_EQ(read("CIS.VXH"), example_new);
    EXPECT_EQ(files(), std::vector<std::string>{"CIS.VXH"});
    EXPECT_EQ(forum.rerun, 0);
    // An old file was there to read; FirstVisitHoldsTheCurrentBlockAndKeywords has none and ends
    // with HISTORY_NONE.
    EXPECT_EQ(settings.history_mode, HISTORY_READ);
    ASSERT_TRUE(forum.sections[4]);
    EXPECT_TRUE(forum.sections[4]->number_preference);
    EXPECT_EQ(forum.sections[4]->preference_keywords, KeywordList{"laser"});
    EXPECT_EQ(forum.preference_keywords, KeywordList{"dog"});
    EXPECT_EQ(forum.suppression_keywords, KeywordList{"flame"});
    EXPECT_TRUE(recorded().problems.empty());
}

// The second visit has the same list time as the top block of the file, so that block is rebuilt
// instead of being copied below a new one, and the bytes stay the same.
TEST_F(History, RerunRestoresFlagsAndRewritesTheSameFile) {
    dir.write("CIS.VXH", example_old);
    example_forum();
    visit(feb21, {{"Printer problems", 'R'}});
    fresh_forum();
    example_forum();
    // Set to a value of its own, so that the check below passes because the rerun put the default
    // back.
    settings.history_mode = 7;
    visit(feb21, {{"Printer problems", 'R'}});
    EXPECT_EQ(forum.rerun, 1);
    EXPECT_EQ(settings.history_mode, settings.history_mode_default);
    EXPECT_EQ(forum.threads[0].history_flags, seen_in_this_list | read_in_this_list);
    EXPECT_EQ(forum.threads[1].history_flags, seen_in_this_list);
    EXPECT_EQ(read("CIS.VXH"), example_new);
}

TEST_F(History, NewListCarriesTheHistoryOn) {
    dir.write("CIS.VXH", example_old);
    example_forum();
    visit(feb21, {{"Printer problems", 'R'}});
    fresh_forum();
    // Fresh stands nowhere in the old file and must get no flags. It is still written with "R"
    // although no mark is set, because its personal count equals its 4 messages.
    add("Fresh", 1, 301, 4);
    add("PRINTER problems", 4, 300, 2);  // found whatever the letter case
    add_personal_count(forum.threads[0], 4); // every message came to the user
    visit(seconds_later(feb21, 7 * 86400), {});
    EXPECT_EQ(forum.threads[0].history_flags, 0);
    EXPECT_EQ(forum.threads[1].history_flags, seen_before | read_before);
    // "printer problems" is listed again, so its old line leaves the 21 February block and goes
    // below " 63HS" with its "R". "setup help" is not listed now and stays in its dated block.
    EXPECT_EQ(
        read("CIS.VXH"),
        crlf({" 63TS28-Feb-91 14:30:02", "R 1fresh", "  4printer problems", " 63EC",
              " 63TS21-Feb-91 14:30:02", " 12setup help", " 63TS14-Feb-91 14:30:02", "R 4old news",
              " 63HS", "R 4printer problems", "S  4", "Fdog", "f~flame", " 63SPF 4laser"}));
}

TEST_F(History, FirstVisitHoldsTheCurrentBlockAndKeywords) {
    settings.history_mode = 1;
    example_forum();
    forum.preference_keywords = {"new"};
    visit(feb21, {{"Setup help", 'R'}});
    EXPECT_EQ(settings.history_mode, HISTORY_NONE);
    // With no old file there is no " 63HS" line either. The section number fills two columns, so
    // section 12 follows the mark directly while section 4 has a blank before it.
    EXPECT_EQ(read("CIS.VXH"), crlf({" 63TS21-Feb-91 14:30:02", "  4printer problems",
                                     "R12setup help", " 63EC", "Fnew"}));
}

// Lines of this same list override each other; of earlier lines, the first
// one of a title wins.
TEST_F(History, FlagsFromRepeatedLines) {
    // In the block of this list the last line decides: "later bypassed" goes from "R" to blank and
    // loses its read flag. In the older block the first line decides: "first bypassed" stays
    // unread despite two later "R" lines, one of them below " 63HS".
    dir.write("CIS.VXH", crlf({" 63TS21-Feb-91 14:30:02", "  4later read", "R 4later read",
                               "R 4later bypassed", "  4later bypassed", " 63EC",
                               " 63TS14-Feb-91 14:30:02", "  4first bypassed", "R 4first bypassed",
                               "R 4first read", "  4first read", " 63HS", "R 4first bypassed"}));
    struct Case {
        const char* title;
        int flags;
    } cases[] = {
        {"Later read", seen_in_this_list | read_in_this_list},
        {"Later bypassed", seen_in_this_list},
        {"First bypassed", seen_before},
        {"First read", seen_before | read_before},
    };
    for (const Case& c : cases)
        add(c.title, 4, 1);
    // The rows are not in title order, "Later" standing before "First", while the list is meant to
    // be ordered by section and title.
    std::sort(forum.threads.begin(), forum.threads.end(),
              [](const Thread& a, const Thread& b) { return compare_threads(a, b) < 0; });
    ASSERT_EQ(read_history(feb21), STAGE_DONE);
    EXPECT_EQ(forum.rerun, 1);
    for (const Case& c : cases) {
        // Sorting moved the threads away from their row numbers, so each is found by title.
        int32_t i = find_thread_by_title(forum, 4, c.title);
        ASSERT_GE(i, 0) << c.title;
        EXPECT_EQ(forum.threads[i].history_flags, c.flags) << c.title;
    }
}

// " 63EC" ends this list's block, " 63HS" ends all copying; the history
// section is rebuilt only with create_history.
TEST_F(History, HistorySectionEndsCopyingAndFollowsCreateHistory) {
    for (int create : {1, 0}) {
        SCOPED_TRACE(create);
        // Lines after " 63HS" still set flags, as "before" shows, but only those of listed threads
        // come back. "not listed" is dropped, and so is the whole dated block that stands below "
        // 63HS".
        dir.write("CIS.VXH",
                  crlf({" 63TS21-Feb-91 14:30:02", "R 4listed", " 63EC", "R 4after end", " 63HS",
                        "  4before", "R 4not listed", " 63TS20-Feb-91 14:30:02", "R 4older"}));
        fresh_forum();
        settings.create_history = create;
        add("After end", 4, 1);
        add("Before", 4, 2);
        add("Listed", 4, 3);
        visit(feb21, {});
        EXPECT_EQ(forum.rerun, 1);
        EXPECT_EQ(forum.threads[0].history_flags, seen_before | read_before);
        EXPECT_EQ(forum.threads[1].history_flags, seen_before);
        EXPECT_EQ(forum.threads[2].history_flags, seen_in_this_list | read_in_this_list);
        // "R 4listed" sets read_in_this_list, but these two stages do not turn the flag into a
        // mark: no mark was set, so the line is written with a blank.
        std::string current =
            crlf({" 63TS21-Feb-91 14:30:02", "  4after end", "  4before", "  4listed", " 63EC"});
        std::string history = crlf({" 63HS", "R 4after end", "  4before"});
        EXPECT_EQ(read("CIS.VXH"), current + (create ? history : ""));
    }
}

// Every keyword and preference line, wherever it stood, goes into its own
// list and comes back in the written order: by kind, then by section number.
TEST_F(History, KeywordLinesOfEveryKindAreReadAndWrittenInOrder) {
    // The kinds and sections are mixed on purpose and no dated block comes first, so each line
    // must be recognised by its own prefix.
    dir.write("CIS.VXH",
              crlf({"f~flame", "S 12", " 63SPf12~spam", "fcats", " 63SPF 3laser", "Fdog",
                    " 63SPf 3ink", "S  3", " 63SPF12fast", "fbirds", " 63SPf12slow", "F~tilde"}));
    add("Listed", 1, 10);
    visit(feb21, {});
    // A tilde means suppression only after a small "f"; after "F" it is part of the keyword and
    // must be kept.
    EXPECT_EQ(forum.preference_keywords, (KeywordList{"dog", "~tilde"}));
    EXPECT_EQ(forum.non_preference_keywords, (KeywordList{"cats", "birds"}));
    EXPECT_EQ(forum.suppression_keywords, KeywordList{"flame"});
    struct Case {
        int section;
        KeywordList preference, non_preference, suppression;
    } cases[] = {{3, {"laser"}, {"ink"}, {}}, {12, {"fast"}, {"slow"}, {"spam"}}};
    for (const Case& c : cases) {
        ASSERT_TRUE(forum.sections[c.section]) << c.section;
        const Section& sec = *forum.sections[c.section];
        EXPECT_TRUE(sec.number_preference) << c.section;
        EXPECT_EQ(sec.preference_keywords, c.preference) << c.section;
        EXPECT_EQ(sec.non_preference_keywords, c.non_preference) << c.section;
        EXPECT_EQ(sec.suppression_keywords, c.suppression) << c.section;
    }
    // The section numbers come first, then the forum's own keywords, then those of the sections:
    // all of section 3 before section 12, and within a section "F", "f", "f~". Within one list the
    // reading order stays, so "cats" comes before "birds". The " 63HS" line is written although
    // the old file had none.
    EXPECT_EQ(read("CIS.VXH"),
              crlf({" 63TS21-Feb-91 14:30:02", "  1listed", " 63EC", " 63HS", "S  3", "S 12",
                    "Fdog", "F~tilde", "fcats", "fbirds", "f~flame", " 63SPF 3laser", " 63SPf 3ink",
                    " 63SPF12fast", " 63SPf12slow", " 63SPf12~spam"}));
}

TEST_F(History, AgesByDaysAndByCount) {
    // A block exactly 21 days old, 1,814,400 seconds, still comes through; 2 seconds more, the
    // smallest step of a packed time, drops it. The count limits the dated part separately, so a
    // block only one day old is dropped when the current block has used up the room.
    struct Case {
        long age;    // seconds between the list and the old block
        int count;   // aging_count
        bool copied; // the old block comes through
    } cases[] = {
        {21 * 86400, 4000, true}, {21 * 86400 + 2, 4000, false},
        {86400, 4, true},  // room for the old block but not for the older one
        {86400, 2, false}, // the current block fills the dated part
        {86400, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.age);
        SCOPED_TRACE(c.count);
        DosDateTime old_block = seconds_later(feb21, -c.age);
        // The second block is 60 seconds older than the first and is expected in no row: in the
        // first row those seconds put it past 21 days, and in the third the count has run out.
        dir.write("CIS.VXH",
                  crlf({(" 63TS" + format_date_text(old_block)).c_str(), "R 2gone", " 63EC",
                        (" 63TS" + format_date_text(seconds_later(old_block, -60))).c_str(),
                        "  2older", "Fkept", " 63HS", "f~after history", " 63SPf 3~section"}));
        fresh_forum();
        settings.aging_count = c.count;
        add("Listed", 1, 10);
        visit(feb21, {{"Listed", 'R'}});
        // A count of 0 drops even the line of the listed thread, but the stamp and " 63EC" remain.
        std::string head = c.count ? crlf({" 63TS21-Feb-91 14:30:02", "R 1listed", " 63EC"})
                                   : crlf({" 63TS21-Feb-91 14:30:02", " 63EC"});
        std::string copied = crlf({(" 63TS" + format_date_text(old_block)).c_str(), "R 2gone"});
        // Ageing touches dated lines only: the keywords come through in every row, whether they
        // stood before or after " 63HS".
        std::string tail = crlf({" 63HS", "Fkept", "f~after history", " 63SPf 3~section"});
        EXPECT_EQ(read("CIS.VXH"), head + (c.copied ? copied : "") + tail);
    }
}

// The in-place rewrite only ever changes the mark of a placeholder this run
// wrote; anything else in the work file fails the write and keeps the old file.
TEST_F(History, RefusesToRewriteAWorkFileThatIsNotAsWritten) {
    struct Case {
        const char* name;
        void (*change)(History&);
    } cases[] = {
        {"placeholder longer",
         [](History& h) {
             std::string s = h.read("CIS.vx$");
             s.replace(s.find("printer"), 7, "printers");
             h.write("CIS.vx$", s);
         }},
        {"threads reordered",
         [](History& h) { std::swap(h.forum.threads[0], h.forum.threads[1]); }},
        {"work file cut short",
         [](History& h) { h.write("CIS.vx$", " 63TS21-Feb-91 14:30:02\r\n  4pri"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("CIS.VXH", example_old);
        fresh_forum();
        example_forum();
        recorded().problems.clear();
        ASSERT_EQ(read_history(feb21), STAGE_DONE);
        // The change falls between the stages, when the work file is complete but its marks are
        // not yet filled in. Each one makes a placeholder disagree with the thread expected there,
        // by its text, its order or its missing end.
        c.change(*this);
        EXPECT_EQ(write_history(forum, settings), 0);
        EXPECT_EQ(read("CIS.VXH"), example_old);
        EXPECT_EQ(files(), std::vector<std::string>{"CIS.VXH"});
        ASSERT_EQ(recorded().problems.size(), 1u);
        // The full stop at the end belongs to the writing stage; the reading stage reports the
        // same line without it.
        EXPECT_EQ(recorded().problems[0].lines[1], "while attempting to write VXH file.");
    }
}

TEST_F(History, OddLinesArePassedOverAndNeverCopied) {
    // The lines fail in different ways: no section, a section out of range, bad digits, an unknown
    // tag or kind, or no keyword after the prefix. "R 4Old news" is valid despite its capital
    // letter.
    dir.write("CIS.VXH", crlf({" 63TS14-Feb-91 14:30:02", "R", "x", "R99far section",
                               "Rx4bad digits", " 63TSnot a date", " 63XXunknown tag",
                               " 63SPF99far", " 63SPZ 4kind", " 63SP", "S 20", "Snone", "f~", "F",
                               "R 4Old news", "R 5a title longer than twenty-four"}) +
                             "Flast line without end");
    add("Old news", 4, 1);
    visit(feb21, {});
    EXPECT_EQ(forum.threads[0].history_flags, seen_before | read_before);
    // The last line has no CR LF, yet it is read as a full line and gets its line end when
    // written.
    EXPECT_EQ(forum.preference_keywords, KeywordList{"last line without end"});
    EXPECT_TRUE(forum.suppression_keywords.empty());
    // Only the two well-formed thread lines may create or use a section, so the numbers 20 and 99
    // must leave no trace in the table.
    for (int s = 0; s < SECTION_COUNT; ++s)
        EXPECT_EQ(bool(forum.sections[s]), s == 4 || s == 5) << s;
    EXPECT_EQ(forum.sections[4]->name, "Section"); // the thread list's name stays
    EXPECT_EQ(forum.sections[5]->name, "unk.");    // known only from the history
    // A stamp that cannot be read as a date is still copied as it stands, and so is the title of
    // more than 24 characters, uncut. "old news" is listed, so it moves below " 63HS".
    EXPECT_EQ(read("CIS.VXH"),
              crlf({" 63TS21-Feb-91 14:30:02", "  4old news", " 63EC", " 63TS14-Feb-91 14:30:02",
                    " 63TSnot a date", "R 5a title longer than twenty-four", " 63HS", "R 4old news",
                    "Flast line without end"}));
}

TEST_F(History, BinaryGarbageIsReadWithoutHarm) {
    // The fixed seed makes a failing round repeatable. The generator is not restarted between
    // rounds, so each round reads different bytes.
    std::mt19937 random(5);
    for (int round = 0; round < 20; ++round) {
        std::string garbage;
        for (int i = 0; i < 20000; ++i)
            garbage += static_cast<char>(random());
        // Lines that look like history lines, among the noise.
        garbage += "\r\n 63TS\xff\xfe-Feb-91\r\nR63SPf1\r\n 63SPf 4~\r\nR 4x\r\n";
        dir.write("CIS.VXH", garbage);
        fresh_forum();
        add("Listed", 1, 10);
        ASSERT_EQ(read_history(feb21), STAGE_DONE);
        ASSERT_EQ(write_history(forum, settings), 1);
        std::string written = read("CIS.VXH");
        std::string head = crlf({" 63TS21-Feb-91 14:30:02", "  1listed", " 63EC"});
        // What follows the current block depends on the noise, so only the part that comes from
        // the list is compared.
        EXPECT_EQ(written.substr(0, head.size()), head);
    }
}

TEST_F(History, ReadingWriteFailureKeepsTheOldFile) {
    dir.write("CIS.VXH", example_old);
    example_forum();
    // In output order the new stamp takes 25 bytes, the thread lines run to 61, " 63EC" to 68, the
    // old stamp to 93 and "old news" to 106. The failures thus fall at the start, inside the
    // stamp, in each of the two thread lines and in the copied block.
    for (long after : {0L, 10L, 30L, 60L, 100L}) {
        SCOPED_TRACE(after);
        recorded().problems.clear();
        platform_fail_writes_after(after);
        EXPECT_EQ(read_history(feb21), STAGE_WRITE_ERROR);
        // The limit is lifted before the checks and set anew in each round, so every failure is
        // counted from a fresh start.
        platform_fail_writes_after(-1);
        EXPECT_EQ(read("CIS.VXH"), example_old);
        EXPECT_EQ(files(), std::vector<std::string>{"CIS.VXH"});
        ASSERT_EQ(recorded().problems.size(), 1u);
        EXPECT_EQ(recorded().problems[0].number, 3);
        EXPECT_EQ(
            recorded().problems[0].lines,
            (std::vector<std::string>{"Insufficient Disk Space (or other disk write error)",
                                      "while attempting to write VXH file",
                                      "Original file has been restored", "Vexlan will now exit.",
                                      "You should correct the problem and run Vexlan again."}));
    }
}

TEST_F(History, StaleWorkFileOfAnEarlierRunIsNotTaken) {
    dir.write("CIS.VXH", example_old);
    dir.write("CIS.vx$", crlf({" 63TS01-Jan-91 00:00:00", " 63EC"}));
    // With killed set, write_history succeeds without a work file from this run: it leaves CIS.VXH
    // alone and removes the stale file, whose January block must not appear.
    forum.killed = 1; // an empty thread list: the reading stopped before the history
    EXPECT_EQ(write_history(forum, settings), 1);
    EXPECT_EQ(read("CIS.VXH"), example_old);
    EXPECT_EQ(files(), std::vector<std::string>{"CIS.VXH"});
}

TEST_F(History, ManyThreadsKeepTheirMarksAcrossRewriteChunks) {
    std::string expected = " 63TS21-Feb-91 14:30:02\r\n";
    // Each line is 17 bytes, so the block is 1,190,000 bytes long, and 70,000 threads make more
    // than two runs of 32,768.
    add_numbered_threads(70000);
    // An "R" on every third line shows a shift: 32,768 is not a multiple of 3, so a pattern that
    // starts over at a run's edge gives wrong marks.
    for (int i = 0; i < 70000; ++i) {
        char line[24];
        std::snprintf(line, sizeof line, "%c 1thread %05d\r\n", i % 3 ? ' ' : 'R', i);
        expected += line;
    }
    ASSERT_EQ(read_history(feb21), STAGE_DONE);
    for (int i = 0; i < 70000; i += 3)
        forum.threads[i].mark = 'R';
    ASSERT_EQ(write_history(forum, settings), 1);
    EXPECT_EQ(read("CIS.VXH"), expected + " 63EC\r\n");
}

// A thread seen before keeps the date of the block whose line set the flag
// (the first such line); a line of the history section has no date.
TEST_F(History, SeenBeforeKeepsTheDateOfItsBlock) {
    dir.write("CIS.VXH", crlf({" 63TS14-Feb-91 14:30:02", "R 4in both", " 63TS07-Feb-91 09:00:00",
                               "  4in both", "  4only older", " 63HS", "R 4only history"}));
    for (const char* title : {"In both", "Only older", "Only history"})
        add(title, 4, 1);
    std::sort(forum.threads.begin(), forum.threads.end(),
              [](const Thread& a, const Thread& b) { return compare_threads(a, b) < 0; });
    ASSERT_EQ(read_history(feb21), STAGE_DONE);
    // A date of 0 means that no dated block is known for the thread, and is shown as "none".
    auto block_of = [&](const char* title) {
        int32_t i = find_thread_by_title(forum, 4, title);
        EXPECT_GE(i, 0) << title;
        const DosDateTime d = forum.threads[i].seen_block;
        return d.date == 0 ? std::string("none") : format_date_text(d);
    };
    // Both blocks name this thread; the newer one comes first in the file, so its date is kept
    // along with the flag.
    EXPECT_EQ(block_of("In both"), "14-Feb-91 14:30:02");
    EXPECT_EQ(block_of("Only older"), "07-Feb-91 09:00:00");
    EXPECT_EQ(block_of("Only history"), "none");
}

// A list long enough to have its title index built beside the current
// block: a block that starts over in list order is looked up through it,
// and finds what the search would.
TEST_F(History, LongListLooksUpABlockThatStartsOverInTheIndex) {
    std::string old = " 63TS14-Feb-91 14:30:02\r\n";
    add_numbered_threads(70000);
    char line[24];
    // The first block holds the last 10,000 threads in list order, all marked "R".
    for (int i = 60000; i < 70000; ++i) {
        std::snprintf(line, sizeof line, "R 1thread %05d\r\n", i);
        old += line;
    }
    // This title belongs to no thread and sorts after all of them, so the next line, for thread 0,
    // has to go back to the start of the list. The capitals in the lines below also require a
    // lookup that ignores letter case.
    old += " 63TS07-Feb-91 09:00:00\r\n  1thread 99999x\r\n";
    for (int i = 0; i < 10000; ++i) {
        std::snprintf(line, sizeof line, "  1THREAD %05d\r\n", i);
        old += line;
    }
    dir.write("CIS.VXH", old);
    auto stage = history_stage_begin(forum, settings, feb21); // more steps than read_history's
    int r = STAGE_MORE;
    // The limit turns a stage that never finishes into a failed check instead of a test that
    // hangs.
    for (int i = 0; i < 1000000 && r == STAGE_MORE; ++i)
        r = history_stage_step(*stage, forum, settings);
    // The stage is ended before its result is asserted, so it is released even when the assertion
    // leaves the test.
    history_stage_end(stage);
    ASSERT_EQ(r, STAGE_DONE);
    auto flags = [&](int i) { return forum.threads[size_t(i)].history_flags & (seen_before | read_before); };
    EXPECT_EQ(flags(65000), seen_before | read_before);
    EXPECT_EQ(flags(5000), seen_before);
    EXPECT_EQ(flags(0), seen_before);
    // Thread 30000 lies between the two ranges, 0 to 9999 and 60000 to 69999, so a flag here would
    // mean a line was matched to the wrong thread.
    EXPECT_EQ(flags(30000), 0);
    EXPECT_EQ(format_date_text(forum.threads[5000].seen_block), "07-Feb-91 09:00:00");
}
