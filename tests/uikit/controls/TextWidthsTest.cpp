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

TEST(TextWidthsTest, TextsTakenAsAlikeWithoutAMeasureMeasureAlike) {
    tev::testing::QtTestApp();
    QFont plain = QApplication::font();
    plain.setPointSize(9);
    QFont serif(QStringLiteral("Serif"), 13);
    QFont mono(QStringLiteral("Monospace"), 11);
    struct Case {
        const char* a;
        const char* b;
        bool compared;  // whether the texts could be taken as alike at all
    };
    const Case cases[] = {
        {"12 : 5", "15 : 2", true},       {"1500000 : 120", "1499999 : 119", true},
        {"1 : 9", "1 : 10", false},       {"1 : 9", "1 ; 9", false},
        {"11111", "88888", true},         {"abc", "abd", false},
    };
    for (const QFont& font : {plain, serif, mono})
        for (const Case& c : cases) {
            const QString a = QString::fromLatin1(c.a), b = QString::fromLatin1(c.b);
            const bool alike = uikit::DigitSwapsMeasureAlike(font, a, b);
            if (!c.compared) {
                EXPECT_FALSE(alike) << c.a << " / " << c.b;
            }
            if (alike) {
                EXPECT_EQ(QFontMetrics(font).horizontalAdvance(a),
                          QFontMetrics(font).horizontalAdvance(b))
                    << c.a << " / " << c.b << " at " << font.key().toStdString();
            }
        }
    // The program's own font has digits of one width here: the row and column need no measure.
    EXPECT_TRUE(uikit::DigitSwapsMeasureAlike(plain, QStringLiteral("12 : 5"),
                                              QStringLiteral("15 : 2")));
}

}  // namespace
