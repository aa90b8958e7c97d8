/*
 * The command handlers of the marking screen, one per row of the command
 * table in command_table.cpp. Each carries out its command on the turn and gives
 * a MarkingResult.
 */
#pragma once

#include "marking/marking.h"

using CommandHandler = int (*)(MarkingTurn& turn);

// movement.cpp
int command_down(MarkingTurn& turn);
int command_up(MarkingTurn& turn);
int command_page_down(MarkingTurn& turn);
int command_page_up(MarkingTurn& turn);
int command_first(MarkingTurn& turn);
int command_last(MarkingTurn& turn);
int command_next_section(MarkingTurn& turn);
int command_previous_section(MarkingTurn& turn);
int command_next_category(MarkingTurn& turn);
int command_previous_category(MarkingTurn& turn);

// mark_commands.cpp
int command_mark_download(MarkingTurn& turn);
int command_mark_bypass(MarkingTurn& turn);
int command_toggle_mark(MarkingTurn& turn);
int command_toggle_section(MarkingTurn& turn);
int command_reset_marks(MarkingTurn& turn);
int command_mouse_click(MarkingTurn& turn);

// dialog_commands.cpp
int command_view_text(MarkingTurn& turn);
int command_global_keywords(MarkingTurn& turn);
int command_forum_keywords(MarkingTurn& turn);
int command_section_keywords(MarkingTurn& turn);
// After a keyword change: new categories and a new order, as after the
// keyword editors; the cursor keeps its index, which may now hold another
// thread.
void recategorize(MarkingTurn& turn);
int command_column_headers(MarkingTurn& turn);

// forum_commands.cpp
int command_done(MarkingTurn& turn);
int command_choose_forum(MarkingTurn& turn);
int command_kill_forum(MarkingTurn& turn);
int command_section_numbers(MarkingTurn& turn);
int command_abandon(MarkingTurn& turn);
int command_exit_program(MarkingTurn& turn);

// why_popup.cpp: W, the rule that placed the cursor thread
int command_why(MarkingTurn& turn);
// title_search.cpp: "/" asks for a title text or "=pattern", "n" looks again
int command_search(MarkingTurn& turn);
int command_search_again(MarkingTurn& turn);
// suggest_dialog.cpp: U, keywords suggested from the history, ticked to be taken
int command_suggest_keywords(MarkingTurn& turn);
