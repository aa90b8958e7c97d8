// PC attributes on curses terminals, and the code page 437 glyph table.
#include <gtest/gtest.h>

#include "screen/colors.h"
#include "screen/cp437.h"

using kit::look_for_attribute;

// Every PC colour, as foreground and as background: the xterm-256 colour
// nearest its VGA value, and the CGA colour (bold for bright) with eight.
TEST(Colors, EveryPcColourAtEachDepth) {
    // curses numbers red 1 and blue 4, the PC the other way round, so `curses8` is the PC colour
    // with its lowest and third bit exchanged: 1 becomes 4, 3 becomes 6, and 2 stays.
    struct Case {
        int pc, rgb, xterm256, curses8;
        bool bold8;
    };
    // The xterm values start at 16, past the colours that terminals let users redefine. Brown,
    // 0xAA5500, is 16 + 36 * 3 + 6 * 1 + 0 = 130 in the colour cube, as 175 and 95 are the nearest
    // steps to 170 and 85. The greys come closer on the grey ramp: 0xAAAAAA is 248.
    const Case cases[] = {
        {0x0, 0x000000, 16, 0, false},  {0x1, 0x0000AA, 19, 4, false},
        {0x2, 0x00AA00, 34, 2, false},  {0x3, 0x00AAAA, 37, 6, false},
        {0x4, 0xAA0000, 124, 1, false}, {0x5, 0xAA00AA, 127, 5, false},
        {0x6, 0xAA5500, 130, 3, false}, {0x7, 0xAAAAAA, 248, 7, false},
        {0x8, 0x555555, 240, 0, true},  {0x9, 0x5555FF, 63, 4, true},
        {0xA, 0x55FF55, 83, 2, true},   {0xB, 0x55FFFF, 87, 6, true},
        {0xC, 0xFF5555, 203, 1, true},  {0xD, 0xFF55FF, 207, 5, true},
        {0xE, 0xFFFF55, 227, 3, true},  {0xF, 0xFFFFFF, 231, 7, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kit::vga_rgb(c.pc), c.rgb) << c.pc;
        // An attribute has the foreground in its low four bits and the background in the high
        // four. Each colour is tried on blue here and behind blue in the next line, so mixed-up
        // halves would show.
        kit::AttributeLook fg = look_for_attribute(0x10 | c.pc, kit::DEPTH_256);
        kit::AttributeLook bg = look_for_attribute(c.pc << 4 | 0x01, kit::DEPTH_256);
        EXPECT_EQ(fg.fg, c.xterm256) << c.pc;
        EXPECT_EQ(fg.bg, 19) << c.pc;
        EXPECT_EQ(bg.bg, c.xterm256) << c.pc;
        EXPECT_FALSE(fg.bold || bg.bold) << c.pc;
        // With direct colour the number is the RGB value itself and not an index.
        kit::AttributeLook direct = look_for_attribute(c.pc << 4 | c.pc, kit::DEPTH_DIRECT);
        EXPECT_EQ(direct.fg, c.rgb) << c.pc;
        EXPECT_EQ(direct.bg, c.rgb) << c.pc;
        kit::AttributeLook eight = look_for_attribute(0x10 | c.pc, kit::DEPTH_8);
        EXPECT_EQ(eight.fg, c.curses8) << c.pc;
        EXPECT_EQ(eight.bg, 4) << c.pc;
        EXPECT_EQ(eight.bold, c.bold8) << c.pc;
        EXPECT_FALSE(eight.underline) << c.pc;
        // Eight colours have no bright backgrounds, so light red behind text becomes plain red, 1.
        EXPECT_EQ(look_for_attribute(c.pc << 4 | 0x01, kit::DEPTH_8).bg, c.curses8) << c.pc;
        kit::AttributeLook sixteen = look_for_attribute(c.pc, kit::DEPTH_16);
        // Bright colours are the plain ones plus 8, so yellow is 3 + 8 = 11 and needs no bold.
        EXPECT_EQ(sixteen.fg, c.curses8 + (c.pc & 8)) << c.pc;
        EXPECT_FALSE(sixteen.bold || sixteen.underline) << c.pc;
    }
    // White on light grey, unreadable in the terminals' own colours, is
    // black and underlined there, not bold (which terminals show as dark
    // grey, fainter than the plain black letters); with 256 colours it is
    // itself.
    for (int depth : {kit::DEPTH_8, kit::DEPTH_16}) {
        kit::AttributeLook hot = look_for_attribute(0x7F, depth);
        EXPECT_EQ(hot.fg, 0) << depth;
        EXPECT_EQ(hot.bg, 7) << depth;
        EXPECT_TRUE(hot.underline && !hot.bold) << depth;
        // Yellow on the same grey is left alone; the exception is for white only.
        EXPECT_FALSE(look_for_attribute(0x7E, depth).underline) << depth;
    }
    EXPECT_FALSE(look_for_attribute(0x7F, kit::DEPTH_256).underline);
    // The cursor line over the list keeps the PC's contrast: white, not the
    // terminal's near-white grey, against light grey.
    EXPECT_EQ(look_for_attribute(0x1F, kit::DEPTH_256).fg, 231);
    EXPECT_EQ(look_for_attribute(0x17, kit::DEPTH_256).fg, 248);
    EXPECT_EQ(look_for_attribute(0x7F, kit::DEPTH_256).bg, 248);
}

TEST(Colors, EachDepthOnlyWhenEveryPairFits) {
    struct Case {
        int colors, pairs;
        bool direct;
        int used;
    };
    // Sixteen colours on sixteen need 256 pairs, and eight on eight need 64. When the pairs fall
    // short a lower depth is used, even with direct colour. The 88-colour terminal has pairs
    // enough but not the indexes of the 256-colour palette. Eight colours are used even when no
    // pairs are reported.
    const Case cases[] = {
        {0x1000000, 65536, true, kit::DEPTH_DIRECT},
        {0x1000000, 256, true, kit::DEPTH_16},
        {256, 65536, false, kit::DEPTH_256},
        {256, 32767, false, kit::DEPTH_256},
        {256, 256, false, kit::DEPTH_16},
        {88, 7744, false, kit::DEPTH_16},
        {16, 256, false, kit::DEPTH_16},
        {16, 64, false, kit::DEPTH_8},
        {8, 64, false, kit::DEPTH_8},
        {8, 0, false, kit::DEPTH_8},
        {2, 2, false, kit::DEPTH_MONO},
        {0, 0, false, kit::DEPTH_MONO},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kit::colors_for_terminal(c.colors, c.pairs, c.direct), c.used)
            << c.colors << "/" << c.pairs;
}

TEST(Colors, MonochromeUsesReverseAndBold) {
    struct Case {
        int attr;
        bool reverse, bold, underline;
    };
    // A lit background turns into reverse, except blue (0x17), which stays normal. Blue text on
    // black is underlined, as on the PC's monochrome adapter, but not when reversed (0x71).
    const Case cases[] = {
        {0x07, false, false, false}, {0x0F, false, true, false}, {0x70, true, false, false},
        {0x7F, true, true, false},   {0x71, true, false, false}, {0x17, false, false, false},
        {0x20, true, false, false},  {0x01, false, false, true},
    };
    for (const Case& c : cases) {
        kit::AttributeLook look = look_for_attribute(c.attr, 0);
        EXPECT_EQ(look.reverse, c.reverse) << std::hex << c.attr;
        EXPECT_EQ(look.bold, c.bold) << std::hex << c.attr;
        EXPECT_EQ(look.underline, c.underline) << std::hex << c.attr;
    }
}

TEST(Cp437, GlyphsOfControlAndHighBytes) {
    EXPECT_EQ(kit::cp437_unicode(0x19), U'\u2193');
    EXPECT_EQ(kit::cp437_unicode(0xB3), U'\u2502');
    EXPECT_EQ(kit::cp437_unicode(0x01), U'\u263A');
    EXPECT_EQ(kit::cp437_unicode(0x7F), U'\u2302');
    EXPECT_EQ(kit::cp437_unicode(0x82), U'\u00E9');
    EXPECT_EQ(kit::cp437_unicode('A'), U'A');
    // Where only ASCII can be shown, a similar character stands in: "v" for the down arrow, a
    // plain "e" for the accented one.
    EXPECT_EQ(kit::cp437_ascii(0x19), 'v');
    EXPECT_EQ(kit::cp437_ascii(0xB3), '|');
    EXPECT_EQ(kit::cp437_ascii(0x01), 'o');
    EXPECT_EQ(kit::cp437_ascii(0x82), 'e');
}

TEST(Cp437, NoByteReachesTheTerminalAsAControlCode) {
    // The counter is an int because an unsigned char would wrap at 255 and never end the loop.
    for (int b = 0; b < 256; ++b) {
        char32_t u = kit::cp437_unicode(static_cast<unsigned char>(b));
        // Besides the codes below 0x20, those from 0x7F to 0x9F are control codes as well; 0xA0,
        // the no-break space, is allowed.
        EXPECT_TRUE(u >= 0x20 && !(u >= 0x7F && u < 0xA0)) << b;
        char a = kit::cp437_ascii(static_cast<unsigned char>(b));
        EXPECT_TRUE(a >= 0x20 && a < 0x7F) << b;
    }
}

TEST(Cp437, TypedCharactersMapBack) {
    // The loop stops before 0xFF, and bytes below 0x80 are not tried either. Each byte must come
    // back as itself, so no two in this range may share a character.
    for (int b = 0x80; b < 0xFF; ++b)
        EXPECT_EQ(kit::cp437_from_unicode(kit::cp437_unicode(static_cast<unsigned char>(b))), b);
    // A character the code page lacks gives -1, which cannot be mistaken for a byte.
    EXPECT_EQ(kit::cp437_from_unicode(U'\u4E00'), -1);
}
