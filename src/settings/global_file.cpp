/*
 * The global file: the global preference keywords, then the non-preference
 * and ("~") suppression keywords, each section ended by an empty line, then
 * "KEY=value" settings lines. Read once at start-up, written once at the
 * normal end of the run through a temporary beside it.
 */
#include <cerrno>
#include <cstring>

#include "platform/platform.h"
#include "settings/keywords.h"
#include "settings/number_scan.h"
#include "settings/settings.h"

namespace {

// Text lines are read in LINE_SIZE buffers, so longer lines come in pieces.
constexpr int LINE_BUFFER = LINE_SIZE;

struct LineReader {
    std::FILE* file;
    bool open_line = false; // the last piece had no line end
};

struct Piece {
    char text[LINE_BUFFER];
    bool continuation; // a later piece of an over-long line
};

// The next piece without its line end. A line of exactly 149 characters
// leaves just its line end for the next read; that is not an empty line.
// The line end is looked for in the whole piece, so that a NUL byte in a
// damaged line does not hide it and make the next line a continuation.
bool next_piece(LineReader& reader, Piece& piece) {
    for (;;) {
        std::memset(piece.text, 0, sizeof piece.text);
        if (!read_line(piece.text, LINE_BUFFER, reader.file)) return false;
        bool has_end = std::memchr(piece.text, '\n', LINE_BUFFER - 1) != nullptr;
        size_t n = std::strlen(piece.text);
        if (n > 0 && piece.text[n - 1] == '\n') piece.text[--n] = 0;
        piece.continuation = reader.open_line;
        reader.open_line = !has_end;
        if (!(piece.continuation && n == 0)) return true;
    }
}

bool ends_section(const Piece& piece) {
    if (piece.continuation) return false;
    return piece.text[strspn(piece.text, " ")] == 0;
}

void read_preferences(LineReader& reader, GlobalKeywords& keywords) {
    Piece piece;
    while (next_piece(reader, piece) && !ends_section(piece))
        add_keyword(keywords.global_preference_keywords, piece.text);
}

// "~" marks a suppression keyword here and only here.
void read_non_preferences(LineReader& reader, GlobalKeywords& keywords) {
    Piece piece;
    while (next_piece(reader, piece) && !ends_section(piece)) {
        if (piece.text[0] == '~') {
            // "~" with nothing after it would suppress every title, and the
            // file written at the end could not hold it.
            if (piece.text[1 + strspn(piece.text + 1, " ")] != 0)
                add_keyword(keywords.global_suppression_keywords, piece.text + 1);
        } else
            add_keyword(keywords.global_non_preference_keywords, piece.text);
    }
}

// Fewer than twelve values leave the rest as they were. A monochrome run
// does not show them, but keeps them for the file it writes.
void apply_colors(const char* value, int base, Settings& s) {
    long values[12];
    int n = scan_numbers(value, base, 12, values);
    bool shown = !(s.mono || s.mono_plain);
    for (int i = 0; i < n; ++i) {
        int color = static_cast<int>(values[i] & 0xFFFF);
        s.stored_colors[i] = color;
        if (shown) s.*COLOR_FIELDS[i] = color;
    }
}

void apply_aging(const char* value, Settings& s) {
    if (s.aging_from_command_line) return;
    long values[2];
    int n = scan_numbers(value, 10, 2, values);
    if (n >= 1) s.aging_count = clamp_short(values[0]);
    if (n >= 2) s.aging_days = clamp_short(values[1]);
}

// The modem speed divides the time estimates: a speed below 1 is refused
// and the speed stays as it was.
void apply_modem_speed(const char* value, Settings& s) {
    int speed = scan_decimal(value);
    if (speed >= 1) s.modem_speed = speed;
}

struct SettingKey {
    const char* key;
    void (*apply)(const char* value, Settings& s);
};

// Matched at the start of the line, with case; the first match applies.
const SettingKey SETTING_KEYS[] = {
    {"AGING=", apply_aging},
    {"MODEMSPEED=", apply_modem_speed},
    {"DATEFORM=", [](const char* v, Settings& s) { s.date_format = scan_decimal(v); }},
    {"DISPFORM=", [](const char* v, Settings& s) { s.display_format = scan_decimal(v); }},
    {"CLICKS=", [](const char* v, Settings& s) { s.single_click = scan_decimal(v) == 1; }},
    {"FULLPAGE=", [](const char* v, Settings& s) { s.full_page = scan_decimal(v) == 1; }},
    {"EDGEPAGE=", [](const char* v, Settings& s) { s.edge_page = scan_decimal(v) == 1; }},
    {"HEXCOLORS=", [](const char* v, Settings& s) { apply_colors(v, 16, s); }},
    {"STABLEZONE=", [](const char* v, Settings& s) { s.stable_zone = scan_decimal(v); }},
    {"COLORS=", [](const char* v, Settings& s) { apply_colors(v, 10, s); }},
};

void apply_setting_line(const char* line, Settings& settings) {
    for (const SettingKey& key : SETTING_KEYS) {
        size_t n = std::strlen(key.key);
        if (std::strncmp(line, key.key, n) == 0) {
            key.apply(line + n, settings);
            return;
        }
    }
}

// An editor that saves text as UTF-8 may put a byte-order mark first (one
// that adds its own to such a file, two). Read as text, a mark would be a
// keyword that keeps the first section open, and every settings line would
// then be taken as a keyword.
void skip_byte_order_marks(std::FILE* f) {
    unsigned char head[3] = {};
    long at = 0;
    while (std::fread(head, 1, sizeof head, f) == 3 && head[0] == 0xEF && head[1] == 0xBB &&
           head[2] == 0xBF)
        at += 3;
    std::fseek(f, at, SEEK_SET);
}

} // namespace

void store_current_colors(Settings& settings) {
    for (int i = 0; i < 12; ++i)
        settings.stored_colors[i] = settings.*COLOR_FIELDS[i];
}

void read_global_file(GlobalKeywords& keywords, Settings& settings) {
    if (settings.global_file.empty()) return;
    std::FILE* f = dos_fopen(settings.global_file, "rb");
    if (!f) {
        settings.global_file_error = errno;
        settings.keep_global_file = dos_exists(settings.global_file);
        return;
    }
    skip_byte_order_marks(f);
    LineReader reader{f};
    read_preferences(reader, keywords);
    read_non_preferences(reader, keywords);
    Piece piece;
    while (next_piece(reader, piece))
        apply_setting_line(piece.text, settings);
    // A read that failed is not the end of the file: what came after it is
    // unknown, so the file is not rewritten from the part that was read.
    if (std::ferror(f)) {
        settings.global_file_error = errno ? errno : EIO;
        settings.keep_global_file = 1;
    }
    std::fclose(f);
}
