/*
 * Checks that colours survive conversion to text and back, and that a font reports only real
 * changes and converts between point size and pixel height without overflow.
 */
#include "platform/core/Graphics.h"

#include <gtest/gtest.h>

#include <climits>

using namespace tev::platform;

TEST(Graphics, ColorTextRoundTrips) {
    // Colours without a name become $ and eight hex digits; system colour 25 is 0x19 and gives
    // $FF000019.
    struct Case {
        TColor color;
        const char* text;
    } cases[] = {
        {clBlack, "clBlack"},    {clWindow, "clWindow"},    {clNone, "clNone"},
        {0x00F0FBFF, "clCream"}, {0x00123456, "$00123456"}, {SystemColor(25), "$FF000019"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColorToString(c.color), c.text);
        EXPECT_EQ(StringToColor(c.text), c.color) << c.text;
    }
    EXPECT_EQ(StringToColor("CLRED"), clRed);
    EXPECT_EQ(StringToColor("255"), 255);
    EXPECT_EQ(StringToColor("0xFF"), 255);
    EXPECT_EQ(StringToColor("-1"), -1);
    // The last text has nine digits and exceeds 32 bits.
    for (const char* bad : {"", "red", "$", "$1G", "12a", "$1FFFFFFFF"})
        EXPECT_FALSE(StringToColor(bad).has_value()) << bad;
}

TEST(Graphics, FontNotifiesOnlyOnRealChange) {
    TFont font;
    int changes = 0;
    font.OnChange = [&] { ++changes; };
    // These are the values a new font already has, so no change is reported.
    font.SetSize(8);
    font.SetName("MS Sans Serif");
    EXPECT_EQ(changes, 0);
    font.SetSize(10);
    font.SetStyle(fsBold | fsItalic);
    EXPECT_EQ(changes, 2);
    // 10 * 96 / 72 is 13.3, stored as -13; back from -16, 16 * 72 / 96 gives 12.
    EXPECT_EQ(font.Height(), -13);
    font.SetHeight(-16);
    EXPECT_EQ(font.Size(), 12);
}

TEST(Graphics, FontHeightOfExtremeStoredValues) {
    // A settings file or stream may carry any size or height.
    TFont font;
    font.SetHeight(INT_MIN);
    // 2147483648 * 72 / 96, where negating INT_MIN as an int would overflow.
    EXPECT_EQ(font.Size(), 1610612736);
    EXPECT_LT(font.Height(), 0);
    font.SetSize(INT_MAX);
    // The exact height lies outside int, so it stops at the limit.
    EXPECT_EQ(font.Height(), INT_MIN);
    font.SetSize(INT_MIN);
    EXPECT_EQ(font.Height(), INT_MAX);
}
