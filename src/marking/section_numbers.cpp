/*
 * Section-number preferences (Alt-S): a check list of the forum's sections,
 * named from the reader's section names file when it has one for the
 * forum. A ticked section is preferred: its threads come up as SECTION.
 */
#include <cctype>
#include <cstdlib>

#include "marking/dialogs.h"
#include "marking/help_contexts.h"
#include "marking/marking.h"
#include "platform/platform.h"
#include "prefs/prefs.h"
#include "screen/kit.h"

namespace {

constexpr int SEC_LINE_SIZE = 150;

// As a scan with " %d" finds it: blanks, an optional sign, a digit.
bool starts_with_number(const char* line) {
    while (std::isspace(static_cast<unsigned char>(*line)))
        ++line;
    if (*line == '+' || *line == '-') ++line;
    return std::isdigit(static_cast<unsigned char>(*line));
}

std::string without_line_feed(const char* line) {
    std::string text(line);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// Takes a line of the list, unless its number names no section or the
// table is full: the forum has sections 0 to 19 only.
void take_entry(std::vector<SectionEntry>& entries, const char* line) {
    const long number = std::strtol(line, nullptr, 10);
    if (number < 0 || number >= SECTION_COUNT || entries.size() >= SECTION_COUNT) return;
    entries.push_back({without_line_feed(line), static_cast<int>(number), 0});
}

} // namespace

// The reader writes a few heading lines before the numbered ones; a line
// whose number is 0 ends the list, except as its first entry, since the
// reader ends its section list that way.
std::vector<SectionEntry> read_section_entries(std::FILE* file) {
    std::vector<SectionEntry> entries;
    char line[SEC_LINE_SIZE];
    bool found = false;
    while (read_line(line, SEC_LINE_SIZE, file)) {
        if (!found) {
            if (!starts_with_number(line)) continue;
            found = true;
        } else if (std::strtol(line, nullptr, 10) == 0) {
            break;
        }
        take_entry(entries, line);
    }
    return entries;
}

std::vector<SectionEntry> section_entries(const Forum& forum, const Settings& settings) {
    std::vector<SectionEntry> entries;
    if (std::FILE* file = dos_fopen(settings.tapcis_dir + forum.name + ".sec", "r")) {
        entries = read_section_entries(file);
        // A read that failed part way gives only some of the names: the
        // plain numbers, as for a file that cannot be opened, list them all.
        if (std::ferror(file)) entries.clear();
        std::fclose(file);
    }
    // A file without entries would leave nothing to tick.
    if (entries.empty()) {
        for (int n = 0; n < SECTION_COUNT; ++n) {
            char text[8];
            std::snprintf(text, sizeof text, "%2d", n);
            entries.push_back({text, n, 0});
        }
    }
    for (SectionEntry& e : entries) {
        const Section* s = forum.sections[e.number].get();
        e.ticked = s && s->number_preference;
    }
    return entries;
}

void apply_section_ticks(Forum& forum, const std::vector<SectionEntry>& entries) {
    for (const SectionEntry& e : entries) {
        Section* s = forum.sections[e.number].get();
        if (!e.ticked) {
            if (s) s->number_preference = false;
            continue;
        }
        if (!s) s = define_section(forum, e.number, "unknown");
        s->number_preference = true;
    }
}

int edit_section_numbers(Forum& forum, Settings& settings) {
    std::vector<SectionEntry> entries = section_entries(forum, settings);
    std::vector<std::string> texts;
    std::vector<int> ticks;
    for (const SectionEntry& e : entries) {
        texts.push_back(e.text);
        ticks.push_back(e.ticked);
    }
    help_push(HELP_SECTION_NUMBERS);
    mouse_zones_push();
    int accepted =
        popup_checklist(-1, 6, SECTION_COUNT, texts, ticks, "Mouse or Space For Selections");
    mouse_zones_pop();
    help_pop();
    if (!accepted) return MARK_CONTINUE;
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i].ticked = ticks[i];
    apply_section_ticks(forum, entries);
    categorize_forum(forum, false, settings, the_forum_table());
    set_full_redraw_needed();
    return MARK_CONTINUE;
}
