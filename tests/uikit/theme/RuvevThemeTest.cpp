// The dark toolbar theme "Ruvev": its fixed and derived colours, the rows its items take,
// its gradients and glyphs, its registration, and a window and a dialog drawn in it.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <initializer_list>
#include <string>

#include "common/Screenshot.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtTestApp.h"
#include "uikit/controls/KestoTBXEdit.h"
#include "uikit/controls/SpTBXKestoPrefsPanel.h"
#include "uikit/controls/TBXKestoUpDown.h"
#include "uikit/theme/ThemeRegistry.h"
#include "uikit/theme/ThemeStyles.h"
#include "uikit/theme/ThemedDrawing.h"
#include "uikit/theme/ruvev/RuvevGlyphs.h"
#include "uikit/theme/ruvev/RuvevTheme.h"

using namespace tev;
using namespace tev::uikit;
using platform::TColor;

namespace {

TEST(RuvevColors, FixedGreysStayWhateverTheSystemColours) {
    // The greys are fixed values. Blend takes the first colour's share in percent: 5 percent of
    // 255 is 12.75, which gives 0x0D, and 40 percent is 102, or 0x66.
    EXPECT_EQ(ruvev::ShadeDark, 0x0D0D0D);
    EXPECT_EQ(ruvev::ShadeMid, 0x666666);
    EXPECT_EQ(ruvev::HotShadeTop, 0x808080);
    EXPECT_EQ(ruvev::HotShadeBottom, 0x252525);
    // They are the blends the theme names.
    EXPECT_EQ(ruvev::Blend(platform::clWhite, platform::clBlack, 5), ruvev::ShadeDark);
    // The nested blend below ends near the same kind of sum: 70 percent white is about 178, a
    // tenth of white over that about 186, and 20 percent of it 37, or 0x25.
    EXPECT_EQ(ruvev::Blend(platform::clWhite, platform::clBlack, 40), ruvev::ShadeMid);
    EXPECT_EQ(ruvev::Blend(ruvev::Blend(platform::clWhite,
                                        ruvev::Blend(platform::clWhite, platform::clBlack, 70), 10),
                           platform::clBlack, 20),
              ruvev::HotShadeBottom);
    // These two functions answer for the system: one gives a light desktop, the other a dark one.
    // The colours are computed from such a lookup, so no real palette is involved.
    const auto light = [](TColor c) {
        return c == platform::clWindow ? 0xFFFFFF : c == platform::clBtnText ? 0 : 0xF0F0F0;
    };
    const auto dark = [](TColor c) {
        return c == platform::clWindow ? 0x202020 : c == platform::clBtnText ? 0xEEEEEE : 0x303030;
    };
    // Both desktops must give the same values for everything checked in the loop. Only the colours
    // derived from the window colour may differ.
    for (const auto& system : {ruvev::TSystemColors(light), ruvev::TSystemColors(dark)}) {
        const ruvev::TRuvevColors c = ruvev::ComputeRuvevColors(system);
        EXPECT_EQ(c.ShadeBar, 0x393939);
        EXPECT_EQ(c.GripBase, 0x8B8B8B);
        EXPECT_EQ(c.GripShadow, 0x0A0A0A);
        EXPECT_EQ(c.GripLight, 0xC1C1C1);
        EXPECT_EQ(c.ShadeEdge, 0x0C0C0C);
        EXPECT_EQ(c.BarFill, ruvev::ShadeMid);
        // The index into Button is the state row that ButtonStateRow returns, so 0 is the idle
        // item and 4 the hot one.
        EXPECT_EQ(c.Button[0].Text, platform::clWhite);
        EXPECT_EQ(c.Button[4].Text, ruvev::kYellowText);
        EXPECT_EQ(c.Button[4].Fill, c.HotFill);
    }
    // The derived ones follow the system's window colour.
    EXPECT_NE(ruvev::ComputeRuvevColors(light).PopupFill,
              ruvev::ComputeRuvevColors(dark).PopupFill);
}

TEST(RuvevColors, AnItemTakesTheRowOfItsState) {
    using ruvev::TRuvevItem;
    // The row is the index into the table of button colours.
    struct Case {
        const char* what;
        TRuvevItem item;
        int row;
    };
    // After the view and the options come enabled, pushed, the kind of hover, selected and popup
    // parent, and what is left out keeps its default. Several cases set more than one state, so
    // they also fix which state wins: a popup parent, for one, takes row 7 although it is pushed,
    // hovered and selected too.
    const Case cases[] = {
        {"normal", {}, 0},
        {"disabled", {ruvev::kViewToolbar, 0, false}, 1},
        {"disabled under keyboard hover",
         {ruvev::kViewToolbar, 0, false, false, ruvev::hkKeyboard},
         5},
        {"disabled under mouse hover", {ruvev::kViewToolbar, 0, false, false, ruvev::hkMouse}, 1},
        {"selected", {ruvev::kViewToolbar, 0, true, false, ruvev::hkNone, true}, 2},
        {"pushed", {ruvev::kViewToolbar, 0, true, true}, 3},
        {"hot", {ruvev::kViewToolbar, 0, true, false, ruvev::hkMouse}, 4},
        {"selected and hovered", {ruvev::kViewToolbar, 0, true, false, ruvev::hkKeyboard, true}, 6},
        {"popup parent", {ruvev::kViewToolbar, 0, true, true, ruvev::hkMouse, true, true}, 7},
    };
    for (const Case& c : cases) EXPECT_EQ(ruvev::ButtonStateRow(c.item), c.row) << c.what;

    const ruvev::TRuvevColors colors = ruvev::ComputeRuvevColors(platform::FromQColor);
    TRuvevItem disabledKey{ruvev::kViewToolbar, 0, false, false, ruvev::hkKeyboard};
    // A disabled item reached by the keyboard takes row 5, which is filled like a hot one, so the
    // user sees where the selection is. Under the mouse it stays in row 1 and has no fill.
    EXPECT_EQ(ruvev::ButtonColors(colors, disabledKey).Fill, colors.HotFill);
    disabledKey.Hover = ruvev::hkMouse;
    EXPECT_EQ(ruvev::ButtonColors(colors, disabledKey).Fill, platform::clNone) << "row 1: no fill";
    // A popup menu's items take the menu rows; option bit 1 takes them back to the buttons.
    TRuvevItem menuItem{ruvev::kViewPopupMenu, 0, true, false, ruvev::hkMouse};
    // MenuStateRow returns -1 when the menu rows do not apply to an item, and setting the option
    // does that even in a popup menu.
    EXPECT_EQ(ruvev::MenuStateRow(menuItem), 2);
    menuItem.Options = 1;
    EXPECT_EQ(ruvev::MenuStateRow(menuItem), -1);
    // An embedded toolbar's idle item stands on the bar colour with a shadow frame.
    const TRuvevItem embedded{ruvev::kViewToolbar | ruvev::kViewEmbedded};
    // View values are flags and can be joined: this item is both in a toolbar and embedded. It has
    // no hover, push or selection, so its colours are those of the idle state.
    EXPECT_EQ(ruvev::ButtonColors(colors, embedded).Fill, colors.BarFill);
    EXPECT_EQ(ruvev::ButtonColors(colors, embedded).Frame, platform::clBtnShadow);
}

QImage Canvas(int w, int h) {
    // Magenta is a colour none of the painting tests draws with, so a pixel that still has it was
    // not touched.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    return image;
}

TEST(RuvevPainting, ABandGradientRunsFromItsFirstColourAtTheBottomAndNeedsTwoRows) {
    tev::testing::QtTestApp();
    QImage image = Canvas(4, 3);
    {
        // The painter lives in a block of its own, because it must have finished before the image
        // is read or replaced.
        QPainter p(&image);
        // The last argument chooses the direction: true runs from row to row, false from column to
        // column. A gradient needs at least two steps that way, so one row with true and one
        // column with false both draw nothing.
        RuvevBandGradient(p, QRect(0, 0, 4, 1), 0x000000, 0xFFFFFF, true);
        RuvevBandGradient(p, QRect(0, 1, 1, 2), 0x000000, 0xFFFFFF, false);
    }
    for (int x = 0; x < 4; ++x) EXPECT_EQ(image.pixel(x, 0), QColor(Qt::magenta).rgb()) << x;
    EXPECT_EQ(image.pixel(0, 1), QColor(Qt::magenta).rgb()) << "one column: nothing";

    image = Canvas(2, 3);
    {
        QPainter p(&image);
        // Colours hold red in the lowest byte, so 0x0000FF is red and 0xFF0000 is blue.
        RuvevBandGradient(p, QRect(0, 0, 2, 3), 0x0000FF, 0xFF0000, true);
    }
    EXPECT_EQ(image.pixel(0, 2), qRgb(255, 0, 0)) << "the first colour in the bottom row";
    EXPECT_EQ(image.pixel(1, 0), qRgb(0, 0, 255)) << "the second in the top row";
    // With three rows n - 1 is 2, and the middle row has k = 1. Red is 255 + (-255 div 2) = 128
    // and blue is 255 div 2 = 127; the division drops the fraction towards zero.
    EXPECT_EQ(image.pixel(0, 1), qRgb(128, 0, 127))
        << "A + (B - A) k div (n - 1), channel by channel";
}

TEST(RuvevPainting, GlyphsAreMasksAndTheMaximiseButtonHasNone) {
    tev::testing::QtTestApp();
    QImage image = Canvas(8, 7);
    {
        QPainter p(&image);
        // Only the set bits of the glyph take the colour given, so one glyph serves for every text
        // colour.
        DrawRuvevGlyph(p, RuvevCloseCross(), QPoint(0, 0), Qt::white);
    }
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(3, 0), QColor(Qt::magenta).rgb()) << "a clear pixel keeps the target";
    // The flag turns the chevron: the side of 8 pixels is the width in one position and the height
    // in the other.
    EXPECT_EQ(RuvevChevron(false).Width, 8);
    EXPECT_EQ(RuvevChevron(true).Height, 8);

    TRuvevTheme theme;
    const QImage maximise = theme.standardIcon(QStyle::SP_TitleBarMaxButton).pixmap(16).toImage();
    const QImage close = theme.standardIcon(QStyle::SP_TitleBarCloseButton).pixmap(16).toImage();
    // Ink is counted as pixels that are not fully transparent. The close button shows that the
    // count does find ink, so the 0 for the maximise button means an empty picture.
    int maxInk = 0, closeInk = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            maxInk += qAlpha(maximise.pixel(x, y)) > 0;
            closeInk += qAlpha(close.pixel(x, y)) > 0;
        }
    EXPECT_EQ(maxInk, 0);
    EXPECT_GT(closeInk, 10);
}

TEST(RuvevTheme, ItsColoursFollowAPaletteChangeAndReachTheThemedHelpers) {
    tev::testing::QtTestApp();
    const QPalette before = QApplication::palette();
    TRuvevTheme theme;
    // Constructing the theme is enough to make it the active one; it need not be the application's
    // style.
    EXPECT_EQ(TRuvevTheme::Active(), &theme);
    QPalette changed = before;
    changed.setColor(QPalette::Base, QColor(0, 0, 200));
    QApplication::setPalette(changed);
    // Events still waiting have to run before the theme's colours are read, so that the palette
    // change has reached it.
    QCoreApplication::processEvents();
    // The blue of 200 stands in the highest byte of a TColor, hence 0xC80000.
    EXPECT_EQ(theme.Colors().PopupFill, ruvev::Blend(ruvev::ShadeMid, 0xC80000, 143));
    // Going back shows that the colours follow a second change too, and it leaves the palette as
    // the other tests expect it.
    QApplication::setPalette(before);
    QCoreApplication::processEvents();
    EXPECT_EQ(
        theme.Colors().PopupFill,
        ruvev::Blend(ruvev::ShadeMid, platform::FromQColor(before.color(QPalette::Base)), 143));

    // The theme name is shared by the whole process, so it is kept here and put back at the end.
    const std::string kept = CurrentThemeName();
    SetCurrentThemeName(kRuvevThemeName);
    EXPECT_EQ(ThemeToolbarColor(), theme.Colors().BarFill);
    EXPECT_EQ(ThemeBaseColor(), 0x4D4D4D);
    SetCurrentThemeName("Default");
    // The helpers go by the current name: with "Default" they give the system's button face
    // although the Ruvev object is still alive.
    EXPECT_EQ(ThemeToolbarColor(), platform::clBtnFace);
    SetCurrentThemeName(kept);
}

TEST(ThemeStyles, RuvevIsAStyleOfItsOwn) {
    tev::testing::QtTestApp();
    const std::vector<std::string> names = RegisteredThemeStyles();
    EXPECT_NE(std::find(names.begin(), names.end(), "Ruvev"), names.end());
    EXPECT_TRUE(IsRegisteredThemeStyle("Ruvev"));
    EXPECT_TRUE(IsRegisteredTheme("Ruvev")) << "the theme dialog offers it";
    // A theme can be known by name without having a style class of its own. For such a name
    // CreateThemeStyle returns null, and a caller must be ready for that.
    EXPECT_FALSE(IsRegisteredThemeStyle("Eos")) << "drawn by the platform's style";
    EXPECT_EQ(CreateThemeStyle("Eos"), nullptr);
    // The style is not handed to the application, so the test owns it and has to delete it.
    std::unique_ptr<QStyle> style(CreateThemeStyle("Ruvev"));
    ASSERT_NE(dynamic_cast<TRuvevTheme*>(style.get()), nullptr);
}

// Every window's menu bar and toolbar ask the style for their overflow arrow: the start style
// makes each picture once, as its base draws it in either direction, and a theme chosen and
// left again brings it back over the same base.
TEST(ThemeStyles, TheStartStyleKeepsItsBasesStandardPicturesAcrossAThemeChange) {
    tev::testing::QtTestApp();
    // The name is read before KeepStandardIcons puts its proxy over the style, since it identifies
    // the base that is expected underneath.
    const QString start = QApplication::style()->name();
    KeepStandardIcons();
    auto* kept = qobject_cast<QProxyStyle*>(QApplication::style());
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->baseStyle()->name(), start);
    // A second instance of the start style, without the proxy, supplies the pictures to compare
    // with.
    const std::unique_ptr<QStyle> plain(QStyleFactory::create(start));
    auto image = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage(); };
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        QGuiApplication::setLayoutDirection(direction);
        for (const QStyle::StandardPixmap which :
             {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ArrowBack}) {
            // The picture must look like the base's own, and asking again must give the same cache
            // key, which shows that the icon was kept and not drawn a second time. The loop
            // repeats this for both layout directions, as an arrow kept for one would be wrong in
            // the other.
            const QIcon first = QApplication::style()->standardIcon(which);
            EXPECT_EQ(image(first), image(plain->standardIcon(which)))
                << which << (direction == Qt::RightToLeft ? " right to left" : "");
            EXPECT_EQ(QApplication::style()->standardIcon(which).cacheKey(), first.cacheKey());
        }
        // A toolbar asks for its arrow with an option of its own direction.
        QStyleOption option;
        // The option's direction is set against the application's on purpose. An answer that went
        // by the application's direction alone would return the mirrored arrow here.
        option.direction = direction == Qt::RightToLeft ? Qt::LeftToRight : Qt::RightToLeft;
        for (const QStyle::StandardPixmap which : {QStyle::SP_ToolBarHorizontalExtensionButton,
                                                   QStyle::SP_ToolBarVerticalExtensionButton})
            EXPECT_EQ(image(QApplication::style()->standardIcon(which, &option)),
                      image(plain->standardIcon(which, &option)))
                << which << (option.direction == Qt::RightToLeft ? " right to left" : "");
    }
    // The layout direction holds for the whole process and is put back for the tests that follow.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);

    ApplyThemeStyle("Ruvev");
    ASSERT_NE(dynamic_cast<TRuvevTheme*>(QApplication::style()), nullptr);
    ApplyThemeStyle("Eos");
    // The application deletes its old style when it gets a new one, so the earlier pointer is no
    // longer valid and the proxy has to be fetched again.
    kept = qobject_cast<QProxyStyle*>(QApplication::style());
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->baseStyle()->name(), start);
    // The plain start style is set again, which removes the proxy for later tests.
    QApplication::setStyle(QStyleFactory::create(start));
}

// A window with the bars the theme draws, in the theme, for a look by eye.
TEST(RuvevThemeScreenshot, AWindowWithItsBars) {
    tev::testing::QtTestApp();
    // Only the name is kept, since the style object itself does not survive the change of theme.
    const QString startStyle = QApplication::style()->name();
    ApplyThemeStyle("Ruvev");
    ASSERT_NE(dynamic_cast<TRuvevTheme*>(QApplication::style()), nullptr);
    {
        // The block ends the window before the theme is changed back, so no widget here has to go
        // through the second change.
        QMainWindow window;
        window.resize(640, 300);
        QMenu* file = window.menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
        file->addAction(QStringLiteral("新規作成(&N)"));
        file->addAction(QStringLiteral("開く(&O)"));
        QAction* wrap = file->addAction(QStringLiteral("右端で折返し(&A)"));
        wrap->setCheckable(true);
        // The checked item, the separator and the disabled item are there so that the picture
        // shows each of these states; the toolbar below repeats them.
        wrap->setChecked(true);
        file->addSeparator();
        QAction* disabled = file->addAction(QStringLiteral("選択範囲を印刷(&P)"));
        disabled->setEnabled(false);
        window.menuBar()->addMenu(QStringLiteral("編集(&E)"));
        window.menuBar()->addMenu(QStringLiteral("検索(&S)"));
        QToolBar* bar = window.addToolBar(QStringLiteral("標準"));
        bar->addAction(QStringLiteral("開く"));
        QAction* checked = bar->addAction(QStringLiteral("折返し"));
        checked->setCheckable(true);
        checked->setChecked(true);
        auto* drop = new QToolButton;
        drop->setText(QStringLiteral("検索"));
        // The menu belongs to the button and is deleted with it.
        drop->setMenu(new QMenu(drop));
        drop->setPopupMode(QToolButton::MenuButtonPopup);
        bar->addWidget(drop);
        bar->addSeparator();
        QAction* off = bar->addAction(QStringLiteral("印刷"));
        off->setEnabled(false);
        auto* central = new QWidget;
        auto* layout = new QVBoxLayout(central);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* tabs = new QTabBar;
        tabs->addTab(QStringLiteral("メモ.txt"));
        tabs->addTab(QStringLiteral("無題1"));
        layout->addWidget(tabs);
        layout->addWidget(new QPlainTextEdit(QStringLiteral("日本語のテキスト")));
        window.setCentralWidget(central);
        window.statusBar()->addWidget(new QLabel(QStringLiteral("1行 : 1桁")));
        window.statusBar()->addPermanentWidget(new QLabel(QStringLiteral("SJIS")));
        window.show();
        // Layout and painting are done from the event loop, so it runs once before a picture is
        // taken.
        QCoreApplication::processEvents();
        EXPECT_TRUE(test::SaveScreenshot(window, "ruvev-window"));
        // The menu bar and status bar stand in the theme's greys.
        const QImage shot = window.grab().toImage();
        // Five pixels from the right edge the bar is bare, as its three menus stand at the left,
        // so the pixel shows the bar's own grey.
        EXPECT_EQ(QColor(shot.pixel(window.width() - 5, window.menuBar()->height() / 2)),
                  QColor(0x39, 0x39, 0x39));
        file->popup(QPoint(0, 0));
        QCoreApplication::processEvents();
        // Index 1 is the second entry. Making it active draws it as if the pointer were on it,
        // without a real mouse.
        file->setActiveAction(file->actions().value(1));
        QCoreApplication::processEvents();
        EXPECT_TRUE(test::SaveScreenshot(*file, "ruvev-menu"));
        file->hide();
    }
    ApplyThemeStyle("Default");
    EXPECT_EQ(dynamic_cast<TRuvevTheme*>(QApplication::style()), nullptr);
    // The style now in place may be a proxy over the start style or that style itself. The check
    // takes the base's name in the first case and the style's own in the second.
    const auto* back = qobject_cast<QProxyStyle*>(QApplication::style());
    EXPECT_EQ(back && back->baseStyle() ? back->baseStyle()->name() : QApplication::style()->name(),
              startStyle);
}

// The mean grey of a part of a picture, 0 black to 255 white.
int MeanGrey(const QImage& image, const QRect& part) {
    // The sum is a long long, so a large picture cannot overflow it.
    long long sum = 0, n = 0;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x, ++n) sum += qGray(image.pixel(x, y));
    // A part without pixels gives -1, outside the range of greys, and is not divided by zero.
    return n ? static_cast<int>(sum / n) : -1;
}

// The brightest (or darkest) grey of a part of a picture.
int ExtremeGrey(const QImage& image, const QRect& part, bool brightest) {
    // The search starts from the opposite end of the range. A part without pixels therefore
    // returns 0 as its brightest and 255 as its darkest, so it cannot pass for a light mark or a
    // dark text.
    int extreme = brightest ? 0 : 255;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x) {
            const int grey = qGray(image.pixel(x, y));
            extreme = brightest ? std::max(extreme, grey) : std::min(extreme, grey);
        }
    return extreme;
}
int MaxGrey(const QImage& image, const QRect& part) {
    return ExtremeGrey(image, part, true);
}
int MinGrey(const QImage& image, const QRect& part) {
    return ExtremeGrey(image, part, false);
}

// A dialog of the kit's controls in the theme: its background, its check boxes and radio
// buttons, its edits and both kinds of spin button stand dark, their marks light.
TEST(RuvevThemeScreenshot, ADialogsControlsStandDarkWithLightMarks) {
    tev::testing::QtTestApp();
    ApplyThemeStyle("Ruvev");
    ASSERT_NE(dynamic_cast<TRuvevTheme*>(QApplication::style()), nullptr);
    {
        // The dialog is the parent of its controls and deletes them at the end of the block,
        // before the theme is left.
        QDialog dialog;
        dialog.setWindowTitle(QStringLiteral("テーマのダイアログ"));
        auto* grid = new QGridLayout(&dialog);
        auto* checked = new TSpTBXKestoPrefsCheckBox(u"行番号表示", &dialog);
        checked->setChecked(true);
        auto* unchecked = new TSpTBXKestoPrefsCheckBox(u"ルーラー表示", &dialog);
        // The disabled box is only for the saved picture; the loop below does not measure it.
        auto* off = new TSpTBXKestoPrefsCheckBox(u"使えない項目", &dialog);
        off->setEnabled(false);
        auto* radioOn = new TSpTBXKestoPrefsRadioButton(u"ワープロ的", &dialog);
        radioOn->setChecked(true);
        auto* radioOff = new TSpTBXKestoPrefsRadioButton(u"エディタ的", &dialog);
        auto* edit = new TTBXKestoEdit(&dialog);
        edit->setFixedWidth(70);
        auto* upDown = new TTBXKestoUpDown(&dialog);
        upDown->setFixedSize(16, edit->sizeHint().height());
        // The upper limit is set before the position, so that 80 lies within the range when it
        // arrives.
        upDown->SetMax(1000);
        upDown->SetAssociate(edit);
        upDown->SetPosition(80);
        auto* spin = new QSpinBox(&dialog);
        spin->setRange(0, 100);
        spin->setValue(12);
        auto* line = new QLineEdit(QStringLiteral("テキスト"), &dialog);
        grid->addWidget(checked, 0, 0);
        grid->addWidget(unchecked, 1, 0);
        grid->addWidget(off, 2, 0);
        grid->addWidget(radioOn, 0, 1);
        grid->addWidget(radioOff, 1, 1);
        grid->addWidget(edit, 3, 0);
        grid->addWidget(upDown, 3, 1, Qt::AlignLeft);
        grid->addWidget(spin, 4, 0);
        grid->addWidget(line, 4, 1);
        grid->addWidget(new QPushButton(QStringLiteral("設定")), 5, 1);
        dialog.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(test::SaveScreenshot(dialog, "ruvev-dialog-controls"));
        const QImage shot = dialog.grab().toImage();
        // Control rectangles are in the control's own coordinates, while the picture starts at the
        // dialog's corner. This turns the one into the other, keeping the size.
        const auto in = [&](const QWidget* w, const QRect& r) {
            return QRect(w->mapTo(&dialog, r.topLeft()), r.size());
        };
        // The point lies in the margin of the layout, where no control can cover the background.
        EXPECT_EQ(QColor(shot.pixel(2, 2)), QColor(0x39, 0x39, 0x39)) << "the dialog's grey";
        for (QAbstractButton* box :
             std::initializer_list<QAbstractButton*>{checked, unchecked, radioOn, radioOff}) {
            // The style itself is asked where it draws the indicator. The option takes size,
            // direction and state from the box, so the answer fits the box as it is shown.
            QStyleOptionButton option;
            option.initFrom(box);
            // Check boxes and radio buttons have separate indicator elements, and the wrong one
            // would give the place of the other kind.
            const QStyle::SubElement element = qobject_cast<QRadioButton*>(box)
                                                   ? QStyle::SE_RadioButtonIndicator
                                                   : QStyle::SE_CheckBoxIndicator;
            const QRect indicator =
                in(box, box->style()->subElementRect(element, &option, box)).adjusted(2, 2, -2, -2);
            SCOPED_TRACE(box->text().toStdString());
            // A mark covers only part of its box, so for a checked one the brightest pixel counts.
            // An unchecked box has to be dark as a whole, so its mean is taken. The frame is left
            // out by the two pixels cut off on each side.
            if (box->isChecked()) {
                EXPECT_GT(MaxGrey(shot, indicator), 200) << "a light mark";
            } else {
                EXPECT_LT(MeanGrey(shot, indicator), 90) << "a dark box";
            }
        }
        // Three pixels on each side are cut off to leave out the frame, and of the rest only six
        // columns near the right end are averaged.
        const QRect field = in(edit, edit->rect().adjusted(3, 3, -3, -3));
        EXPECT_LT(MeanGrey(shot, QRect(field.right() - 6, field.top(), 6, field.height())), 60)
            << "a dark field";
        // The mean covers both buttons with their arrows. The light arrows are small, so it still
        // stays below 100, while the next check needs only one bright pixel in the upper button.
        EXPECT_LT(MeanGrey(shot, in(upDown, upDown->rect())), 100) << "dark spin buttons";
        EXPECT_GT(MaxGrey(shot, in(upDown, upDown->UpButton()->geometry())), 200)
            << "a light arrow";
        // The option is filled by hand with what the style needs to place the buttons: the parts
        // wanted and the frame, which shifts them inwards.
        QStyleOptionSpinBox spinOption;
        spinOption.initFrom(spin);
        spinOption.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
        spinOption.frame = true;
        const QRect up = in(spin, spin->style()->subControlRect(QStyle::CC_SpinBox, &spinOption,
                                                                QStyle::SC_SpinBoxUp, spin));
        EXPECT_LT(MeanGrey(shot, up), 100) << "a spin box's buttons dark";
        // The text is inside the measured part here, so the bound is wider than the 60 used for
        // the edit's strip.
        EXPECT_LT(MeanGrey(shot, in(line, line->rect().adjusted(3, 3, -3, -3))), 110);
    }
    // By now the dialog is gone, and the tests that follow start without the Ruvev style.
    ApplyThemeStyle("Default");
}

// The stored theme "Ruvev" while it lives; then the theme and style it found.
class TStoredRuvev {
public:
    // Both names are read before the theme is changed in the body. The style is kept by name
    // because the object is deleted when another one is set.
    TStoredRuvev() : theme_(CurrentThemeName()), style_(QApplication::style()->name()) {
        UseStoredTheme("Ruvev");
    }
    ~TStoredRuvev() {
        // The theme's name and the application's style are separate settings, so both are put
        // back, even when a failed assertion leaves the test early.
        SetCurrentThemeName(theme_);
        QApplication::setStyle(QStyleFactory::create(style_));
    }

private:
    std::string theme_;
    QString style_;
};

// A window of `central` with `pictures` in its status bar, shown.
void ShowWindow(QMainWindow& window, QWidget* central, std::initializer_list<QWidget*> pictures) {
    // The status bar and the window take over the widgets given to them, so the callers create
    // them with new and never delete them.
    for (QWidget* picture : pictures) window.statusBar()->addPermanentWidget(picture);
    window.setCentralWidget(central);
    window.resize(400, 120);
    window.show();
    QCoreApplication::processEvents();
}

// Where a part of the window lies in its picture.
QRect In(const QWidget& window, const QWidget* part) {
    // An empty QPoint is the part's own top left corner. The result fits a picture of the whole
    // window, as grab makes it.
    return QRect(part->mapTo(&window, QPoint()), part->size());
}

// The status bar's pictures of always on top and of a write-protected document stand light on
// Ruvev's dark bar; the desktop's look chosen again draws the lock in its dark text colour.
TEST(RuvevTheme, TheStatusBarsPicturesStandLightOnItsDarkBar) {
    tev::testing::QtTestApp();
    // Declared before the window, so it is destroyed after it: the old style comes back only when
    // the window is gone.
    const TStoredRuvev ruvev;
    ASSERT_NE(dynamic_cast<TRuvevTheme*>(QApplication::style()), nullptr);
    QMainWindow window;
    auto* topmost = new QToolButton;
    topmost->setAutoRaise(true);
    // The pictures are set once, under Ruvev. The later check needs the lock to be drawn anew
    // after a change of theme without another call.
    SetStandardIcon(*topmost, QStyle::SP_TitleBarShadeButton);
    auto* lock = new QLabel;
    SetStandardIcon(*lock, kLockPicture);
    ShowWindow(window, new QWidget, {topmost, lock});
    QImage shot = window.grab().toImage();
    // The light pictures are part of this area, but they are small beside the bar and hardly raise
    // its mean.
    EXPECT_LT(MeanGrey(shot, In(window, window.statusBar())), 80) << "a dark bar";
    EXPECT_GT(MaxGrey(shot, In(window, topmost)), 200) << "a light always-on-top picture";
    EXPECT_GT(MaxGrey(shot, In(window, lock)), 200) << "a light lock";

    // The theme is changed while the window is open, so this also covers redrawing widgets that
    // already exist. The guard object still restores the theme found at the start.
    UseStoredTheme("Default");
    QCoreApplication::processEvents();
    shot = window.grab().toImage();
    // The darkest pixel is taken because the lock now stands dark on a light ground, the reverse
    // of the check for the brightest one above.
    EXPECT_LT(MinGrey(shot, In(window, lock)), 60) << "the lock in the desktop's dark text";
}

// A form's tool window stands dark in Ruvev, its check box's text light; the desktop's look
// leaves it light.
TEST(RuvevTheme, AFormsToolWindowStandsDarkWithLightText) {
    tev::testing::QtTestApp();
    const TStoredRuvev ruvev;
    QMainWindow window;
    auto* tools = new QWidget;
    // The mark is what tells the theme to treat this plain widget as a tool window; it is set
    // before the window is shown for the first time.
    MarkToolWindow(*tools);
    auto* box = new QCheckBox(QStringLiteral("空白を無視"));
    (new QHBoxLayout(tools))->addWidget(box);
    ShowWindow(window, tools, {});
    QImage shot = window.grab().toImage();
    // The mean takes in the check box and its light text, so the bound of 110 leaves room for
    // them.
    EXPECT_LT(MeanGrey(shot, In(window, tools)), 110) << "a dark tool window";
    EXPECT_GT(MaxGrey(shot, In(window, box)), 200) << "light text on it";

    UseStoredTheme("Default");
    QCoreApplication::processEvents();
    shot = window.grab().toImage();
    // The same widgets are measured again after the change, and the mark must not keep the dark
    // ground under another theme.
    EXPECT_GT(MeanGrey(shot, In(window, tools)), 160) << "the tool window left light";
}

}  // namespace
