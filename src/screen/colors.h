/*
 * PC text attributes on a curses terminal: which colours, which pair, and
 * what a terminal without colour shows instead. Pure, so it is tested
 * without a terminal.
 */
#pragma once

namespace kit {

// How one PC attribute looks: curses colour numbers and video attributes.
struct CursesLook {
    int fg = 7;
    int bg = 0;
    bool bold = false;
    bool reverse = false;
    bool dim = false;
    bool underline = false;
};

// `colors` is the terminal's colour count; 0 means no colour at all.
// With 16 or more colours bright foregrounds (and backgrounds with bit 7)
// are real colours; with 8 a bright foreground is bold.
CursesLook look_for_attribute(int attr, int colors);

// The colours the kit uses on a terminal that offers `colors` colours and
// `pairs` colour pairs: 16 only when every foreground and background pair
// fits (else the bright ones would fall back to the terminal's default
// colours once the pairs run out), else 8 with bold for bright, else 0.
int colors_for_terminal(int colors, int pairs);

// The curses colour of a CGA colour number 0..7.
int curses_color_of_cga(int cga);

// Colour pairs allocated on demand. Pair 0 is the terminal's white on black.
struct PairCache {
    int capacity = 0; // usable pairs, 1 .. capacity
    int next = 1;
    short pairs[16 * 16] = {}; // (fg * 16 + bg) -> pair; 0: not allocated
    bool allocated[16 * 16] = {};
};
// Gives the pair for the colours; *created is set when the caller must
// initialise it (init_pair). Out of pairs: 0.
int pair_for(PairCache& cache, int fg, int bg, bool* created);

} // namespace kit
