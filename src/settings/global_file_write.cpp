/*
 * Writing the global file: every line goes to a temporary beside it, which
 * takes the old file's place only when all of it was written.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "settings/keywords.h"
#include "settings/settings.h"

namespace {

std::string format(const char* fmt, auto... values) {
    char line[160];
    std::snprintf(line, sizeof line, fmt, values...);
    return line;
}

unsigned color(int value) {
    return static_cast<unsigned>(value) & 0xFFFF;
}

// An empty or all-blank keyword would read back as the end of its section
// and shift every later line into the wrong place, so it is left out.
bool writable_keyword(const std::string& keyword) {
    return keyword.find_first_not_of(' ') != std::string::npos;
}

std::vector<std::string> global_file_lines(const GlobalKeywords& keywords, const Settings& s) {
    std::vector<std::string> lines;
    for (const std::string& k : keywords.global_preference_keywords)
        if (writable_keyword(k)) lines.push_back(k);
    lines.emplace_back();
    for (const std::string& k : keywords.global_non_preference_keywords)
        if (writable_keyword(k)) lines.push_back(k);
    for (const std::string& k : keywords.global_suppression_keywords)
        if (writable_keyword(k)) lines.push_back("~" + k);
    lines.emplace_back();
    lines.push_back(format("AGING=%d,%d", s.aging_count, s.aging_days));
    lines.push_back(format("MODEMSPEED=%d", s.modem_speed));
    lines.push_back(format("DATEFORM=%d", s.date_format));
    lines.push_back(format("DISPFORM=%d", s.display_format));
    lines.push_back(format("CLICKS=%d", s.single_click ? 1 : 2));
    lines.push_back(format("FULLPAGE=%d", s.full_page ? 1 : 0));
    lines.push_back(format("EDGEPAGE=%d", s.edge_page ? 1 : 0));
    // A monochrome run writes back the colours it read, not its palette.
    unsigned c[12];
    for (int i = 0; i < 12; ++i)
        c[i] = color(s.mono || s.mono_plain ? s.stored_colors[i] : s.*COLOR_FIELDS[i]);
    lines.push_back(format("HEXCOLORS=%3X,%3X,%3X, %3X,%3X,%3X, %3X,%3X,%3X, %3X,%3X,%3X", c[0],
                           c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10], c[11]));
    lines.push_back(format("STABLEZONE=%d", s.stable_zone));
    return lines;
}

} // namespace

std::string global_temp_name(const std::string& global_file) {
    std::string temp = global_file;
    // A name that already ends in "$" would make the temporary the file itself.
    temp.back() = temp.back() == '$' ? '~' : '$';
    return temp;
}

int write_global_file(const GlobalKeywords& keywords, const Settings& settings) {
    // A file that exists but could not be read holds settings and keywords
    // this run never saw; writing the defaults over it would lose them.
    if (settings.global_file.empty() || settings.keep_global_file) return 0;
    std::string temp = global_temp_name(settings.global_file);
    std::FILE* f = dos_fopen(temp, "wb");
    if (!f) return 0;
    bool ok = true;
    for (const std::string& line : global_file_lines(keywords, settings))
        if (!write_line(f, line)) {
            ok = false;
            break;
        }
    if (!close_stream_checked(f)) ok = false;
    if (!ok) {
        dos_remove(temp);
        return 0;
    }
    return replace_file(temp, settings.global_file) == 0 ? 1 : 0;
}
