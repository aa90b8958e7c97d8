// Fuzz target: the parameter file (PARAMS.CIS): the forum directory of its
// line 14 and the forums its entries select, among four found forums.
#include <string>

#include "driver/driver.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::silence_services();
    fuzz::write_file("PARAMS.CIS", data, size);
    std::FILE* f = dos_fopen(fuzz::scratch() + "PARAMS.CIS", "rb");
    FUZZ_CHECK(f != nullptr);
    Settings settings;
    read_forum_dir(f, settings);
    FUZZ_CHECK(!settings.forum_dir.empty() && settings.forum_dir.back() == '\\');
    std::rewind(f);
    ForumTable table;
    for (const char* name : {"ASTRO", "GARDEN", "PCHARD", "PROGLANG"})
        table.forums.push_back(new_forum(name, 0, 0));
    int selected = select_forums_from_params(table, f);
    FUZZ_CHECK(selected >= 0 && selected <= 4);
    FUZZ_CHECK(table.forums.size() <= size_t(FORUM_TABLE_SIZE));
    std::fclose(f);
    return 0;
}
