/*
 * What the kit's curses files share about the running terminal. Internal.
 */
#pragma once

namespace kit {

bool term_utf8();
int term_colors(); // colours in use; 0: none (monochrome mapping)
int term_pairs();  // colour pairs the terminal offers
// Start and stop of the curses parts of the kit, called by video_init and
// video_end.
void render_start();
void render_stop();
void input_start();
void input_stop();
// Takes the terminal's new size after KEY_RESIZE and redraws from the model.
void terminal_resized();

} // namespace kit
