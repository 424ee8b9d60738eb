/*
 * Checks the form helpers against real Qt widgets on a fixed layout of three screens: monitor
 * lookup, window ids, staying on top, taskbar commands, modal dialogs, the monitor menu and the
 * placing of message forms. The fixture makes the application and skips a test when the screens
 * differ, since the coordinates used here mean something only on that layout. Most changes to a
 * window reach Qt through events, so the tests run the event loop between an action and the check
 * that depends on it.
 */
#include "platform/qt/FormHelpers.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QWidget>
#include <memory>

#include "platform/qt/QtTestApp.h"

using namespace tev::platform;

namespace {

class FormHelpers : public ::testing::Test {
protected:
    // The application has to exist before the screens can be asked for. A skip in SetUp also keeps
    // the test body from running, so no test indexes a monitor that is not there.
    void SetUp() override {
        tev::testing::QtTestApp();
        if (QGuiApplication::screens().size() != 3)
            GTEST_SKIP() << "needs the three screens of the offscreen platform";
    }

    // A shown top-level form at a given frame position.
    std::unique_ptr<QWidget> Form(int x, int y, int w = 400, int h = 300) {
        auto form = std::make_unique<QWidget>();
        form->resize(w, h);
        form->move(x, y);
        form->show();
        QApplication::processEvents();
        return form;
    }

    // Measures the frame, so the title bar has to fit as well. Right and Bottom lie one past the
    // area while QRect's right() is the last pixel inside, hence the strict comparison: a form at
    // 0 that is 1920 wide has right() 1919 and still fits a work area ending at 1920. The monitor
    // index is not checked.
    static bool InsideWorkArea(const QWidget& form, int monitor) {
        const TRect work = ScreenMonitors()[monitor].WorkareaRect;
        const QRect f = form.frameGeometry();
        return f.left() >= work.Left && f.top() >= work.Top && f.right() < work.Right &&
               f.bottom() < work.Bottom;
    }
};

}  // namespace

TEST_F(FormHelpers, MonitorsComeFromTheScreens) {
    const TMonitorList monitors = ScreenMonitors();
    ASSERT_EQ(monitors.size(), 3u);
    EXPECT_EQ(monitors[0].BoundsRect, Bounds(0, 0, 1920, 1080));
    EXPECT_TRUE(monitors[0].Primary);
    EXPECT_EQ(monitors[1].BoundsRect, Bounds(1920, 0, 1280, 1024));
    EXPECT_FALSE(monitors[1].Primary);
    // The screens touch without a gap: the second one starts at 1920 and is 1280 wide, so the
    // third starts at 3200.
    EXPECT_EQ(monitors[2].BoundsRect, Bounds(3200, 0, 1024, 768));
    EXPECT_TRUE(HasMultipleMonitors());
    EXPECT_EQ(PrimaryMonitorNum(), 0);
    EXPECT_EQ(ValidMonitorIndex(2), 2);
    // An index past the last monitor falls back to the primary one, and the -1 passed below gives
    // the primary monitor's sizes.
    EXPECT_EQ(ValidMonitorIndex(5), 0);
    EXPECT_EQ(MonitorWorkWidth(1), monitors[1].WorkareaRect.Width());
    EXPECT_EQ(MonitorWorkWidth(-1), 1920);
    EXPECT_EQ(MonitorWorkHeight(-1), 1080);
    EXPECT_TRUE(PointOnMonitor(3500, 100));
    // 3500 is within the third screen's columns, 3200 to 4223, but that screen is only 768 high,
    // so row 900 is on no monitor.
    EXPECT_FALSE(PointOnMonitor(3500, 900));
    EXPECT_GT(CaptionAndFrameHeight(), 0);

    // The left edge at 2000 and the width of 400 put the whole form on the second monitor, which
    // covers 1920 to 3199.
    auto form = Form(2000, 100);
    EXPECT_EQ(FormMonitorWorkWidth(form.get()), monitors[1].WorkareaRect.Width());
    EXPECT_EQ(FormMonitorWorkHeight(form.get()), monitors[1].WorkareaRect.Height());
}

TEST_F(FormHelpers, WindowIdsAreStableAndNeverReused) {
    auto a = std::make_unique<QWidget>();
    auto b = std::make_unique<QWidget>();
    auto* child = new QWidget(a.get());
    const TWindowId idA = WindowIdOf(a.get());
    EXPECT_NE(idA, kNoWindow);
    EXPECT_EQ(WindowIdOf(a.get()), idA);
    // A child widget has no id of its own here: it answers with that of its top-level form.
    EXPECT_EQ(WindowIdOf(child), idA);
    const TWindowId idB = WindowIdOf(b.get());
    EXPECT_NE(idB, idA);
    EXPECT_EQ(FindFormByHandle(idA), a.get());
    // Once a form is gone its id finds nothing, and the form made next gets a different one, so an
    // id kept too long cannot lead to the wrong form.
    b.reset();
    EXPECT_EQ(FindFormByHandle(idB), nullptr);
    QWidget c;
    EXPECT_NE(WindowIdOf(&c), idB);
    EXPECT_EQ(WindowIdOf(nullptr), kNoWindow);
    EXPECT_EQ(FindFormByHandle(kNoWindow), nullptr);
}

TEST_F(FormHelpers, TopMostKeepsThePlace) {
    auto form = Form(300, 200);
    const TWindowId id = WindowIdOf(form.get());
    const QRect before = form->geometry();
    EXPECT_FALSE(IsTopMostWindow(id));
    SetTopMost(id);
    QApplication::processEvents();
    EXPECT_TRUE(IsTopMostWindow(id));
    // Qt hides a shown widget when setWindowFlag changes its flags, so being visible and in the
    // same place is checked as well as the flag itself.
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->geometry(), before);
    ClearTopMost(id);
    QApplication::processEvents();
    EXPECT_FALSE(IsTopMostWindow(id));
    EXPECT_EQ(form->geometry(), before);
    SetTopMost(987654321);  // no such form: nothing happens
    EXPECT_FALSE(IsTopMostWindow(987654321));
}

TEST_F(FormHelpers, TaskbarEntryAndSystemCommands) {
    QWidget tool(nullptr, Qt::Tool);
    ShowOnTaskbarParams(&tool);
    EXPECT_EQ(tool.windowType(), Qt::Window);

    auto form = Form(100, 100);
    EXPECT_TRUE(HandleTaskbarSysCommand(SC_MINIMIZE, form.get()));
    EXPECT_TRUE(form->isMinimized());
    // Windows keeps the low four bits of a system command for its own use, so a restore with one
    // of them set must still count as a restore.
    EXPECT_TRUE(HandleTaskbarSysCommand(SC_RESTORE | 0x2, form.get()));
    EXPECT_FALSE(form->isMinimized());
    // A false answer means the command was not handled, which is also what a missing form gives.
    EXPECT_FALSE(HandleTaskbarSysCommand(0xF060, form.get()));
    EXPECT_FALSE(HandleTaskbarSysCommand(SC_MINIMIZE, nullptr));

    form->showMinimized();
    EXPECT_TRUE(ActivateWindow(form.get(), true));
    EXPECT_FALSE(form->isMinimized());
    EXPECT_FALSE(ForceForegroundWindow(nullptr));
}

TEST_F(FormHelpers, ModalForms) {
    EXPECT_FALSE(ActivateModalForm());
    auto owner = Form(100, 100);
    QDialog dialog(owner.get());
    // Being made for an owner is not enough: the dialog counts only once it is both modal and
    // shown, and hiding it ends that.
    EXPECT_FALSE(IsShowingModalForm(&dialog));
    dialog.setModal(true);
    dialog.show();
    QApplication::processEvents();
    EXPECT_TRUE(IsShowingModalForm(&dialog));
    EXPECT_FALSE(IsShowingModalForm(owner.get()));
    EXPECT_TRUE(ActivateModalForm());
    dialog.hide();
    EXPECT_FALSE(ActivateModalForm());
}

// What must not come over a dialog runs at once when none shows, else once the last modal
// dialog has closed, a dialog over a dialog included, and never after its context went.
TEST_F(FormHelpers, WhatWaitsForModalFormsRunsOnceTheLastHasClosed) {
    // Several passes, because handling one event can post another that only a later pass delivers.
    const auto pump = [] {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    };
    QObject context;
    int runs = 0;
    AfterModalForms(&context, [&runs] { ++runs; });
    // No event loop has run since the call, so this shows that the work ran inside AfterModalForms
    // itself.
    EXPECT_EQ(runs, 1);

    auto owner = Form(100, 100);
    QDialog outer(owner.get());
    // A dialog that is modal only to its window holds work back just as the application-modal one
    // above it does.
    outer.setWindowModality(Qt::WindowModal);
    outer.show();
    QDialog inner(&outer);
    inner.setModal(true);
    inner.show();
    pump();
    EXPECT_EQ(ShowingModalForm(), &inner);
    AfterModalForms(&context, [&runs] { ++runs; });
    pump();
    inner.hide();
    pump();
    EXPECT_EQ(runs, 1) << "the outer dialog still waits";
    outer.hide();
    pump();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(ShowingModalForm(), nullptr);

    outer.show();
    pump();
    // The context is destroyed while its work waits, so closing the dialog must leave runs at 2.
    auto gone = std::make_unique<QObject>();
    AfterModalForms(gone.get(), [&runs] { ++runs; });
    gone.reset();
    outer.hide();
    pump();
    EXPECT_EQ(runs, 2);
}

TEST_F(FormHelpers, MonitorMenuOffersEveryMonitor) {
    QMenu menu;
    QAction* close = menu.addAction(QStringLiteral("Close"));
    // With a single monitor there is nothing to choose: no submenu is returned and the menu keeps
    // its one entry.
    EXPECT_EQ(AddMonitorMenu(&menu, close, 1), nullptr);
    EXPECT_EQ(menu.actions().size(), 1);

    // The submenu and a separator go in ahead of the given action, which makes three entries with
    // Close last.
    QMenu* popup = AddMonitorMenu(&menu, close, 3);
    ASSERT_NE(popup, nullptr);
    const QList<QAction*> top = menu.actions();
    ASSERT_EQ(top.size(), 3);
    EXPECT_EQ(top[0]->menu(), popup);
    EXPECT_TRUE(top[1]->isSeparator());
    EXPECT_EQ(top[2], close);
    EXPECT_EQ(popup->title(), QStringLiteral("指定モニターに表示"));
    QStringList texts;
    QList<int> commands;
    // Separators are written as "-" and 0, so that one comparison of each list covers the order as
    // well as the contents.
    for (QAction* a : popup->actions()) {
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        commands << (a->isSeparator() ? 0 : a->data().toInt());
    }
    EXPECT_EQ(texts,
              (QStringList{QStringLiteral("プライマリモニタ"), "-", QStringLiteral("モニタ 0"),
                           QStringLiteral("モニタ 1"), QStringLiteral("モニタ 2")}));
    // Command 30 stands for the primary monitor and 31 + n for monitor n, so monitor 2 has 33.
    EXPECT_EQ(commands, (QList<int>{30, 0, 31, 32, 33}));

    QMenu many;
    // The primary entry and the separator make 2, and the numbered monitors stop at 8 although 12
    // were given. The highest command is therefore 31 + 7 = 38.
    EXPECT_EQ(AddMonitorMenu(&many, nullptr, 12)->actions().size(), 2 + 8);
    QMenu screens;
    EXPECT_EQ(AddMonitorMenuAnsi(&screens, nullptr)->actions().size(), 2 + 3);
}

TEST_F(FormHelpers, MonitorMenuCommandsMoveForms) {
    auto form = Form(100, 100);
    auto* owned = new QWidget(form.get(), Qt::Window);
    owned->resize(200, 100);
    owned->move(2100, 300);
    owned->show();

    // 39 and 29 are the numbers just outside the menu's range of 30 to 38, and both are refused.
    EXPECT_FALSE(HandleMonitorMenu(form.get(), 39));
    EXPECT_FALSE(HandleMonitorMenu(form.get(), 29));
    // 32 - 31 = 1, the second monitor, where the owned window at 2100 already is.
    EXPECT_TRUE(HandleMonitorMenu(form.get(), 32));
    QApplication::processEvents();
    EXPECT_TRUE(InsideWorkArea(*form, 1));
    EXPECT_TRUE(InsideWorkArea(*owned, 1));  // not moved: it is on that monitor already

    form->showMaximized();
    EXPECT_TRUE(HandleMonitorMenu(form.get(), 30));
    QApplication::processEvents();
    // A maximised form stays maximised through the move. Going back to normal size then shows that
    // its normal place moved to the primary monitor too, and the owned window with it.
    EXPECT_TRUE(form->isMaximized());
    form->showNormal();
    QApplication::processEvents();
    EXPECT_TRUE(InsideWorkArea(*form, 0));
    EXPECT_TRUE(InsideWorkArea(*owned, 0));

    // A monitor that is not there: the primary one.
    EXPECT_TRUE(HandleMonitorMenu(form.get(), 38));
    // 38 names monitor 7. The command is still handled, since the number is within the menu's
    // range.
    EXPECT_TRUE(InsideWorkArea(*form, 0));
    EXPECT_EQ(MakeFullyVisibleOn(form.get(), 2), 2);
    EXPECT_TRUE(InsideWorkArea(*form, 2));
}

TEST_F(FormHelpers, MessageFormsCentreOnTheirOwner) {
    auto owner = Form(2100, 200, 600, 400);
    auto message = Form(0, 0, 200, 100);
    PositionMessageForm(message.get(), owner.get());
    const QPoint ownerCentre = owner->frameGeometry().center();
    const QPoint messageCentre = message->frameGeometry().center();
    // One pixel of difference is allowed because QRect's centre is rounded to whole pixels: a
    // width of 200 starting at 0 has its centre at 99.
    EXPECT_LE(std::abs(ownerCentre.x() - messageCentre.x()), 1);
    EXPECT_LE(std::abs(ownerCentre.y() - messageCentre.y()), 1);

    // Without an owner the form has to end up inside the primary monitor's work area.
    PositionMessageForm(message.get(), nullptr);
    EXPECT_TRUE(InsideWorkArea(*message, 0));
}
