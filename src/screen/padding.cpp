/*
 * Terminal delays: "$<" a number of milliseconds (with at most one
 * decimal), then "*" (times the lines affected) and "/" (mandatory, even
 * with flow control) in any order, then ">". A kept delay becomes as many
 * pad characters as the line sends in that time, ten bits to a character;
 * a terminal without a pad character gets the wait itself.
 */
#include "screen/padding.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

namespace kit {
namespace {

struct Delay {
    size_t length = 0; // of the whole "$<...>"; 0: not a delay
    long tenths = 0;   // milliseconds times ten
    bool proportional = false;
    bool mandatory = false;
};

bool digit(char c) {
    return c >= '0' && c <= '9';
}

Delay delay_at(std::string_view text, size_t at) {
    Delay d;
    size_t i = at + 2;
    if (text.substr(at, 2) != "$<" || i >= text.size() || !(digit(text[i]) || text[i] == '.'))
        return Delay{};
    long ms = 0;
    for (; i < text.size() && digit(text[i]); ++i)
        if (ms < 100000) ms = ms * 10 + (text[i] - '0');
    d.tenths = ms * 10;
    if (i < text.size() && text[i] == '.') {
        ++i;
        if (i < text.size() && digit(text[i])) d.tenths += text[i++] - '0';
        while (i < text.size() && digit(text[i]))
            ++i;
    }
    for (; i < text.size() && (text[i] == '*' || text[i] == '/'); ++i)
        (text[i] == '*' ? d.proportional : d.mandatory) = true;
    if (i >= text.size() || text[i] != '>') return Delay{};
    d.length = i + 1 - at;
    return d;
}

void add_delay(std::string& out, const Delay& d, const PadRules& rules, int line_count) {
    if (!d.mandatory && !rules.ordinary_delays) return;
    long tenths = d.tenths * (d.proportional ? (line_count > 0 ? line_count : 1) : 1);
    if (tenths <= 0) return;
    if (rules.waits_instead || rules.baud <= 0) {
        // Nothing to pad with: the wait itself (a mandatory delay is a
        // flash of the screen, the only place the descriptions ask for one).
        usleep(static_cast<useconds_t>(tenths * 100));
        return;
    }
    // Ten bits to a character: a start bit, eight bits and a stop bit.
    long count = (tenths * rules.baud + 99999) / 100000;
    out.append(static_cast<size_t>(count), rules.pad_byte);
}

} // namespace

bool capability_present(const char* s) {
    return s != nullptr && s != reinterpret_cast<const char*>(-1) && *s;
}

PadRules pad_rules_of_terminal() {
    PadRules rules;
    rules.baud = baudrate();
    long padding_speed = tigetnum("pb");
    rules.ordinary_delays = tigetflag("xon") <= 0 && padding_speed > 0 && rules.baud >= padding_speed;
    const char* pc = tigetstr("pc");
    rules.pad_byte = capability_present(pc) ? pc[0] : 0;
    rules.waits_instead = tigetflag("npc") > 0;
    return rules;
}

std::string padded(std::string_view text, const PadRules& rules, int line_count) {
    // Most strings have no delay; a cursor address goes through here at
    // every move on a terminal whose address is not the usual one.
    if (text.find("$<") == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const Delay d = text[at] == '$' ? delay_at(text, at) : Delay{};
        if (!d.length) {
            out.push_back(text[at++]);
            continue;
        }
        add_delay(out, d, rules, line_count);
        at += d.length;
    }
    return out;
}

} // namespace kit
