// The hint windows: the compare hint's two lines, the file hint's name and folder, the empty
// hint that shows nothing, the owner that keeps a hint above its form, and the place that
// keeps a hint on its screen.

#include "uikit/forms/HintWindows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <memory>

#include "common/Screenshot.h"
#include "platform/qt/QtTestApp.h"
#include "uikit/bars/KestoToolCaption.h"

using namespace tev;
using namespace tev::uikit;

namespace {

// Tests the hint windows from the text to the place on the screen. Plain functions split a hint
// into its lines and compute where it goes; CreateHintWindow then picks a window by kind and
// theme, CalcHintRect fills and measures it, and ActivateHint shows it. The current hint text is
// kept for the whole program, so the tests set it before they measure a window, and the fixture
// clears it at the end.
class HintWindowsTest : public ::testing::Test {
protected:
    HintWindowsTest() { tev::testing::QtTestApp(); }
    ~HintWindowsTest() override { SetApplicationHint({}); }
};

TEST_F(HintWindowsTest, TheCompareHintSplitsIntoItsTwoLines) {
    struct Case {
        std::u16string hint;
        std::optional<TCompareHintLines> lines;
    };
    // In these literals the separator reads *?\?* once the escape is resolved. The first one
    // splits the text, and a later one stays in the second line. The last bracket closes the hint,
    // so f(x).c keeps its own brackets. Line breaks are dropped, which turns a, break, b into
    // "ab". Without a separator the second line is empty; with nothing between the brackets there
    // is no result.
    const std::vector<Case> cases = {
        {u"DIFF(/a/x.txt*?\\?*/b/y.txt)", TCompareHintLines{u"/a/x.txt", u"/b/y.txt"}},
        {u"DIFF(/a/(1).txt*?\\?*/b/f(x).c)", TCompareHintLines{u"/a/(1).txt", u"/b/f(x).c"}},
        {u"DIFF(/only/one (copy).txt)", TCompareHintLines{u"/only/one (copy).txt", u""}},
        {u"DIFF(a\r\nb*?\\?*c\r\n)", TCompareHintLines{u"ab", u"c"}},
        {u"DIFF(a*?\\?*b*?\\?*c)", TCompareHintLines{u"a", u"b*?\\?*c"}},
        {u"DIFF()", std::nullopt},
        {u"DIFF", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromStdU16String(c.hint).toStdString());
        const auto lines = SplitCompareHint(c.hint);
        // Stops the test when just one side has a value, so that the lines read below exist on
        // both sides.
        ASSERT_EQ(lines.has_value(), c.lines.has_value());
        if (!lines) continue;
        EXPECT_EQ(lines->first, c.lines->first);
        EXPECT_EQ(lines->second, c.lines->second);
    }
}

TEST_F(HintWindowsTest, AFileHintShowsTheNameInBoldAndTheFolderBelow) {
    const TFileHintLines lines = SplitFileHint(u"/home/user/メモ/b.txt");
    EXPECT_EQ(lines.name, u"b.txt");
    EXPECT_EQ(lines.place, u"場所 : /home/user/メモ/");
    for (bool themed : {false, true}) {
        QMainWindow form;
        SetApplicationHint(u"/home/user/メモ/b.txt");
        // The form is the hint's parent and deletes it at the end of each round, so there is no
        // delete here.
        TOwnedHint* hint = CreateHintWindow(THintKind::File, themed, &form);
        const QSize size = hint->CalcHintRect(800, u"/home/user/メモ/b.txt");
        EXPECT_FALSE(size.isEmpty());
        // The window class follows from the kind and theme passed to CreateHintWindow. A
        // static_cast does not check this, so the two must be changed together.
        const QLabel* name = themed ? static_cast<TFileThemeHintWindow*>(hint)->NameLabel()
                                    : static_cast<TFileHintWindow*>(hint)->NameLabel();
        EXPECT_EQ(name->text(), QStringLiteral("b.txt"));
        EXPECT_TRUE(name->font().bold());
        EXPECT_EQ(hint->parentWidget(), &form) << "the hint stays above its form";
        EXPECT_TRUE(hint->windowFlags() & Qt::ToolTip);
    }
}

TEST_F(HintWindowsTest, AnEmptyHintShowsNoOneLineHint) {
    for (bool themed : {false, true}) {
        SetApplicationHint(u"");
        TOwnedHint* hint = CreateHintWindow(THintKind::Normal, themed, nullptr);
        EXPECT_TRUE(hint->CalcHintRect(800, u"").isEmpty());
        EXPECT_FALSE(hint->ActivateHint(QPoint(10, 10), u""));
        SetApplicationHint(u"ヒント");
        const QSize size = hint->CalcHintRect(800, u"ヒント");
        const QSize text = hint->MeasureText(u"ヒント", QApplication::font());
        // The width gains 6 pixels in both styles, but the height gains 6 only when themed: a text
        // of 40 x 15 gives 46 x 15 plain and 46 x 21 themed.
        EXPECT_EQ(size, QSize(text.width() + 6, text.height() + (themed ? 6 : 0)));
        // Made without a parent, so nobody else deletes it.
        delete hint;
    }
}

TEST_F(HintWindowsTest, TheCompareHintSizeHoldsTheTitleAndBothLines) {
    SetApplicationHint(u"DIFF(/a/短い.txt*?\\?*/b/もっと長い名前.txt)");
    std::unique_ptr<TOwnedHint> hint(CreateHintWindow(THintKind::Diff, false, nullptr));
    const QSize size = hint->CalcHintRect(800, ApplicationHint());
    auto* diff = static_cast<TDIFFHintWindow*>(hint.get());
    EXPECT_EQ(diff->Title()->text(), QStringLiteral("DIFF"));
    EXPECT_EQ(diff->SecondLine()->text(), QStringLiteral("/b/もっと長い名前.txt"));
    const int longer = QFontMetrics(diff->SecondLine()->font())
                           .horizontalAdvance(QStringLiteral("/b/もっと長い名前.txt"));
    // The second path is the longer one, so it sets the width, with 4 pixels added. It is measured
    // in the label's own font, which need not be the application's.
    EXPECT_EQ(size.width(), longer + 4);
}

TEST_F(HintWindowsTest, AHintGoesBelowThePointerOrAboveItsRectangleAndStaysOnTheScreen) {
    const QSize size(100, 40);
    const QRect screen(0, 0, 800, 600);
    struct Case {
        const char* what;
        QPoint pointer;
        QRect cursorRect;
        QRect screen;
        QPoint expected;
    };
    // Below the pointer means 16 pixels down: 100 + 16 = 116. From 590 the hint would end at 646,
    // past 600, so it goes above the rectangle at 582 - 40 = 542, or without one above the pointer
    // at 590 - 40 = 550. Sideways it starts at the rectangle's left and is pushed onto the screen:
    // 780 becomes 800 - 100 = 700, and 790 becomes 800. On the low screen above would be 10 - 40 =
    // -30, so the top, 0, is taken.
    const Case cases[] = {
        {"room below: under the pointer from the tab's left",
         {50, 100},
         {40, 90, 60, 20},
         screen,
         {40, 116}},
        {"a tab at the bottom of the screen: above the tab",
         {50, 590},
         {40, 582, 60, 18},
         screen,
         {40, 542}},
        {"no rectangle: above the pointer", {10, 590}, {}, screen, {10, 550}},
        {"at the right edge: moved left onto the screen",
         {790, 100},
         {780, 90, 20, 20},
         screen,
         {700, 116}},
        {"a tab reaching left of its screen",
         {810, 100},
         {790, 90, 30, 20},
         {800, 0, 800, 600},
         {800, 116}},
        {"a screen lower than the hint: its top",
         {50, 20},
         {40, 10, 60, 20},
         {0, 0, 800, 30},
         {40, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect placed = PlaceHint(size, c.pointer, c.cursorRect, c.screen);
        EXPECT_EQ(placed.topLeft(), c.expected);
        // The hint is moved but not shrunk, even on the screen 30 high that cannot hold its 40.
        EXPECT_EQ(placed.size(), size);
    }
}

TEST_F(HintWindowsTest, TheScreenshotsShowEachHint) {
    struct Shot {
        THintKind kind;
        bool themed;
        std::u16string text;
        const char* file;
    };
    const Shot shots[] = {
        {THintKind::Normal, false, u"新規作成のヒント", "hint-normal"},
        {THintKind::Normal, true, u"新規作成のヒント", "hint-theme"},
        {THintKind::File, false, u"/home/user/文書/メモ.txt", "hint-file"},
        {THintKind::File, true, u"/home/user/文書/メモ.txt", "hint-file-theme"},
        {THintKind::Diff, false, u"DIFF(/a/旧.txt*?\\?*/b/新(2).txt)", "hint-diff"},
        {THintKind::Diff, true, u"DIFF(/a/旧.txt*?\\?*/b/新(2).txt)", "hint-diff-theme"},
    };
    for (const Shot& s : shots) {
        SetApplicationHint(s.text);
        // There is no owner here, so the pointer must delete the hint. The window belongs to one
        // round and is gone before the next hint text is set.
        std::unique_ptr<TOwnedHint> hint(CreateHintWindow(s.kind, s.themed, nullptr));
        ASSERT_TRUE(hint->ActivateHint(QPoint(40, 40), s.text));
        // Lets the window be laid out and painted before its picture is taken.
        QApplication::processEvents();
        ASSERT_TRUE(test::SaveScreenshot(*hint, s.file));
    }
}

}  // namespace
