/*
 * PC attributes (high nibble background, low nibble foreground, CGA colour
 * order) mapped to terminal colours and monochrome video attributes.
 */
#include "screen/colors.h"

#include <array>
#include <cstddef>

namespace kit {
namespace {

// CGA order is black, blue, green, cyan, red, magenta, brown, grey; curses
// numbers red 1 and blue 4 the other way round.
constexpr int cga_to_curses[8] = {0, 4, 2, 6, 1, 5, 3, 7};
// How light each CGA colour looks, for the monochrome mapping.
constexpr int lightness[8] = {0, 1, 4, 5, 2, 3, 5, 7};
// What a VGA card showed for the sixteen colours (brown is dark yellow with
// half its green).
constexpr int vga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                         0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                         0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

AttributeLook mono_look(int attr) {
    AttributeLook look;
    int fg = attr & 0x0F;
    int bg = (attr >> 4) & 0x07;
    look.fg = 7;
    look.bg = 0;
    if (fg == 0x08 && bg == 0) {
        look.dim = true; // dark grey: the disabled items
        return look;
    }
    if (bg != 0 && lightness[bg] >= lightness[fg & 7]) look.reverse = true;
    if (fg & 0x08) look.bold = !look.reverse || fg != 0x08;
    if (fg == 0x08 && look.reverse) look.dim = true;
    if (fg == 0x01 && bg == 0) look.underline = true; // the monochrome adapter's underline
    return look;
}

// The RGB value of xterm colour 16..255.
int xterm256_rgb(int index) {
    if (index >= 232) {
        int v = 8 + 10 * (index - 232);
        return v << 16 | v << 8 | v;
    }
    static constexpr int level[6] = {0, 95, 135, 175, 215, 255};
    int i = index - 16;
    return level[i / 36] << 16 | level[i / 6 % 6] << 8 | level[i % 6];
}

long distance(int a, int b) {
    long d = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        long x = ((a >> shift) & 0xFF) - ((b >> shift) & 0xFF);
        d += x * x;
    }
    return d;
}

} // namespace

int vga_rgb(int pc) {
    return vga[pc & 15];
}

int xterm256_of_pc(int pc) {
    // Each attribute's colours ask for one of the 16: the search over the
    // 240 colours is made once for each, not for each of the 256 attributes.
    static const std::array<int, 16> nearest = [] {
        std::array<int, 16> found{};
        for (int c = 0; c < 16; ++c) {
            int best = 16;
            for (int index = 17; index < 256; ++index)
                if (distance(xterm256_rgb(index), vga_rgb(c)) < distance(xterm256_rgb(best), vga_rgb(c)))
                    best = index;
            found[static_cast<std::size_t>(c)] = best;
        }
        return found;
    }();
    return nearest[static_cast<std::size_t>(pc & 15)];
}

int colors_for_terminal(int colors, int pairs, bool direct) {
    if (direct && pairs > 256) return DEPTH_DIRECT;
    if (colors >= 256 && pairs > 256) return DEPTH_256;
    if (colors >= 16 && pairs >= 16 * 16) return DEPTH_16;
    return colors >= 8 ? DEPTH_8 : DEPTH_MONO;
}

int curses_color_of_cga(int cga) {
    return cga_to_curses[cga & 7];
}

AttributeLook look_for_attribute(int attr, int depth) {
    attr &= 0xFF;
    if (depth == DEPTH_MONO) return mono_look(attr);
    AttributeLook look;
    int fg = attr & 0x0F;
    int bg = (attr >> 4) & 0x0F;
    if (depth == DEPTH_256 || depth == DEPTH_DIRECT) {
        look.fg = depth == DEPTH_256 ? xterm256_of_pc(fg) : vga_rgb(fg);
        look.bg = depth == DEPTH_256 ? xterm256_of_pc(bg) : vga_rgb(bg);
        return look;
    }
    look.fg = cga_to_curses[fg & 7];
    look.bg = cga_to_curses[bg & 7];
    if (depth >= 16) {
        if (fg & 8) look.fg += 8;
        if (bg & 8) look.bg += 8;
    } else if (fg & 8) {
        look.bold = true;
    }
    // Bright white on light grey (the hot letters of menus and buttons) is,
    // in the terminals' own colours, white on a near-white (#FFFFFF on
    // #E5E5E5 in xterm) that cannot be read, and an underline would be as
    // white. Those letters are drawn black and underlined instead: not
    // bold, which many terminals show as dark grey, dimmer than the black
    // letters beside them.
    if (fg == 0x0F && (bg & 7) == 7) {
        look.fg = cga_to_curses[0];
        look.bold = false;
        look.underline = true;
    }
    return look;
}

} // namespace kit
