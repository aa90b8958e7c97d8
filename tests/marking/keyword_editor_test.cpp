// The keyword editor on the kit's model of the screen, driven by queued
// keys: the line editor's window, its moves and exit keys, and the kind
// menu and saving of edit_keywords.
#include <gtest/gtest.h>

#include "marking/marking.h"
#include "prefs/prefs.h"
#include "screen/kit.h"

namespace {
// Starts from an empty model with these keys queued.
void queue(const std::vector<int>& keys, const std::string& typed = {},
           const std::vector<int>& after = {}) {
    kit_reset();
    for (int k : keys)
        key_push(k);
    for (char c : typed)
        key_push(static_cast<unsigned char>(c));
    for (int k : after)
        key_push(k);
}

std::string blank() {
    return std::string(KEYWORD_WIDTH, ' ');
}

std::vector<std::string> blank_lines(int count) {
    return std::vector<std::string>(size_t(count), blank());
}

// The screen as a dialog showed it when F10 was read.
std::vector<std::string> snapshot;
int take_snapshot(int) {
    snapshot.clear();
    for (int r = 0; r <= rows_last(); ++r)
        snapshot.push_back(screen_text(r));
    return 1;
}

int snapshot_row_of(const std::string& text) {
    for (size_t r = 0; r < snapshot.size(); ++r)
        if (snapshot[r].find(text) != std::string::npos) return int(r);
    return -1;
}

// Runs edit_lines on the lines until the screen was taken, then Esc.
void show(std::vector<std::string>& lines, const std::string& title) {
    kit_reset();
    hotkey_set(VK_F10, take_snapshot);
    key_push(VK_F10);
    EXPECT_EQ(edit_lines(-1, -1, lines, title, 10, 0), -1);
    kit_reset();
}
} // namespace

TEST(EditLines, WindowMovesAndExitKeys) {
    const std::string title = "Add/Modify/Erase Forum Preference keywords";
    struct Case {
        std::vector<int> keys;
        int result;
        int typed_line; // where the 'x' typed before F7 went (from 1), 0: none
    };
    const std::vector<Case> cases = {
        {{VK_PGDN}, 10, 10},                   // 10 rows: a page is 9 lines
        {{VK_PGDN, VK_PGDN, VK_PGDN}, 12, 12}, // not past the last line
        {{VK_END, VK_DOWN, VK_ENTER}, 12, 12}, // Down on the last line stays
        {{VK_DOWN, VK_UP, VK_UP}, 1, 1},       // Up on line 1 stays
        {{VK_END, VK_PGUP, VK_HOME, VK_ENTER}, 2, 2},
        {{VK_DOWN, VK_ESC}, -1, 0},
    };
    for (const Case& c : cases) {
        if (c.typed_line)
            queue(c.keys, "x", {VK_F7});
        else
            queue(c.keys);
        std::vector<std::string> lines = blank_lines(12);
        EXPECT_EQ(edit_lines(-1, -1, lines, title, 10, 0), c.result);
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(lines[size_t(i)],
                      i + 1 == c.typed_line ? "x" + std::string(19, ' ') : blank())
                << "line " << i + 1;
    }
    kit_reset();
}

TEST(EditLines, GeometryTitleFooterAndScrollBar) {
    std::vector<std::string> lines = blank_lines(12);
    lines[0] = "cat" + std::string(17, ' ');
    lines[11] = "zebra" + std::string(15, ' ');
    show(lines, "Add/Modify/Erase Global Suppression keywords");
    const int top = snapshot_row_of("Add/Modify/Erase Global Suppression keywords");
    const int bottom = snapshot_row_of("F7 or ESC    F1 = Help");
    ASSERT_GE(top, 0);
    EXPECT_EQ(bottom - top - 1, 10);
    EXPECT_NE(snapshot[size_t(top) + 1].find("cat"), std::string::npos);
    EXPECT_EQ(snapshot_row_of("zebra"), -1); // line 12 is below the window
    // The scroll bar on the right border: an up arrow at the top.
    EXPECT_NE(snapshot[size_t(top) + 1].find('\x18'), std::string::npos);

    // Few lines: as many rows as lines, no scroll bar; a narrow window has
    // no room for the footer.
    std::vector<std::string> two = {"ab", "cd"};
    show(two, "T");
    EXPECT_EQ(snapshot_row_of("F7 or ESC"), -1);
    const int ab = snapshot_row_of(" ab ");
    ASSERT_GE(ab, 0);
    EXPECT_NE(snapshot[size_t(ab) + 1].find(" cd "), std::string::npos);
    EXPECT_EQ(snapshot[size_t(ab)].find('\x18'), std::string::npos);
    EXPECT_NE(snapshot[size_t(ab) + 2].find("\xC0\xC4"), std::string::npos); // the bottom border
}

TEST(EditLines, AFullLineTakesNoMoreCharacters) {
    queue({}, "abcdefghijklmnopqrstuvwxyz", {VK_F7});
    std::vector<std::string> lines = blank_lines(5);
    EXPECT_EQ(edit_lines(-1, -1, lines, "t", 10, 0), 1);
    EXPECT_EQ(lines[0], "abcdefghijklmnopqrst");
    kit_reset();
}

TEST(EditKeywords, KindMenuLinesAndSaving) {
    KeywordList suppression = {"spam"}, preference = {"|dog|", "cat"}, non_preference;
    // The kind menu opens on "Preference keywords".
    auto run = [&](std::vector<int> keys, const std::string& typed, std::vector<int> after) {
        queue(keys, typed, after);
        bool saved = edit_keywords("Forum", suppression, preference, non_preference);
        kit_reset();
        return saved;
    };
    EXPECT_TRUE(run({VK_ENTER}, "flame", {VK_F7}));
    EXPECT_EQ(preference, (KeywordList{"flame", "cat", "|dog|"}));
    EXPECT_FALSE(run({VK_ENTER}, "junk", {VK_ESC}));
    EXPECT_EQ(preference, (KeywordList{"flame", "cat", "|dog|"}));
    EXPECT_FALSE(run({VK_ESC}, "", {}));
    EXPECT_EQ(preference, (KeywordList{"flame", "cat", "|dog|"}));
    // Lines now: 5 blanks, cat, |dog|, flame. Line 6 blanked with Ctrl-End.
    EXPECT_TRUE(run({VK_ENTER, VK_END, VK_UP, VK_UP}, "", {VK_CTRL_END, VK_F7}));
    EXPECT_EQ(preference, (KeywordList{"|dog|", "flame"}));
    EXPECT_TRUE(run({VK_DOWN, VK_ENTER}, "wanted", {VK_F7}));
    EXPECT_EQ(non_preference, (KeywordList{"wanted"}));
    EXPECT_EQ(suppression, (KeywordList{"spam"}));
    EXPECT_EQ(preference, (KeywordList{"|dog|", "flame"}));
}

// The files read a non-preference line that begins with "~" as a
// suppression keyword, so the editor does not take one; every other kind,
// and a "~" anywhere else, is saved as typed. A refused F7 sounds the tone,
// which drops the keys typed ahead: the editor is then left with Esc.
TEST(EditKeywords, ANonPreferenceKeywordMayNotBeginWithATilde) {
    struct Case {
        const char* what;
        int kind_moves; // Down presses in the kind menu from "Preference keywords"
        const char* typed;
        bool saved;
    };
    const Case cases[] = {
        {"non-preference ~abc", 1, "~abc", false},
        {"non-preference \\~abc", 1, "\\~abc", true},
        {"non-preference with a blank first", 1, " ~abc", true},
        {"non-preference with ~ inside", 1, "a~bc", true},
        {"preference ~abc", 0, "~abc", true},
    };
    for (const Case& c : cases) {
        KeywordList lists[3]; // suppression, preference, non-preference
        std::vector<int> keys(size_t(c.kind_moves), VK_DOWN);
        keys.push_back(VK_ENTER);
        queue(keys, c.typed, {VK_F7});
        const bool saved = edit_keywords("Forum", lists[0], lists[1], lists[2]);
        kit_reset();
        EXPECT_EQ(saved, c.saved) << c.what;
        const KeywordList& list = lists[1 + c.kind_moves];
        EXPECT_EQ(list, c.saved ? KeywordList{c.typed} : KeywordList{}) << c.what;
    }
    // Suppression: the kind menu's first item, one Up away.
    KeywordList suppression, preference, non_preference;
    queue({VK_UP, VK_ENTER}, "~abc", {VK_F7});
    EXPECT_TRUE(edit_keywords("Global", suppression, preference, non_preference));
    kit_reset();
    EXPECT_EQ(suppression, KeywordList{"~abc"});
}

// Only a section the forum has is taken; a refused number leaves the form up.
TEST(SectionForm, TakesOnlyTheForumsSections) {
    Forum forum;
    for (int n : {0, 2, 5})
        forum.sections[size_t(n)] = std::make_unique<Section>();
    struct Case {
        std::string typed;
        std::vector<int> then;
        int result;
    };
    const std::vector<Case> cases = {
        {"", {VK_F7}, 2},               // the prefilled section
        {"5", {VK_ENTER}, 5},           // Enter on the one field accepts
        {"7", {VK_F7, VK_ESC}, -1},     // no section 7: refused, then Esc
        {"25", {VK_F7, '5', VK_F7}, 5}, // outside 0 to 19, then corrected
        {"-1", {VK_F7, '0', VK_F7}, 0},
        {"", {VK_ESC}, -1},
    };
    for (const Case& c : cases) {
        queue({}, c.typed, c.then);
        EXPECT_EQ(choose_keyword_section(forum, 2), c.result) << c.typed;
    }
    kit_reset();
}
