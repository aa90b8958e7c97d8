/*
 * The choice of section for section keywords: a one-field form prefilled
 * with the cursor thread's section. Only a section the forum has can be
 * chosen, since its keyword lists live in that section's record.
 */
#include <cstdlib>

#include "marking/help_contexts.h"
#include "marking/marking.h"
#include "screen/kit.h"

namespace {
constexpr int FORM_ROW = 18;
const char* const PROMPT = "Select Section,   F1=Help, F7=Done, ESC";

bool known_section(const Forum& forum, long number) {
    return number >= 0 && number < SECTION_COUNT && forum.sections[static_cast<size_t>(number)];
}
} // namespace

// A number the forum has no section for is refused with a tone and the
// form stays up with the number typed, so that it can be corrected.
int choose_keyword_section(const Forum& forum, int section) {
    help_push(HELP_SECTION_CHOICE);
    std::vector<FormField> fields(1);
    fields[0].label = "Section";
    fields[0].width = 2;
    fields[0].type = FIELD_NUMBER;
    fields[0].value = std::to_string(section);
    int chosen = -1;
    while (popup_form(FORM_ROW, -1, {}, fields, PROMPT, {VK_F7, VK_ESC}) == VK_F7) {
        long number = std::strtol(fields[0].value.c_str(), nullptr, 10); // "" and "-" give 0
        if (known_section(forum, number)) {
            chosen = static_cast<int>(number);
            break;
        }
        tone(400, 1);
    }
    help_pop();
    return chosen;
}
