/*
 * The driver services the forum readers call (status window, problem
 * reports, help), gathered in one table so that the readers can be run and
 * watched without a screen. It starts out pointing at the driver.
 */
#pragma once

#include <string>

struct ReaderServices {
    int (*problem)(int number, const char* line1, const char* line2, const char* line3,
                   const char* line4, const char* line5);
    void (*line)(const std::string& text);
    void (*progress)(int percent);
    void (*push)(int context);
    void (*pop)();
    int (*hotkey)(int key);
};

ReaderServices& reader_services();
