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
#include "screen/padding.h"

namespace kit {
namespace {

// The ANSI form of the cursor address, as nearly every description has it.
constexpr char ansi_cup[] = "\033[%i%p1%d;%p2%dH";

// A string of the description as it is written, delays and parameters in it.
std::string raw_capability(const char* name) {
    const char* s = tigetstr(name);
    return capability_present(s) ? std::string(s) : std::string();
}

// A string as it is sent: its delays honoured.
std::string capability(const TermStrings& strings, const char* name) {
    return padded(raw_capability(name), strings.pad);
}

}  // namespace

std::string term_expanded(const TermStrings& strings, const std::string& format, long a, long b) {
    if (format.empty()) return {};
    const char* s = tiparm(format.c_str(), a, b);
    return capability_present(s) ? padded(s, strings.pad) : std::string();
}

namespace {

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

const std::string& colour_string(const TermStrings& strings, std::map<int, std::string>& known,
                                 const std::string& format, int colour) {
    auto [at, made] = known.try_emplace(colour);
    if (made) at->second = term_expanded(strings, format, colour, 0);
    return at->second;
}

LookParts look_parts() {
    LookParts parts;
    parts.set_fg = raw_capability("setaf");
    parts.set_bg = raw_capability("setab");
    if (parts.set_fg.empty() || parts.set_bg.empty()) { // the older ones, other numbering
        parts.set_fg = raw_capability("setf");
        parts.set_bg = raw_capability("setb");
    }
    parts.no_colour_video = std::max(tigetnum("ncv"), 0);
    return parts;
}

// The look of attribute `attr`, underlined for a hot letter.
TermStrings::Look look_of(const TermStrings& strings, LookParts& parts, int attr, bool hot,
                          int depth) {
    AttributeLook look = look_for_attribute(attr, depth);
    look.underline |= hot;
    TermStrings::Look l;
    // Grey on black is the terminal's own colours at 8 and 16 colours, as
    // a PC text screen starts; at more, every colour is given.
    l.own_colours = depth == DEPTH_MONO ||
                    ((depth == DEPTH_8 || depth == DEPTH_16) && look.fg == 7 && look.bg == 0);
    if (!l.own_colours)
        l.colours = colour_string(strings, parts.fg_of, parts.set_fg, look.fg) +
                    colour_string(strings, parts.bg_of, parts.set_bg, look.bg);
    // Attributes the terminal cannot show together with colours are left
    // out when colours are on.
    int ncv = l.own_colours ? 0 : parts.no_colour_video;
    // An underline that cannot be shown (the Linux console's, with colours)
    // is reverse video instead, so that a hot letter still stands out.
    if (look.underline && (ncv & attribute_ncv_bits[3]) && !(ncv & attribute_ncv_bits[1]))
        look.reverse = true;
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
    strings.pad = pad_rules_of_terminal();
    strings.move_template = raw_capability("cup");
    // The usual address, its delay (vt100's "$<5>") dropped as the line
    // allows: written by hand.
    strings.move_is_ansi = padded(strings.move_template, strings.pad) == ansi_cup;
    strings.band_template = raw_capability("csr");
    strings.clear_all = capability(strings, "clear");
    strings.plain = capability(strings, "sgr0");
    strings.clear_to_end = capability(strings, "el");
    strings.clear_keeps_background = tigetflag("bce") > 0;
    strings.scroll_up = capability(strings, "ind");
    if (strings.scroll_up.empty()) strings.scroll_up.assign(1, '\n');
    strings.scroll_down = capability(strings, "ri");
    strings.can_scroll_band = !strings.band_template.empty() && !strings.scroll_down.empty();
    strings.auto_margin = tigetflag("am") > 0;
    strings.wrap_waits = tigetflag("xenl") > 0;
    strings.move_keeps_attributes = tigetflag("msgr") > 0;
    strings.insert_before = capability(strings, "smir");
    strings.insert_after = capability(strings, "rmir");
    if (strings.insert_before.empty() || strings.insert_after.empty()) {
        strings.insert_before = capability(strings, "ich1");
        if (strings.insert_before.empty()) strings.insert_before = term_expanded(strings, raw_capability("ich"), 1, 0);
        strings.insert_after.clear();
    }
    strings.own_colours = capability(strings, "op");
    for (int i = 0; i < 4; ++i)
        strings.attribute_on[i] = capability(strings, attribute_names[i]);
    LookParts parts = look_parts();
    for (int attr = 0; attr < 256; ++attr) {
        strings.look[attr] = look_of(strings, parts, attr, false, depth);
        strings.look[attr | 0x100] = look_of(strings, parts, attr, true, depth);
    }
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
        out += term_expanded(strings, strings.move_template, row, col);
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
    if (made) band->second = term_expanded(strings, strings.band_template, top, bottom);
    out += band->second;
}

} // namespace kit
