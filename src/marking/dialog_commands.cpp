/*
 * The marking commands that open a dialog over the list: View Text of the
 * cursor thread (T), the column headers (H) and the keyword editors of the global, forum and
 * section scope (G, F or L, E). Each pushes its help context around its
 * dialog; the keyword commands categorize the forum again afterwards.
 */
#include <cstdio>

#include "marking/commands.h"
#include "marking/help_contexts.h"
#include "prefs/prefs.h"
#include "screen/kit.h"

void recategorize(MarkingTurn& t) {
    categorize_forum(t.forum, false, t.settings, the_forum_table());
    rebuild_category_starts(t.forum);
    set_full_redraw_needed();
}

int command_view_text(MarkingTurn& t) {
    const Thread& thread = t.forum.threads[static_cast<size_t>(t.cursor)];
    const MessageStats* stats = message_stats(thread);
    if (!stats) {
        tone(1000, 1);
        return MARK_CONTINUE;
    }
    help_push(HELP_VIEW_TEXT);
    view_text(t.settings.forum_dir + t.forum.name + ".msg", stats->text_start, stats->text_end,
              t.settings);
    help_pop();
    set_full_redraw_needed();
    return MARK_CONTINUE;
}

int command_column_headers(MarkingTurn& t) {
    win_push();
    int overlay = win_create(0, 0, 3, cols_last());
    if (overlay) {
        win_set_style(STYLE_CLEAR);
        win_set_colors(t.settings.popup_normal, t.settings.popup_reverse, t.settings.popup_bright,
                       t.settings.popup_normal);
    }
    flush_estimates_figures();
    // A resize is not the key that ends the overlay: it is drawn again
    // across the new width.
    for (;;) {
        draw_column_headers(t.settings);
        screen_update();
        if (key_wait() != VK_RESIZE) break;
        if (overlay) win_move(overlay, 0, 0, 3, cols_last());
    }
    if (overlay) win_destroy(overlay);
    win_pop();
    redraw_menu_bar(t.settings);
    draw_estimates_panel(t.forum, t.settings);
    set_full_redraw_needed();
    return MARK_CONTINUE;
}

int command_global_keywords(MarkingTurn& t) {
    ForumTable& table = the_forum_table();
    edit_keywords("Global", table.global_suppression_keywords, table.global_preference_keywords,
                  table.global_non_preference_keywords);
    recategorize(t);
    return MARK_CONTINUE;
}

int command_forum_keywords(MarkingTurn& t) {
    edit_keywords("Forum", t.forum.suppression_keywords, t.forum.preference_keywords,
                  t.forum.non_preference_keywords);
    recategorize(t);
    return MARK_CONTINUE;
}

int command_section_keywords(MarkingTurn& t) {
    int number =
        choose_keyword_section(t.forum, t.forum.threads[static_cast<size_t>(t.cursor)].section);
    if (number < 0) return MARK_CONTINUE;
    Section& section = *t.forum.sections[static_cast<size_t>(number)];
    char label[24];
    std::snprintf(label, sizeof label, "Section %2d", number);
    edit_keywords(label, section.suppression_keywords, section.preference_keywords,
                  section.non_preference_keywords);
    recategorize(t);
    return MARK_CONTINUE;
}
