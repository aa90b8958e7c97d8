/*
 * The help contexts of the marking screen and its dialogs: a dialog pushes
 * its context on the kit's help-context stack (help_push) on entry and pops
 * it on exit, and F1 shows that context's topic.
 */
#pragma once

constexpr int HELP_MARKING = 0;
constexpr int HELP_VIEW_TEXT = 1;
constexpr int HELP_KEYWORDS = 2;
constexpr int HELP_MODEM = 6;
constexpr int HELP_SECTION_NUMBERS = 7;
constexpr int HELP_KEYWORD_KIND = 8;
constexpr int HELP_KILL = 10;
constexpr int HELP_SECTION_CHOICE = 12;
constexpr int HELP_COLORS = 14;
constexpr int HELP_NO_SCROLL = 15;
// The Why pop-up (W); the contexts from 18 up are this program's own.
constexpr int HELP_WHY = 20;
// The title search's prompt ("/").
constexpr int HELP_FIND = 21;
// The list of suggested keywords (U).
constexpr int HELP_SUGGEST = 22;
