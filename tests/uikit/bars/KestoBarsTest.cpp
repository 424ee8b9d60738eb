// The small bar pieces: the width an auto-width item takes, the splitter that turns hints
// off while dragged, and the caption bar.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QMainWindow>
#include <QMouseEvent>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <vector>

#include "common/Screenshot.h"
#include "platform/qt/QtTestApp.h"
#include "uikit/bars/KeptLookToolBar.h"
#include "uikit/bars/KestoAutoWidthItem.h"
#include "uikit/bars/KestoSplitter.h"
#include "uikit/bars/KestoToolCaption.h"
#include "uikit/forms/HintWindows.h"

using namespace tev;
using namespace tev::uikit;

namespace {

TEST(KestoBars, AnAutoWidthItemTakesTheRestOfItsDockedToolbar) {
    // Side by side these take 40 + 100 = 140 of width and 26 of height; one above the other they
    // take 22 + 26 = 48 of height and 100 of width.
    const std::vector<QSize> others = {{40, 22}, {100, 26}};
    struct Case {
        const char* name;
        TAutoWidthInput in;
        QSize expected;
    };
    auto input = [&](int dock, bool horizontal = true) {
        TAutoWidthInput in;
        in.dockExtent = dock;
        in.nonClientExtent = 10;
        in.horizontal = horizontal;
        in.others = others;
        return in;
    };
    // Each of these four inputs would give 350 by 26 as it stands and then turns off one
    // condition, so a result of 0 by 0 can come from that condition alone.
    TAutoWidthInput floating = input(500);
    floating.docked = false;
    TAutoWidthInput popup = input(500);
    popup.inToolbar = false;
    TAutoWidthInput fixed = input(500);
    fixed.fullSizeOrStretch = false;
    TAutoWidthInput hidden = input(500);
    hidden.visible = false;
    // Along the bar the item gets the dock's extent less the non-client part and the other items:
    // 500 - 10 - 140 = 350. A dock of 100 would give -50, which is cut to 0. Across the bar it
    // takes the largest of the others. The vertical bar leaves 300 - 10 - 48 = 242 for the height.
    const Case cases[] = {
        {"the rest of the dock", input(500), {350, 26}},
        {"other items wider than the dock", input(100), {0, 26}},
        {"vertical: heights and widths exchanged", input(300, false), {100, 242}},
        {"floating", floating, {0, 0}},
        {"in a popup", popup, {0, 0}},
        {"neither full size nor stretched", fixed, {0, 0}},
        {"invisible", hidden, {0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(AutoWidthItemSize(c.in), c.expected) << c.name;
}

TEST(KestoBars, AnAutoWidthItemOnARealToolbarFillsItsWindow) {
    tev::testing::QtTestApp();
    QMainWindow form;
    auto* bar = new QToolBar(&form);
    // A bar that cannot be moved shows no drag handle, which would take some of the width.
    bar->setMovable(false);
    form.addToolBar(bar);
    auto* button = new QToolButton();
    button->setText(QStringLiteral("検索開始"));
    bar->addWidget(button);
    auto* item = new TTBXKestoAutoWidthItem();
    bar->addWidget(item);
    form.resize(600, 100);
    form.show();
    QApplication::processEvents();
    EXPECT_GT(item->sizeHint().width(), 400);
    // The + 1 makes the bound inclusive: beside a button of 80 the item may ask for up to 520.
    EXPECT_LT(item->sizeHint().width(), 600 - button->sizeHint().width() + 1);
}

// A widget held wider than its hint (the main toolbar's quick-search box) once made the item
// overflow, be hidden by the toolbar, shrink, be shown again, and so on for as long as the
// window stood, at full processor.
TEST(KestoBars, AnAutoWidthItemBesideAWidgetWiderThanItsHintSettlesFillingTheRest) {
    tev::testing::QtTestApp();
    QMainWindow form;
    auto* bar = new QToolBar(&form);
    bar->setMovable(false);
    form.addToolBar(bar);
    auto* box = new QComboBox();
    box->setEditable(true);
    // The least width exceeds the hint by 120, so a rest computed from the hints alone would come
    // out 120 too wide.
    box->setMinimumWidth(box->sizeHint().width() + 120);
    bar->addWidget(box);
    bar->addSeparator();
    bar->addAction(QStringLiteral("検索開始"));
    auto* item = new TTBXKestoAutoWidthItem();
    bar->addWidget(item);
    form.resize(600, 100);
    form.show();
    // A few rounds let the first layouts finish, so that the count below starts from a settled
    // window.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();

    // The counter is declared after the form and so is destroyed first; Qt drops an event filter
    // together with its object, and the closing form cannot call a dead one.
    struct TLayoutRequests : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            count += e->type() == QEvent::LayoutRequest;
            // Returning false lets the event go on to its receiver. True would swallow the layout
            // requests and so stop the very repetition being looked for.
            return false;
        }
    } requests;
    for (QObject* watched : {static_cast<QObject*>(&form), static_cast<QObject*>(bar)})
        watched->installEventFilter(&requests);
    // Two rounds, so that a layout that asks for another one is caught too.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(requests.count, 0) << "the toolbar is laid out again and again";
    EXPECT_TRUE(item->isVisible());
    EXPECT_GT(item->width(), 0);
    EXPECT_LE(item->geometry().right(), bar->contentsRect().right());
    // With the line above, this puts the right edge in the last 20 pixels of the bar: the item
    // neither overflows nor leaves the rest unused.
    EXPECT_GE(item->geometry().right(), bar->contentsRect().right() - 20);
}

TEST(KestoBars, DraggingTheSplitterTurnsHintsOffUntilReleased) {
    tev::testing::QtTestApp();
    TTBXKestoSplitter splitter(Qt::Vertical);
    splitter.addWidget(new QWidget());
    splitter.addWidget(new QWidget());
    splitter.resize(200, 200);
    splitter.show();
    int doubleClicks = 0;
    splitter.OnDblClick = [&] { ++doubleClicks; };
    // QSplitter keeps handle 0 hidden; handle 1 is the one between the two widgets.
    QSplitterHandle* handle = splitter.handle(1);
    ASSERT_NE(handle, nullptr);
    // Sent straight to the handle: the desktop's own mouse state stays as it was.
    auto send = [handle](QEvent::Type type) {
        // The last argument but one tells which buttons are down after the event, as in Qt's own
        // events: none once the left button is released.
        QMouseEvent e(type, QPointF(2, 2), handle->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, {});
        QApplication::sendEvent(handle, &e);
    };
    // The setting belongs to the whole application, so it is put in a known state before the
    // press.
    SetApplicationShowHint(true);
    send(QEvent::MouseButtonPress);
    EXPECT_FALSE(ApplicationShowHint());
    send(QEvent::MouseButtonRelease);
    EXPECT_TRUE(ApplicationShowHint());
    send(QEvent::MouseButtonDblClick);
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_TRUE(ApplicationShowHint());
}

// A toolbar that draws as usual when asked to, beside the look it keeps.
class TToolBarBothWays : public TKeptLookToolBar {
public:
    using TKeptLookToolBar::TKeptLookToolBar;
    QImage Kept() { return Grab(false); }
    QImage Plain() { return Grab(true); }

protected:
    // grab() paints through this handler, so the flag decides which drawing ends up in the
    // picture. The plain branch names QToolBar outright and so passes by the kept look.
    void paintEvent(QPaintEvent* e) override {
        if (plain_)
            QToolBar::paintEvent(e);
        else
            TKeptLookToolBar::paintEvent(e);
    }

private:
    QImage Grab(bool plain) {
        // The flag is set on each call, so Kept and Plain may run in either order; inside
        // EXPECT_EQ the order of the two arguments is not fixed.
        plain_ = plain;
        return grab().toImage();
    }
    bool plain_ = false;
};

// The look a toolbar keeps is the one the style draws, in each state it meets, again too: at
// another width, on another line of toolbars, in a window that is not the active one.
TEST(KestoBars, AToolbarKeepsTheLookTheStyleDrawsInEachState) {
    tev::testing::QtTestApp();
    QMainWindow window, other;
    auto* first = new TToolBarBothWays(QStringLiteral("一"), &window);
    auto* second = new TToolBarBothWays(QStringLiteral("二"), &window);
    for (TToolBarBothWays* bar : {first, second}) {
        bar->setMovable(false);
        bar->addAction(QStringLiteral("検索"));
    }
    window.addToolBar(first);
    window.addToolBarBreak();
    window.addToolBar(second);
    window.setCentralWidget(new QWidget);
    other.resize(100, 100);
    window.show();
    other.show();
    // The steps change the width, then the activity, then both back to the first state, so a look
    // met at the start is met again after others came between.
    const struct {
        int width;
        bool active;
    } states[] = {{300, true}, {400, true}, {400, false}, {300, true}};
    for (const auto& s : states) {
        SCOPED_TRACE(::testing::Message() << s.width << (s.active ? " active" : " inactive"));
        window.resize(s.width, 120);
        QApplication::setActiveWindow(s.active ? &window : &other);
        // Were the activation refused, both pictures would show the same other state and their
        // equality would say nothing about the state named in the row.
        ASSERT_EQ(window.isActiveWindow(), s.active);
        for (TToolBarBothWays* bar : {first, second}) EXPECT_EQ(bar->Kept(), bar->Plain());
    }
}

// The code checks that the pictures are saved; the centring itself is left to the eye.
TEST(KestoBars, TheCaptionBarScreenshotShowsItsCentredText) {
    tev::testing::QtTestApp();
    TTBXKestoToolCaption caption;
    caption.SetCaption(u"キャプション");
    caption.resize(200, 24);
    ASSERT_TRUE(test::SaveScreenshot(caption, "tool-caption"));
    TTBXKestoSplitter splitter(Qt::Vertical);
    splitter.addWidget(new QWidget());
    splitter.addWidget(new QWidget());
    splitter.setHandleWidth(6);
    splitter.resize(200, 60);
    ASSERT_TRUE(test::SaveScreenshot(splitter, "splitter"));
}

}  // namespace
