/*
 * The curses side of the window model: a panel per shown window (and one
 * for its shadow), cells written from the model, the panel stack kept in
 * the model's z-order. Every function does nothing without a terminal.
 */
#pragma once

#include "screen/window_model.h"

namespace kit {

bool term_active();
// Marks the row of a changed cell for the end of the turn.
void render_cell(int id, int r, int c);
// Whether every column of the window is on the screen (or it is not drawn):
// then a row's changes can be told by its last changed cell alone.
bool render_takes_row(int id);
// Whether render_scroll can follow a scroll of the window: it lies whole
// on the screen (or is not drawn).
bool render_takes_scroll(int id);
// The window's rows have moved by one (delta -1: up) in the model; (r, c)
// is the cell last changed.
void render_scroll(int id, int delta, int r, int c);
void render_window(int id); // (re)creates its panels and draws every cell
void render_forget(int id); // drops its panels
void render_restack();      // hides, shows and orders the panels
void render_rebuild();      // after a resize: every window again, clipped
void render_flush();        // shadows, panels, cursor, one doupdate
void render_cursor(int abs_row, int abs_col);
void render_cursor_visible(bool visible);
bool render_cursor_is_visible();

} // namespace kit
