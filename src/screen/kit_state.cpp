/*
 * The kit's one record of state, and its reset.
 */
#include "screen/kit_state.h"

namespace kit {
KitState the_kit;
} // namespace kit
