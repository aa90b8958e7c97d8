/*
 * The terminal side of the window model: what the terminal shows is kept,
 * and the rows the model changes are composed and sent at the end of the
 * turn. Every function does nothing without a terminal.
 */
#pragma once

#include "screen/window_model.h"

namespace kit {

bool term_active();
// Marks the row of a changed cell for the end of the turn.
void render_cell(int id, int r);
// The window's rows have moved by one (delta -1: up) in the model.
void render_scroll(int id, int delta);
void render_window(int id); // the window (moved, new): its rows again
void render_forget(int id); // the window is gone: the rows it covered again
void render_restack();      // shown, hidden or restacked windows: their rows again
void render_rebuild();      // after a resize: every window again, clipped
void render_flush();        // the changed rows and the cursor, in one write
void render_cursor(int abs_row, int abs_col);
void render_cursor_visible(bool visible);
bool render_cursor_is_visible();
// Where the cursor is to stand, absolute.
void render_cursor_at(int* abs_row, int* abs_col);

} // namespace kit
