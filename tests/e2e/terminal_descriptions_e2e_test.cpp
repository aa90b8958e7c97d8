// End-to-end: the same run on the terminal descriptions users meet, from
// the serial consoles' vt100 to tmux and rxvt with 256 colours. Each run
// must show, cell by cell, the text of the same run on xterm-256color, in
// the colours its depth gives the same PC attributes, with nothing of the
// description's strings (delays, parameters) shown as text: on the first
// screen and after each update (moves, a scroll each way, a menu, a prompt
// and its help, after which the cursor is back in the prompt's field).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "harness.h"

#include <vterm.h>

// Last: the description's names are macros here.
#include <curses.h>
#include <term.h>

namespace {

using e2e::row_has;

enum class Depth { mono, eight, full };

struct Description {
    const char* term;
    Depth depth;
    // Underlines with colours (the Linux console and ansi say they cannot).
    bool colour_underline = true;
};

void PrintTo(const Description& d, std::ostream* os) {
    *os << d.term;
}

// What the user types, as the description says the terminal sends it
// (xterm's string where it names none).
struct Step {
    const char* capability; // of the key, or null for `bytes` as they are
    std::string bytes;
};

std::string key_of(const std::string& term, const Step& step) {
    if (!step.capability) return step.bytes;
    int error = 0;
    std::string bytes = step.bytes;
    if (setupterm(term.c_str(), -1, &error) == OK) {
        const char* s = tigetstr(step.capability);
        if (s && s != reinterpret_cast<const char*>(-1) && *s) bytes = s;
        del_curterm(cur_term);
    }
    return bytes;
}

const std::vector<Step> steps = {
    {"kcud1", "\x1b[B"}, {"kcud1", "\x1b[B"}, {"kcud1", "\x1b[B"}, // the cursor line moves
    {"knp", "\x1b[6~"},                                          // a page on
    {"kcud1", "\x1b[B"}, {"kcuu1", "\x1b[A"},                     // a scroll each way
    {nullptr, "\x1b" "f"},                                       // the File menu
    {"kcud1", "\x1b[B"}, {nullptr, "\x1b"},                       // its next item, closed
    {nullptr, "/"},                                              // the title search prompt
    {nullptr, "ab"},      {"kf1", "\x1bOP"},                      // typed into, its help
    {nullptr, "\x1b"},    {nullptr, "\x1b"},                       // the help closed, the prompt
};
// The screens with the prompt's field: after "ab", and after its help.
constexpr size_t TYPED = 11, AFTER_HELP = 13;

using Cursor = std::pair<int, int>;

Cursor cursor_of(const e2e::Session& s) {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(s.vt), &pos);
    return {pos.row, pos.col};
}

using Screen = std::vector<e2e::Cell>;

Screen screen_of(const e2e::Session& s) {
    Screen cells;
    for (int r = 0; r < s.rows; ++r)
        for (int c = 0; c < s.cols; ++c)
            cells.push_back(s.cell(r, c));
    return cells;
}

bool same(const Screen& a, const Screen& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const e2e::Cell& x, const e2e::Cell& y) {
        return x.text == y.text && x.fg == y.fg && x.bg == y.bg && x.bold == y.bold &&
               x.underline == y.underline && x.reverse == y.reverse;
    });
}

std::string text_of(const Screen& cells, int cols) {
    std::string text;
    for (size_t i = 0; i < cells.size(); ++i)
        text += cells[i].text + (i % cols == size_t(cols - 1) ? "\n" : "");
    return text;
}

// The PC colour an xterm-256color cell was drawn in.
int pc_of(int xterm256) {
    for (int pc = 0; pc < 16; ++pc)
        if (e2e::xterm256_of_pc(pc) == xterm256) return pc;
    return -1;
}

// What a cell drawn as `full` on xterm-256color looks like with 8 colours:
// a bright foreground is bold, grey on black is the terminal's own
// colours, white on light grey (a hot letter) is black, underlined, and an
// underline the terminal cannot show with colours is reverse video.
e2e::Cell at_eight_colours(const e2e::Cell& full, bool colour_underline) {
    const int fg = pc_of(full.fg), bg = pc_of(full.bg);
    e2e::Cell look = full;
    look.reverse = false;
    if ((fg & 7) == 7 && (bg & 7) == 0) {
        look.fg = look.bg = -1;
    } else {
        look.fg = e2e::ansi_of_pc(fg & 7);
        look.bg = e2e::ansi_of_pc(bg & 7);
    }
    look.bold = (fg & 8) != 0;
    if (fg == 15 && (bg & 7) == 7) {
        look.fg = e2e::ansi_of_pc(0);
        look.bold = false;
        look.underline = true;
    }
    if (look.underline && !colour_underline && look.fg != -1) {
        look.underline = false;
        look.reverse = true;
    }
    return look;
}

std::string describe(const e2e::Cell& c) {
    return "'" + c.text + "' fg " + std::to_string(c.fg) + " bg " + std::to_string(c.bg) +
           (c.bold ? " bold" : "") + (c.underline ? " underline" : "") + (c.reverse ? " reverse" : "");
}

// The cells of `got` that differ from what `want` (the xterm-256color run)
// gives at the description's depth; empty when none does.
std::string differences(const Screen& want, const Screen& got, const Description& d, int cols) {
    const Depth depth = d.depth;
    std::string found;
    int shown = 0;
    for (size_t i = 0; i < want.size() && shown < 8; ++i) {
        const e2e::Cell &w = want[i], &g = got[i];
        bool same = w.text == g.text;
        if (depth == Depth::full)
            same &= w.fg == g.fg && w.bg == g.bg && w.bold == g.bold && w.underline == g.underline &&
                    w.reverse == g.reverse;
        if (depth == Depth::eight) {
            e2e::Cell e = at_eight_colours(w, d.colour_underline);
            same &= e.fg == g.fg && e.bg == g.bg && e.bold == g.bold && e.underline == g.underline &&
                    e.reverse == g.reverse;
        }
        if (depth == Depth::mono) // no colours; the hot letters keep their underline
            same &= g.fg == -1 && g.bg == -1 && (!w.underline || g.underline);
        if (same) continue;
        ++shown;
        found += "row " + std::to_string(i / cols) + " col " + std::to_string(i % cols) + ": " +
                 describe(g) + ", against " + describe(w) + "\n";
    }
    return found;
}

// The run's screens, the first and one after each step.
// The run's screens, and where the cursor stood on each.
std::vector<Screen> run_on(const e2e::Scratch& dir, const std::string& term,
                           const std::vector<Screen>* reference, std::vector<Cursor>& cursors) {
    std::vector<Screen> screens;
    int wait_ms = 5000; // until a screen does not come: then the rest are looked at quickly
    auto s = e2e::start({.dir = dir.path, .env = {{"TERM", term}}});
    const auto next_screen = [&](size_t n) {
        if (reference) { // the same text as the reference run shows then
            const std::string want = text_of((*reference)[n], s->cols);
            const bool came =
                s->wait_for([&] { return text_of(screen_of(*s), s->cols) == want; }, wait_ms);
            if (!came) wait_ms = 300;
            EXPECT_TRUE(came) << "step " << n << ":\n" << s->screen_text() << "\nagainst\n" << want;
        }
        s->settle();
        screens.push_back(screen_of(*s));
        cursors.push_back(cursor_of(*s));
    };
    EXPECT_TRUE(s->wait_for([&] {
        return row_has(*s, 1, "Thread 1 of 40") && row_has(*s, 0, "File") &&
               row_has(*s, 24, "F1");
    })) << s->screen_text();
    next_screen(0);
    for (size_t i = 0; i < steps.size(); ++i) {
        const Screen before = screen_of(*s);
        s->send(key_of(term, steps[i]));
        if (!reference) {
            EXPECT_TRUE(s->wait_for([&] { return !same(screen_of(*s), before); }))
                << "step " << i + 1 << ":\n" << s->screen_text();
        }
        next_screen(i + 1);
    }
    EXPECT_EQ(s->output.find("$<"), std::string::npos) << "a delay sent as text";
    s->send(e2e::key::alt('c'));
    EXPECT_TRUE(s->wait_exit());
    return screens;
}

class TerminalDescription : public testing::TestWithParam<Description> {};

TEST_P(TerminalDescription, ShowsTheSameScreensAsXterm256) {
    const Description d = GetParam();
    e2e::Scratch dir;
    dir.write("PARAMS.CIS", e2e::params_file("FORUMS"));
    e2e::forum_of(dir, "TERMS", 40);
    std::vector<Cursor> reference_cursors, cursors;
    const std::vector<Screen> reference = run_on(dir, "xterm-256color", nullptr, reference_cursors);
    ASSERT_EQ(reference.size(), steps.size() + 1);
    const std::vector<Screen> screens = run_on(dir, d.term, &reference, cursors);
    ASSERT_EQ(screens.size(), reference.size());
    // The cursor stands in the prompt's field ("Find: ab" on row 23), after
    // the help as before it.
    EXPECT_EQ(reference_cursors[TYPED], Cursor(23, 8));
    for (size_t n : {TYPED, AFTER_HELP}) {
        EXPECT_EQ(cursors[n], reference_cursors[n]) << "step " << n;
        EXPECT_EQ(cursors[n], reference_cursors[TYPED]) << "step " << n;
    }
    for (size_t n = 0; n < screens.size(); ++n)
        EXPECT_EQ(differences(reference[n], screens[n], d, 80), "")
            << "step " << n << ":\n" << text_of(screens[n], 80);
}

INSTANTIATE_TEST_SUITE_P(
    Descriptions, TerminalDescription,
    testing::Values(Description{"vt100", Depth::mono}, Description{"vt102", Depth::mono},
                    Description{"vt220", Depth::mono}, Description{"linux", Depth::eight, false},
                    Description{"ansi", Depth::eight, false}, Description{"screen", Depth::eight},
                    Description{"screen-256color", Depth::full},
                    Description{"tmux-256color", Depth::full},
                    Description{"rxvt-unicode-256color", Depth::full},
                    Description{"xterm", Depth::eight}, Description{"xterm-256color", Depth::full}),
    [](const testing::TestParamInfo<Description>& info) {
        std::string name = info.param.term;
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

} // namespace
