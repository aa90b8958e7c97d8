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

// The cells a field of `width` characters takes on the screen: a number
// field has one more, after its digits, for the cursor (standing on the
// first digit it would hide it, and a number is replaced whole by the
// first key typed, so it is shown whole).
int field_cells(int width, int type);

// Applies one editing key; false when the key is refused (the caller beeps).
bool field_apply(FieldState& field, int key, int type, std::string_view allowed);
// The text without its trailing blanks.
std::string trim_right(std::string text);

} // namespace kit
