/*
 * The terminal's strings, looked up in its terminfo description once per
 * start: a key's update then only copies them. Parameterised strings are
 * expanded here too, except the cursor address of the ANSI terminals,
 * which is written by hand (it is sent several times per key).
 */
#include "screen/term_strings.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <curses.h>
#include <term.h>

#include "screen/colors.h"
#include "screen/cp437.h"

namespace kit {
namespace {

// The ANSI form of the cursor address, as nearly every description has it.
constexpr char ansi_cup[] = "\033[%i%p1%d;%p2%dH";

bool present(const char* s) {
    return s != nullptr && s != reinterpret_cast<const char*>(-1) && *s;
}

std::string capability(const char* name) {
    const char* s = tigetstr(name);
    return present(s) ? std::string(s) : std::string();
}

std::string expanded(const std::string& format, long a, long b) {
    if (format.empty()) return {};
    const char* s = tiparm(format.c_str(), a, b);
    return present(s) ? std::string(s) : std::string();
}

void append_number(std::string& out, int n) {
    char digits[12];
    int len = 0;
    unsigned v = static_cast<unsigned>(n);
    do {
        digits[len++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v);
    while (len)
        out.push_back(digits[--len]);
}

constexpr const char* attribute_names[4] = {"bold", "rev", "dim", "smul"};
constexpr int attribute_ncv_bits[4] = {32, 4, 16, 2};

// What the looks are made of, looked up once.
struct LookParts {
    std::string set_fg, set_bg;
    int no_colour_video = 0; // ncv: attributes not shown with colours
    // Each colour's string, expanded once: the 256 attributes share 16
    // foregrounds and 16 backgrounds.
    std::map<int, std::string> fg_of, bg_of;
};

const std::string& colour_string(std::map<int, std::string>& known, const std::string& format,
                                 int colour) {
    auto [at, made] = known.try_emplace(colour);
    if (made) at->second = expanded(format, colour, 0);
    return at->second;
}

LookParts look_parts() {
    LookParts parts;
    parts.set_fg = capability("setaf");
    parts.set_bg = capability("setab");
    if (parts.set_fg.empty() || parts.set_bg.empty()) { // the older ones, other numbering
        parts.set_fg = capability("setf");
        parts.set_bg = capability("setb");
    }
    parts.no_colour_video = std::max(tigetnum("ncv"), 0);
    return parts;
}

TermStrings::Look look_of(const TermStrings& strings, LookParts& parts, int attr, int depth) {
    CursesLook look = look_for_attribute(attr, depth);
    TermStrings::Look l;
    // Grey on black is the terminal's own colours at 8 and 16 colours, as
    // a PC text screen starts; at more, every colour is given.
    l.own_colours = depth == DEPTH_MONO ||
                    ((depth == DEPTH_8 || depth == DEPTH_16) && look.fg == 7 && look.bg == 0);
    if (!l.own_colours)
        l.colours = colour_string(parts.fg_of, parts.set_fg, look.fg) +
                    colour_string(parts.bg_of, parts.set_bg, look.bg);
    // Attributes the terminal cannot show together with colours are left
    // out when colours are on.
    int ncv = l.own_colours ? 0 : parts.no_colour_video;
    const bool wanted[4] = {look.bold, look.reverse, look.dim, look.underline};
    l.whole = strings.plain;
    if (l.own_colours && depth != DEPTH_MONO) l.whole += strings.own_colours;
    for (int i = 0; i < 4; ++i)
        if (wanted[i] && !(ncv & attribute_ncv_bits[i]) && !strings.attribute_on[i].empty()) {
            l.on |= static_cast<unsigned char>(1 << i);
            l.whole += strings.attribute_on[i];
        }
    l.whole += l.colours;
    return l;
}

} // namespace

void term_strings_load(TermStrings& strings, int depth, bool utf8) {
    strings = TermStrings{};
    strings.move_template = capability("cup");
    strings.move_is_ansi = strings.move_template == ansi_cup;
    strings.band_template = capability("csr");
    strings.clear_all = capability("clear");
    strings.plain = capability("sgr0");
    strings.clear_to_end = capability("el");
    strings.clear_keeps_background = tigetflag("bce") > 0;
    strings.scroll_up = capability("ind");
    if (strings.scroll_up.empty()) strings.scroll_up = "\n";
    strings.scroll_down = capability("ri");
    strings.can_scroll_band = !strings.band_template.empty() && !strings.scroll_down.empty();
    strings.auto_margin = tigetflag("am") > 0;
    strings.wrap_waits = tigetflag("xenl") > 0;
    strings.move_keeps_attributes = tigetflag("msgr") > 0;
    strings.insert_before = capability("smir");
    strings.insert_after = capability("rmir");
    if (strings.insert_before.empty() || strings.insert_after.empty()) {
        strings.insert_before = capability("ich1");
        if (strings.insert_before.empty()) strings.insert_before = expanded(capability("ich"), 1, 0);
        strings.insert_after.clear();
    }
    strings.own_colours = capability("op");
    for (int i = 0; i < 4; ++i)
        strings.attribute_on[i] = capability(attribute_names[i]);
    LookParts parts = look_parts();
    for (int attr = 0; attr < 256; ++attr)
        strings.look[attr] = look_of(strings, parts, attr, depth);
    for (int ch = 0; ch < 256; ++ch) {
        unsigned char byte = static_cast<unsigned char>(ch);
        if (utf8)
            append_cp437_utf8(strings.glyph[ch], byte);
        else
            strings.glyph[ch].push_back(cp437_ascii(byte));
    }
}

void term_pen(std::string& out, const TermStrings& strings, int from, int to) {
    const TermStrings::Look& b = strings.look[to];
    if (from < 0) { // plain already: the attribute's own, without plain
        out.append(b.whole, strings.plain.size());
        return;
    }
    const TermStrings::Look& a = strings.look[from];
    bool colours_back = b.own_colours && !a.own_colours;
    if ((a.on & ~b.on) || (colours_back && strings.own_colours.empty())) {
        out += b.whole; // something to turn off: from plain
        return;
    }
    for (int i = 0; i < 4; ++i)
        if (b.on & ~a.on & (1 << i)) out += strings.attribute_on[i];
    if (colours_back)
        out += strings.own_colours;
    else if (!b.own_colours && b.colours != a.colours)
        out += b.colours;
}

void term_move(std::string& out, const TermStrings& strings, int row, int col) {
    if (!strings.move_is_ansi) {
        out += expanded(strings.move_template, row, col);
        return;
    }
    out += "\033[";
    append_number(out, row + 1);
    out.push_back(';');
    append_number(out, col + 1);
    out.push_back('H');
}

void term_band(std::string& out, const TermStrings& strings, int top, int bottom) {
    auto [band, made] = strings.band_by_rows.try_emplace({top, bottom});
    if (made) band->second = expanded(strings.band_template, top, bottom);
    out += band->second;
}

} // namespace kit
