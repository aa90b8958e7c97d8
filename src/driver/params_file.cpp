/*
 * TAPCIS's parameter file: its name, and line 14, which names the forum
 * directory. The file stays open afterwards for the forum selection of the
 * "par" word.
 */
#include <cctype>
#include <cstring>
#include <vector>

#include "driver/driver.h"

int read_lines(char* buffer, int size, std::FILE* file, int count, bool whole_lines) {
    if (size < 2) return 0;
    std::vector<char> line(size);
    int read = 0;
    auto next = [&] {
        return whole_lines ? read_whole_line(line.data(), size, file)
                           : read_line(line.data(), size, file);
    };
    // A read at the end of the file leaves the last line read in the buffer.
    while (read < count && next()) {
        std::memcpy(buffer, line.data(), size);
        ++read;
    }
    return read;
}

void skip_lines(char* buffer, int size, std::FILE* file, int count) {
    read_lines(buffer, size, file, count);
}

std::string params_file_name(const Settings& settings) {
    return settings.tapcis_dir + "PARAMS." + settings.params_ext;
}

std::string first_word(const char* text) {
    const char* p = text;
    while (*p && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    const char* end = p;
    while (*end && !std::isspace(static_cast<unsigned char>(*end)))
        ++end;
    return std::string(p, end);
}

void read_forum_dir(std::FILE* params_file, Settings& settings) {
    // An empty file leaves nothing in the buffer, so the TAPCIS directory
    // is taken; a shorter file leaves its last line.
    char buffer[PARAMS_LINE_SIZE] = {};
    skip_lines(buffer, sizeof buffer, params_file, 12);
    skip_lines(buffer, sizeof buffer, params_file, 2);
    std::string word = first_word(buffer);
    settings.forum_dir = word.empty() ? settings.tapcis_dir : word;
    if (settings.forum_dir.empty() || settings.forum_dir.back() != '\\') settings.forum_dir += '\\';
}
