// End-to-end: the program in a terminal as a user meets it: the PC colours
// with their contrast on a 256-colour terminal, the Meta key setting asked
// for at the start and given back at the end, Alt-letters that a stock
// xterm sends as 8-bit characters, and the category headers while the
// mouse wheel scrolls the demo forum set.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "harness.h"
#include "run_through.h"

namespace {

using e2e::row_has;

constexpr int LIST_TOP = 3; // screen row of the list window's row 0

// The RGB value of an xterm colour: its default palette, then the colour
// cube and the grey ramp.
int xterm_rgb(int index) {
    static const int base[16] = {0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD,
                                 0x00CDCD, 0xE5E5E5, 0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00,
                                 0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    if (index < 16) return base[index < 0 ? 0 : index];
    if (index >= 232) {
        int v = 8 + 10 * (index - 232);
        return v << 16 | v << 8 | v;
    }
    static const int level[6] = {0, 95, 135, 175, 215, 255};
    int i = index - 16;
    return level[i / 36] << 16 | level[i / 6 % 6] << 8 | level[i % 6];
}

// The least difference of the three channels: white against light grey
// differs by 0x55 in each.
int contrast(int a, int b) {
    int least = 255;
    for (int shift : {0, 8, 16})
        least = std::min(least, std::abs(((a >> shift) & 0xFF) - ((b >> shift) & 0xFF)));
    return least;
}
constexpr int VGA_CONTRAST = 0xFF - 0xAA;

std::unique_ptr<e2e::Session> open_forum(const e2e::Scratch& dir, const std::string& term = "") {
    e2e::Options options{.dir = dir.path};
    if (!term.empty()) options.env = {{"TERM", term}};
    auto s = e2e::start(options);
    EXPECT_TRUE(s->wait_for([&] { return row_has(*s, LIST_TOP + 1, "Thread 01"); }))
        << s->screen_text();
    return s;
}

// The cursor line's bright white and the hot letters' white on light grey
// keep the PC's contrast against the list's light grey; with 8 colours the
// cursor line stays bold in the same colour as before, and the hot letters,
// near-white on near-white there, are black and underlined, not bold.
TEST(RealTerminal, CursorLineAndHotLettersKeepThePcContrast) {
    e2e::Scratch dir;
    dir.write("PARAMS.CIS", e2e::params_file("FORUMS"));
    e2e::forum_of(dir, "COLOURS", 40);
    {
        auto s = open_forum(dir);
        const e2e::Cell cursor = s->cell(LIST_TOP + 1, 10), other = s->cell(LIST_TOP + 2, 10);
        EXPECT_EQ(cursor.bg, other.bg);
        EXPECT_GE(contrast(xterm_rgb(cursor.fg), xterm_rgb(other.fg)), VGA_CONTRAST)
            << cursor.fg << " against " << other.fg;
        EXPECT_FALSE(cursor.bold);
        const e2e::Cell hot = s->cell(0, 0), plain = s->cell(0, 1); // "File"
        EXPECT_EQ(hot.text, "F");
        EXPECT_GE(contrast(xterm_rgb(hot.fg), xterm_rgb(hot.bg)), VGA_CONTRAST)
            << hot.fg << " on " << hot.bg;
        EXPECT_NE(hot.fg, plain.fg);
        EXPECT_TRUE(hot.underline && !plain.underline);
        ASSERT_TRUE(e2e::done_without_marks(*s)) << s->screen_text();
        ASSERT_TRUE(s->wait_exit());
    }
    {
        auto s = open_forum(dir, "xterm");
        const e2e::Cell cursor = s->cell(LIST_TOP + 1, 10), other = s->cell(LIST_TOP + 2, 10);
        EXPECT_EQ(cursor.fg, e2e::ansi_of_pc(7));
        EXPECT_EQ(cursor.bg, e2e::ansi_of_pc(1));
        EXPECT_TRUE(cursor.bold);
        EXPECT_EQ(other.fg, cursor.fg);
        EXPECT_FALSE(other.bold);
        EXPECT_TRUE(s->cell(0, 0).underline && !s->cell(0, 0).bold);
        EXPECT_EQ(s->cell(0, 0).fg, e2e::ansi_of_pc(0));
        EXPECT_FALSE(s->cell(0, 1).underline || cursor.underline);
        ASSERT_TRUE(e2e::done_without_marks(*s)) << s->screen_text();
        ASSERT_TRUE(s->wait_exit());
    }
}

// Xterm is asked to send Esc before Meta and Alt keys once the program has
// started, its own setting saved first and put back at the end: a normal
// end, Alt-C and a signal alike.
TEST(RealTerminal, MetaKeySettingIsPutBackAtEveryEnd) {
    e2e::Scratch dir;
    dir.write("PARAMS.CIS", e2e::params_file("FORUMS"));
    e2e::forum_of(dir, "META", 5);
    const std::string save = "\x1b[?1036s\x1b[?1039s", set = "\x1b[?1036h\x1b[?1039h",
                      restore = "\x1b[?1036r\x1b[?1039r";
    for (int end = 0; end < 3; ++end) {
        SCOPED_TRACE(end);
        auto s = open_forum(dir);
        size_t on = s->output.find(save + set);
        ASSERT_NE(on, std::string::npos);
        EXPECT_EQ(s->output.find(restore), std::string::npos);
        if (end == 0) {
            ASSERT_TRUE(e2e::done_without_marks(*s));
        }
        if (end == 1) s->send(e2e::key::alt('c'));
        if (end == 2) ::kill(s->pid, SIGTERM);
        ASSERT_TRUE(s->wait_exit());
        EXPECT_NE(s->output.find(restore, on), std::string::npos);
        EXPECT_EQ(s->output.rfind(set), on + save.size()); // asked once
    }
}

// A stock xterm under UTF-8 sends Alt-c as "ã" (U+00E3) and Alt-Shift-c as
// "Ã"; under a one-byte locale it sends the byte 0xE3. In the marking
// screen each ends the run at once, as Esc c does, with nothing written.
TEST(RealTerminal, AltCAsAnEightBitCharacterEndsTheRun) {
    struct Case {
        std::string lang, alt_c;
    };
    const Case cases[] = {
        {"C.UTF-8", e2e::key::alt('c')},
        {"C.UTF-8", "\xc3\xa3"},
        {"C.UTF-8", "\xc3\x83"},
        {"C", "\xe3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang + " " + testing::PrintToString(c.alt_c));
        e2e::Scratch dir;
        dir.write("PARAMS.CIS", e2e::params_file("FORUMS"));
        e2e::forum_of(dir, "ALTC", 5);
        auto s = e2e::start({.dir = dir.path, .env = {{"LANG", c.lang}}});
        ASSERT_TRUE(s->wait_for([&] { return row_has(*s, LIST_TOP + 1, "Thread 01"); }));
        s->send("R");
        ASSERT_TRUE(s->wait_for([&] { return row_has(*s, 1, "Thread 2 of 5"); }));
        s->send(c.alt_c);
        ASSERT_TRUE(s->wait_exit());
        EXPECT_EQ(s->exit_code(), 0);
        EXPECT_EQ(dir.files_in("FORUMS"), (std::set<std::string>{"ALTC.QSN"}));
    }
}

// A category header line: its name from column 1 (a thread line has its
// message count in columns 0 to 2).
bool is_header(const e2e::Session& s, int row) {
    std::string text = s.row_text(row);
    return text.size() > 1 && std::isupper(static_cast<unsigned char>(text[1]));
}

// Turning the mouse wheel up from the end of the demo's first forum, one
// notch at a time: a header on the list's top row always has a thread of
// its category under it, never the next category's header (which made the
// SUPPRESSED threads look like none).
TEST(RealTerminal, WheelUpNeverShowsAHeaderWithoutItsThreads) {
    e2e::Scratch dir;
    e2e::copy_demo(dir);
    auto s = e2e::start({.dir = dir.path});
    ASSERT_TRUE(s->wait_for_text("Should they be deleted?")) << s->screen_text();
    s->send(e2e::key::enter);
    ASSERT_TRUE(s->wait_for([&] { return row_has(*s, 1, "Thread 1 of 57"); }))
        << s->screen_text();
    s->send(e2e::key::end);
    ASSERT_TRUE(s->wait_for([&] { return row_has(*s, 1, "Thread 57 of 57"); }));
    bool saw_suppressed = false;
    for (int thread = 56; thread >= 1; --thread) {
        s->send("\x1b[<64;20;18M"); // wheel up over the lower part of the list
        std::string position = "Thread " + std::to_string(thread) + " of 57";
        ASSERT_TRUE(s->wait_for([&] { return row_has(*s, 1, position); })) << s->screen_text();
        ASSERT_TRUE(is_header(*s, LIST_TOP)) << s->screen_text();
        ASSERT_FALSE(is_header(*s, LIST_TOP + 1)) << s->screen_text();
        saw_suppressed |= row_has(*s, LIST_TOP, "SUPPRESSED");
    }
    EXPECT_TRUE(saw_suppressed);
    s->send(e2e::key::alt('c'));
    ASSERT_TRUE(s->wait_exit());
}

} // namespace
