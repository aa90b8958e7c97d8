/*
 * The menu-only commands: the interface settings and the modem rate, codes
 * 10001 to 10062 that only the Interface and Other menus produce. Their
 * dialogs are not built yet, so each is refused as an unknown key is.
 */
#include "marking/marking.h"
#include "screen/kit.h"

int handle_interface_command(MarkingTurn&, int) {
    key_error();
    return MARK_CONTINUE;
}
