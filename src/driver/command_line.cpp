/*
 * The command line: DOS-style words, each scanned from its first character
 * to its end, several options written together in one word ("KS" is K and
 * S), letters and keywords matched without regard to case.
 */
#include <cctype>
#include <cstdio>
#include <cstring>

#include "driver/driver.h"

namespace {

bool is_separator(char c) {
    return c == '=' || c == ':';
}

bool begins_with(const char* text, const char* word) {
    return ::strncasecmp(text, word, std::strlen(word)) == 0;
}

// Reads decimal digits at p; false when there are none. The value is held
// to the 16-bit range of the field it goes to.
bool read_number(const char*& p, int& value) {
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    long n = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        if (n < 32767) n = n * 10 + (*p - '0');
        ++p;
    }
    value = n > 32767 ? 32767 : static_cast<int>(n);
    return true;
}

void skip_digits(const char*& p) {
    while (std::isdigit(static_cast<unsigned char>(*p)))
        ++p;
}

// "(" then 1 to 3 characters up to ")" or the end of the word.
bool scan_params_ext(const char*& p, Settings& settings) {
    const char* start = p + 1;
    const char* q = start;
    while (*q && *q != ')')
        ++q;
    std::size_t length = q - start;
    if (length < 1 || length > 3) return false;
    settings.params_ext.assign(start, length);
    p = *q == ')' ? q + 1 : q;
    return true;
}

// "A=count,days". Gives 0 or the 1-based position of the invalid text.
long scan_aging(const char* word, const char*& p, Settings& settings) {
    if (!is_separator(p[1])) return p - word + 2;
    const char* value = p + 2;
    const char* q = value;
    int count = 0, days = 0;
    if (!read_number(q, count) || *q != ',') return value - word + 1;
    ++q;
    if (!read_number(q, days)) return value - word + 1;
    settings.aging_count = count;
    settings.aging_days = days;
    settings.aging_from_command_line = 1;
    p = q;
    return 0;
}

// "mon=c" or "mon=m".
long scan_mono(const char* word, const char*& p, Settings& settings) {
    if (!is_separator(p[3])) return p - word + 4;
    char kind = static_cast<char>(std::tolower(static_cast<unsigned char>(p[4])));
    if (kind == 'c')
        settings.mono_plain = 1;
    else if (kind == 'm')
        settings.mono = 1;
    else
        return p - word + 5;
    p += 5;
    return 0;
}

// TAPPATH, VXHPATH or VXLGLOB, one separator, then the rest of the word.
bool scan_location(const char*& p, Settings& settings) {
    std::string* field = nullptr;
    bool is_directory = true;
    if (begins_with(p, "TAPPATH"))
        field = &settings.tapcis_dir;
    else if (begins_with(p, "VXHPATH"))
        field = &settings.history_dir;
    else if (begins_with(p, "VXLGLOB"))
        field = &settings.global_file, is_directory = false;
    if (!field) return false;
    const char* value = p + 7;
    if (*value) ++value; // the separator, of any kind
    set_directory_value(value, *field, is_directory);
    p = value + std::strlen(value);
    return true;
}

// One option at p. Gives 0 when understood (p moved past it), else the
// 1-based position at which the invalid text was found.
long scan_option(const char* word, const char*& p, Settings& settings) {
    long here = p - word + 1;
    switch (std::toupper(static_cast<unsigned char>(*p))) {
    case '/':
        ++p;
        return 0;
    case '(':
        return scan_params_ext(p, settings) ? 0 : here;
    case 'A':
        return scan_aging(word, p, settings);
    case 'C':
        settings.mono_plain = 1, ++p;
        return 0;
    case 'H':
    case 'I': {
        if (!is_separator(p[1])) return here + 1;
        if (std::toupper(static_cast<unsigned char>(*p)) == 'H')
            settings.create_history = p[2] == '2' ? 1 : 0;
        else
            settings.mouse_enabled = p[2] == '0' ? 0 : 1;
        p += 2;
        skip_digits(p);
        return 0;
    }
    case 'K':
        settings.flush_keys = 1, ++p;
        return 0;
    case 'M':
        if (begins_with(p, "mon")) return scan_mono(word, p, settings);
        settings.scan_messages = 0, ++p;
        return 0;
    case 'N':
        if (begins_with(p, "nowarn"))
            settings.no_warnings = 1, p += 6;
        else
            ++p;
        return 0;
    case 'P':
        if (!begins_with(p, "par")) return here + 1;
        settings.forums_from_params = 1, p += 3;
        return 0;
    case 'R':
        ++p;
        return 0;
    case 'S':
        settings.skip_complete = 1, ++p;
        return 0;
    case 'T':
        if (!scan_location(p, settings)) ++p;
        return 0;
    case 'V':
        return scan_location(p, settings) ? 0 : here;
    default:
        return here;
    }
}

} // namespace

const std::string& set_directory_value(const std::string& value, std::string& field,
                                       bool is_directory) {
    field = value;
    if (is_directory && (field.empty() || field.back() != '\\')) field += '\\';
    return field;
}

int parse_command_line(int argc, char** argv, Settings& settings, std::FILE* messages) {
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        for (const char* p = word; *p;) {
            long position = scan_option(word, p, settings);
            if (position == 0) continue;
            std::fprintf(messages, "Problem Encountered\n");
            std::fprintf(messages, "Invalid text found at or after character %ld of %s\n", position,
                         word);
            std::fflush(messages);
            return 0;
        }
    }
    return 1;
}
