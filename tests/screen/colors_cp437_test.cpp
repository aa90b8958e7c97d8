// PC attributes on curses terminals, and the code page 437 glyph table.
#include <gtest/gtest.h>

#include "screen/colors.h"
#include "screen/cp437.h"

using kit::look_for_attribute;

TEST(Colors, BrightForegroundIsAColourWith16AndBoldWith8) {
    kit::CursesLook wide = look_for_attribute(0x1F, 16);
    EXPECT_EQ(wide.fg, 15);
    EXPECT_EQ(wide.bg, 4); // CGA blue is curses blue
    EXPECT_FALSE(wide.bold);
    kit::CursesLook narrow = look_for_attribute(0x1F, 8);
    EXPECT_EQ(narrow.fg, 7);
    EXPECT_EQ(narrow.bg, 4);
    EXPECT_TRUE(narrow.bold);
    kit::CursesLook brown = look_for_attribute(0x46, 8); // brown on red
    EXPECT_EQ(brown.fg, 3);
    EXPECT_EQ(brown.bg, 1);
    EXPECT_FALSE(brown.bold);
}

TEST(Colors, SixteenColoursOnlyWhenEveryPairFits) {
    struct Case {
        int colors, pairs, used;
    };
    const Case cases[] = {
        {256, 65536, 16}, {88, 7744, 16}, {16, 256, 16}, {16, 64, 8},
        {8, 64, 8},       {8, 0, 8},      {2, 2, 0},     {0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kit::colors_for_terminal(c.colors, c.pairs), c.used)
            << c.colors << "/" << c.pairs;
}

TEST(Colors, MonochromeUsesReverseAndBold) {
    struct Case {
        int attr;
        bool reverse, bold, underline;
    };
    const Case cases[] = {
        {0x07, false, false, false}, {0x0F, false, true, false}, {0x70, true, false, false},
        {0x7F, true, true, false},   {0x71, true, false, false}, {0x17, false, false, false},
        {0x20, true, false, false},  {0x01, false, false, true},
    };
    for (const Case& c : cases) {
        kit::CursesLook look = look_for_attribute(c.attr, 0);
        EXPECT_EQ(look.reverse, c.reverse) << std::hex << c.attr;
        EXPECT_EQ(look.bold, c.bold) << std::hex << c.attr;
        EXPECT_EQ(look.underline, c.underline) << std::hex << c.attr;
    }
}

TEST(Colors, PairsAreAllocatedOnceAndRunOut) {
    kit::PairCache cache;
    cache.capacity = 2;
    bool created = false;
    EXPECT_EQ(kit::pair_for(cache, 7, 0, &created), 0); // the terminal's own pair
    EXPECT_FALSE(created);
    EXPECT_EQ(kit::pair_for(cache, 4, 7, &created), 1);
    EXPECT_TRUE(created);
    EXPECT_EQ(kit::pair_for(cache, 4, 7, &created), 1);
    EXPECT_FALSE(created);
    EXPECT_EQ(kit::pair_for(cache, 15, 1, &created), 2);
    EXPECT_EQ(kit::pair_for(cache, 2, 0, &created), 0); // none left
    EXPECT_FALSE(created);
}

TEST(Cp437, GlyphsOfControlAndHighBytes) {
    EXPECT_EQ(kit::cp437_unicode(0x19), U'\u2193');
    EXPECT_EQ(kit::cp437_unicode(0xB3), U'\u2502');
    EXPECT_EQ(kit::cp437_unicode(0x01), U'\u263A');
    EXPECT_EQ(kit::cp437_unicode(0x7F), U'\u2302');
    EXPECT_EQ(kit::cp437_unicode(0x82), U'\u00E9');
    EXPECT_EQ(kit::cp437_unicode('A'), U'A');
    EXPECT_EQ(kit::cp437_ascii(0x19), 'v');
    EXPECT_EQ(kit::cp437_ascii(0xB3), '|');
    EXPECT_EQ(kit::cp437_ascii(0x01), 'o');
    EXPECT_EQ(kit::cp437_ascii(0x82), 'e');
}

TEST(Cp437, NoByteReachesTheTerminalAsAControlCode) {
    for (int b = 0; b < 256; ++b) {
        char32_t u = kit::cp437_unicode(static_cast<unsigned char>(b));
        EXPECT_TRUE(u >= 0x20 && !(u >= 0x7F && u < 0xA0)) << b;
        char a = kit::cp437_ascii(static_cast<unsigned char>(b));
        EXPECT_TRUE(a >= 0x20 && a < 0x7F) << b;
    }
}

TEST(Cp437, TypedCharactersMapBack) {
    for (int b = 0x80; b < 0xFF; ++b)
        EXPECT_EQ(kit::cp437_from_unicode(kit::cp437_unicode(static_cast<unsigned char>(b))), b);
    EXPECT_EQ(kit::cp437_from_unicode(U'\u4E00'), -1);
}
