/*
 * The forum list: every forum of the forum directory that has a thread list
 * (*.QSN), in the order the lists were fetched, optionally cut down to the
 * forums that TAPCIS's parameter file names.
 */
#include <algorithm>
#include <cstring>
#include <strings.h>

#include "driver/driver.h"
#include "screen/kit.h"

std::unique_ptr<Forum> new_forum(const std::string& name, uint16_t list_date, uint16_t list_time) {
    auto forum = std::make_unique<Forum>();
    forum->name = name;
    forum->list_date = list_date;
    forum->list_time = list_time;
    return forum;
}

// The table keeps at most FORUM_TABLE_SIZE forums. When the directory holds
// more thread lists, the ones fetched first are kept and the rest are left
// untouched for a later run, so that the run still works through the forums
// in the order they were fetched and the exit code stays a forum count.
int find_forums(ForumTable& table, const std::string& forum_dir) {
    table.forums.clear();
    for (const FoundFile& file : find_files(forum_dir, "qsn")) {
        // The name before the extension, so that the reader's name + ".qsn"
        // opens this very file ("A.B.QSN" is not forum A's list).
        std::string name = file.name.substr(0, file.name.rfind('.'));
        if (name.empty()) continue;
        // Names that differ only in letter case are one forum, as on DOS: its
        // files are found in any case, so two such forums would share one
        // history and one mark file. The first name in byte order is kept,
        // the one whose thread list a case-blind look-up finds.
        auto same = std::find_if(table.forums.begin(), table.forums.end(), [&](const auto& f) {
            return ::strcasecmp(f->name.c_str(), name.c_str()) == 0;
        });
        if (same == table.forums.end())
            table.forums.push_back(new_forum(name, file.written.date, file.written.time));
        else if (name < (*same)->name)
            *same = new_forum(name, file.written.date, file.written.time);
    }
    if (table.forums.size() > static_cast<std::size_t>(FORUM_TABLE_SIZE)) {
        sort_forums(table, static_cast<int>(table.forums.size()));
        table.forums.resize(FORUM_TABLE_SIZE);
    }
    return static_cast<int>(table.forums.size());
}

namespace {

// A line as read, without its line end.
std::string line_text(const char* buffer) {
    std::string text = buffer;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

} // namespace

// Twenty entries of three lines from line 20: the first line names the
// forum after its ":", a third line beginning with "X" leaves it out. Each
// line counts once however long, so an over-long name (which then names
// no forum) does not move the entries after it.
int select_forums_from_params(ForumTable& table, std::FILE* params_file) {
    for (auto& forum : table.forums)
        forum->killed = 1;
    char first[PARAMS_LINE_SIZE] = {};
    char third[PARAMS_LINE_SIZE] = {};
    if (read_lines(first, sizeof first, params_file, 6, true) == 6) {
        for (int entry = 0; entry < 20; ++entry) {
            std::string line = line_text(first);
            auto colon = line.find(':');
            std::string name = colon == std::string::npos ? line : line.substr(colon + 1);
            // The end of the file ends the entries: no line is taken twice.
            if (read_lines(third, sizeof third, params_file, 2, true) != 2) break;
            if (third[0] != 'X')
                for (auto& forum : table.forums)
                    if (::strcasecmp(forum->name.c_str(), name.c_str()) == 0) forum->killed = 0;
            if (read_lines(first, sizeof first, params_file, 1, true) != 1) break;
        }
    }
    // Each selected forum counts once, even when two entries name it.
    return static_cast<int>(std::count_if(table.forums.begin(), table.forums.end(),
                                          [](const auto& f) { return !f->killed; }));
}

// Thread lists fetched first come first: DOS date, then DOS time, unsigned.
int compare_forums(const Forum& a, const Forum& b) {
    if (a.list_date != b.list_date) return a.list_date < b.list_date ? -1 : 1;
    if (a.list_time != b.list_time) return a.list_time < b.list_time ? -1 : 1;
    return 0;
}

// Forums of equal date and time keep the order the directory gave them.
void sort_forums(ForumTable& table, int count) {
    count = std::min<int>(count, static_cast<int>(table.forums.size()));
    std::stable_sort(table.forums.begin(), table.forums.begin() + count,
                     [](const auto& a, const auto& b) { return compare_forums(*a, *b) < 0; });
}

int build_forum_list(ForumTable& table, Settings& settings, std::FILE* params_file) {
    int found = find_forums(table, settings.forum_dir);
    int count = found;
    if (settings.forums_from_params && params_file)
        count = select_forums_from_params(table, params_file);
    if (params_file) std::fclose(params_file);
    if (count == 0) {
        // A forum directory whose drive is not mapped says so below the name.
        const std::string why = last_path_error();
        problem_report(2, "No *.QSN files found in directory", settings.forum_dir.c_str(),
                       why.empty() ? nullptr : why.c_str());
        return 0;
    }
    status_line("Sorting the forums found");
    sort_forums(table, found);
    status_close();
    return count;
}
