/*
 * popup_form: labelled entry fields in a box with a prompt on its bottom
 * border, and the one-field number form the settings dialogs use.
 */
#include <algorithm>
#include <cstdlib>

#include "screen/field_model.h"
#include "screen/kit.h"
#include "screen/kit_loop.h"
#include "screen/popup_frame.h"

using namespace kit;

namespace {

struct FormLayout {
    int label_width = 0;
    int height = 0;
    int width = 0;
};

FormLayout form_layout(std::string_view title, const std::vector<FormField>& fields,
                       std::string_view prompt) {
    FormLayout l;
    int field_width = 0;
    for (const FormField& f : fields) {
        l.label_width = std::max(l.label_width, static_cast<int>(f.label.size()));
        field_width = std::max(field_width, field_cells(f.width, f.type));
    }
    // A blank, the label, its colon, a blank, the field and a blank. Labels of up to 6 characters
    // and a field of 10 cells give 6 + 2 + 10 + 2 = 20 columns; a prompt of 24 characters raises
    // that to 28, and the frame makes the box 30 wide.
    int inner = l.label_width + 2 + field_width + 2;
    // The prompt and the title with a blank and a line of the frame at
    // each end, so that neither reaches a corner.
    inner =
        std::max({inner, static_cast<int>(prompt.size()) + 4, static_cast<int>(title.size()) + 4});
    l.width = inner + 2;
    l.height = static_cast<int>(fields.size()) + 2;
    return l;
}

// popup_form calls this at every turn of its loop, so it redraws everything: edited values and a
// resized box need no separate handling.
void draw_form(const std::vector<FormField>& fields, const FormLayout& l, std::string_view prompt) {
    const PopupColors& c = popup_colors();
    rect_clear_color(0, 0, win_rows() - 1, win_cols() - 1, c.normal);
    win_set_footer(prompt, c.bright);
    for (size_t i = 0; i < fields.size(); ++i) {
        int row = static_cast<int>(i);
        win_print(row, 1, c.normal, fields[i].label);
        win_print(row, 1 + static_cast<int>(fields[i].label.size()), c.normal, ":");
        int col = 1 + l.label_width + 2;
        win_fill(row, col, field_cells(fields[i].width, fields[i].type), ' ', c.reverse);
        // The value is cut to the field's width, taken as at least 1 just as in the field_edit
        // call, so a longer one does not spill over the frame.
        win_print(row, col, c.reverse,
                  std::string_view(fields[i].value)
                      .substr(0, static_cast<size_t>(std::max(fields[i].width, 1))));
    }
}

} // namespace

int popup_form(int row, int col, std::string_view title, std::vector<FormField>& fields,
               std::string_view prompt, const std::vector<int>& exit_keys) {
    KitLoop loop;
    // With nothing to edit, the form ends at once as if the caller's last exit key had been
    // pressed.
    if (fields.empty()) return exit_keys.empty() ? VK_ESC : exit_keys.back();
    // Editing works directly on the caller's fields, so Esc needs this copy to put them back.
    std::vector<FormField> original = fields;
    FormLayout l = form_layout(title, fields, prompt);
    Popup popup(row, col, l.height, l.width, title);
    if (!popup.id) return VK_ESC;
    std::vector<int> keys = exit_keys;
    // field_edit must also come back for the keys the form handles itself. They go into a copy, so
    // that exit_keys still tells which keys end the form.
    for (int k : {VK_TAB, VK_SHIFT_TAB, VK_UP, VK_DOWN, VK_ENTER, VK_RESIZE})
        if (exit_place(keys, k) < 0) keys.push_back(k);
    int count = static_cast<int>(fields.size());
    int current = 0;
    bool accept_on_enter = exit_place(exit_keys, VK_F7) >= 0;
    for (;;) {
        draw_form(fields, l, prompt);
        // A smaller screen can leave the box fewer rows than there are fields; the edit must stay
        // on a row that exists.
        if (current >= win_rows()) current = std::max(win_rows() - 1, 0);
        FormField& f = fields[static_cast<size_t>(current)];
        int key = field_edit(current, 1 + l.label_width + 2, std::max(f.width, 1), f.type, f.value,
                             f.allowed, keys, popup_colors().reverse);
        // Enter on the last field counts as F7 if the caller accepts F7, and otherwise only sounds
        // a tone. A caller that lists Enter itself gets it unchanged from any field.
        if (key == VK_ENTER && current == count - 1 && exit_place(exit_keys, VK_ENTER) < 0) {
            if (!accept_on_enter) {
                tone(400, 1);
                continue;
            }
            key = VK_F7;
        }
        // Tested before the form's own keys, so a listed Tab or Up ends the form and does not
        // change field.
        if (exit_place(exit_keys, key) >= 0) {
            if (key == VK_ESC) fields = original;
            return key;
        }
        switch (key) {
        case VK_RESIZE:
            popup.resize(l.height, l.width);
            break;
        case VK_TAB:
        case VK_DOWN:
        case VK_ENTER:
            current = (current + 1) % count;
            break;
        case VK_SHIFT_TAB:
        case VK_UP:
            // Adding count keeps the left side from going negative: with 3 fields, 0 goes to (0 +
            // 3 - 1) % 3 = 2.
            current = (current + count - 1) % count;
            break;
        default:
            break;
        }
    }
}

// Enter confirms here too, since popup_form turns it into F7 on a last field. `value` is written
// only on F7.
int popup_form_number(int row, int col, std::string_view label, int width, std::string_view prompt,
                      int& value, std::string_view title) {
    std::vector<FormField> fields(1);
    fields[0].label = std::string(label);
    fields[0].width = std::max(width, 1);
    fields[0].type = FIELD_NUMBER;
    fields[0].value = std::to_string(value);
    int key = popup_form(row, col, title, fields, prompt, {VK_F7, VK_ESC});
    if (key != VK_F7) return VK_ESC;
    long number = std::strtol(fields[0].value.c_str(), nullptr, 10); // "" and "-" give 0
    // Clamped while still a long, so 70000 becomes 32767; strtol itself stops at the limits of
    // long for longer digit strings.
    value = static_cast<int>(std::clamp(number, -32768L, 32767L));
    return VK_F7;
}
