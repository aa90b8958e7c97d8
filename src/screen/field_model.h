/*
 * The editing rules of the one-line entry field, apart from the screen:
 * pure, so they are tested without a terminal.
 */
#pragma once

#include <string>
#include <string_view>

namespace kit {

struct FieldState {
    std::string text;
    int capacity = 1; // most characters the field holds
    int cursor = 0;   // 0 .. text length
    bool insert = true;
    bool replace_on_type = false; // the first character typed replaces the text
};

// Applies one editing key; false when the key is refused (the caller beeps).
bool field_apply(FieldState& field, int key, int type, std::string_view allowed);
// The text without its trailing blanks.
std::string trim_right(std::string text);

} // namespace kit
