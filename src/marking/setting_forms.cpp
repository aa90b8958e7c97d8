/*
 * The two number forms of the interface settings: the modem rate (the
 * divisor of the time estimates) and the no-scroll zone.
 */
#include "marking/dialogs.h"
#include "marking/help_contexts.h"
#include "marking/layout.h"
#include "marking/marking.h"
#include "screen/kit.h"

namespace {

constexpr int FORM_ROW = 18;
constexpr int FORM_WIDTH = 3;

// Shows the form over the menu bar's window, with its help context, and
// gives true when the user accepted a value.
bool number_form(int help, const char* label, const char* prompt, int& value) {
    help_push(help);
    win_push();
    win_select(menu_bar_window);
    bool accepted = popup_form_number(FORM_ROW, -1, label, FORM_WIDTH, prompt, value) == VK_F7;
    win_pop();
    help_pop();
    return accepted;
}

} // namespace

// A rate below 1 would divide the estimates by nothing: it is refused with
// a tone and the form comes back with it, so the user can mend it.
void edit_modem_rate(Forum& forum, Settings& settings) {
    int value = settings.modem_speed;
    for (;;) {
        if (!number_form(HELP_MODEM, "Characters per Second",
                         "Enter effective modem rate, F1=Help, F7=Done, ESC", value))
            return;
        if (value >= 1) break;
        key_error();
    }
    settings.modem_speed = value;
    add_to_estimates(forum, 0, 0, 0, 0, settings);
}

void edit_stable_zone(Settings& settings) {
    int value = settings.stable_zone;
    if (!number_form(HELP_NO_SCROLL, "Stable lines above and below center",
                     "Enter No-Scrolling Limits, F1=Help, F7=Done, ESC", value))
        return;
    settings.stable_zone = value < 0 ? 0 : value;
}
