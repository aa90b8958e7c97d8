// End-to-end: the Why pop-up (W) for a thread placed by each rule, and the
// title search ("/", "n", "=pattern") of the marking screen.
#include <gtest/gtest.h>

#include "harness.h"

namespace {

using e2e::row_has;

// One forum WHY of one thread "Old flame war" (three messages) in section 1
// "Chat", fetched on 5 March 2024 at 10:00, with the files a rule needs.
struct WhyCase {
    const char* name;
    const char* history;    // WHY.VXH, or nullptr
    const char* messages;   // WHY.MSG, or nullptr
    const char* global;     // the global file's keyword part, or nullptr
    const char* rule;       // the pop-up's rule line
    const char* detail;     // a line of particulars, or the keyword line
    const char* mark;       // the default mark line
    const char* scope = ""; // for a keyword: the scope line
    const char* kind = "";  // and the kind line
};

void PrintTo(const WhyCase& c, std::ostream* os) {
    *os << c.name;
}

// A keyword that matches nothing stands before the one that matches, so the
// pop-up shows the keyword the categorization recorded, not the first one.
constexpr const char* MESSAGE = "#: 100 S1/Chat\n"
                                "    05-Mar-124 09:30:00\n"
                                "Sb: Old flame war\n"
                                "Fr: A Friend\n"
                                "\n"
                                "Hello there.\n";

const WhyCase WHY_CASES[] = {
    {"Personal", nullptr, "#: 99 S1/Chat\n    01-Mar-124 09:00:00\nSb: Other\n\n\xFF", nullptr,
     "PERSONAL: 1 of its 3 messages came to you in the last session", nullptr,
     "Proposed for download (R)"},
    {"HistoryRead", " 63TS04-Mar-124 10:00:00\nR 1old flame war\n 63EC\nF|flame\n", nullptr,
     nullptr, "READ: the history shows it marked for download before",
     "History line \"R 1old flame war\" in the block of 04-Mar-124 10:00:00",
     "Proposed for download (R)"},
    {"HistoryBypassed", " 63TS04-Mar-124 10:00:00\n  1old flame war\n 63EC\n", nullptr, nullptr,
     "BYPASSED: the history shows it offered before and not marked",
     "History line \"  1old flame war\" in the block of 04-Mar-124 10:00:00",
     "Proposed for bypass"},
    {"MessagesOnDisk", nullptr, MESSAGE, nullptr,
     "READ: there is no history file and messages of it are on disk", "Messages on disk: 1",
     "Proposed for download (R)"},
    {"SectionSuppression", " 63SPf 1~nothing*like*it\n 63SPf 1~|flame\n", nullptr, nullptr,
     "SUPPRESSED: section 1 suppression keyword", "Keyword: |flame", "Proposed for bypass",
     "Scope:   section 1", "Kind:    suppression"},
    {"SectionPreference", " 63SPF 1nothing*like*it\n 63SPF 1|flame\n", nullptr, nullptr,
     "PREFERENCE: section 1 preference keyword", "Keyword: |flame", "Proposed for download (R)",
     "Scope:   section 1", "Kind:    preference"},
    {"SectionNonPreference", " 63SPf 1nothing*like*it\n 63SPf 1|flame\n", nullptr, nullptr,
     "SUPPRESSED: section 1 non-preference keyword", "Keyword: |flame", "Proposed for bypass",
     "Scope:   section 1", "Kind:    non-preference"},
    {"ForumSuppression", "f~nothing*like*it\nf~|flame\n", nullptr, nullptr,
     "SUPPRESSED: forum suppression keyword", "Keyword: |flame", "Proposed for bypass",
     "Scope:   forum", "Kind:    suppression"},
    {"ForumPreference", "Fnothing*like*it\nF|flame\n", nullptr, nullptr,
     "PREFERENCE: forum preference keyword", "Keyword: |flame", "Proposed for download (R)",
     "Scope:   forum", "Kind:    preference"},
    {"ForumNonPreference", "fnothing*like*it\nf|flame\n", nullptr, nullptr,
     "SUPPRESSED: forum non-preference keyword", "Keyword: |flame", "Proposed for bypass",
     "Scope:   forum", "Kind:    non-preference"},
    {"GlobalSuppression", nullptr, nullptr, "\n~nothing*like*it\n~|flame\n\n",
     "SUPPRESSED: global suppression keyword", "Keyword: |flame", "Proposed for bypass",
     "Scope:   global", "Kind:    suppression"},
    {"GlobalPreference", nullptr, nullptr, "nothing*like*it\n|flame\n\n\n",
     "PREFERENCE: global preference keyword", "Keyword: |flame", "Proposed for download (R)",
     "Scope:   global", "Kind:    preference"},
    {"GlobalNonPreference", nullptr, nullptr, "\nnothing*like*it\n|flame\n\n",
     "SUPPRESSED: global non-preference keyword", "Keyword: |flame", "Proposed for bypass",
     "Scope:   global", "Kind:    non-preference"},
    {"PreferredSection", "S  1\n", nullptr, nullptr, "SECTION: section 1 is a preferred section",
     "Section 1: Chat", "Proposed for download (R)"},
    {"NoRule", nullptr, nullptr, nullptr, "UNKNOWN: no rule applied",
     "No message to you, not in the history, no keyword, no preferred section",
     "Proposed for bypass"},
};

class WhyPopup : public testing::TestWithParam<WhyCase> {};

std::unique_ptr<e2e::Session> open_why_forum(const e2e::Scratch& dir, const WhyCase& c) {
    dir.write("PARAMS.CIS", e2e::params_file("FORUMS"));
    dir.write("FORUMS/WHY.QSN", e2e::qsn_thread(100, "Old flame war", 1, "Chat", 2));
    dir.set_time("FORUMS/WHY.QSN", 2024, 3, 5, 10, 0);
    if (c.history) dir.write("FORUMS/WHY.VXH", c.history);
    if (c.messages) {
        // The personal case: the thread's message in the last session, after
        // the marker that ended the session before it.
        std::string text = c.messages;
        if (text.back() == '\xFF') text += std::string(MESSAGE) + "\xFF";
        dir.write("FORUMS/WHY.MSG", text);
    }
    if (c.global) dir.write("FORUMS/VEXLAN.VXH", c.global);
    auto s = e2e::start({.dir = dir.path});
    EXPECT_TRUE(s->wait_for([&] {
        return row_has(*s, 1, "WHY:") && row_has(*s, 4, "Old flame war");
    })) << s->screen_text();
    return s;
}

} // namespace

TEST_P(WhyPopup, NamesTheRuleThatPlacedTheThread) {
    const WhyCase& c = GetParam();
    e2e::Scratch dir;
    auto s = open_why_forum(dir, c);
    s->send("w");
    std::vector<std::string> texts = {"Why Here", "Thread:  Old flame war", "Section: 1 Chat",
                                      c.rule, c.mark};
    if (c.detail) texts.push_back(c.detail);
    if (*c.scope) texts.push_back(c.scope);
    if (*c.kind) texts.push_back(c.kind);
    if (*c.kind) texts.push_back("Matched: \" flame\"");
    ASSERT_TRUE(s->wait_for_all(texts)) << s->screen_text();

    // A keyword's match (the bar and "flame") stands out from the rest of the title.
    const auto [row, col] = s->find("Thread:  Old flame war");
    const int title = col + 9;
    const bool keyword = *c.scope != '\0';
    for (int i = 0; i < 13; ++i) {
        const bool matched = keyword && i >= 3 && i < 9;
        EXPECT_EQ(s->cell(row, title + i).bg != s->cell(row, title).bg, matched)
            << "title column " << i << "\n"
            << s->screen_text();
    }

    s->send(e2e::key::esc);
    ASSERT_TRUE(s->wait_gone(c.rule)) << s->screen_text();
    EXPECT_TRUE(row_has(*s, 4, "Old flame war"));
}

INSTANTIATE_TEST_SUITE_P(Rules, WhyPopup, testing::ValuesIn(WHY_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The pop-up tells a mark the user changed from the proposal. F1 inside it
// shows the order of the rules; closing the help leaves the pop-up up, and
// any key closes it. Upper-case W opens it too.
TEST(WhyPopupHelp, F1ShowsTheRuleOrderAndAnyKeyCloses) {
    e2e::Scratch dir;
    auto s = open_why_forum(dir, WHY_CASES[std::size(WHY_CASES) - 1]);
    s->send("R"); // the user's mark differs from the proposal
    ASSERT_TRUE(s->wait_for([&] { return s->cell(4, 5).text == "R"; })) << s->screen_text();
    s->send("W");
    ASSERT_TRUE(s->wait_for_all(
        {"UNKNOWN: no rule applied", "Proposed for bypass", "Marked now for download"}))
        << s->screen_text();
    s->send(e2e::key::f1);
    ASSERT_TRUE(s->wait_for_all({"Why a Thread Stands Where It Does",
                                 "Each thread takes the first of these rules that applies:",
                                 "5. UNKNOWN     no rule applied"}))
        << s->screen_text();
    s->send(e2e::key::esc);
    ASSERT_TRUE(s->wait_gone("Each thread takes the first")) << s->screen_text();
    EXPECT_TRUE(s->has_text("UNKNOWN: no rule applied")) << s->screen_text();
    s->send("x"); // any key, and not carried out as a command: no tone
    ASSERT_TRUE(s->wait_gone("UNKNOWN: no rule applied")) << s->screen_text();
    EXPECT_EQ(s->bells, 0);
    // Back in the marking screen, F1 is its own topic again.
    s->send(e2e::key::f1);
    ASSERT_TRUE(s->wait_for_text("Marking Threads -- Keystrokes")) << s->screen_text();
}

namespace {

// Five unknown threads in section 1, listed in title order.
std::unique_ptr<e2e::Session> open_search_forum(const e2e::Scratch& dir) {
    dir.write("PARAMS.CIS", e2e::params_file("FORUMS"));
    std::string qsn;
    long number = 1;
    for (const char* title :
         {"Gamma PRINTER jam", "Alpha news", "Epsilon printers", "Beta printer", "Delta chat"})
        qsn += e2e::qsn_thread(number++, title, 1, "General", 0);
    dir.write("FORUMS/FIND.QSN", qsn);
    dir.set_time("FORUMS/FIND.QSN", 2024, 3, 5, 10, 0);
    auto s = e2e::start({.dir = dir.path});
    EXPECT_TRUE(s->wait_for([&] { return row_has(*s, 1, "Thread 1 of 5"); })) << s->screen_text();
    return s;
}

} // namespace

TEST(TitleSearch, PlainTextWrapsNoMatchAndPattern) {
    e2e::Scratch dir;
    auto s = open_search_forum(dir);
    auto at = [&](int n) {
        return s->wait_for([&] { return row_has(*s, 1, "Thread " + std::to_string(n) + " of 5"); });
    };
    // The prompt stands on the list's last row.
    s->send("/");
    ASSERT_TRUE(s->wait_for([&] { return row_has(*s, 23, "Find: "); })) << s->screen_text();
    s->send("printer\r");
    ASSERT_TRUE(at(2)) << s->screen_text(); // Beta printer
    ASSERT_TRUE(s->wait_gone("Find: ")) << s->screen_text();
    s->send("n");
    ASSERT_TRUE(at(4)) << s->screen_text(); // Epsilon printers
    s->send("n");
    ASSERT_TRUE(at(5)) << s->screen_text(); // Gamma PRINTER jam: letter case does not count
    s->send("n");
    ASSERT_TRUE(at(2)) << s->screen_text(); // round past the end to Beta printer

    // No match: the refusal tone, and the cursor stays.
    const int bells = s->bells;
    s->send("/zebra\r");
    ASSERT_TRUE(s->wait_for([&] { return s->bells > bells; })) << s->screen_text();
    ASSERT_TRUE(s->wait_gone("Find: ")) << s->screen_text();
    EXPECT_TRUE(at(2)) << s->screen_text();

    // "=" makes the rest a keyword pattern: "|jam$" is no plain text of any title.
    s->send("/=|jam$\r");
    ASSERT_TRUE(at(5)) << s->screen_text();
    s->send("/=^D\r");                      // an upper-case pattern letter is exact
    ASSERT_TRUE(at(3)) << s->screen_text(); // Delta chat
    s->send("n");
    ASSERT_TRUE(at(3)) << s->screen_text(); // the only match: round to itself

    // F1 in the prompt is the search's own topic, Alt-F1 the wildcards; the
    // prompt keeps what was typed.
    s->send("/=|jam");
    ASSERT_TRUE(s->wait_for_text("Find: =|jam")) << s->screen_text();
    s->send(e2e::key::f1);
    ASSERT_TRUE(s->wait_for_all({"Finding a Thread Title", "Text that begins with '=' is a keyword",
                                 "'n' in the thread list finds the next title"}))
        << s->screen_text();
    EXPECT_FALSE(s->has_text("Marking Threads -- Keystrokes"));
    s->send(e2e::key::esc);
    ASSERT_TRUE(s->wait_gone("Finding a Thread Title")) << s->screen_text();
    s->send(e2e::key::alt_f1);
    ASSERT_TRUE(s->wait_for_text("Help with Preferences and Wildcards")) << s->screen_text();
    s->send(e2e::key::esc);
    ASSERT_TRUE(s->wait_gone("Help with Preferences and Wildcards")) << s->screen_text();
    EXPECT_TRUE(s->has_text("Find: =|jam"));
    s->send(e2e::key::esc);
    ASSERT_TRUE(s->wait_gone("Find: ")) << s->screen_text();

    // Esc cancels: the cursor stays, and "n" still looks for the last text.
    s->send("/alpha");
    ASSERT_TRUE(s->wait_for_text("Find: alpha")) << s->screen_text();
    s->send(e2e::key::esc);
    ASSERT_TRUE(s->wait_gone("Find: ")) << s->screen_text();
    EXPECT_TRUE(at(3)) << s->screen_text();
}

// "n" before any search has nothing to look for: the refusal tone.
TEST(TitleSearch, AgainWithoutASearchRefuses) {
    e2e::Scratch dir;
    auto s = open_search_forum(dir);
    s->send("n");
    ASSERT_TRUE(s->wait_for([&] { return s->bells > 0; })) << s->screen_text();
    EXPECT_TRUE(row_has(*s, 1, "Thread 1 of 5"));
}

// After a resize the pop-up stands in the middle of the new screen, and the
// prompt on the new last row of the list, the text typed so far kept.
TEST(TitleSearch, PopUpAndPromptFollowAResize) {
    e2e::Scratch dir;
    auto s = open_search_forum(dir);
    s->send("w");
    ASSERT_TRUE(s->wait_for_text("UNKNOWN: no rule applied")) << s->screen_text();
    s->resize(31, 100);
    ASSERT_TRUE(s->wait_for([&] {
        const auto [row, col] = s->find("UNKNOWN: no rule applied");
        // Rows 11 and 3 on the 25 by 80 screen.
        return row_has(*s, 30, "F1 = Help") && row >= 13 && col >= 10;
    })) << s->screen_text();
    s->send(e2e::key::esc);
    ASSERT_TRUE(s->wait_gone("UNKNOWN: no rule applied")) << s->screen_text();

    s->send("/delta");
    ASSERT_TRUE(s->wait_for([&] { return row_has(*s, 29, "Find: delta"); })) << s->screen_text();
    s->resize(25, 80);
    ASSERT_TRUE(s->wait_for([&] { return row_has(*s, 23, "Find: delta"); })) << s->screen_text();
    s->send("\r");
    ASSERT_TRUE(s->wait_for([&] { return row_has(*s, 1, "Thread 3 of 5"); })) << s->screen_text();
    EXPECT_FALSE(s->has_text("Find: "));
}
