/*
 * One thread line of the marking list in either display format, the short
 * date form of its message dates, and the column-header overlay that points
 * down into the list's columns.
 */
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "marking/marking.h"
#include "screen/kit.h"

namespace {
const ColumnLayout layouts[2] = {
    // Thread/msg/section
    {0, 5, 31, 33, 34, 48, 49, 50, 74, 5},
    // Msg/thread/section
    {17, 18, 48, 0, 5, 15, 49, 50, 74, 22},
};
} // namespace

const ColumnLayout& column_layout(int format) {
    return layouts[format == DISPLAY_MESSAGES_FIRST ? 1 : 0];
}

namespace {
// The groups of a thread line are written as printf would write their
// formats ("%3d", "%-24.24s", ...), by hand: a line is drawn for every
// row a key brings into view.
struct LineText {
    char text[96];
    size_t length = 0;
    void put(char ch) { text[length++] = ch; }
    void blanks(int n) {
        for (; n > 0; --n)
            put(' ');
    }
    // "%Nd": right-aligned in at least `width` columns.
    void number(int32_t value, int width) {
        char digits[12];
        int n = 0;
        uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
        do {
            digits[n++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude);
        if (value < 0) digits[n++] = '-';
        blanks(width - n);
        while (n > 0)
            put(digits[--n]);
    }
    // "%-N.Ns": at most `width` characters, blanks after to fill `width`.
    void text_in(const char* value, int width) {
        int n = 0;
        for (; n < width && value[n]; ++n)
            put(value[n]);
        blanks(width - n);
    }
    std::string_view view() const { return std::string_view(text, length); }
};

// A screen row being put together: blanks, with each column group laid
// in at its column (cut at the row's end), then sent as one run. A row
// drawn again as it was then changes no cell of the window at all.
struct RowText {
    std::string text;
    explicit RowText(int width) : text(static_cast<size_t>(std::max(width, 0)), ' ') {}
    void lay(int col, std::string_view group) {
        if (col < 0 || static_cast<size_t>(col) >= text.size()) return;
        text.replace(static_cast<size_t>(col), std::min(group.size(), text.size() - col),
                     group.substr(0, text.size() - col));
    }
};

void two_digits(char* out, int value) { // "%02d" of 0 to 99
    out[0] = static_cast<char>('0' + value / 10);
    out[1] = static_cast<char>('0' + value % 10);
}
} // namespace

const char* format_short_date(DosDateTime date, int date_format) {
    static char text[16];
    int day = date.date & 0x1F;
    int month = (date.date >> 5) & 0x0F;
    bool month_first = date_format == DATE_MONTH_FIRST;
    two_digits(text, month_first ? month : day);
    text[2] = '/';
    two_digits(text + 3, month_first ? day : month);
    text[5] = 0;
    return text;
}

// The mark takes the foreground of the list's reverse colour on the line's
// background, unless the two are the same colour and the mark would vanish.
int mark_cell_attr(int line_attr, int reverse_attr) {
    int foreground = reverse_attr & 0x0F;
    int background = (line_attr >> 4) & 0x07;
    if (foreground == background) return -1;
    return foreground | (line_attr & 0x70);
}

void draw_thread_line(int row, int attr, const Forum& forum, const Thread& thread,
                      const Settings& settings) {
    const ColumnLayout& cols = column_layout(settings.display_format);
    RowText line(cols_last() + 1);
    LineText group; // "%3d  %c  %-24.24s "
    group.number(thread.message_count, 3);
    group.blanks(2);
    group.put(thread.mark);
    group.blanks(2);
    group.text_in(thread.title, 24);
    group.put(' ');
    line.lay(cols.thread_col, group.view());
    const Section* section = thread.section >= 0 && thread.section < SECTION_COUNT
                                 ? forum.sections[thread.section].get()
                                 : nullptr;
    group = LineText{}; // " %2d %-24.24s"
    group.put(' ');
    group.number(thread.section, 2);
    group.put(' ');
    group.text_in(section ? section->name.c_str() : "", 24);
    line.lay(cols.section_col, group.view());
    if (const MessageStats* on_disk = message_stats(thread)) {
        const MessageStats& stats = *on_disk;
        group = LineText{}; // "%3d  %5.5s        " or "%3d  %5.5s %5.5s "
        group.number(stats.message_count, 3);
        group.blanks(2);
        group.text_in(format_short_date(stats.first_date, settings.date_format), 5);
        if (stats.message_count <= 1) {
            group.blanks(8);
        } else {
            group.put(' ');
            group.text_in(format_short_date(stats.last_date, settings.date_format), 5);
            group.put(' ');
        }
        line.lay(cols.disk_col, group.view());
    }
    win_print(row, 0, attr, line.text);
    if (thread.mark != ' ') {
        int normal = 0, reverse = 0, bright = 0, border = 0;
        win_get_colors(&normal, &reverse, &bright, &border);
        int cell = mark_cell_attr(attr, reverse);
        if (cell >= 0) win_set_attr(row, cols.mark_col, cell);
    }
}

// Drawn in the current window in screen coordinates; the H command gives it
// a window of its own over rows 0 to 3 so it lies above the menu bar, the
// estimates panel and the list's first row.
void draw_column_headers(const Settings& settings) {
    const int a = settings.popup_normal;
    const bool messages_first = settings.display_format == DISPLAY_MESSAGES_FIRST;
    const int thread_col = messages_first ? 19 : 2;
    const int disk_col = messages_first ? 1 : 34;
    static const char* const thread_texts[4] = {"Num Msgs to DL", "\x19 DL Status",
                                                "\x19  \x19     Thread Title",
                                                "\x19  \x19           \x19"};
    static const char* const disk_texts[4] = {"Msgs on disk", " \x19   First",
                                              " \x19    \x19    Last", " \x19    \x19     \x19"};
    static const char* const section_texts[4] = {nullptr, "Section Number", " \x19    Section Name",
                                                 " \x19        \x19"};
    rect_clear_color(0, 0, 3, cols_last(), a);
    for (int row = 0; row < 4; ++row) {
        screen_print(row, thread_col, a, thread_texts[row]);
        screen_print(row, disk_col, a, disk_texts[row]);
        if (section_texts[row]) screen_print(row, 50, a, section_texts[row]);
    }
}
