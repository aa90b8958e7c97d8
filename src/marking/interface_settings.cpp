/*
 * The menu-only commands of the Interface and Other menus: each stores its
 * setting in the run's Settings at once and shows it at once; the global
 * file takes them at the normal end of the run.
 */
#include "marking/dialogs.h"
#include "marking/marking.h"
#include "screen/kit.h"

int apply_interface_command(Forum& forum, int code, Settings& settings) {
    switch (code) {
    case CODE_MODEM_RATE: edit_modem_rate(forum, settings); break;
    case CODE_STABLE_ZONE: edit_stable_zone(settings); break;
    case CODE_DATE_MONTH_FIRST:
    case CODE_DATE_DAY_FIRST:
        settings.date_format = code; // the list reads it from the settings
        set_full_redraw_needed();
        break;
    case CODE_DISPLAY_THREAD_FIRST:
    case CODE_DISPLAY_MESSAGES_FIRST:
        settings.display_format = code;
        set_full_redraw_needed();
        break;
    case CODE_COLORS_MENU:
    case CODE_COLORS_ESTIMATES:
    case CODE_COLORS_THREADS:
    case CODE_COLORS_POPUPS: edit_colors(forum, code, settings); break;
    case CODE_ONE_CLICK: settings.single_click = 1; break;
    case CODE_TWO_CLICK: settings.single_click = 0; break;
    case CODE_PAGE_CURRENT: settings.full_page = 0; break;
    case CODE_PAGE_FULL: settings.full_page = 1; break;
    case CODE_EDGE_SCROLL: settings.edge_page = 0; break;
    case CODE_EDGE_PAGE: settings.edge_page = 1; break;
    default: key_error();
    }
    return MARK_CONTINUE;
}

// The dispatcher's entry for the codes the Interface and Other menus give.
int handle_interface_command(MarkingTurn& turn, int code) {
    return apply_interface_command(turn.forum, code, turn.settings);
}
