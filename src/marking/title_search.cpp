/*
 * Title search in the marking list: "/" asks for text on a prompt line at
 * the bottom of the list, "n" looks again for the same text. The cursor
 * goes to the next thread after it, wrapping at the end, whose title holds
 * the text without regard to the case of ASCII letters; text that begins
 * with "=" is a pattern of the keyword language instead, matched as the
 * categorization matches keywords, so a keyword can be tried out before it
 * is saved. No match sounds the refusal tone and leaves the cursor.
 */
#include <algorithm>
#include <cstring>

#include "marking/commands.h"
#include "marking/help_contexts.h"
#include "prefs/prefs.h"
#include "screen/kit.h"

namespace {

constexpr const char* PROMPT = "Find: ";

// The text of the last search, kept for "n" for the whole run.
std::string last_search;

char fold(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The title holds `needle` (already folded) without regard to case.
bool holds(const char* title, const std::string& needle) {
    const size_t n = strnlen(title, TITLE_MAX), m = needle.size();
    if (m > n) return false;
    for (size_t at = 0; at + m <= n; ++at) {
        size_t i = 0;
        while (i < m && fold(title[at + i]) == needle[i])
            ++i;
        if (i == m) return true;
    }
    return false;
}

bool title_matches(const Thread& thread, bool pattern, const std::string& text) {
    if (!pattern) return holds(thread.title, text);
    char framed[FRAMED_TITLE_SIZE];
    frame_title(thread.title, framed);
    return pattern_search(text.c_str(), framed);
}

// Asks for the search text on the list's last row; false when cancelled.
bool ask_search_text(MarkingTurn& t, std::string& text) {
    help_push(HELP_FIND);
    win_push();
    const int attr = t.settings.threads_reverse;
    int key = VK_RESIZE;
    int id = 0;
    while (key == VK_RESIZE) {
        // The list's last row, also after a resize while the prompt is up.
        const int row = std::max(LIST_WINDOW_TOP, rows_last() - 1);
        if (id) win_destroy(id);
        id = win_create(row, 0, row, cols_last());
        if (!id) break;
        win_set_style(STYLE_CLEAR);
        win_set_colors(attr, attr, attr, attr);
        win_fill(0, 0, cols_last() + 1, ' ', attr);
        win_print(0, 0, attr, PROMPT);
        const int col = static_cast<int>(std::strlen(PROMPT));
        key = field_edit(0, col, std::max(1, cols_last() - col), FIELD_TEXT, text, {},
                         {VK_ENTER, VK_F7, VK_ESC, VK_RESIZE}, attr);
    }
    cursor_hide();
    if (id) win_destroy(id);
    win_pop();
    help_pop();
    return key == VK_ENTER || key == VK_F7;
}

int move_to_match(MarkingTurn& t, const std::string& text) {
    const int32_t found = find_title(t.forum, t.cursor, text);
    if (found < 0) {
        key_error();
        return MARK_CONTINUE;
    }
    t.cursor = found;
    return MARK_CONTINUE;
}

} // namespace

int32_t find_title(const Forum& forum, int32_t from, const std::string& text) {
    const int32_t n = forum.thread_count;
    if (n <= 0) return -1;
    const bool pattern = !text.empty() && text[0] == '=';
    std::string wanted = pattern ? text.substr(1) : text;
    if (!pattern) std::transform(wanted.begin(), wanted.end(), wanted.begin(), fold);
    from = std::clamp(from, int32_t(0), n - 1);
    // After the cursor to the end, then from the top round to the cursor.
    for (int32_t k = 1; k <= n; ++k) {
        const int32_t i = static_cast<int32_t>((int64_t(from) + k) % n);
        if (title_matches(forum.threads[i], pattern, wanted)) return i;
    }
    return -1;
}

int command_search(MarkingTurn& t) {
    std::string text;
    if (!ask_search_text(t, text) || text.empty()) return MARK_CONTINUE;
    last_search = text;
    return move_to_match(t, last_search);
}

int command_search_again(MarkingTurn& t) {
    if (last_search.empty()) {
        key_error();
        return MARK_CONTINUE;
    }
    return move_to_match(t, last_search);
}
