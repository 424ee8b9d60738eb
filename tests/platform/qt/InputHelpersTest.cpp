/*
 * Checks the helpers for fonts, text measuring, dropped files and the mouse wheel. The font
 * decision is tried on made-up families first and then on the fonts installed on the system, so
 * the listing test needs the DejaVu and Noto CJK families it names. Text is measured on a painter
 * over an image, and drops are events built by hand, so no window is needed.
 */
#include "platform/qt/InputHelpers.h"

#include <gtest/gtest.h>

#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QUrl>
#include <algorithm>

#include "platform/qt/QtTestApp.h"

using namespace tev::platform;

namespace {

class InputHelpers : public ::testing::Test {
protected:
    void SetUp() override { tev::testing::QtTestApp(); }
};

bool Contains(const TWideStringList& list, const std::u16string& name) {
    return list.IndexOf(name) >= 0;
}

}  // namespace

TEST_F(InputHelpers, FixedPitchDecision) {
    // Both measuring functions count their calls, which lets the end of the test tell how often a
    // face was really measured.
    int asked = 0;
    auto fixed = [&] {
        ++asked;
        return true;
    };
    auto proportional = [&] {
        ++asked;
        return false;
    };
    struct Case {
        std::u16string family;
        int spacing;
        bool symbol;
        bool measuredFixed;
        bool listed;
    } cases[] = {
        {u"DejaVu Sans Mono", 100, false, false, true},
        {u"Noto Sans Mono CJK JP", 90, false, false, true},  // "dual" counts as fixed
        {u"Charcell", 110, false, false, true},
        {u"DejaVu Sans", 0, false, true, false},
        {u"@MS Gothic", 100, false, true, false},
        {u"OpenSymbol", 100, true, true, false},
        {u"Unmarked mono", -1, false, true, true},
        {u"Unmarked sans", -1, false, false, false},
        {u"", 100, false, true, false},
    };
    // A known spacing decides by itself: 90, 100 and 110 are listed and 0 is not, even where
    // measuring would say fixed. A symbol font, a name starting with @ and an empty name are
    // refused despite a spacing of 100. Only -1 leads to measuring, which happens in two cases.
    for (const Case& c : cases) {
        EXPECT_EQ(FontFamilyListed(c.family, c.spacing, c.symbol,
                                   c.measuredFixed ? std::function<bool()>(fixed)
                                                   : std::function<bool()>(proportional)),
                  c.listed)
            << std::string(c.family.begin(), c.family.end());
    }
    EXPECT_EQ(asked, 2) << "only faces without a spacing are measured";
}

TEST_F(InputHelpers, ListsTheInstalledFixedPitchFamilies) {
    TWideStringList fonts;
    ListFontNames(fonts);
    ASSERT_GT(fonts.Count(), 0) << "no fixed-pitch font installed";
    const std::vector<std::u16string> names = fonts.ToVector();
    for (const auto& n : names) EXPECT_NE(n[0], u'@');
    std::vector<std::u16string> sorted = names;
    // adjacent_find sees only neighbours, so the copy is sorted to bring equal names together
    // wherever they stood in the list.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "duplicates";
    EXPECT_TRUE(Contains(fonts, u"DejaVu Sans Mono"));
    EXPECT_FALSE(Contains(fonts, u"DejaVu Sans"));
    EXPECT_FALSE(Contains(fonts, u"DejaVu Serif"));
    // The Japanese monospace face has no fontconfig spacing here, or "dual": listed either way.
    EXPECT_TRUE(Contains(fonts, u"Noto Sans Mono CJK JP"));
    EXPECT_FALSE(Contains(fonts, u"Noto Sans CJK JP"));
}

TEST_F(InputHelpers, MeasuresInTahoma) {
    QImage image(200, 100, QImage::Format_RGB32);
    QPainter canvas(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(12);
    canvas.setFont(font);
    int w = -1, h = -1;
    MeasureTextTahoma(&canvas, u"", false, w, h);
    // Empty text has no width but still has a height, so a caller can lay out an empty line.
    EXPECT_EQ(w, 0);
    EXPECT_GT(h, 0);
    // The painter is left with the Tahoma font at its former point size, so a caller that draws
    // afterwards draws in it. QFont's family() gives the name asked for, whether or not that font
    // is installed.
    EXPECT_EQ(canvas.font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(canvas.font().pointSize(), 12);
    const int one = TextWidthTahoma(&canvas, u"W", false);
    const int two = TextWidthTahoma(&canvas, u"WW", false);
    EXPECT_GT(one, 0);
    EXPECT_GT(two, one);
    EXPECT_GE(TextWidthTahoma(&canvas, u"WWWWWWWW", true),
              TextWidthTahoma(&canvas, u"WWWWWWWW", false));
    // Measuring also works without a painter.
    EXPECT_GT(TextWidthTahoma(nullptr, u"表ソポ能", false), 0);
}

TEST_F(InputHelpers, DroppedFilesAreTheLocalNames) {
    QMimeData data;
    // This name has 5 + 1100 = 1105 characters and is left out of the result, as is the web
    // address. The other two keep their order.
    const QString longName = QStringLiteral("/tmp/") + QString(1100, QLatin1Char('x'));
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a b.txt")),
                  QUrl(QStringLiteral("https://example.com/x")), QUrl::fromLocalFile(longName),
                  QUrl::fromLocalFile(QStringLiteral("/tmp/表ソポ能.lnk"))});
    QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    // Cleared first, so that the acceptance checked below can only come from DroppedFileList. An
    // empty drop is accepted too.
    drop.ignore();
    const auto files = DroppedFileList(&drop);
    EXPECT_EQ(files->ToVector(),
              (std::vector<std::u16string>{u"/tmp/a b.txt", u"/tmp/表ソポ能.lnk"}));
    EXPECT_TRUE(drop.isAccepted());

    QMimeData empty;
    QDropEvent nothing(QPointF(1, 1), Qt::CopyAction, &empty, Qt::NoButton, Qt::NoModifier);
    nothing.ignore();
    EXPECT_EQ(DroppedFileList(&nothing)->Count(), 0);
    EXPECT_TRUE(nothing.isAccepted());
}

TEST(WheelNotches, SmallTurnsAddUpToNotchesAndATurnBackStartsAfresh) {
    struct Case {
        int delta, notches, remainder;
    };
    // One wheel's turns in order, each with what it completes and what it leaves.
    const Case turns[] = {{120, 1, 0}, {240, 2, 0},   {-120, -1, 0}, {40, 0, 40},    {40, 0, 80},
                          {50, 1, 10}, {-30, 0, -30}, {-90, -1, 0},  {-300, -2, -60}};
    // Carried from turn to turn, with 120 to a notch: 40 + 40 leaves 80, and 50 more makes 130,
    // one notch with 10 over. The turn of -30 drops that 10 and leaves -30 rather than -20; -90
    // then completes -120, one notch back. -300 gives two notches back and leaves -60.
    int remainder = 0;
    for (const Case& c : turns) {
        EXPECT_EQ(tev::platform::TakeWheelNotches(remainder, c.delta), c.notches) << c.delta;
        EXPECT_EQ(remainder, c.remainder) << c.delta;
    }
}
