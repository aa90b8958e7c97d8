/*
 * The context-help texts: one key topic per help context (F1, F3) and the
 * mouse topics of the marking screen, View Text and the keyword editor
 * (Alt-F1, Alt-F3). Every line is shown exactly as written here; the
 * marking screen's key topic is put together from its command table.
 */
#include "driver/driver.h"
#include "driver/help_ids.h"
#include "marking/command_table.h"

namespace {

// The marking screen's keys, as the command table places them.
const HelpTopic& marking_keys() {
    // The lambda runs once, on the first call, and every later call returns the same object.
    // Building it on demand rather than as a namespace-scope constant keeps it independent of the
    // order in which the globals of different source files are initialized.
    static const HelpTopic topic = [] {
        HelpTopic t{"Marking Threads -- Keystrokes", {}};
        // t.lines holds bare pointers, and c_str() points into each string's own storage. The
        // strings that marking_key_help_lines() gives must therefore outlive the topic and stay
        // unmodified, since the topic itself lives until the process ends.
        for (const std::string& line : marking_key_help_lines())
            t.lines.push_back(line.c_str());
        return t;
    }();
    // A reference to the static object, so key_topic() can hand out its address and the caller has
    // nothing to free.
    return topic;
}

// Labels and keys are lined up with spaces inside the strings, so a longer label needs its padding
// adjusted by hand. An empty string is kept by show_topic() as a line of its own and separates the
// movement keys from the rest.
const HelpTopic view_text_keys = {
    "View Text -- Keystrokes",
    {
        "down one      <down-arrow>",
        "up one         <up-arrow>",
        "page up          <pgup>",
        "page down        <pgdn>",
        "first thread      HOME",
        "last thread        END",
        "",
        "done            ESC or F7",
        "mouse help        alt-F1",
    },
};

// A map of the click zones, drawn in the proportions of the screen. The single letters down the
// two edges spell "previous" and "next", one letter to a row, so adding or dropping a row in the
// middle part breaks the words. Both side borders and the column bars also depend on every row
// having the same spacing.
const HelpTopic marking_mouse = {
    "Using the Mouse to Mark Threads",
    {
        "                       menubar",
        "----------------------------------------------------",
        "                       page up",
        "-----------------------------------------------------",
        "p |               |               |               |",
        "r |               |               |               |",
        "e |               |               |               |n",
        "v |   thread      |     view      |    toggle     |e",
        "i |   marking     |     text      |    section    |x",
        "o |               |               |               |t",
        "u |               |               |               |",
        "s |               |               |               |",
        "------------------------------------------------------",
        "                      page down",
        "",
        "",
        "Note: positions of 'thread marking' and 'view text'",
        "may be reveresed depending on display format.",
    },
};

// Unlike the marking screen's map this one has no columns: the zones are bands across the full
// width, and the empty strings give the "one up" and "one down" bands their height.
const HelpTopic view_text_mouse = {
    "Using the Mouse when View Text",
    {
        "                   menubar",
        "---------------------------------------------",
        "                   page up",
        "---------------------------------------------",
        "",
        "",
        "                    one up",
        "",
        "",
        "---------------------------------------------",
        "",
        "",
        "                   one down",
        "",
        "",
        "---------------------------------------------",
        "                  page down",
    },
};

const HelpTopic wildcards = {
    "Help with Preferences and Wildcards",
    {
        "a-z      a-z and A-Z",
        "A-Z      A-Z",
        "^       start-of-line (SOL)",
        "$       end-of-line (EOL)",
        "<space> one or more blanks, SOL, and/or EOL",
        "?       any single character (including a blank)",
        "*       any series of zero or more characters and/or blanks",
        "|       S-O-L, E-O-L, or any character except a-z, A-Z, or 0-9",
        "#       any single digit",
        "\\       forces immediately following ^$ ?*|# not to be a wildcard",
        "Examples:",
        "dog     matches 'I am a dog' and 'what is ENDOGAMY?' while",
        "|dog|   matches only 'I am a dog'.",
        "\\?$    matches titles which end with a question mark.",
        "80#86   would match 80286, 80386, etc.",
        "Fi*t    would match 'Fit' and 'FIRE FIGHT', but not 'first'.",
    },
};

// The line about alt-F1 relies on mouse_topic() giving the wildcard table for HELP_KEYWORDS; if
// that case changes, this text must change with it. In the last lines '\\~' is shown as a
// backslash and a tilde, which is what the user has to type.
const HelpTopic keywords_keys = {
    "Help with Keywords",
    {
        "Enter and/or modify keywords one per line.",
        "Use the arrow keys to move between lines.",
        "Hit 'F7' to confirm or 'ESC' to cancel.",
        "The window will scroll if a scroll-bar is shown.",
        "",
        "Delete a word by blanking it out. Add words by typing on blank lines.",
        "If you need more blank lines, confirm the current set of words (F7)",
        "and edit again.",
        "",
        "Normal keyboard editing keys work, e.g. cursor movement, Ins, etc.",
        "",
        "Hit alt-F1 for help with preference word specification and wildcards",
        // Not in the original topic: the one keyword the files cannot hold.
        "",
        "A non-preference keyword cannot begin with '~': the files would read it",
        "back as a suppression keyword.  Begin it with '\\~' instead; it matches",
        "the same titles.",
    },
};

// The value asked for is characters per second, not baud. The three examples use one ratio, baud
// divided by 12: 2400 / 12 = 200, 1200 / 12 = 100 and 300 / 12 = 25. A further example should keep
// to it.
const HelpTopic modem_keys = {
    "Modem Speed",
    {
        "Enter the typical characters per second that you experience",
        "with CompuServe.  TAPCIS reports this information at the end",
        "of each on-line session.  Typical value for typical modems:",
        "2400 baud -> 200 cps, 1200 baud -> 100 cps, 300 baud -> 25 cps",
        "Hit the ENTER key to accept the change, or ESC to cancel.",
    },
};

// ENTER accepts here, whereas the keyword editor's topic names F7, so the closing lines of the two
// topics are not interchangeable.
const HelpTopic section_numbers_keys = {
    "Section Number Preferences",
    {
        "Use the up- and down-arrow keys.  Use the space bar to toggle",
        "section number preferences on or off as indicated by the",
        "check-mark.  Hit ENTER to accept the changes or ESC to cancel.",
    },
};

// The three kinds are ranked suppression, preference, non-preference. A title that matches a
// non-preference and a preference phrase is marked for reading; if it matches a suppression phrase
// as well, it is bypassed. This ranking holds within one scope: rule 3 of why_keys puts section
// before forum before global, so a section's preference comes ahead of a global suppression. The
// two texts describe the same order and have to be changed together.
const HelpTopic keyword_kind_keys = {
    "Selecting Keyword Preference Categories",
    {
        "Either hit 'ESC' to cancel or.....",
        "Move the bar using the up- an down-arrow keys ",
        "and then hit ENTER to choose:",
        "",
        "Non-Preference:",
        "  If the title of an 'unknown' thread contains a non-preference phrase,",
        "  it will be default marked for bypass.",
        "Preference:",
        "  If the title of an 'unknown' thread contains a preference phrase,",
        "  it will be default marked for reading even if it also contains",
        "  a non-preference phrase.",
        "Suppression:",
        "  If the title of an 'unknown' thread contains a suppression phrase,",
        "  it will be default marked for bypass even if it also contains",
        "  a preference phrase.",
    },
};

// ask_left_exit() pushes this context around its question, so the help window lies over the
// question and must be cleared before 'Y' or 'N' can be given. A yes makes next_forum_position()
// return -1, which ends the run. A no restarts the walk forwards from before the table, so it
// stops at the first forum that is not killed.
const HelpTopic left_exit_keys = {
    "'Left' Exit Options",
    {
        "You have attempted to move previous to the first forum.",
        "Hit return to clear this screen, then 'Y' if you wish to ",
        "exit Vexlan, or 'N' to continue editing the first forum.",
    },
};

// The choice matters beyond this run: find_forums() builds its table from the *.QSN files alone,
// so a forum whose file is deleted is not offered again until a new thread list is there.
const HelpTopic kill_keys = {
    "Kill Options",
    {
        "You've requested no threads from the forum just exited.",
        "Hitting 'Y' will delete the forum's *.QSN file.  Choose",
        "'N' if you'll want to re-edit this forum again.",
    },
};

// problem_report() pushes the same context for every problem number, so the text has to stay
// general; the number to look up stands in the report's own window. When problems go to standard
// error no context is pushed and this topic plays no part.
const HelpTopic problems_keys = {
    "Problems",
    {
        "No pop-up help available.  Consult the suggested section(s) of",
        "the manual.  If still unable to solve the problem, post a message in",
        "section 2 of the TAPCIS forum, with the word 'Vexlan' in the subject.",
    },
};

const HelpTopic section_choice_keys = {
    "Selecting the Section for Section Preference Keywords",
    {
        "Enter the number of the section to which you wish to have the preference",
        "apply, then hit ENTER.  Or, hit ESC to cancel this operation.",
    },
};

const HelpTopic colors_keys = {
    "Selecting Colors",
    {
        "Use the mouse or space bar to select which type of color to select",
        "the 'normal', 'reverse', or 'highlighted' categories.  Then use the",
        "mouse or cursor keys to select the color for that category.  The",
        "box on the right shows how it will look.  The 'Select' item shows",
        "how a menu choice will look.  Hit ENTER to accept or ESC to abort.",
    },
};

// The number counts lines on each side of the middle, so the zone is twice the number plus one: 0
// leaves the single middle line, and 3 lets the bar move over 7 lines before the window scrolls.
const HelpTopic no_scroll_keys = {
    "Setting the No-Scroll Zone",
    {
        "Enter the number of lines above and below the middle of the threads window",
        "which the highlight bar may move before the window begins scrolling.",
        "Entering '0' will keep the highlight bar in the middle of the window.",
        "Entering a large number will allow it to roam the entire window.",
    },
};

// The text is constant and cannot hold the count, so it refers to the number that the question
// itself shows.
const HelpTopic unknown_threads_keys = {
    "Unknown Threads in *.MRK",
    {
        "The indicated number of thread(s) were found in the existing *.MRK",
        "but had no corresponding entry in the current *.QSN file.",
        "If you elect to keep the thread(s), they will be stored as the",
        "first line(s) in the MRK file.",
    },
};

// This topic has a second reader: the proposal list fetches it through key_topic() and prints it
// on standard error, so it must make sense without a window around it. There the lines are
// converted from the DOS character set but the title is printed as it stands, so the title should
// stay plain ASCII.
const HelpTopic altered_msg_keys = {
    "Altered MSG File",
    {
        "It appears to Vexlan that your *.MSG file has been",
        "edited/altered since you got <N>ew headers.  As a result,",
        "Vexlan will not be able to process the category 'PERSONAL'.",
        "",
        "(See item 9 in the 'Problem Solving' appendix of the",
        "manual for more information.)",
    },
};

// Not one of the original topics: the order of the rules that the Why
// pop-up (W in the marking screen) names one of.
const HelpTopic why_keys = {
    "Why a Thread Stands Where It Does",
    {
        "Each thread takes the first of these rules that applies:",
        "",
        "1. PERSONAL    messages of it came to you in the last session",
        "2. READ        the history shows it marked for download before",
        "   BYPASSED    the history shows it offered and not marked",
        "   READ        (no history file) messages of it are on disk",
        "3. Keywords    section, then forum, then global keywords; in each",
        "               suppression, then preference, then non-preference.",
        "               Preference gives PREFERENCE, the others SUPPRESSED.",
        "4. SECTION     its section is a preferred section (alt-S)",
        "5. UNKNOWN     no rule applied",
        "",
        "Its default mark follows the rule: PERSONAL, READ, PREFERENCE and",
        "SECTION are proposed for download (S bypasses a thread whose every",
        "message is to you); a rerun on the same thread list gives back the",
        "marks of the earlier run.",
    },
};

// Not one of the original topics: the title search's prompt ("/").
const HelpTopic find_keys = {
    "Finding a Thread Title",
    {
        "Type part of a thread title and hit ENTER (or F7); ESC cancels.",
        "Letters match in either case.  The cursor goes to the next thread",
        "after it whose title holds the text, round from the end of the list",
        "to its top.  If no title does, a tone sounds and the cursor stays.",
        "",
        "Text that begins with '=' is a keyword pattern instead, matched as",
        "keywords are:  =|dog|   =80#86   =\\?$",
        "so a keyword can be tried out before it is saved.",
        "Hit alt-F1 for the wildcards.",
        "",
        "Later, 'n' in the thread list finds the next title for the same text.",
    },
};

// Not one of the original topics: the list of suggested keywords (U).
const HelpTopic suggest_keys = {
    "Suggested Keywords",
    {
        "Each line is a word or phrase of titles that you have marked for",
        "download (R) or bypassed nearly every time, in this forum's history",
        "and on this screen: the keyword pattern that matches it, its kind,",
        "its scope and the evidence, as in",
        "    |scsi|   preference      forum   R in 14 of 15 titles",
        "A preference keyword proposes such new threads for download, a",
        "non-preference one puts them under SUPPRESSED.  A word whose titles",
        "all lie in one section is offered for that section only.  The words",
        "most consistent beyond your usual habit come first; words that a",
        "keyword of yours already matches are left out.",
        "",
        "Space or a click ticks a line.  ENTER adds the ticked keywords, as",
        "the keyword editors would, and sorts the threads again; ESC adds",
        "none.  F and E change them later.",
    },
};

} // namespace

// Called by help_hotkey() for F1 and F3 with the context on top of the help stack. The pointer
// refers to a static topic that the caller does not own. A new help context needs a case here
// before those keys show anything for it. The context numbers come from two headers, and since
// case labels must differ, two contexts listed here that were given the same number would not
// compile.
const HelpTopic* key_topic(int context) {
    switch (context) {
    case HELP_MARKING:
        return &marking_keys();
    case HELP_VIEW_TEXT:
        return &view_text_keys;
    case HELP_KEYWORDS:
        return &keywords_keys;
    case HELP_MODEM:
        return &modem_keys;
    case HELP_SECTION_NUMBERS:
        return &section_numbers_keys;
    case HELP_KEYWORD_KIND:
        return &keyword_kind_keys;
    case HELP_LEFT_EXIT:
        return &left_exit_keys;
    case HELP_KILL:
        return &kill_keys;
    case HELP_PROBLEMS:
        return &problems_keys;
    case HELP_SECTION_CHOICE:
        return &section_choice_keys;
    case HELP_COLORS:
        return &colors_keys;
    case HELP_NO_SCROLL:
        return &no_scroll_keys;
    case HELP_UNKNOWN_THREADS:
        return &unknown_threads_keys;
    case HELP_ALTERED_MSG:
        return &altered_msg_keys;
    case HELP_WHY:
        return &why_keys;
    case HELP_FIND:
        return &find_keys;
    case HELP_SUGGEST:
        return &suggest_keys;
    // A context without a topic is no error: show_topic() returns on null before it opens a
    // window, so the key press simply shows nothing.
    default:
        return nullptr;
    }
}

// The counterpart for Alt-F1 and Alt-F3, with the same ownership and the same meaning of null. Few
// contexts have an entry, so in the modem speed prompt, for example, F1 shows a topic and Alt-F1
// shows none.
const HelpTopic* mouse_topic(int context) {
    switch (context) {
    case HELP_MARKING:
        return &marking_mouse;
    case HELP_VIEW_TEXT:
        return &view_text_mouse;
    // Both places take keyword patterns, the title search after a leading '=', and the key topics
    // of both send the user to alt-F1 for the wildcards.
    case HELP_KEYWORDS:
    case HELP_FIND:
        return &wildcards;
    default:
        return nullptr;
    }
}
