/*
 * The delays a terminal description writes into its strings ("$<5>" after
 * a clear, "$<100/>"), honoured as curses' tputs honours them: sent as pad
 * characters where the line needs them, dropped where flow control or the
 * line's speed makes them needless. Every string the kit sends goes
 * through here once, when it is looked up or expanded; a string without
 * a delay comes back as it was. Internal to the kit.
 */
#pragma once

#include <string>
#include <string_view>

namespace kit {

struct PadRules {
    // Delays are kept that the description does not mark as mandatory:
    // no XON/XOFF flow control (xon) and a line at least as fast as its
    // padding speed (pb).
    bool ordinary_delays = false;
    long baud = 0;       // the line's speed, bits per second
    char pad_byte = 0;   // pc, else NUL
    bool waits_instead = false; // npc: a delay is waited out, not padded
};

// The rules of the running terminal, from its description and its speed.
PadRules pad_rules_of_terminal();

// Whether a string looked up in the description is there and not empty
// (a look-up gives null or (char*)-1 for none).
bool capability_present(const char* s);

// `text` with each delay replaced by the pad characters it asks for, or by
// nothing. `line_count`: the lines a proportional delay ("*") is counted for. A
// "$<" that is not a delay stays as text.
std::string padded(std::string_view text, const PadRules& rules, int line_count = 1);

} // namespace kit
