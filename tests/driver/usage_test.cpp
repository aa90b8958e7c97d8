// --help, the man page and the README hold the same entries, word for word:
// the words, the environment variables and the exit statuses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "marking/command_table.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

std::string squeeze(const std::string& text) {
    std::istringstream in(text);
    std::string word, out;
    while (in >> word)
        out += (out.empty() ? "" : " ") + word;
    return out;
}

// The entries of each block of --help: names from column 2, descriptions
// from column 17, continuation lines indented to column 17.
std::map<std::string, Entries> usage_blocks() {
    std::map<std::string, Entries> blocks;
    std::istringstream in(usage_text());
    std::string line, block;
    while (std::getline(in, line)) {
        if (line.empty()) {
            block.clear();
        } else if (line[0] != ' ') {
            block = line.substr(0, line.find_first_of(" (:"));
        } else if (!block.empty()) {
            // A name too long for its column stands on a line of its own.
            const bool long_name = line.size() > 16 && line[16] != ' ';
            std::string name = squeeze(long_name ? line : line.substr(2, 15));
            std::string text = !long_name && line.size() > 17 ? line.substr(17) : "";
            Entries& e = blocks[block];
            if (name.empty() && !e.empty())
                e.back().second = squeeze(e.back().second + " " + text);
            else
                e.emplace_back(name, squeeze(text));
        }
    }
    return blocks;
}

// Roff text as it reads: font changes and escapes dropped.
std::string plain(std::string text) {
    text = std::regex_replace(text, std::regex(R"(\\f[BIRP])"), "");
    text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
    text = std::regex_replace(text, std::regex(R"(\\e)"), "\\");
    return text;
}

// The .TP entries of each section of the man page.
std::map<std::string, Entries> man_sections() {
    const char* data = std::getenv("VEXLAN_TEST_DATA");
    std::ifstream in(std::string(data ? data : "tests") + "/../doc/vexlan.1");
    EXPECT_TRUE(in.good()) << "doc/vexlan.1 not found";
    std::map<std::string, Entries> sections;
    std::string line, section;
    bool tag_next = false;
    while (std::getline(in, line)) {
        if (line.rfind(".SH ", 0) == 0) {
            section = line.substr(4);
            tag_next = false;
        } else if (line == ".TP") {
            tag_next = true;
        } else if (line.rfind(".", 0) == 0) {
            tag_next = false;
            if (!sections[section].empty()) sections[section].emplace_back("", ""); // ends it
        } else if (tag_next) {
            sections[section].emplace_back(squeeze(plain(line)), "");
            tag_next = false;
        } else if (!sections[section].empty() && !sections[section].back().first.empty()) {
            auto& text = sections[section].back().second;
            text = squeeze(text + " " + plain(line));
        }
    }
    for (auto& [name, entries] : sections)
        std::erase_if(entries, [](const auto& e) { return e.first.empty(); });
    return sections;
}

TEST(Usage, HelpAndManPageHoldTheSameEntries) {
    auto usage = usage_blocks();
    auto man = man_sections();
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"Words", "OPTIONS"}, {"Environment", "ENVIRONMENT"}, {"Exit", "EXIT STATUS"}};
    for (const auto& [block, section] : pairs) {
        ASSERT_FALSE(usage[block].empty()) << block;
        EXPECT_EQ(usage[block], man[section]) << block << " / " << section;
    }
    // Spot checks that the parsing itself reads both as meant.
    EXPECT_EQ(usage["Words"].front(),
              (std::pair<std::string, std::string>{"/", "nothing (a separator)"}));
    EXPECT_EQ(man["ENVIRONMENT"].back().first, "VEXLAN_TEST_FAIL_WRITES_AFTER");
    EXPECT_EQ(man["OPTIONS"][2].first, "A=count,days");
}

// The man page's KEYS are the marking screen's command table, as the
// README's key table is.
TEST(Usage, ManPageKeysAreTheCommandTable) {
    Entries table;
    for (std::string line : key_table_markdown()) {
        std::erase(line, '`');
        const size_t split = line.find(" | ");
        table.emplace_back(squeeze(line.substr(1, split)),
                           squeeze(line.substr(split + 3, line.rfind(" |") - split - 3)));
    }
    table.erase(table.begin(), table.begin() + 2); // the header and rule lines
    EXPECT_EQ(man_sections()["KEYS"], table);
}

// The first README table under `header`: each row's two cells, code marks
// dropped.
Entries readme_table(const std::string& header) {
    const char* data = std::getenv("VEXLAN_TEST_DATA");
    std::ifstream in(std::string(data ? data : "tests") + "/../README.md");
    EXPECT_TRUE(in.good()) << "README.md not found";
    Entries entries;
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (!inside) {
            inside = line == header;
            if (inside) std::getline(in, line); // the rule line
            continue;
        }
        if (line.empty() || line[0] != '|') break;
        std::erase(line, '`');
        const size_t split = line.find(" | ");
        if (split == std::string::npos) break;
        entries.emplace_back(squeeze(line.substr(1, split)),
                             squeeze(line.substr(split + 3, line.rfind(" |") - split - 3)));
    }
    return entries;
}

TEST(Usage, HelpAndReadmeHoldTheSameEntries) {
    auto usage = usage_blocks();
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"Words", "| word | effect |"},
        {"Environment", "| variable | meaning |"},
        {"Exit", "| status | meaning |"}};
    for (const auto& [block, header] : pairs)
        EXPECT_EQ(usage[block], readme_table(header)) << block << " / " << header;
    EXPECT_EQ(readme_table("| word | effect |").front(),
              (std::pair<std::string, std::string>{"/", "nothing (a separator)"}));
}

TEST(Usage, ManPageHasTheStandardSections) {
    const char* data = std::getenv("VEXLAN_TEST_DATA");
    std::ifstream in(std::string(data ? data : "tests") + "/../doc/vexlan.1");
    std::string all((std::istreambuf_iterator<char>(in)), {});
    std::string at;
    size_t from = 0;
    for (const char* name :
         {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "KEYS", "KEYWORD EDITORS", "KEYWORDS",
          "ENVIRONMENT", "FILES", "EXIT STATUS", "EXAMPLES", "SEE ALSO"}) {
        size_t found = all.find(std::string("\n.SH ") + name + "\n", from);
        ASSERT_NE(found, std::string::npos) << name << " missing or out of order";
        from = found + 1;
    }
}

} // namespace
