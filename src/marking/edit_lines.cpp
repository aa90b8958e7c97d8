/*
 * edit_lines: a scrolling list of one-line entry fields in a pop-up, edited
 * in place. Arrows, paging and clicks move between lines; F7 confirms with
 * the current line, Esc gives up. The keyword editor is its user; a line
 * its caller refuses cannot be left (but with Esc) until it is mended.
 */
#include <algorithm>

#include "marking/marking.h"
#include "screen/kit.h"

namespace {

const char* const FOOTER = "F7 or ESC    F1 = Help";

struct LineEditor {
    std::vector<std::string>& lines;
    std::vector<int> widths = {}; // each line's own width, at least the minimum
    int count = 0;
    int rows = 0;     // visible rows
    int text_col = 0; // where every line starts
    int first = 0;    // first visible line, from 0
    int current = 0;  // from 0
    int normal = 0, reverse = 0, bright = 0;
};

void draw_line(const LineEditor& e, int line, int attr) {
    int row = line - e.first;
    if (row < 0 || row >= e.rows) return;
    win_fill(row, e.text_col, e.widths[static_cast<size_t>(line)], ' ', attr);
    win_print(row, e.text_col, attr, e.lines[static_cast<size_t>(line)]);
}

// Scrolls the area one row at a time until the current line is in view.
void bring_into_view(LineEditor& e) {
    while (e.current < e.first) {
        win_scroll_down();
        --e.first;
        draw_line(e, e.first, e.normal);
    }
    while (e.current >= e.first + e.rows) {
        win_scroll_up();
        ++e.first;
        draw_line(e, e.first + e.rows - 1, e.normal);
    }
}

// The line an exit key moves to; -1 for a key that ends the editor.
int next_line(const LineEditor& e, int key) {
    const int last = e.count - 1, page = std::max(e.rows - 1, 1);
    switch (key) {
    case VK_UP:
        return std::max(e.current - 1, 0);
    case VK_DOWN:
    case VK_ENTER:
        return std::min(e.current + 1, last);
    case VK_PGUP:
        return std::max(e.current - page, 0);
    case VK_PGDN:
        return std::min(e.current + page, last);
    case VK_HOME:
        return 0;
    case VK_END:
        return last;
    case VK_MOUSE: {
        int row = mouse_win_row();
        if (row < 0 || row >= e.rows) return e.current;
        return std::min(e.first + row, last);
    }
    default:
        key_error();
        return e.current;
    }
}

void pad(std::string& line, int width) {
    if (static_cast<int>(line.size()) < width) line.resize(static_cast<size_t>(width), ' ');
}

} // namespace

int edit_lines(int top, int left, std::vector<std::string>& lines, std::string_view title,
               int visible_rows, int minimum_width, const LineRefusal& refuse) {
    LineEditor e{lines};
    e.count = static_cast<int>(lines.size());
    if (e.count == 0) return 0;
    int widest = 0;
    e.widths.reserve(lines.size());
    for (std::string& line : lines) {
        e.widths.push_back(std::max(static_cast<int>(line.size()), minimum_width));
        pad(line, e.widths.back());
        widest = std::max(widest, e.widths.back());
    }
    int height = std::min(visible_rows, e.count) + 2;
    // The kit sets a title off the border with a blank on each side.
    int width = std::max({widest + 4, static_cast<int>(title.size()) + 4, minimum_width, 13});
    int box = popup_open(top, left, height, width, title);
    if (!box) return 0;
    int border = 0;
    win_get_colors(&e.normal, &e.reverse, &e.bright, &border);
    // One blank column on each side between the border and the text.
    const int area_width = win_cols() - 2;
    e.rows = std::max(win_rows(), 1);
    e.text_col = 1 + std::max(area_width - widest, 0) / 2;
    const bool show_footer = area_width >= static_cast<int>(std::string_view(FOOTER).size());
    if (show_footer) win_set_footer(FOOTER, e.bright);
    for (int line = 0; line < std::min(e.count, e.rows); ++line)
        draw_line(e, line, e.normal);
    int zone = mouse_zone_add(0, 1, e.rows - 1, std::max(area_width, 1), VK_MOUSE);

    const std::vector<int> exit_keys = {VK_F7,   VK_ESC,  VK_ENTER, VK_UP,  VK_DOWN,
                                        VK_PGUP, VK_PGDN, VK_HOME,  VK_END, VK_MOUSE};
    int previous = -1, result = -1;
    bool refused = false; // the footer shows a refusal's reason
    for (;;) {
        if (previous >= 0 && previous != e.current) draw_line(e, previous, e.normal);
        bring_into_view(e);
        if (e.count > e.rows && kit_scroll_bar()) win_scroll_bar(e.current, e.count);
        std::string& line = lines[static_cast<size_t>(e.current)];
        const int line_width = e.widths[static_cast<size_t>(e.current)];
        int key = field_edit(e.current - e.first, e.text_col, line_width, FIELD_TEXT, line, {},
                             exit_keys, e.reverse);
        pad(line, line_width); // the field gives its text back trimmed
        const char* reason = key == VK_ESC || !refuse ? nullptr : refuse(line);
        if (reason) {
            // Stays on the line, with the reason where the footer was.
            key_error();
            win_set_footer(reason, e.bright);
            refused = true;
            continue;
        }
        if (refused) win_set_footer(show_footer ? FOOTER : "", e.bright);
        refused = false;
        if (key == VK_F7 || key == VK_ESC) {
            result = key == VK_F7 ? e.current + 1 : -1;
            break;
        }
        previous = e.current;
        e.current = next_line(e, key);
    }
    mouse_zone_remove(zone);
    popup_close(box);
    return result;
}
