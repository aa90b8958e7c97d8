/*
 * The quality and the cost of the keyword suggestions, on a forum with a
 * planted taste (gen_forum --taste): the forum is read and categorized as
 * a run does, the suggestions are made from its history (the step timed,
 * best of three), and the planted words are looked for among the first N
 * and 2N of them (N the number planted). Then the first N are taken as the
 * marking screen's list takes them and the forum is categorized again: the
 * share of the list's threads without a history line whose proposed mark
 * is the taste's, before and after, tells what they are worth. Prints
 * key=value lines for bench/run.sh.
 *
 * suggest_bench --dir DIR --forum NAME --taste FILE
 */
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "forum/forum.h"
#include "platform/platform.h"
#include "prefs/prefs.h"
#include "prefs/suggest.h"
#include "settings/settings.h"

namespace {

struct PlantedTaste {
    std::set<std::string> words;
    std::map<std::pair<int, std::string>, char> mark; // by section and lower-cased title
};

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
}

bool read_taste(const std::string& path, PlantedTaste& taste) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buf[200];
    while (read_line(buf, sizeof buf, f)) {
        std::string line = buf;
        if (!line.empty() && line.back() == '\n') line.pop_back();
        if (line.size() > 1 && (line[0] == '+' || line[0] == '-')) {
            taste.words.insert(line.substr(1));
            continue;
        }
        const size_t tab1 = line.find('\t'), tab2 = line.find('\t', tab1 + 1);
        if (tab1 != 1 || tab2 == std::string::npos) continue;
        taste.mark[{std::stoi(line.substr(2, tab2 - 2)), lower(line.substr(tab2 + 1))}] = line[0];
    }
    std::fclose(f);
    return true;
}

// The share of threads without a history line whose proposal is the taste's.
double matching_share(const Forum& forum, const Settings& s, const PlantedTaste& taste) {
    long counted = 0, matching = 0;
    for (const Thread& t : forum.threads) {
        if (t.history_flags & seen_before) continue;
        auto found = taste.mark.find({t.section, lower(t.title)});
        if (found == taste.mark.end()) continue;
        ++counted;
        matching += (default_mark(t, s) == 'R') == (found->second == 'R');
    }
    return counted ? static_cast<double>(matching) / static_cast<double>(counted) : 0;
}

int planted_among(const Suggestions& found, const PlantedTaste& taste, size_t first) {
    int n = 0;
    for (size_t i = 0; i < std::min(first, found.list.size()); ++i)
        n += taste.words.count(found.list[i].text) != 0;
    return n;
}

} // namespace

int main(int argc, char** argv) {
    std::string dir, name, taste_file;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i], v = argv[i + 1];
        if (a == "--dir") dir = v;
        if (a == "--forum") name = v;
        if (a == "--taste") taste_file = v;
    }
    PlantedTaste taste;
    if (dir.empty() || name.empty() || !read_taste(taste_file, taste)) {
        std::fprintf(stderr, "usage: suggest_bench --dir DIR --forum NAME --taste FILE\n");
        return 2;
    }
    Settings s;
    s.forum_dir = s.history_dir = s.tapcis_dir = dir + "\\";
    s.global_file = s.forum_dir + "VEXLAN.VXH";
    s.scan_messages = 0;
    s.no_warnings = 1;
    s.aging_count = 2000000; // the whole planted history is kept
    Forum forum;
    forum.name = name;
    const int result = read_forum(forum, s);
    if (result != READ_DONE) {
        std::fprintf(stderr, "suggest_bench: the forum could not be read (%d)\n", result);
        return 1;
    }
    categorize_forum(forum, true, s, the_forum_table());
    const double before = matching_share(forum, s, taste);

    Suggestions found;
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const SuggestionEvidence evidence = gather_evidence(forum, s);
        found = suggest_keywords(evidence, forum, the_forum_table());
        best = std::min(
            best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    const size_t planted = taste.words.size();
    int unplanted = 0;
    for (const KeywordSuggestion& k : found.list)
        unplanted += taste.words.count(k.text) == 0;
    for (size_t i = 0; i < std::min(planted, found.list.size()); ++i)
        take_suggestion(forum, found.list[i]);
    categorize_forum(forum, false, s, the_forum_table());
    const double after = matching_share(forum, s, taste);

    std::printf("titles_decided=%d\nsuggest_s=%.4f\nsuggestions=%zu\nplanted=%zu\n", found.titles,
                best, found.list.size(), planted);
    std::printf("planted_in_top_n=%d\nplanted_in_top_2n=%d\nunplanted=%d\n",
                planted_among(found, taste, planted), planted_among(found, taste, 2 * planted),
                unplanted);
    std::printf("matching_before=%.1f\nmatching_after=%.1f\n", 100 * before, 100 * after);
    for (size_t i = 0; i < std::min<size_t>(2 * planted, found.list.size()); ++i)
        std::printf("top_%zu=%s %s %s\n", i + 1, found.list[i].pattern.c_str(),
                    suggestion_kind_name(found.list[i].kind),
                    suggestion_evidence(found.list[i]).c_str());
    discard_forum_work_files(forum, s);
    free_forum_contents(forum);
    return 0;
}
