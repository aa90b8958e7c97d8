// The delays of terminal descriptions, as tputs sends them: dropped under
// flow control, pad characters where they are kept, the rest of the string
// untouched.
#include <gtest/gtest.h>

#include <string>

#include "screen/padding.h"

namespace {

using kit::PadRules;

constexpr PadRules flow_control{false, 9600, 0, false};  // xon: only mandatory delays count
constexpr PadRules kept{true, 9600, 0, false};           // no flow control, fast enough
constexpr PadRules kept_with_pc{true, 9600, 'x', false}; // its own pad character

TEST(Padding, DelaysBecomePadOrNothing) {
    struct Case {
        const char* text;
        PadRules rules;
        int line_count;
        std::string sent;
    };
    const Case cases[] = {
        {"\033[H\033[J$<50>", flow_control, 1, "\033[H\033[J"},
        {"\033[m\017$<2>", flow_control, 1, "\033[m\017"},
        {"F$<2>ile", flow_control, 1, "File"},
        {"\033[?5h$<100/>\033[?5l", flow_control, 1,
         "\033[?5h" + std::string(96, '\0') + "\033[?5l"}, // mandatory: 100 ms at 9600 bit/s
        {"\033[K$<3>", kept, 1, "\033[K" + std::string(3, '\0')},
        {"\033[K$<3>", kept_with_pc, 1, "\033[Kxxx"},
        {"\033[L$<1.5*>", kept, 4, "\033[L" + std::string(6, '\0')}, // 1.5 ms for each of 4 line_count
        {"\033[L$<2*/>", flow_control, 2, "\033[L" + std::string(4, '\0')},
        {"$<5>\033[A$<5>", flow_control, 1, "\033[A"},
        // Not delays: kept as text.
        {"$<x>", kept, 1, "$<x>"},
        {"$<5", kept, 1, "$<5"},
        {"cost $5", kept, 1, "cost $5"},
        {"$$<2>", flow_control, 1, "$"},
        {"", kept, 1, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kit::padded(c.text, c.rules, c.line_count), c.sent) << testing::PrintToString(c.text);
    }
}

} // namespace
