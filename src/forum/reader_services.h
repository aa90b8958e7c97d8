/*
 * The driver and kit services the forum readers and writers call (status
 * window, problem reports, help, the button question), gathered in one table
 * so that they can be run and watched without a screen. It starts out
 * pointing at the driver and the kit.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct ReaderServices {
    int (*problem)(int number, const char* line1, const char* line2, const char* line3,
                   const char* line4, const char* line5);
    void (*line)(const std::string& text);
    void (*progress)(int percent);
    void (*push)(int context);
    void (*pop)();
    int (*hotkey)(int key);
    int (*ask)(int row, int col, const std::vector<std::string>& lines,
               const std::vector<std::string>& buttons, int default_button, std::string_view title);
};

ReaderServices& reader_services();
