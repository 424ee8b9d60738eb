// The Unicode drawing helpers: the "utf8=" text, theme names in any case, and cell texts
// placed by whether they read as numbers, drawn on a real image.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>

#include "platform/qt/QtTestApp.h"
#include "uikit/theme/ThemedDrawing.h"

using namespace tev;
using namespace tev::uikit;

namespace {

// The leftmost and rightmost columns with dark pixels, or (-1, -1).
std::pair<int, int> InkColumns(const QImage& image) {
    // Columns are scanned from left to right. The first one with ink fixes left, and each later
    // one moves right along. The break ends only the inner loop, as one dark pixel settles a
    // column. The limit of 128 ignores the pale edges of smoothed glyphs.
    int left = -1, right = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 128) {
                if (left < 0) left = x;
                right = x;
                break;
            }
    return {left, right};
}

// Draws one text into a white cell of 200 by 20 pixels. The palette's text colour is forced to
// black so that InkColumns finds the glyphs whatever the desktop's colours are. That palette
// belongs to the whole application and stays set afterwards, so a QApplication must exist before
// the call.
QImage Cell(std::u16string_view text, bool forceLeft) {
    QImage image(200, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter canvas(&image);
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    QApplication::setPalette(palette);
    DrawCellTextW(canvas, image.rect(), text, forceLeft, false);
    return image;
}

TEST(ThemedText, AUtf8PrefixedTextIsShownDecodedWithoutThePrefix) {
    const QByteArray utf8 = QStringLiteral("日本語").toUtf8();
    std::u16string text = u"utf8=";
    // Each UTF-8 byte becomes one UTF-16 unit. The cast matters where char is signed: the first
    // byte of 日, 0xE6, must become 0x00E6 and not 0xFFE6.
    for (char byte : utf8) text.push_back(static_cast<unsigned char>(byte));
    EXPECT_EQ(HaloDisplayText(text), QStringLiteral("日本語"));
    EXPECT_EQ(HaloDisplayText(u"utf8="), QString());
    EXPECT_EQ(HaloDisplayText(u"UTF8=abc"), QStringLiteral("UTF8=abc")) << "the prefix is exact";
    EXPECT_EQ(HaloDisplayText(u"日本"), QStringLiteral("日本"));
}

TEST(ThemedText, ThemeNamesCompareWithoutRegardToCase) {
    for (const char16_t* name : {u"ROMA", u"roma", u"Nexos3", u"eos"})
        EXPECT_TRUE(IsTextInArray(name, kButtonSplitterThemes))
            << QString::fromStdU16String(name).toStdString();
    // "Rom" shows that whole names are compared, not beginnings, and an empty name matches
    // nothing.
    for (const char16_t* name : {u"Rom", u"", u"Office"})
        EXPECT_FALSE(IsTextInArray(name, kButtonSplitterThemes));
}

TEST(ThemedText, NumbersAreRightAlignedAndOtherTextsLeftAligned) {
    tev::testing::QtTestApp();
    struct Case {
        std::u16string text;
        bool forceLeft;
        bool right;
    };
    // "12.5" appears twice to show that forceLeft wins over the text being a number.
    const Case cases[] = {
        {u"12.5", false, true},    {u"-3", false, true},
        {u"１２３", false, false},  // full-width digits are no number
        {u"12.5", true, false},    {u"abc", false, false},
    };
    for (const Case& c : cases) {
        const auto [left, right] = InkColumns(Cell(c.text, c.forceLeft));
        // This must stop the test for a blank cell, since a left of -1 would pass the check for at
        // most 6 below.
        ASSERT_GE(left, 0);
        if (c.right)
            EXPECT_GT(left, 100) << "ends near the right edge";
        else
            EXPECT_LE(left, 6) << "starts 2 pixels in (and the glyph's own bearing)";
        // The columns run from 0 to 199, so ink at 195 or beyond means the text ends within a few
        // pixels of the right edge.
        if (c.right) {
            EXPECT_GE(right, 195);
        }
    }
}

TEST(ThemedText, TheHaloIsDrawnAroundTheTextInItsOwnColour) {
    tev::testing::QtTestApp();
    QImage image(60, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // pixels are read.
        QPainter canvas(&image);
        canvas.setPen(Qt::black);
        DrawTextHalo(canvas, u"字", image.rect(), Qt::red, true, Qt::AlignCenter);
    }
    int red = 0, black = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The limits count only clearly red and clearly black pixels. White fails both on its
            // green part, and most blended edge pixels fall between. Both counts must be above
            // zero, so a halo painted over the text would fail as well.
            if (c.red() > 200 && c.green() < 80) ++red;
            if (c.red() < 80 && c.green() < 80) ++black;
        }
    EXPECT_GT(red, 0);
    EXPECT_GT(black, 0);
}

}  // namespace
