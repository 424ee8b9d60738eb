// The status bar and its labels: the grip's corner rule, the fixed widths of the fixed-text
// labels, the line label's fitted width, the marks that keep their own colours, and a new
// caption repainting its label alone unless it needs other room.

#include "uikit/bars/StatusLabels.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QSizeGrip>
#include <QEvent>
#include <QFontMetrics>
#include <QVBoxLayout>
#include <map>
#include <memory>

#include "platform/qt/QtTestApp.h"
#include "common/Screenshot.h"

using namespace tev;
using namespace tev::uikit;

namespace {

// Checks the status bar and its labels, first the rule for the size grip as a plain function and
// on a shown form, then label widths, colours and the repaints a new caption causes. The fixture's
// constructor calls QtTestApp before a test body builds a widget, because Qt widgets need an
// application object. Bars and the labels put on them are made with new, since the form and the
// bar take them over; labels measured alone live on the stack. Where layout or painting matters
// the tests run the event queue first, as Qt posts both instead of doing them at once.
class StatusLabelsTest : public ::testing::Test {
protected:
    StatusLabelsTest() { tev::testing::QtTestApp(); }
};

// The row-and-column panel on the bar, its label showing caption.
TSpTBXKestoStatusLabel* AddRowColPanel(TTBXKestoToolStatusBar& bar, const char16_t* caption) {
    // The panel's layout makes the label a child of the panel, and the bar makes the panel its own
    // child. The returned pointer is therefore borrowed and must not be deleted by the caller.
    auto* panel = new TTBXKestoStatusRowColPanel();
    auto* rowCol = new TSpTBXKestoStatusLabel();
    rowCol->SetShowRightLine(false);
    rowCol->SetCaption(caption);
    panel->layout()->addWidget(rowCol);
    bar.addPermanentWidget(panel);
    return rowCol;
}

TEST_F(StatusLabelsTest, TheGripShowsOnlyInANormalFormWhoseCornerTheBarReaches) {
    const QPoint corner(500, 400);
    struct Case {
        bool sizeGrip, hasForm, maximized, minimized;
        QPoint barCorner;
        bool shown;
    };
    // The first row meets every condition and each later row breaks just one, so a failing row
    // points at the condition at fault. In the last one the bar's corner lies at (500, 380), 20
    // above the form's (500, 400).
    const Case cases[] = {
        {true, true, false, false, corner, true},
        {false, true, false, false, corner, false},
        {true, false, false, false, corner, false},
        {true, true, true, false, corner, false},
        {true, true, false, true, corner, false},
        {true, true, false, false, corner - QPoint(0, 20), false},  // a control below the bar
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            StatusGripShown(c.sizeGrip, c.hasForm, c.maximized, c.minimized, corner, c.barCorner),
            c.shown);
}

TEST_F(StatusLabelsTest, ARealBarShowsItsGripOnlyWhileItsFormIsNormal) {
    QMainWindow form;
    auto* bar = new TTBXKestoToolStatusBar();
    form.setStatusBar(bar);
    form.resize(400, 200);
    form.show();
    bar->UpdateLayout();
    EXPECT_TRUE(bar->isSizeGripEnabled());
    bar->SetSizeGrip(false);
    EXPECT_FALSE(bar->isSizeGripEnabled());
    // Switched on again so that the missing grip at the end can only come from the maximised
    // state, not from the option.
    bar->SetSizeGrip(true);
    form.showMaximized();
    // The maximised size may reach the form through the event queue, so it is run before the bar
    // looks at its form again.
    QApplication::processEvents();
    bar->UpdateLayout();
    EXPECT_FALSE(bar->isSizeGripEnabled()) << "a maximised form shows no grip";
}

TEST_F(StatusLabelsTest, AFixedTextLabelKeepsItsWidthWhateverItShows) {
    TSpTBXKestoStatusInsLabel ins;
    TSpTBXKestoStatusCapsLabel caps;
    ins.SetCaption(u"挿入");
    const int width = ins.sizeHint().width();
    // An empty text and a long one would pull a fitted width in opposite directions, so both must
    // leave the hint alone.
    for (const char16_t* text : {u"上書", u"", u"とても長い表示の文字列"}) {
        ins.SetCaption(text);
        EXPECT_EQ(ins.sizeHint().width(), width);
    }
    caps.SetCaption(u"　　　");
    const int capsWidth = caps.sizeHint().width();
    caps.SetCaption(u"CAPS");
    EXPECT_EQ(caps.sizeHint().width(), capsWidth);
    // The fixed width is the advance of 挿入 in the label's own font plus 8 pixels: an advance of 24
    // gives 32.
    EXPECT_EQ(width, QFontMetrics(ins.font()).horizontalAdvance(QStringLiteral("挿入")) + 8);
}

TEST_F(StatusLabelsTest, TheLineLabelFitsItsTextAndNeverShrinksBelowTwoDigits) {
    TSpTBXKestoStatusGyoLabel label;
    label.SetLoading(true);
    label.ResetMinWidth();
    EXPECT_EQ(label.minimumWidth(), 0) << "nothing changes while the form is read";
    label.SetLoading(false);
    label.ResetMinWidth();
    // The floor is measured from the text 99 in the label's font, so it changes with the font and
    // is not a pixel constant.
    const int twoDigits = label.MeasureTextWidth(QStringLiteral("99"));
    EXPECT_EQ(label.minimumWidth(), twoDigits);
    label.SetTextFit(u"12345");
    EXPECT_EQ(label.width(), label.MeasureTextWidth(QStringLiteral("12345")));
    EXPECT_EQ(label.text(), QStringLiteral("12345"));
    // Empty text needs less room than two digits, so here the floor decides the width, while the
    // five digits above went past it.
    label.SetTextFit(u"");
    EXPECT_EQ(label.width(), twoDigits);
}

TEST_F(StatusLabelsTest, TheMacroAndSelectionMarksKeepTheirOwnColours) {
    TSpTBXKestoStatusMacroLabel macro;
    TSpTBXKestoStatusSelectionLabel selection;
    TSpTBXKestoStatusNumLabel num;
    // Both marks exist before the palette is assigned, so their colours are read after that step
    // and not straight from construction.
    QApplication::setPalette(QApplication::palette());
    EXPECT_EQ(macro.palette().color(QPalette::WindowText), QColor(0, 0x80, 0));
    EXPECT_EQ(selection.palette().color(QPalette::WindowText), QColor(0, 0, 0xFF));
    EXPECT_TRUE(macro.KeepFontColor());
    EXPECT_FALSE(num.KeepFontColor());
}

// Counts the paints of each widget watched and the layout requests of the bar.
class TPaintCounter : public QObject {
public:
    void Watch(QWidget* w) { w->installEventFilter(this); }
    // Looking up a widget that was not painted yields 0, which the checks for no repaint rely on.
    std::map<QObject*, int> paints;
    // One sum over all watched widgets, not a count for each as in paints, so a request to the
    // panel counts like one to the bar.
    int layoutRequests = 0;
    void Reset() {
        paints.clear();
        layoutRequests = 0;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints[watched];
        if (e->type() == QEvent::LayoutRequest) ++layoutRequests;
        // False lets the event go on to its widget; true would swallow the very paints and layouts
        // being counted.
        return false;
    }
};

TEST_F(StatusLabelsTest, ANewCaptionOfTheSameWidthRepaintsItsLabelAloneAndAWiderOneMakesRoom) {
    QMainWindow form;
    form.setCentralWidget(new QWidget());
    auto* bar = new TTBXKestoToolStatusBar();
    form.setStatusBar(bar);
    auto* rowCol = AddRowColPanel(*bar, u"12 : 5");
    QWidget* panel = rowCol->parentWidget();
    auto* ins = new TSpTBXKestoStatusInsLabel();
    ins->SetCaption(u"挿入");
    bar->addPermanentWidget(ins);
    form.resize(640, 80);
    form.show();
    TPaintCounter counter;
    for (QWidget* w : {static_cast<QWidget*>(bar), static_cast<QWidget*>(panel),
                       static_cast<QWidget*>(rowCol), static_cast<QWidget*>(ins)})
        counter.Watch(w);
    // Handling a layout request can post resizes and paints in turn, so several rounds are run
    // until these have followed.
    const auto settle = [] {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    };
    // The first showing paints and lays out everything, and that must be over before a case starts
    // counting.
    settle();
    const QFontMetrics metrics(rowCol->font());
    // The captions share their characters, but kerning can still make their widths differ in some
    // fonts. The first case means nothing then, so the test stops here.
    ASSERT_EQ(metrics.horizontalAdvance(QStringLiteral("12 : 5")),
              metrics.horizontalAdvance(QStringLiteral("15 : 2")));
    struct Case {
        const char16_t* caption;
        bool labelPainted, roomChanged;
    };
    // The cases build on each other: the second changes nothing only because the first set the
    // same text, and the last is narrower only after the wide one. Reordering them changes what is
    // expected.
    const Case cases[] = {
        {u"15 : 2", true, false},           // the same characters: the same room
        {u"15 : 2", false, false},          // the same text: nothing to do
        {u"1500000 : 120", true, true},     // wider: the row and the bar make room
        {u"12 : 5", true, true},            // narrower again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromStdU16String(c.caption).toStdString());
        counter.Reset();
        const QRect before = rowCol->geometry();
        rowCol->SetCaption(c.caption);
        settle();
        EXPECT_EQ(rowCol->text(), QString::fromStdU16String(c.caption));
        EXPECT_EQ(counter.paints[rowCol] > 0, c.labelPainted);
        // When the room changes, the neighbouring label may move and be repainted, so its count is
        // checked only when the room stays.
        if (!c.roomChanged) {
            EXPECT_EQ(counter.paints[ins], 0) << "a label whose text stayed is not repainted";
        }
        EXPECT_EQ(counter.layoutRequests > 0, c.roomChanged);
        EXPECT_EQ(rowCol->geometry() != before, c.roomChanged);
        // Holds after the narrower caption too, so room taken for a long text is given back.
        EXPECT_EQ(rowCol->width(), rowCol->sizeHint().width());
    }
}

TEST_F(StatusLabelsTest, TheScreenshotShowsABarOfLabelsAndAPanel) {
    QMainWindow form;
    auto* bar = new TTBXKestoToolStatusBar();
    form.setStatusBar(bar);
    auto* message = new TSpTBXKestoStatusMessagenLabel();
    message->setText(QStringLiteral(" ファイルを開きました"));
    // The stretch of 1 gives the message the spare width, while the permanent widgets keep to the
    // right end.
    bar->addWidget(message, 1);
    AddRowColPanel(*bar, u"12行: 5桁");
    auto add = [bar](TSpTBXKestoStatusLabel* label, const char16_t* text) {
        label->SetCaption(text);
        bar->addPermanentWidget(label);
    };
    add(new TSpTBXKestoStatusMacroLabel(), u"○");
    add(new TSpTBXKestoStatusSelectionLabel(), u"□");
    add(new TSpTBXKestoStatusLabel(), u"SJIS");
    add(new TSpTBXKestoStatusLabel(), u"CRLF");
    add(new TSpTBXKestoStatusInsLabel(), u"挿入");
    add(new TSpTBXKestoStatusCapsLabel(), u"　　　");
    add(new TSpTBXKestoStatusNumLabel(), u"NUM");
    form.resize(640, 60);
    form.show();
    QApplication::processEvents();
    // Only the success of saving is asserted; no pixels are compared here.
    ASSERT_TRUE(test::SaveScreenshot(form, "status-bar"));
}

}  // namespace
