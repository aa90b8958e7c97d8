/*
 * The keyword editor's lines: a list's keywords as blank-padded lines with
 * room for new ones, in the order the editor shows them, and the list saved
 * back from the edited lines. No screen here: the editor that shows the
 * lines is a marking dialog.
 */
#include <algorithm>
#include <new>

#include "prefs/prefs.h"

namespace {

bool letter_or_digit(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

unsigned char fold(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

// What a line sorts by: from its first ASCII letter or digit on, so that
// leading punctuation of a pattern ('|dog|') does not decide its place.
std::string_view sort_text(const std::string& line) {
    size_t i = 0;
    while (i < line.size() && !letter_or_digit(static_cast<unsigned char>(line[i])))
        ++i;
    return std::string_view(line).substr(i);
}

} // namespace

bool keyword_line_before(const std::string& a, const std::string& b) {
    std::string_view x = sort_text(a), y = sort_text(b);
    for (size_t i = 0; i < x.size() && i < y.size(); ++i) {
        unsigned char p = fold(static_cast<unsigned char>(x[i]));
        unsigned char q = fold(static_cast<unsigned char>(y[i]));
        if (p != q) return p < q;
    }
    return x.size() < y.size();
}

// The blank lines go in first, so that the stable sort keeps them at the
// head of the list. A keyword longer than a line (from a hand-edited file)
// gets a line of its own length: saving the lines never cuts it.
std::vector<std::string> keyword_lines(const KeywordList& list) {
    try {
        std::vector<std::string> lines(KEYWORD_BLANK_LINES, std::string(KEYWORD_WIDTH, ' '));
        lines.reserve(list.size() + KEYWORD_BLANK_LINES);
        for (const std::string& keyword : list) {
            std::string line = keyword;
            if (line.size() < KEYWORD_WIDTH) line.resize(KEYWORD_WIDTH, ' ');
            lines.push_back(std::move(line));
        }
        std::stable_sort(lines.begin(), lines.end(), keyword_line_before);
        return lines;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

void save_keyword_lines(KeywordList& list, const std::vector<std::string>& lines) {
    clear_keywords(list);
    for (const std::string& line : lines) {
        size_t end = line.find_last_not_of(' ');
        if (end != std::string::npos) add_keyword(list, line.substr(0, end + 1));
    }
}
