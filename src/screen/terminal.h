/*
 * What the kit's files share about the running terminal. Internal.
 */
#pragma once

#include <cstdio>
#include <string>

namespace kit {

// video_init on given streams and terminal type (null: $TERM); for tests
// that run the kit on a pseudo-terminal.
int video_init_on(const char* term_type, std::FILE* out, std::FILE* in);

// Sends curses' start-up output (keypad mode, the first clear) at once and
// leaves curses no reason to write or look for keys again until the end;
// called once, before the kit draws anything.
void finish_curses_start();

bool term_utf8();
int term_colors(); // colours in use; 0: none (monochrome mapping)
int term_fd();       // the terminal's descriptor, for the screen's output; -1: none
int term_input_fd(); // the one its keys are read from
// Start and stop of the curses parts of the kit, called by video_init and
// video_end.
void render_start();
void render_stop();
void input_start();
void input_stop();
// Whether a resize signal came since the last call and the terminal's size
// then differs from what curses holds (which then takes it).
bool take_signalled_resize();
// Looks at the terminal's size itself and, when it differs from what curses
// holds, hands it to curses; true then.
bool terminal_size_changed();
// Takes the terminal's new size after KEY_RESIZE and redraws from the model.
void terminal_resized();
// What the kit has sent to the terminal on a screen row, ASCII kept and
// any other character as '?'; for tests on a pseudo-terminal.
std::string terminal_row_text(int row);
// The colour numbers a cell was last sent in; false without a terminal.
bool terminal_cell_colors(int row, int col, int* fg, int* bg);

} // namespace kit
