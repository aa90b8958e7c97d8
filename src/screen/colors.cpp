/*
 * PC attributes (high nibble background, low nibble foreground, CGA colour
 * order) mapped to curses colours, pairs, and monochrome video attributes.
 */
#include "screen/colors.h"

namespace kit {
namespace {

// CGA order is black, blue, green, cyan, red, magenta, brown, grey; curses
// numbers red 1 and blue 4 the other way round.
constexpr int cga_to_curses[8] = {0, 4, 2, 6, 1, 5, 3, 7};
// How light each CGA colour looks, for the monochrome mapping.
constexpr int lightness[8] = {0, 1, 4, 5, 2, 3, 5, 7};

CursesLook mono_look(int attr) {
    CursesLook look;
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

} // namespace

int colors_for_terminal(int colors, int pairs) {
    if (colors >= 16 && pairs >= 16 * 16) return 16;
    return colors >= 8 ? 8 : 0;
}

int curses_color_of_cga(int cga) {
    return cga_to_curses[cga & 7];
}

CursesLook look_for_attribute(int attr, int colors) {
    attr &= 0xFF;
    if (colors <= 0) return mono_look(attr);
    CursesLook look;
    int fg = attr & 0x0F;
    int bg = (attr >> 4) & 0x0F;
    look.fg = cga_to_curses[fg & 7];
    look.bg = cga_to_curses[bg & 7];
    if (colors >= 16) {
        if (fg & 8) look.fg += 8;
        if (bg & 8) look.bg += 8;
    } else if (fg & 8) {
        look.bold = true;
    }
    return look;
}

int pair_for(PairCache& cache, int fg, int bg, bool* created) {
    *created = false;
    if (fg == 7 && bg == 0) return 0;
    int index = (fg & 15) * 16 + (bg & 15);
    if (cache.allocated[index]) return cache.pairs[index];
    if (cache.next > cache.capacity) return 0;
    cache.allocated[index] = true;
    cache.pairs[index] = static_cast<short>(cache.next++);
    *created = true;
    return cache.pairs[index];
}

} // namespace kit
