/*
 * One thread line of the marking list in either display format, the short
 * date form of its message dates, and the column-header overlay that points
 * down into the list's columns.
 */
#include <cstdio>
#include <string>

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

const char* format_short_date(DosDateTime date, int date_format) {
    static char text[16];
    int day = date.date & 0x1F;
    int month = (date.date >> 5) & 0x0F;
    if (date_format == DATE_MONTH_FIRST)
        std::snprintf(text, sizeof text, "%02d/%02d", month, day);
    else
        std::snprintf(text, sizeof text, "%02d/%02d", day, month);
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
    win_fill(row, 0, cols_last() + 1, ' ', attr);
    win_printf(row, cols.thread_col, attr, "%3d  %c  %-24.24s ", thread.message_count, thread.mark,
               thread.title);
    const Section* section = thread.section >= 0 && thread.section < SECTION_COUNT
                                 ? forum.sections[thread.section].get()
                                 : nullptr;
    win_printf(row, cols.section_col, attr, " %2d %-24.24s", thread.section,
               section ? section->name.c_str() : "");
    if (thread.stats) {
        const MessageStats& stats = *thread.stats;
        std::string first = format_short_date(stats.first_date, settings.date_format);
        if (stats.message_count <= 1)
            win_printf(row, cols.disk_col, attr, "%3d  %5.5s        ", stats.message_count,
                       first.c_str());
        else
            win_printf(row, cols.disk_col, attr, "%3d  %5.5s %5.5s ", stats.message_count,
                       first.c_str(), format_short_date(stats.last_date, settings.date_format));
    }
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
