// The proposal list's lines: fields, the code page 437 text turned into UTF-8, and
// the JSON quoting of titles and keywords that hold quotes, backslashes or
// control bytes.
#include <gtest/gtest.h>

#include "driver/driver.h"
#include "prefs/prefs.h"

TEST(ProposalLine, TsvAndJsonOfAnAwkwardTitle) {
    Forum forum;
    forum.name = "CIS";
    Settings settings;
    settings.history_mode = HISTORY_NONE;
    define_section(forum, 3, "Chat");
    // A quote, a backslash, a tab and a degree sign (0xF8) in the title.
    add_thread(forum, "Say \"hi\\\t23\xF8", 3, 100, 2);
    add_keyword(forum.preference_keywords, "\\\\");
    const GlobalKeywords global;
    categorize_forum(forum, true, settings, global);
    const Thread& t = forum.threads[0];

    const std::string tsv = proposal_line(forum, t, settings, global, ListFormat::tsv);
    EXPECT_EQ(tsv, "CIS\tPREFERENCE\tR\t2\t3\tSay \"hi\\\u25CB23\u00B0\t"
                   "PREFERENCE: forum preference keyword; \"\\\\\" matched \"\\\"");
    const std::string json = proposal_line(forum, t, settings, global, ListFormat::json);
    EXPECT_EQ(json, "{\"forum\":\"CIS\",\"category\":\"PREFERENCE\",\"mark\":\"R\",\"messages\":2,"
                    "\"section\":3,\"title\":\"Say \\\"hi\\\\\u25CB23\u00B0\",\"rule\":"
                    "\"PREFERENCE: forum preference keyword; \\\"\\\\\\\\\\\" matched "
                    "\\\"\\\\\\\"\"}");
}
