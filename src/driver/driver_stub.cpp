/*
 * Stand-in for the driver services that other folders call, until the
 * start-up, status window, problem reports and help land.
 */
#include "driver/driver.h"

int menu_bar_window = 0;
int estimates_window = 0;
int list_window = 0;
int status_line_window = 0;

int vexlan_main(int, char**) { return 0; }
void screen_end() {}
void draw_status_line(const Settings&) {}
void status_open(const std::string&) {}
void status_line(const std::string&) {}
void status_progress(int) {}
void status_close() {}
void status_hide() {}
void status_show() {}
int problem_report(int, const char*, const char*, const char*, const char*, const char*) {
    return 0;
}
static int help_top = 0;
void help_push(int context) { help_top = context; }
void help_pop() { help_top = 0; }
int help_context() { return help_top; }
int help_hotkey(int) { return 1; }
