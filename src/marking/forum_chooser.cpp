/*
 * The forum chooser (Alt-D): the forums of the table that are not killed,
 * then "**EXIT**", in a pick list; the answer names the forum to go to or
 * the end of the run.
 */
#include "marking/dialogs.h"
#include "marking/marking.h"
#include "screen/kit.h"

namespace {
// The pick list offers the first positions of the table only.
constexpr int CHOOSER_POSITIONS = 48;
} // namespace

int choose_forum(Forum& forum, const ForumTable& table, Settings& settings) {
    std::vector<std::string> names;
    std::vector<int> positions;
    int initial = 1;
    const int count = static_cast<int>(table.forums.size());
    for (int p = 0; p < count && p < CHOOSER_POSITIONS && table.forums[p]; ++p) {
        const Forum& f = *table.forums[p];
        if (f.killed) continue;
        names.push_back(f.name);
        positions.push_back(p);
        if (&f == &forum) initial = static_cast<int>(names.size());
    }
    names.emplace_back("**EXIT**");
    positions.push_back(-1);
    int answer =
        popup_grid(3, 5, cols_last() - 5, names, {VK_ESC}, " Select Forum to Mark ", initial);
    if (answer <= 0 || answer > static_cast<int>(positions.size())) return MARK_CONTINUE;
    const int chosen = positions[answer - 1];
    int result = chosen + MARK_GOTO_BASE; // "**EXIT**" gives MARK_EXIT
    if (forum.marked_messages != 0) return result;
    result = confirm_kill(forum, alt_key('D'), result, settings);
    // The forum on screen, picked and then killed, has no thread list left
    // to show: the run goes on with the next forum, as after Alt-K.
    if (forum.killed && chosen >= 0 && table.forums[chosen].get() == &forum) return MARK_DONE;
    return result;
}
