/*
 * PC text attributes on a curses terminal: which colours, which pair, and
 * what a terminal without colour shows instead. Pure, so it is tested
 * without a terminal.
 */
#pragma once

#include <vector>

namespace kit {

// The colour depths the kit draws with; the value is what look_for_attribute
// takes as `colors`.
constexpr int DEPTH_MONO = 0;
constexpr int DEPTH_8 = 8;        // CGA colours, a bright foreground is bold
constexpr int DEPTH_16 = 16;      // the terminal's sixteen colours
constexpr int DEPTH_256 = 256;    // the xterm-256 colours nearest the VGA values
constexpr int DEPTH_DIRECT = 1 << 24; // the VGA values themselves, as 24-bit colours

// How one PC attribute looks: curses colour numbers (24-bit values at
// DEPTH_DIRECT) and video attributes.
struct CursesLook {
    int fg = 7;
    int bg = 0;
    bool bold = false;
    bool reverse = false;
    bool dim = false;
    bool underline = false;
};

// The look of an attribute at a depth. From 16 colours on, bright
// foregrounds (and backgrounds with bit 7) are real colours; with 8 a
// bright foreground is bold. With 8 and 16, bright white on light grey is
// black, bold and underlined.
CursesLook look_for_attribute(int attr, int depth);

// The depth the kit uses on a terminal that offers `colors` colours and
// `pairs` colour pairs (`direct`: its colour numbers are 24-bit values). A
// depth is taken only when every foreground and background combination
// fits in the pairs, else shown attributes would fall back to the
// terminal's default colours: 256 colours need 256 pairs besides pair 0,
// 16 need 255 (pair 0 is grey on black). Below that 8, else none.
int colors_for_terminal(int colors, int pairs, bool direct = false);

// The VGA value (0xRRGGBB) of a PC colour 0..15, and the xterm-256 colour
// nearest to it among the fixed ones (16..255: the colour cube and the
// grey ramp; 0..15 are the terminal's own and differ between terminals).
int vga_rgb(int pc);
int xterm256_of_pc(int pc);

// The curses colour of a CGA colour number 0..7.
int curses_color_of_cga(int cga);

// Colour pairs allocated on demand. Pair 0 is the terminal's own colours;
// with `grey_is_pair0` (8 and 16 colours) grey on black is drawn with it.
// Pairs that no shown cell uses any more can be given back, so a terminal
// with few pairs runs out only when one screen shows more combinations
// than it has pairs.
struct PairCache {
    struct Entry {
        int fg = 0, bg = 0, pair = 0;
    };
    int capacity = 0; // usable pairs, 1 .. capacity
    bool grey_is_pair0 = true;
    int next = 1;
    std::vector<Entry> entries;
    std::vector<int> free_pairs;
};
// Gives the pair for the colours; *created is set when the caller must
// initialise it (init_pair). Out of pairs: 0.
int pair_for(PairCache& cache, int fg, int bg, bool* created);
// Gives back every pair for which in_use(pair) is false.
template <class InUse> void pairs_release(PairCache& cache, InUse in_use) {
    std::vector<PairCache::Entry> kept;
    for (const PairCache::Entry& e : cache.entries) {
        if (in_use(e.pair))
            kept.push_back(e);
        else
            cache.free_pairs.push_back(e.pair);
    }
    cache.entries.swap(kept);
}

} // namespace kit
