/*
 * What the kit sends to the terminal, worked out once from its description:
 * the strings for moving the cursor, scrolling a band of rows, clearing,
 * each PC attribute's look and each code page 437 glyph. Internal to the
 * kit; the curses side is only the terminfo look-up.
 */
#pragma once

#include <map>
#include <string>
#include <utility>

#include "screen/padding.h"

namespace kit {

struct TermStrings {
    PadRules pad; // how the description's delays are sent
    // Screen control; empty when the terminal lacks it.
    std::string clear_all;     // the whole screen, cursor home
    std::string scroll_up;     // at a band's bottom row: its rows up by one
    std::string scroll_down;   // at a band's top row: its rows down by one
    std::string plain;         // every attribute off, the terminal's own colours
    std::string clear_to_end;  // of the row, from the cursor on
    // The cleared cells take the pen's background (else the terminal's own).
    bool clear_keeps_background = false;
    bool can_scroll_band = false;
    // Writing the last column leaves the cursor there until the next
    // character (xterm and nearly all others); without it, the bottom
    // right cell would scroll the screen.
    bool wrap_waits = true;
    bool auto_margin = true;
    // Inserting a character before the cursor (ich1, or an insert mode
    // around it): the way to fill that bottom right cell all the same.
    std::string insert_before, insert_after;
    // The cursor may move with attributes on.
    bool move_keeps_attributes = true;
    // How each PC attribute looks: the video attributes it turns on (bits
    // of the strings below) and its colours, or the terminal's own.
    struct Look {
        unsigned char on = 0;
        bool own_colours = true;
        std::string colours;
        std::string whole; // from plain
    };
    Look look[512]; // by Cell::look: the attribute, and its hot form from 0x100
    // Parameterised strings, expanded as they are sent.
    std::string move_template, band_template;
    bool move_is_ansi = false;
    // The bands a run sets are few (the list's rows, the whole screen), and
    // each scrolled line sets one twice: each band is expanded once.
    mutable std::map<std::pair<int, int>, std::string> band_by_rows;
    std::string attribute_on[4]; // bold, reverse, dim, underline
    std::string own_colours;     // back to the terminal's own colours
    std::string glyph[256];      // by code page 437 byte
};

// Fills `strings` for the running terminal at colour depth `depth` (a
// DEPTH_ of colors.h) and for a UTF-8 or an ASCII terminal.
void term_strings_load(TermStrings& strings, int depth, bool utf8);

// Appends what changes the pen from look `from` (-1: plain) to `to`:
// only the differences where nothing has to be turned off.
void term_pen(std::string& out, const TermStrings& strings, int from, int to);
// A parameterised string of the description expanded, its delays honoured.
std::string term_expanded(const TermStrings& strings, const std::string& format, long a, long b);
// Appends the cursor movement to (row, col), counted from 0.
void term_move(std::string& out, const TermStrings& strings, int row, int col);
// Appends the setting of the band of rows top..bottom that scrolls.
void term_band(std::string& out, const TermStrings& strings, int top, int bottom);

} // namespace kit
