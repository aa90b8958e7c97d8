/*
 * The menu-only commands of the Interface and Other menus: each stores its
 * setting in the run's Settings at once and shows it at once; the global
 * file takes them at the normal end of the run.
 */
#include "marking/dialogs.h"
#include "marking/marking.h"
#include "screen/kit.h"

namespace {

// The commands that only set a value; those of the date and display
// formats also redraw every line in the new form (the list reads both
// from the settings).
struct SettingCommand {
    int code;
    int Settings::*field;
    int value;
    bool redraw;
};

const SettingCommand setting_commands[] = {
    {CODE_DATE_MONTH_FIRST, &Settings::date_format, DATE_MONTH_FIRST, true},
    {CODE_DATE_DAY_FIRST, &Settings::date_format, DATE_DAY_FIRST, true},
    {CODE_DISPLAY_THREAD_FIRST, &Settings::display_format, DISPLAY_THREAD_FIRST, true},
    {CODE_DISPLAY_MESSAGES_FIRST, &Settings::display_format, DISPLAY_MESSAGES_FIRST, true},
    {CODE_ONE_CLICK, &Settings::single_click, 1, false},
    {CODE_TWO_CLICK, &Settings::single_click, 0, false},
    {CODE_PAGE_CURRENT, &Settings::full_page, 0, false},
    {CODE_PAGE_FULL, &Settings::full_page, 1, false},
    {CODE_EDGE_SCROLL, &Settings::edge_page, 0, false},
    {CODE_EDGE_PAGE, &Settings::edge_page, 1, false},
};

} // namespace

bool interface_choice_in_effect(int code, const Settings& settings) {
    for (const SettingCommand& c : setting_commands)
        if (c.code == code) return settings.*c.field == c.value;
    return false;
}

int apply_interface_command(Forum& forum, int code, Settings& settings) {
    for (const SettingCommand& c : setting_commands) {
        if (c.code != code) continue;
        settings.*c.field = c.value;
        if (c.redraw) set_full_redraw_needed();
        return MARK_CONTINUE;
    }
    if (code == CODE_MODEM_RATE)
        edit_modem_rate(forum, settings);
    else if (code == CODE_STABLE_ZONE)
        edit_stable_zone(settings);
    else if (code >= CODE_COLORS_MENU && code <= CODE_COLORS_POPUPS)
        edit_colors(forum, code, settings);
    else
        key_error();
    return MARK_CONTINUE;
}

// The dispatcher's entry for the codes the Interface and Other menus give.
int handle_interface_command(MarkingTurn& turn, int code) {
    return apply_interface_command(turn.forum, code, turn.settings);
}
