/*
 * field_edit: the one-line entry field with the usual editing keys. Exit
 * keys are looked at before editing keys, so a caller can take Home or Up
 * for its own moves. Refused keys beep; the buffer comes back trimmed.
 */
#include <algorithm>

#include "screen/field_model.h"
#include "screen/kit.h"
#include "screen/kit_loop.h"
#include "screen/render.h"

namespace kit {
namespace {

bool accepts(const FieldState& field, int ch, int type, std::string_view allowed) {
    // Extended keys are negative codes, so they fail this range test too.
    if (ch < 32 || ch > 255 || ch == 127) return false;
    if (type == FIELD_NUMBER) {
        // A minus goes only in front and only once: with the cursor at 0, "5" takes it and "-5"
        // refuses it.
        if (ch == '-') return field.cursor == 0 && (field.text.empty() || field.text[0] != '-');
        return ch >= '0' && ch <= '9';
    }
    return allowed.empty() || allowed.find(static_cast<char>(ch)) != std::string_view::npos;
}

bool type_char(FieldState& field, char ch) {
    std::string& t = field.text;
    size_t at = static_cast<size_t>(field.cursor);
    // Overwriting at the end of the text has nothing to replace, so it inserts and meets the same
    // capacity check.
    if (field.insert || at >= t.size()) {
        if (static_cast<int>(t.size()) >= field.capacity) {
            // A full field takes the character when its last one is a blank.
            if (t.empty() || t.back() != ' ' || at >= t.size()) return false;
            t.pop_back();
        }
        t.insert(at, 1, ch);
    } else {
        t[at] = ch;
    }
    ++field.cursor;
    return true;
}

} // namespace

int field_cells(int width, int type) {
    return std::max(width, 1) + (type == FIELD_NUMBER ? 1 : 0);
}

std::string trim_right(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// The cursor is clamped first, so the cases below can index the text with it even if the caller
// changed the text.
bool field_apply(FieldState& field, int key, int type, std::string_view allowed) {
    std::string& t = field.text;
    int length = static_cast<int>(t.size());
    field.cursor = std::clamp(field.cursor, 0, length);
    bool first = field.replace_on_type;
    // Cleared by whatever key comes first, even a move or a refused one; after that, typing edits
    // the old text.
    field.replace_on_type = false;
    switch (key) {
    case VK_LEFT:
        if (field.cursor == 0) return false;
        --field.cursor;
        return true;
    case VK_RIGHT:
        // The arrow stops on the last cell: with capacity 5 and five characters it reaches 4,
        // while typing can leave the cursor at 5.
        if (field.cursor >= length || field.cursor >= field.capacity - 1) return false;
        ++field.cursor;
        return true;
    case VK_HOME:
        field.cursor = 0;
        return true;
    case VK_END:
        // Trailing blanks do not count: "ab  " puts the cursor at 2.
        field.cursor = std::min(static_cast<int>(trim_right(t).size()), field.capacity - 1);
        field.cursor = std::max(field.cursor, 0);
        return true;
    case VK_BACKSPACE:
        if (field.cursor == 0) return false;
        t.erase(static_cast<size_t>(--field.cursor), 1);
        return true;
    case VK_DEL:
        if (field.cursor >= length) return false;
        t.erase(static_cast<size_t>(field.cursor), 1);
        return true;
    case VK_INS:
        field.insert = !field.insert;
        return true;
    case VK_CTRL_END:
        t.resize(static_cast<size_t>(field.cursor));
        return true;
    default:
        break;
    }
    // The replacement is tried on an emptied copy, so a refused key leaves the old text whole, and
    // a minus is judged as the first character wherever the cursor stood.
    if (first && key >= 32 && key <= 255) {
        FieldState fresh = field;
        fresh.text.clear();
        fresh.cursor = 0;
        if (accepts(fresh, key, type, allowed) && type_char(fresh, static_cast<char>(key))) {
            field = fresh;
            return true;
        }
        return false;
    }
    if (!accepts(field, key, type, allowed)) return false;
    return type_char(field, static_cast<char>(key));
}

} // namespace kit

using namespace kit;

int field_edit(int row, int col, int width, int type, std::string& buffer, std::string_view allowed,
               const std::vector<int>& exit_keys, int attr) {
    // While this lives, a resize met in key_wait is also kept for the first wait outside such
    // loops, so the caller hears of it too.
    KitLoop loop;
    width = std::max(width, 1);
    FieldState field;
    field.text = buffer;
    // A buffer longer than the width is kept whole and scrolled, not cut.
    field.capacity = std::max(width, static_cast<int>(buffer.size()));
    field.replace_on_type = type == FIELD_NUMBER;
    const int cells = field_cells(width, type);
    if (type == FIELD_NUMBER) field.cursor = static_cast<int>(field.text.size());
    bool cursor_was_visible = render_cursor_is_visible();
    cursor_show();
    int offset = 0;
    for (;;) {
        // After the last character of a full text field the cursor is drawn on that character; a
        // number field has its extra cell for it. Width and capacity 5: at most 4 for text, 5 for
        // a number.
        int shown_cursor = std::min(field.cursor, field.capacity - 1 + cells - width);
        if (shown_cursor < offset) offset = shown_cursor;
        // Scrolls just enough: 10 cells and cursor 12 give offset 3.
        if (shown_cursor >= offset + cells) offset = shown_cursor - cells + 1;
        win_fill(row, col, cells, ' ', attr);
        if (offset < static_cast<int>(field.text.size()))
            win_print(row, col, attr,
                      std::string_view(field.text)
                          .substr(static_cast<size_t>(offset), static_cast<size_t>(width)));
        win_cursor_move(row, col + shown_cursor - offset);
        int key = key_wait();
        // The buffer is written back on whichever exit key ends the edit, so the caller tells them
        // apart by the returned key.
        if (exit_place(exit_keys, key) >= 0) {
            buffer = trim_right(field.text);
            if (!cursor_was_visible) cursor_hide();
            return key;
        }
        if (key == VK_RESIZE) continue;
        if (!field_apply(field, key, type, allowed) && !last_key_from_mouse()) tone(400, 1);
    }
}
