/*
 * PC text attributes on a terminal: which colours, and what a terminal
 * without colour shows instead. Pure, so it is tested without a terminal.
 */
#pragma once

namespace kit {

// The colour depths the kit draws with; the value is what look_for_attribute
// takes as `colors`.
constexpr int DEPTH_MONO = 0;
constexpr int DEPTH_8 = 8;        // CGA colours, a bright foreground is bold
constexpr int DEPTH_16 = 16;      // the terminal's sixteen colours
constexpr int DEPTH_256 = 256;    // the xterm-256 colours nearest the VGA values
constexpr int DEPTH_DIRECT = 1 << 24; // the VGA values themselves, as 24-bit colours

// How one PC attribute looks on the terminal: its colour numbers (24-bit
// values at DEPTH_DIRECT) and video attributes.
struct AttributeLook {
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
// black and underlined.
AttributeLook look_for_attribute(int attr, int depth);

// The depth the kit uses on a terminal that offers `colors` colours and
// `pairs` colour pairs (`direct`: its colour numbers are 24-bit values). A
// depth is taken only when every foreground and background combination
// fits in the pairs its description offers (what it says it can show at
// once): 256 colours need 256 pairs besides pair 0,
// 16 need 255 (pair 0 is grey on black). Below that 8, else none.
int colors_for_terminal(int colors, int pairs, bool direct = false);

// The VGA value (0xRRGGBB) of a PC colour 0..15, and the xterm-256 colour
// nearest to it among the fixed ones (16..255: the colour cube and the
// grey ramp; 0..15 are the terminal's own and differ between terminals).
int vga_rgb(int pc);
int xterm256_of_pc(int pc);

// The curses colour of a CGA colour number 0..7.
int curses_color_of_cga(int cga);

} // namespace kit
