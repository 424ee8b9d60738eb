// Text widths kept for the program's life: each is the width the font's metrics give, for
// each font apart, however often and in whatever order the texts are asked for.

#include "uikit/controls/TextWidths.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>

#include "platform/qt/QtTestApp.h"

using namespace tev;

namespace {

TEST(TextWidthsTest, EachTextMeasuresAsItsFontSaysInEveryFont) {
    tev::testing::QtTestApp();
    QFont small = QApplication::font();
    small.setPointSize(9);
    QFont large = small;
    large.setPointSize(24);
    QFont bold = small;
    bold.setBold(true);
    const QString texts[] = {QString(),
                             QStringLiteral("12345"),
                             QStringLiteral("行 1 列 1"),
                             QStringLiteral("C:\\長いフォルダ名\\ファイル.txt"),
                             QStringLiteral("WWWWWWWW"),
                             QStringLiteral("iiiiiiii")};
    // Twice over: the second round is answered from what the first kept.
    for (int round = 0; round < 2; ++round)
        for (const QFont& font : {small, large, bold})
            for (const QString& text : texts)
                EXPECT_EQ(uikit::TextWidth(font, text), QFontMetrics(font).horizontalAdvance(text))
                    << text.toStdString() << " at " << font.key().toStdString();
    EXPECT_GT(uikit::TextWidth(large, QStringLiteral("12345")),
              uikit::TextWidth(small, QStringLiteral("12345")))
        << "a text kept for one font is not the answer for another";
}

}  // namespace
