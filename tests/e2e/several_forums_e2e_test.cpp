// End-to-end: what a run proposes when forums of different kinds follow one
// another in a single run. The history state (a rerun, a history file read
// or not) belongs to each forum, so one forum's state must never decide the
// categories or default marks of the next.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "harness.h"

namespace {

using e2e::dos;

std::string qsn(const std::vector<std::tuple<long, std::string, int>>& threads) {
    std::string text;
    for (const auto& [number, title, replies] : threads)
        text += e2e::qsn_thread(number, title, 1, "General", replies);
    return text;
}

// One message of section 1, then (optionally) the end-of-session marker.
std::string message(long number, const std::string& title) {
    return "#: " + std::to_string(number) + " S1/General\n    05-Mar-124 09:30:00\nSb: " + title +
           "\nFr: A Friend\n\nHello.\n";
}

// The marking list from its first row: headers by their first word, threads
// as mark and title ("R Talk", "  Letter").
std::vector<std::string> list_on_screen(const e2e::Session& s) {
    std::vector<std::string> rows;
    for (int row = 3; row < s.rows - 1; ++row) {
        std::string text = s.row_text(row);
        if (text.compare(1, 12, "END OF FORUM") == 0) break;
        if (text.size() < 32) break;
        if (text[1] != ' ') {
            rows.push_back(text.substr(1, text.find(' ', 1) - 1));
            continue;
        }
        std::string title = text.substr(8, 24);
        title.erase(title.find_last_not_of(' ') + 1);
        rows.push_back(text.substr(5, 1) + " " + title);
    }
    return rows;
}

// Three forums fetched in the order A, B, C:
// A is a rerun of its list (its history's current block has the list's own
// time) and its message file has no marker, which a rerun does not warn of;
// B has no history and its message file ends a session that brought Wasp;
// C has an older history that passed Cee, and its last session brought Cee.
void three_forums(const e2e::Scratch& dir) {
    dir.write("PARAMS.CIS", e2e::params_file("FORUMS"));
    dir.write("FORUMS/A.QSN", qsn({{11, "Letter", 0}, {12, "Talk", 2}, {19, "talk", 0}}));
    dir.set_time("FORUMS/A.QSN", 2024, 3, 5, 10, 0);
    dir.write("FORUMS/A.VXH", " 63TS05-Mar-124 10:00:00\n  1letter\nR 1talk\n 63EC\n");
    dir.write("FORUMS/A.MSG", message(11, "Letter") + std::string(12000, 'x') + "\n");
    dir.write("FORUMS/A.MRK", "REA THR NUM: 99\n");

    dir.write("FORUMS/B.QSN", qsn({{21, "Bee", 0}, {22, "Wasp", 0}, {23, "Ant", 0}}));
    dir.set_time("FORUMS/B.QSN", 2024, 3, 5, 10, 5);
    dir.write("FORUMS/B.MSG", message(21, "Bee") + "\xFF" + message(22, "Wasp") + "\xFF\n");

    dir.write("FORUMS/C.QSN", qsn({{31, "Cee", 0}, {32, "Dee", 0}, {33, "Eee", 0}}));
    dir.set_time("FORUMS/C.QSN", 2024, 3, 5, 10, 9);
    dir.write("FORUMS/C.VXH", " 63TS01-Mar-124 10:00:00\n  1cee\nR 1dee\n 63EC\n");
    dir.write("FORUMS/C.MSG", "\xFF" + message(31, "Cee") + "\xFF");
}

struct Visit {
    const char* forum;
    std::vector<std::string> list;
};

const std::vector<Visit> VISITS = {
    // The rerun brings back the earlier marks and asks nothing.
    {"A:", {"UNKNOWN", "  Letter", "R Talk"}},
    // No history: the session's thread is PERSONAL, one downloaded before READ.
    {"B:", {"PERSONAL", "R Wasp", "READ", "R Bee", "UNKNOWN", "  Ant"}},
    // A history was read: PERSONAL wins over BYPASSED, and the message file
    // alone does not make a thread READ.
    {"C:", {"PERSONAL", "R Cee", "READ", "R Dee", "UNKNOWN", "  Eee"}},
};

} // namespace

TEST(SeveralForums, EachForumIsProposedByItsOwnHistory) {
    e2e::Scratch dir;
    three_forums(dir);
    auto s = e2e::start({.dir = dir.path});
    for (const Visit& visit : VISITS) {
        bool shown = s->wait_for([&] {
            return s->row_text(1).find(visit.forum) != std::string::npos &&
                   list_on_screen(*s) == visit.list;
        });
        ASSERT_TRUE(shown) << visit.forum << "\n" << s->screen_text();
        EXPECT_FALSE(s->has_text("Altered MSG File"));
        EXPECT_FALSE(s->has_text("Unknown Threads in MRK"));
        s->send(e2e::key::f7);
    }
    ASSERT_TRUE(s->wait_exit()) << s->screen_text();
    EXPECT_EQ(s->exit_code(), 3);

    EXPECT_EQ(dir.read("FORUMS/A.MRK"), dos("REA THR NUM: 99\nREA THR NUM: 12\nREA THR NUM: 19\n"));
    EXPECT_EQ(dir.read("FORUMS/B.MRK"), dos("REA THR NUM: 21\nREA THR NUM: 22\n"));
    EXPECT_EQ(dir.read("FORUMS/C.MRK"), dos("REA THR NUM: 31\nREA THR NUM: 32\n"));
    // C's history: the personal thread is recorded as read, the old
    // verdicts stay in the history section.
    EXPECT_EQ(dir.read("FORUMS/C.VXH"), dos(" 63TS05-Mar-124 10:09:00\n"
                                            "R 1cee\n"
                                            "R 1dee\n"
                                            "  1eee\n"
                                            " 63EC\n"
                                            " 63TS01-Mar-124 10:00:00\n"
                                            " 63HS\n"
                                            "  1cee\n"
                                            "R 1dee\n"));
}
