/*
 * The screen layout of the marking screen: four windows (menu bar,
 * estimates, thread list, status line) with their mouse zones, built once
 * the terminal is up, rebuilt after a terminal resize and destroyed at the
 * end of the run.
 */
#pragma once

#include "settings/settings.h"

// The four windows of the layout; 0 before it is built and after it is gone.
extern int menu_bar_window;
extern int estimates_window;
extern int list_window;
extern int status_line_window;

// Creates the windows and their zones, draws the menu bar and the status
// line, and installs the resize handler. The settings are kept for redraws.
void layout_build(const Settings& settings);
// Removes the resize handler, the zones and the windows; safe when not built.
void layout_destroy();
// The settings the layout was built with; nullptr before.
const Settings* layout_settings();
void draw_status_line(const Settings& settings);
