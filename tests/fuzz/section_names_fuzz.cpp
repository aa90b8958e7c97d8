// Fuzz target: the section names file (*.SEC) read for the section check
// list. At most one entry per section, each a section number 0 to 19 with
// the text of its line as the file has it (line feed removed).
#include <string>

#include "fuzz_support.h"
#include "marking/dialogs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::write_file("FUZZ.SEC", data, size);
    std::FILE* f = std::fopen((fuzz::scratch() + "FUZZ.SEC").c_str(), "rb");
    FUZZ_CHECK(f != nullptr);
    const std::vector<SectionEntry> entries = read_section_entries(f);
    std::fclose(f);
    FUZZ_CHECK(entries.size() <= size_t(SECTION_COUNT));
    const std::string input(reinterpret_cast<const char*>(data), size);
    for (const SectionEntry& e : entries) {
        FUZZ_CHECK(e.number >= 0 && e.number < SECTION_COUNT);
        FUZZ_CHECK(e.text.size() < 150 && e.text.find('\n') == std::string::npos);
        FUZZ_CHECK(std::strtol(e.text.c_str(), nullptr, 10) == e.number);
        FUZZ_CHECK(e.ticked == 0);
    }
    return 0;
}
