// The keyword editor's lines: their order, their padding, and the list
// saved back from them.
#include <gtest/gtest.h>

#include "prefs/prefs.h"

namespace {
// The keyword must not be longer than KEYWORD_WIDTH: the subtraction is unsigned and would wrap to
// a huge count. The long keyword below is therefore compared without padding.
std::string padded(const std::string& keyword) {
    return keyword + std::string(KEYWORD_WIDTH - keyword.size(), ' ');
}
} // namespace

TEST(KeywordLines, SortedFromTheFirstLetterOrDigitWithBlanksFirst) {
    const KeywordList list = {"emu", "|dog|", "Cat", "\\?$", "80#86", "^wanted", "cat food"};
    const std::vector<std::string> lines = keyword_lines(list);
    // Five blank lines come before the seven keywords. Leading punctuation is passed over for
    // sorting, so "|dog|" sorts as "dog", between "cat food" and "emu", and digits come before
    // letters.
    const std::vector<std::string> expected = {
        padded(""),        padded(""),    padded(""),         padded(""),      padded(""),
        padded("\\?$"), // no letter or digit: among the blank lines
        padded("80#86"),   padded("Cat"), padded("cat food"), padded("|dog|"), padded("emu"),
        padded("^wanted"),
    };
    EXPECT_EQ(lines, expected);

    struct Case {
        const char* a;
        const char* b;
        bool before;
    };
    // The order is strict and case-blind: lines that compare equal, such as "abc" and "ABC" or
    // "--" and "   ", are not before each other. "cat " comes before "cats" because a blank is
    // lower than "s".
    const Case cases[] = {
        {"cat", "|dog|", true}, {"|dog|", "emu", true}, {"|dog|", "cat", false},
        {"ABC", "abd", true},   {"abc", "ABC", false},  {"   ", "a", true},
        {"--", "   ", false},   {"a", "--", false},     {"cat ", "cats", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyword_line_before(c.a, c.b), c.before) << c.a << " / " << c.b;
}

TEST(KeywordLines, AnEmptyListGivesFiveBlankLines) {
    EXPECT_EQ(keyword_lines({}), std::vector<std::string>(5, padded("")));
}

// A keyword longer than a line, from a hand-edited file, keeps its length.
TEST(KeywordLines, ALongKeywordGetsAWiderLine) {
    const std::string long_one = "a keyword of thirty characters";
    const std::vector<std::string> lines = keyword_lines({long_one, "b"});
    // Five blank lines and two keywords make seven, so the keywords start at index 5.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[5], long_one);
    EXPECT_EQ(lines[6], padded("b"));
    KeywordList saved;
    save_keyword_lines(saved, lines);
    EXPECT_EQ(saved, (KeywordList{long_one, "b"}));
}

TEST(KeywordLines, SavingTrimsTheEndAndDropsBlankLines) {
    KeywordList list = {"old one", "kept"};
    // Blanks at the front and inside stay, since a blank has a meaning in a pattern. The old
    // contents are replaced, the order of the lines is kept without sorting, and a line need not
    // be padded to the full width.
    save_keyword_lines(list, {padded(""), padded("  lead"), padded("in  ner"), padded(""),
                              padded("flame"), "tail   ", "x"});
    EXPECT_EQ(list, (KeywordList{"  lead", "in  ner", "flame", "tail", "x"}));
    // Saving nothing but blank lines empties the list.
    save_keyword_lines(list, std::vector<std::string>(5, padded("")));
    EXPECT_TRUE(list.empty());
    list = {"a", "b"};
    clear_keywords(list);
    EXPECT_TRUE(list.empty());
}
