// The bars of real editor windows on the offscreen desktop: the tab bar lists every window
// with the window's own tab selected, tabs switch windows, the tab popup acts on the window
// it was opened on, the tab hints stay on the screen and go again, the hints take the hint
// colours, and the status labels show the document's state.

#include "shell/bars/WindowBars.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDialog>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QWindow>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "common/DBusStandIns.h"
#include "common/LocalSocket.h"
#include "common/Screenshot.h"
#include "foundation/CharCode.h"
#include "foundation/MessageTexts.h"
#include "platform/core/HandOver.h"
#include "platform/qt/ControlHost.h"
#include "platform/qt/InputMethodState.h"
#include "platform/qt/MainThreadWakeup.h"
#include "prefs/model/Preferences.h"
#include "shell/ShellFixture.h"
#include "shell/actions/EditorActions.h"
#include "shell/app/CommandLine.h"
#include "shell/app/FormHidden.h"
#include "shell/app/SharedProcedures.h"
#include "shell/bars/OpenWindowList.h"
#include "shell/bars/TabStrips.h"
#include "shell/bars/WindowToolbars.h"
#include "shell/window/EditorForm.h"
#include "shell/window/SettleEditorForms.h"
#include "uikit/bars/ImageTabSet.h"
#include "uikit/bars/StatusLabels.h"
#include "uikit/forms/HintWindows.h"
#include "uikit/messages/AppMessages.h"

using namespace tev;
using namespace tev::shell;

namespace {

// Opens real editor windows in the test process and checks what their bars show and do. NewForm
// goes through the program's own NewEditorWindow, and the bars are then reached through
// WindowBarsOf and driven with mouse clicks, triggered actions, or direct calls. Windows learn of
// one another by posted messages, so a test lets these run with Settle or Pump before it looks,
// and the tab bar must be laid out before a tab's rectangle is read. The settings, the window
// factory and the message handler are shared by the whole process, so tests set what they depend
// on before they make a window.
class WindowBarsTest : public test::ShellFixture {
protected:
    WindowBarsTest() {
        platform::InstallMainThreadWakeup();
        // NewEditorWindow makes its windows through this factory. NewForm's cast to TEditorForm
        // relies on it, so a test that sets a factory of its own must still make TEditorForm
        // objects.
        SetEditorWindowFactory([] { return new TEditorForm(); });
        AppSettings().FCaption = 2;
        // A question the program would ask is answered at once with the default of the buttons it
        // offers. Without this a message box would wait for a user and the test would stand still.
        foundation::SetShowOwnedMessage([](foundation::TMessageOwner, std::u16string_view,
                                           foundation::TMsgDlgType,
                                           foundation::TMsgDlgButtons buttons) {
            return foundation::DefaultButtonResult(buttons);
        });
    }
    // An empty function takes the handler's place, so the fixture's answer does not outlast the
    // test that set it.
    ~WindowBarsTest() override { foundation::SetShowOwnedMessage({}); }

    static void Settle() { test::SettleEditorForms(); }
    // The document is read before the window is shown, and the window settles last, so the caller
    // gets it with its file open. Without a file name it stays an untitled window. The fixed size
    // gives tests the same room for tabs on each run.
    TEditorForm* NewForm(const std::string& file = {}) {
        auto* w = dynamic_cast<TEditorForm*>(NewEditorWindow(nullptr, false));
        if (!file.empty()) {
            TOpenRequest request;
            request.fileName = W(file);
            w->OpenDocumentFile(request);
        }
        w->resize(760, 300);
        w->show();
        Settle();
        return w;
    }
    // Three windows with their tab bars built.
    std::vector<TEditorForm*> ThreeWindows() {
        // The elements of a braced list are evaluated from left to right, so 一.txt opens first and
        // 三.txt last. Tests rely on that order: index i in this vector is also the index of that
        // window's tab in the strips.
        std::vector<TEditorForm*> w = {NewForm(File("一.txt")), NewForm(File("二.txt")),
                                       NewForm(File("三.txt"))};
        // This runs after the third window exists, since a strip built earlier could list fewer
        // than three. The layout follows the list, because the tab rectangles come from the items
        // just filled in.
        for (TEditorForm* f : w) {
            WindowBarsOf(f)->WindowListChanged();
            WindowBarsOf(f)->TabBar()->UpdateLayout();
        }
        return w;
    }
    static uikit::TTBXImageTabSet& Tabs(TEditorForm* w) { return *WindowBarsOf(w)->TabBar(); }
    // The point is in the tab bar's own coordinates, as QTest::mouseClick on the bar wants it.
    // Code that needs a place on the screen must map it, as RestOnTab does.
    static QPoint TabCentre(TEditorForm* w, int index) {
        Tabs(w).UpdateLayout();
        return Tabs(w).ItemRect(index).center();
    }
    static QString LabelText(TEditorForm* w, std::string_view name) {
        return WindowBarsOf(w)->Label(name)->text();
    }
    // The pointer rests on a tab and the desktop asks the tab bar for its hint.
    static QPointer<uikit::TOwnedHint> RestOnTab(TEditorForm* w, int index) {
        const QPoint local = TabCentre(w, index);
        const QPoint global = Tabs(w).mapToGlobal(local);
        // The pointer is really moved, and the move delivered, before the hint is asked for. The
        // hint goes when the pointer leaves its tab, so one shown while the pointer was elsewhere
        // could vanish at once.
        QCursor::setPos(global);
        QCoreApplication::processEvents();
        // The tooltip event is sent by hand instead of waiting for the desktop's delay. sendEvent
        // returns after the bar has handled it, so CurrentHint can be read straight away. The
        // QPointer handed back turns null if the hint is deleted later.
        QHelpEvent help(QEvent::ToolTip, local, global);
        QApplication::sendEvent(&Tabs(w), &help);
        return WindowBarsOf(w)->CurrentHint();
    }
    // No layout is done here: the rectangle is that of the last UpdateLayout, which TabCentre and
    // MaximisedWithTwoTabs run. Just the corner is mapped to the screen, as the size is the same
    // in both coordinate systems.
    static QRect TabOnScreen(TEditorForm* w, int index) {
        const QRect tab = Tabs(w).ItemRect(index);
        return {Tabs(w).mapToGlobal(tab.topLeft()), tab.size()};
    }
    // Two windows with files, the first maximised with its tab bar built.
    TEditorForm* MaximisedWithTwoTabs() {
        TEditorForm* w = NewForm(File("ヒント.txt"));
        NewForm(File("別のファイル.txt"));
        w->showMaximized();
        // A window has no windowHandle until its native window is made, hence the null check. The
        // wait ends when the window is exposed or after 50 rounds of at least 10 ms, half a second
        // or more. It reports nothing when it gives up; callers notice by the missing hint or the
        // wrong place.
        for (int i = 0; i < 50 && !(w->windowHandle() && w->windowHandle()->isExposed()); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(10);
        }
        Settle();
        // The strips are refilled after the second window has opened, so tab 0 is the window
        // handed back and tab 1 the other file. An editor window without bars is passed over.
        for (TBasicEditorTevForm* f : EditorWindows())
            if (TWindowBars* bars = WindowBarsOf(f)) bars->WindowListChanged();
        Tabs(w).UpdateLayout();
        return w;
    }
};

TEST(WindowBarTexts, TheLabelsTextsFollowTheTable) {
    // あ takes two bytes in Shift-JIS, so the two counts differ: 2 bytes but 1 character. In the
    // next text the four bytes a, CR, LF, b make 2 characters.
    const std::string oneWide = foundation::WideToSJIS(u"あ");
    EXPECT_EQ(CountSelection(oneWide).bytes, 2);
    EXPECT_EQ(CountSelection(oneWide).chars, 1);
    EXPECT_EQ(CountSelection("a\r\nb").chars, 2) << "CR LF is not counted";
    // A name of two letters gets a space on both sides, which makes it four characters long like
    // CRLF, so the label's text has the same length for each kind of line break.
    EXPECT_EQ(LineBreakLabelText(u"LF"), u" LF ");
    EXPECT_EQ(LineBreakLabelText(u"CR"), u" CR ");
    EXPECT_EQ(LineBreakLabelText(u"CRLF"), u"CRLF");
    // A lock that is off gives three full-width spaces and not an empty text. The caps label in
    // TheStatusLabelsShowTheDocumentsState expects the same three spaces.
    EXPECT_EQ(KeyLockText(u"CAPS", false), u"　　　");
    EXPECT_EQ(KeyLockText(u"CAPS", true), u"CAPS");
    // Two codes may share an action, as 6 and 7 do. A code with no action of its own, such as 4 or
    // 9, gives an empty name, so a caller has to expect one.
    const std::pair<foundation::TCharCode, std::string_view> codes[] = {
        {0, "ActionSJIS"},
        {1, "ActionUTF8"},
        {2, "ActionUNICODE"},
        {3, "ActionUNICODEBE"},
        {6, "ActionJIS"},
        {7, "ActionJIS"},
        {8, "ActionEUC"},
        {10, "ActionUTF8N"},
        {11, "ActionUTF7"},
        {4, ""},
        {9, ""},
    };
    for (const auto& [code, action] : codes) EXPECT_EQ(EncodingActionName(code), action) << code;
}

TEST(WindowBarTexts, NextAndPreviousWrapAndNeedTwoVisibleTabs) {
    struct Case {
        int selected, count;
        bool visible;
        int next, prev;
    };
    // With three tabs, next from 2 gives 0 and previous from 0 gives 2. The last two cases have a
    // single tab and a hidden bar: both directions then give 0, even where tab 1 was selected, so
    // the result is not simply the tab that was selected before.
    const Case cases[] = {
        {1, 3, true, 2, 0}, {2, 3, true, 0, 1},  {0, 3, true, 1, 2},
        {0, 1, true, 0, 0}, {1, 3, false, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NextTabIndex(c.selected, c.count, c.visible), c.next);
        EXPECT_EQ(PrevTabIndex(c.selected, c.count, c.visible), c.prev);
    }
}

TEST_F(WindowBarsTest, EveryWindowListsAllWindowsWithItsOwnTabSelected) {
    const std::vector<TEditorForm*> w = ThreeWindows();
    for (int i = 0; i < 3; ++i) {
        const uikit::TTBXImageTabSet& tabs = Tabs(w[i]);
        ASSERT_EQ(tabs.Items().Count(), 3);
        EXPECT_EQ(tabs.TabIndex(), i);
        EXPECT_EQ(tabs.Items()[0].Caption(), u"一.txt");
        // The tag of a tab carries the id of its window. This ties a tab to its window, since
        // captions can be equal and positions shift when a window closes.
        EXPECT_EQ(static_cast<platform::TWindowId>(tabs.Items()[2].Tag()), w[2]->Id());
    }
    EXPECT_TRUE(w[0]->Action("ActionTabNext")->isEnabled());
}

TEST_F(WindowBarsTest, NextAndPreviousWindowWrapAroundTheTabs) {
    const std::vector<TEditorForm*> w = ThreeWindows();
    // Minimised windows make the effect measurable: a window that is brought to the front is no
    // longer minimised, which can be read without asking which window lies on top.
    for (TEditorForm* f : w) f->showMinimized();
    Pump();
    // The three steps start from three different bars, each with its own tab selected: from 1 to
    // 2, from 2 round to 0, and from 0 back round to 2. After a step the bar that was used keeps
    // the new index, unlike after the click in
    // TheOwnTabFocusesTheEditorAndAnotherTabRaisesItsWindow.
    w[1]->Action("ActionTabNext")->trigger();
    Pump();
    EXPECT_EQ(Tabs(w[1]).TabIndex(), 2);
    EXPECT_FALSE(w[2]->isMinimized()) << "the third window comes to the front";
    w[2]->showMinimized();
    WindowBarsOf(w[2])->SelectNextTab();
    Pump();
    EXPECT_EQ(Tabs(w[2]).TabIndex(), 0) << "after the last tab the first";
    EXPECT_FALSE(w[0]->isMinimized());
    WindowBarsOf(w[0])->SelectPrevTab();
    Pump();
    EXPECT_EQ(Tabs(w[0]).TabIndex(), 2) << "before the first tab the last";
}

TEST_F(WindowBarsTest, TheOwnTabFocusesTheEditorAndAnotherTabRaisesItsWindow) {
    const std::vector<TEditorForm*> w = ThreeWindows();
    // The third window serves as the probe: it has to stay minimised through the click on the
    // first window's own tab and come back only when its own tab is clicked.
    w[2]->showMinimized();
    Pump();
    QTest::mouseClick(&Tabs(w[0]), Qt::LeftButton, {}, TabCentre(w[0], 0));
    Pump();
    EXPECT_TRUE(w[2]->isMinimized()) << "the own tab raises no other window";
    EXPECT_EQ(Tabs(w[0]).TabIndex(), 0);

    QTest::mouseClick(&Tabs(w[0]), Qt::LeftButton, {}, TabCentre(w[0], 2));
    Pump();
    EXPECT_FALSE(w[2]->isMinimized()) << "the third window comes to the front";
    EXPECT_EQ(Tabs(w[0]).TabIndex(), 0) << "the clicked bar shows its own tab again";
}

TEST_F(WindowBarsTest, TheTabPopupOfAMinimisedWindowOffersMaximiseAndNormalSize) {
    const std::vector<TEditorForm*> w = ThreeWindows();
    w[1]->showMinimized();
    Pump();
    TWindowBars* bars = WindowBarsOf(w[0]);
    // The right click is on the first window's bar but on the second window's tab. The popup and
    // its actions belong to the first window, while their enabled states follow the second, which
    // is minimised.
    QTest::mouseClick(&Tabs(w[0]), Qt::RightButton, {}, TabCentre(w[0], 1));
    Pump();
    EXPECT_EQ(bars->TabTargetWindow(), w[1]->Id());
    EXPECT_TRUE(w[0]->Action("ActionTabClose")->isEnabled());
    EXPECT_TRUE(w[0]->Action("ActionTabMax")->isEnabled());
    EXPECT_TRUE(w[0]->Action("ActionTabNormal")->isEnabled());
    EXPECT_FALSE(w[0]->Action("ActionTabMin")->isEnabled());
    bars->TabPopup()->close();

    // Opened again on a tab whose window has its normal size, the same actions must change over:
    // minimise is offered now and the normal size is not. This shows that the states are worked
    // out at each opening.
    bars->OpenTabPopup(2, QPoint(10, 10));
    EXPECT_TRUE(w[0]->Action("ActionTabMin")->isEnabled()) << "a normal window";
    EXPECT_FALSE(w[0]->Action("ActionTabNormal")->isEnabled());
    bars->TabPopup()->close();
}

TEST_F(WindowBarsTest, TheTabPopupOffersItsCommandsInOrderAndTheFileItemsActOnTheTabsWindow) {
    const std::vector<TEditorForm*> w = ThreeWindows();
    TWindowBars* bars = WindowBarsOf(w[0]);
    bars->OpenTabPopup(1, QPoint(10, 10));
    QMenu* popup = bars->TabPopup();
    // Separators and hidden actions are left out, so the lists below hold what a user would read
    // from top to bottom. Entries of a submenu are not included; the two submenus are fetched by
    // object name and compared on their own.
    const auto captions = [](const QMenu& menu) {
        QStringList list;
        for (const QAction* a : menu.actions())
            if (!a->isSeparator() && a->isVisible()) list << a->text();
        return list;
    };
    EXPECT_EQ(captions(*popup),
              (QStringList{"文字コードを指定して開き直す", "すべての画面のコントロール(&A)",
                           "元のサイズに戻す", "最小化", "最大化", "ファイル情報",
                           "お気に入りファイルに登録(&F)", "ファイルの存在するフォルダを開く",
                           "他の画面も閉じる", "閉じる"}));
    auto* info = popup->findChild<QMenu*>(QStringLiteral("mnuTabFileInfo"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(captions(*info), (QStringList{"ファイルのプロパティ(&R)", "ファイルパス名をコピー"}))
        << "no short names on Linux";
    EXPECT_TRUE(info->menuAction()->isEnabled());
    auto* others = popup->findChild<QMenu*>(QStringLiteral("mnuTabCloseOthers"));
    ASSERT_NE(others, nullptr);
    EXPECT_EQ(captions(*others), (QStringList{"右側をすべて閉じる", "左側をすべて閉じる",
                                              "アクティブ画面以外を閉じる"}));
    Pump();
    EXPECT_TRUE(test::SaveScreenshot(*popup, "tab-popup"));
    popup->close();

    // Cleared first, so that a path left over from earlier cannot make the comparison pass.
    QApplication::clipboard()->clear();
    // The popup is closed by now, yet the command still acts on tab 1's window. The target chosen
    // by OpenTabPopup therefore has to outlive the popup's closing.
    w[0]->Action("ActionCopyFilePath")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text().toStdU16String(), w[1]->DocumentName());

    platform::TWideStringList& favourites = AppSettings().FSpecialDocList2;
    // Starting from an empty list, a count of 1 shows that the command added one entry, and entry
    // 0 is then surely the new one.
    favourites.Clear();
    ASSERT_TRUE(w[0]->Action("ActionAddFavoriteFile")->isEnabled());
    w[0]->Action("ActionAddFavoriteFile")->trigger();
    ASSERT_EQ(favourites.Count(), 1);
    EXPECT_EQ(favourites[0], w[1]->DocumentName()) << "the clicked tab's file, not the window's";
}

TEST_F(WindowBarsTest, AWindowClosedBeforeTheCommandLeavesTheOthersOpen) {
    const std::vector<TEditorForm*> w = ThreeWindows();
    // A QPointer turns null when its window is deleted, so the checks can ask which windows still
    // live without touching a deleted one.
    QPointer<TEditorForm> first = w[0], second = w[1], third = w[2];
    TWindowBars* bars = WindowBarsOf(w[0]);
    bars->OpenTabPopup(1, QPoint(10, 10));
    bars->TabPopup()->close();
    // The window goes between the choice of its tab and the command. The list shrinks from three
    // to two and the third window moves from index 2 to index 1, the index the popup was opened
    // on. A target kept as an index would now close the wrong window; one kept as an id finds
    // nothing to close.
    delete w[1];
    Pump();
    w[0]->Action("ActionTabClose")->trigger();
    Settle();
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_TRUE(third) << "the window now at the popup's place in the list stays open";

    // Opened anew, index 1 means the third window, so the command has a living target again. The
    // window that holds the bar must survive closing another one.
    bars->OpenTabPopup(1, QPoint(10, 10));
    bars->TabPopup()->close();
    w[0]->Action("ActionTabClose")->trigger();
    Settle();
    EXPECT_TRUE(first);
}

TEST_F(WindowBarsTest, AFileTabShowsItsHintOnlyWhileTheFileExists) {
    const std::string file = File("ヒント.txt");
    TEditorForm* withFile = NewForm(file);
    TEditorForm* untitled = NewForm();
    TWindowBars* bars = WindowBarsOf(withFile);
    bars->WindowListChanged();
    bars->TabBar()->UpdateLayout();
    const QPoint fileTab = TabCentre(withFile, 0);
    // The result says whether there is a hint to show. On success the file's path is also set as
    // the application's hint, and the hint window can be had from CurrentHint.
    EXPECT_TRUE(DecideHintWindow(bars->TabBar(), bars->TabBar()->mapToGlobal(fileTab), fileTab));
    EXPECT_EQ(uikit::ApplicationHint(), W(file));
    ASSERT_NE(bars->CurrentHint(), nullptr);
    bars->CurrentHint()->hide();
    const QPoint untitledTab = TabCentre(withFile, 1);
    EXPECT_FALSE(DecideHintWindow(bars->TabBar(), QPoint(), untitledTab));
    // The same point gave a hint a moment ago. The refusal now shows that the file is looked for
    // whenever a hint is asked for, not once when the tab is made.
    std::filesystem::remove(file);
    EXPECT_FALSE(DecideHintWindow(bars->TabBar(), QPoint(), fileTab));
    EXPECT_FALSE(DecideHintWindow(bars->TabBar(), QPoint(), QPoint(-5, 2))) << "no tab";
    (void)untitled;
}

TEST_F(WindowBarsTest, ATabHintAtTheBottomOfTheScreenShowsAboveItsTabAndGoesAsTheUserMovesOn) {
    TEditorForm* w = MaximisedWithTwoTabs();
    const QRect screen = w->screen()->availableGeometry();
    const QRect tab = TabOnScreen(w, 0);
    // This is a precondition of the test. With room left below the tab, a hint that did not keep
    // to the screen would pass the checks that follow.
    ASSERT_GE(tab.bottom(), screen.bottom() - 30) << "the tab bar at the bottom of the screen";
    QPointer<uikit::TOwnedHint> hint = RestOnTab(w, 0);
    ASSERT_TRUE(hint && hint->isVisible());
    EXPECT_TRUE(screen.contains(hint->geometry())) << "wholly on the screen";
    EXPECT_LE(hint->geometry().bottom(), tab.top()) << "above its tab";
    EXPECT_EQ(hint->geometry().left(), tab.left());

    // It is declared outside the table because one entry opens the dialog and the loop closes it.
    // The dialog deletes itself on closing, and the QPointer then turns null instead of dangling.
    QPointer<QDialog> dialog;
    struct Way {
        const char* what;
        std::function<void()> act;
    };
    const Way ways[] = {
        {"the pointer moves on to the next tab",
         [&] { QCursor::setPos(Tabs(w).mapToGlobal(TabCentre(w, 1))); }},
        {"the pointer goes up into the editor",
         [&] { QCursor::setPos(TabOnScreen(w, 0).topLeft() - QPoint(0, 100)); }},
        {"a click in the editor",
         [&] { QTest::mouseClick(w->HostOf(w->MainEditor()), Qt::LeftButton); }},
        {"a key", [&] { QTest::keyClick(w->HostOf(w->MainEditor()), Qt::Key_Down); }},
        {"a dialog opens",
         [&] {
             dialog = new QDialog(w);
             dialog->setAttribute(Qt::WA_DeleteOnClose);
             dialog->show();
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        hint = RestOnTab(w, 0);
        ASSERT_TRUE(hint && hint->isVisible());
        // The hint must first outlast the same 250 ms without any action. Otherwise a hint that
        // went away by itself would look as if the action had removed it.
        QTest::qWait(250);
        EXPECT_TRUE(hint->isVisible()) << "it stays while the pointer rests on its tab";
        way.act();
        QTest::qWait(250);
        // The hint may have been hidden or deleted outright; the QPointer lets both count as gone.
        EXPECT_FALSE(hint && hint->isVisible());
        if (dialog) dialog->close();
    }
}

TEST_F(WindowBarsTest, HintsTakeTheHintColoursOfTheSettingsUnlessThemed) {
    // White on black, which the desktop's hint colours would hide.
    prefs::TSettingsVars& v = Hidden().Prefs().Vars;
    v.FThemeHint = false;
    v.FHintColor = platform::clBlack;
    v.FHintFontColor = platform::clWhite;
    // Changing the settings alone does not recolour anything already set up, so the style is
    // applied after each change, here and again when the theme is switched on below.
    ApplyHintStyle();
    TEditorForm* w = MaximisedWithTwoTabs();

    // A toolbar button's hint.
    QToolButton* button = nullptr;
    // Any visible button with a tooltip will do; the loop ends up with the last one it finds.
    for (QToolButton* b : WindowBarsOf(w)->MainToolbar()->findChildren<QToolButton*>())
        if (!b->toolTip().isEmpty() && b->isVisible()) button = b;
    ASSERT_NE(button, nullptr);
    const QPoint centre = button->rect().center();
    QHelpEvent help(QEvent::ToolTip, centre, button->mapToGlobal(centre));
    QApplication::sendEvent(button, &help);
    QWidget* tip = nullptr;
    // Qt shows its tooltips in a private top-level widget class, which can be recognised by name
    // but not by type. It has to be looked for while it is visible, before hideText below.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->inherits("QTipLabel") && top->isVisible()) tip = top;
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->palette().color(QPalette::ToolTipBase), QColor(Qt::black));
    EXPECT_EQ(tip->palette().color(QPalette::ToolTipText), QColor(Qt::white));
    QToolTip::hideText();

    // A tab's hint.
    QPointer<uikit::TOwnedHint> hint = RestOnTab(w, 0);
    ASSERT_TRUE(hint && hint->isVisible());
    // The tab's hint is a window of the program's own. Its colours are in the ordinary Window and
    // WindowText roles, unlike those of Qt's tooltip, which uses the ToolTip roles, so both kinds
    // are checked separately.
    auto* plain = dynamic_cast<uikit::TFileHintWindow*>(hint.data());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_EQ(plain->NameLabel()->palette().color(QPalette::WindowText), QColor(Qt::white));
    hint->hide();

    v.FThemeHint = true;
    ApplyHintStyle();
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipText),
              QApplication::palette().color(QPalette::ToolTipText));
}

TEST_F(WindowBarsTest, TheStatusLabelsShowTheDocumentsState) {
    // The setting names the status items to show. It is filled in before the window is made, so
    // that the window's status bar is built with the labels read below.
    AppSettings().FStatusBtnList.SetCommaText(
        "TBXKestoStatusRowColPanel1,TBXLabelMoji,TBXLabelICr,TBXLabelINS,TBXLabelCaps,"
        "TBXLabelNum,TBXLabelSelLength,TBXLabelWideSelCount,TBXLabelSelGyoCount");
    const std::string file = File("一字.txt", foundation::WideToSJIS(u"あいう\nえお\n"));
    TEditorForm* w = NewForm(file);
    TWindowEditor* editor = w->MainEditor();
    // The selection is counted in bytes of the Shift-JIS text: two bytes from the start are あ
    // alone. That gives length 2, one wide character and one line.
    editor->SetSelStart(0);
    editor->SetSelLength(2);
    RefreshWindowBars(*w);
    EXPECT_EQ(LabelText(w, "TBXLabelSelLength"), QStringLiteral("2"));
    EXPECT_EQ(LabelText(w, "TBXLabelWideSelCount"), QStringLiteral("1"));
    EXPECT_EQ(LabelText(w, "TBXLabelSelGyoCount"), QStringLiteral("1"));
    EXPECT_EQ(LabelText(w, "TBXLabelICr"), QStringLiteral(" LF "));
    EXPECT_EQ(LabelText(w, "TBXLabelCaps"), QStringLiteral("　　　"))
        << "without the X keyboard Caps Lock reads as off";
    EXPECT_TRUE(w->Action("ActionSJIS")->isChecked());
    EXPECT_FALSE(w->Action("ActionUTF8")->isChecked());
    // Without a selection the length label is blank and does not say 0.
    editor->SetSelLength(0);
    RefreshWindowBars(*w);
    EXPECT_EQ(LabelText(w, "TBXLabelSelLength"), QString()) << "an empty selection";

    auto* ins = WindowBarsOf(w)->Label("TBXLabelINS");
    // Measured while the window still inserts, so the two modes can be compared. Equal widths mean
    // that switching to overwriting does not push the neighbouring labels aside.
    const int width = ins->sizeHint().width();
    editor->SetOverWrite(true);
    RefreshWindowBars(*w);
    EXPECT_EQ(ins->text(), QStringLiteral("上書"));
    EXPECT_EQ(ins->sizeHint().width(), width) << "the width of 挿入";
}

TEST(WindowToolbars, TheDefaultLayoutNamesEveryItemOnce) {
    const std::string ini = DefaultToolbarLayoutIni();
    // The expected count comes from the layout table itself, so adding an item to the table needs
    // no change here. What is checked is that the text and the table agree.
    EXPECT_NE(ini.find("[TBToolbar2]\r\nCount=" + std::to_string(DefaultToolbarLayout().size())),
              std::string::npos);
    // The equals sign before and the line break after make this match a whole value, not a longer
    // name that merely contains it.
    EXPECT_NE(ini.find("=TBXComboBoxISelect\r\n"), std::string::npos);
}

// A window with three tabs and its status bar, kept in screenshots/ (also taken on an X
// server of its own when one can be started).
class WindowBarsScreenshot : public WindowBarsTest {};

TEST_F(WindowBarsScreenshot, AWindowShowsThreeTabsAndTheStatusBar) {
    const std::vector<TEditorForm*> w = ThreeWindows();
    TEditorForm* shown = w[1];
    shown->resize(760, 260);
    shown->show();
    shown->raise();
    for (int i = 0; i < 50 && !(shown->windowHandle() && shown->windowHandle()->isExposed()); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    // Being exposed means the window may paint, not that it has. These further rounds let the
    // painting happen before the picture is taken.
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    RefreshWindowBars(*shown);
    // On X the picture is read from the screen, with what the server really shows. On another
    // platform the widget draws itself into the picture instead.
    const QImage shot = QGuiApplication::platformName() == QStringLiteral("xcb")
                            ? shown->screen()->grabWindow(shown->winId()).toImage()
                            : shown->grab().toImage();
    const std::filesystem::path folder =
        std::filesystem::path(TEV_BIN_DIR).parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    // The platform's name is part of the file name, so a run on X and an offscreen run do not
    // overwrite each other's picture.
    const std::string name =
        "window-tabs-" + QGuiApplication::platformName().toStdString() + ".png";
    ASSERT_TRUE(shot.save(QString::fromStdString((folder / name).string())));
    EXPECT_EQ(Tabs(shown).Items().Count(), 3);
    EXPECT_EQ(Tabs(shown).TabIndex(), 1);
    EXPECT_TRUE(Tabs(shown).isVisible());
}

// A tab's hint at the bottom of a maximised window, the whole screen in the picture (also
// taken on an X server of its own when one can be started).
TEST_F(WindowBarsScreenshot, ATabHintAtTheBottomOfAMaximisedWindow) {
    TEditorForm* w = MaximisedWithTwoTabs();
    w->raise();
    w->activateWindow();
    (void)QTest::qWaitForWindowActive(w);
    const bool onX = QGuiApplication::platformName() == QStringLiteral("xcb");
    // On X the window manager maximises the window in its own time; without one the window
    // is given the whole screen.
    const QRect whole = w->screen()->availableGeometry();
    // The bottom edge may fall up to 40 pixels short of the screen's and still count as maximised.
    const auto filled = [&] { return w->geometry().bottom() >= whole.bottom() - 40; };
    // The wait applies to X alone and lasts at most 100 rounds of 20 ms, about two seconds. On
    // another platform the condition fails at once and the geometry is set by hand below if
    // needed.
    for (int i = 0; i < 100 && onX && !filled(); ++i) QTest::qWait(20);
    if (!filled()) {
        w->setGeometry(whole);
        QTest::qWait(onX ? 300 : 20);
    }
    Tabs(w).UpdateLayout();
    QPointer<uikit::TOwnedHint> hint = RestOnTab(w, 0);
    ASSERT_TRUE(hint && hint->isVisible());
    // The hint is checked again after this wait, because it must still be there when the picture
    // is taken and not just at the moment it was asked for.
    QTest::qWait(onX ? 300 : 20);
    ASSERT_TRUE(hint && hint->isVisible());
    const QRect screen = w->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(hint->geometry()));
    EXPECT_LE(hint->geometry().bottom(), TabOnScreen(w, 0).top());
    QImage shot;
    if (onX) {
        // Window 0 stands for the whole screen. The hint is a window of its own, so a picture of
        // the editor window alone might not have it.
        shot = w->screen()->grabWindow(0).toImage();
    } else {
        // The offscreen desktop has no picture of its own: the window with the hint on it.
        shot = w->grab().toImage();
        QPainter painter(&shot);
        // Both positions are on the screen, and their difference is the place inside the window's
        // picture. A hint at (10, 500) over a window at (0, 20) is drawn at (10, 480).
        painter.drawPixmap(hint->geometry().topLeft() - w->geometry().topLeft(), hint->grab());
    }
    const std::filesystem::path folder =
        std::filesystem::path(TEV_BIN_DIR).parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    const std::string name = onX ? "tab-hint-maximised.png" : "tab-hint-maximised-offscreen.png";
    ASSERT_TRUE(shot.save(QString::fromStdString((folder / name).string())));
}

}  // namespace

namespace {

// Unlike ThreeWindows, this test does not call WindowListChanged. The strips have to follow by
// themselves, through the messages sent when a window opens or is deleted, and Settle lets those
// arrive.
TEST_F(WindowBarsTest, ANewWindowJoinsEveryTabBarAndAClosedOneLeavesThem) {
    TEditorForm* first = NewForm(File("甲.txt"));
    TEditorForm* second = NewForm(File("乙.txt"));
    Settle();
    EXPECT_EQ(Tabs(first).Items().Count(), 2) << "the first window shows the second's tab";
    EXPECT_EQ(Tabs(first).TabIndex(), 0);
    EXPECT_EQ(Tabs(second).TabIndex(), 1);
    delete second;
    Settle();
    EXPECT_EQ(Tabs(first).Items().Count(), 1);
    EXPECT_FALSE(first->Action("ActionTabNext")->isEnabled()) << "one window: no next window";
}

// Counts the list-changed messages each window takes, and the windows that have painted.
class TWindowWatch : public QObject {
public:
    // A filter on the application sees the events of the main thread's objects before they are
    // delivered, so no window has to be prepared for counting. Counting starts here; what was
    // delivered earlier is not included.
    TWindowWatch() { qApp->installEventFilter(this); }
    std::map<QWidget*, int> listChanges;
    std::set<QWidget*> painted;

protected:
    // The result is false on every path, so events go on to their receivers and watching does not
    // change what the windows do.
    bool eventFilter(QObject* watched, QEvent* e) override {
        // Native window objects and other plain QObjects pass through here too. The cast below is
        // valid for widgets alone.
        if (!watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        // A paint of any child widget counts for its top-level window, so a window is marked as
        // soon as some part of it has been drawn.
        if (e->type() == QEvent::Paint) painted.insert(widget->window());
        // The type is compared first, because the event may be treated as an application message
        // only if it is one. The counter is kept for the receiving widget and starts from zero at
        // its first message.
        if (e->type() == uikit::TAppMessageEvent::EventType() &&
            static_cast<uikit::TAppMessageEvent*>(e)->Message().msg ==
                uikit::WM_TEV_WINDOWLISTCHANGED)
            ++listChanges[widget];
        return false;
    }
};

TEST_F(WindowBarsTest, TheChangesOfOneTurnRebuildEachTabBarOnce) {
    const std::vector<TEditorForm*> windows = ThreeWindows();
    // Messages left over from opening the windows are delivered before the watch exists; otherwise
    // they would be added to the counts.
    Settle();
    TWindowWatch watch;
    // Nothing is delivered between the five calls, so they all fall within one turn of the event
    // loop and have to be merged into a single message for each window.
    for (int i = 0; i < 5; ++i) RefreshTabBars();
    Settle();
    // A window that got no message reads as 0 here, so this catches a strip that was left out as
    // well as one that was rebuilt too often.
    for (TEditorForm* w : windows) EXPECT_EQ(watch.listChanges[w], 1);
}

TEST_F(WindowBarsTest, FilesOpenedAtOnceEachPaintTheirWindowBeforeTheNextIsMade) {
    std::vector<std::u16string> items;
    for (const char* name : {"一.txt", "二.txt", "三.txt", "四.txt"})
        items.push_back(W(File(name)));
    TWindowWatch watch;
    std::vector<TEditorForm*> made;
    std::vector<bool> earlierPainted;
    // The factory is called just before a window is made, which is the moment to ask whether the
    // earlier ones have painted. With four files it runs four times; the first time there are no
    // earlier windows, so the answer is true.
    SetEditorWindowFactory([&] {
        bool all = true;
        for (TEditorForm* w : made) all = all && watch.painted.count(w);
        earlierPainted.push_back(all);
        made.push_back(new TEditorForm());
        return made.back();
    });
    Hidden().OpenParameterList(items, false);
    Settle();
    ASSERT_EQ(made.size(), items.size());
    EXPECT_EQ(earlierPainted, std::vector<bool>(items.size(), true));
    for (std::size_t i = 0; i < made.size(); ++i) EXPECT_EQ(made[i]->DocumentName(), items[i]) << i;
    // The factory above refers to this test's local variables, so it must be replaced before they
    // go out of scope.
    SetEditorWindowFactory([] { return new TEditorForm(); });
}

TEST_F(WindowBarsTest, FilesOpenedAtOnceTellTheFirstWindowNoMoreOftenThanTheLastAndAllListAll) {
    std::vector<std::u16string> items;
    for (const char* name : {"一.txt", "二.txt", "三.txt", "四.txt", "五.txt", "六.txt", "七.txt"})
        items.push_back(W(File(name)));
    TWindowWatch watch;
    Hidden().OpenParameterList(items, false);
    Settle();
    // The windows are collected from the program's own list, because OpenParameterList hands none
    // back. The first and the last are then found by document name, so nothing depends on the
    // order of that list.
    std::vector<TEditorForm*> windows;
    for (TBasicEditorTevForm* w : EditorWindows()) windows.push_back(dynamic_cast<TEditorForm*>(w));
    ASSERT_EQ(windows.size(), items.size());
    for (TEditorForm* w : windows)
        EXPECT_EQ(Tabs(w).Items().Count(), static_cast<int>(items.size()))
            << foundation::WideToSJIS(w->DocumentName());
    // Told of each later window, the first would rebuild its tabs once for every one of them.
    const auto first = std::find_if(windows.begin(), windows.end(),
                                    [&](TEditorForm* w) { return w->DocumentName() == items[0]; });
    const auto last = std::find_if(windows.begin(), windows.end(), [&](TEditorForm* w) {
        return w->DocumentName() == items.back();
    });
    ASSERT_TRUE(first != windows.end() && last != windows.end());
    EXPECT_LE(watch.listChanges[*first], watch.listChanges[*last] + 1);
}

// Later starts hand their files over one message each, as their connections are read: one
// alone shows in every tab strip as soon as it is opened; while more wait behind the one being
// opened, the strips wait for the last of them, and each is told once as they begin and once
// as they end rather than once for every start.
TEST_F(WindowBarsTest, HandOversThatWaitBehindOneAnotherTellEachTabStripOnceMoreAtTheirEnd) {
    // The lock must be held before hand-overs are accepted, and its ownership passes to the
    // program object with the call. The socket's path is derived from the same lock name.
    auto lock = std::make_unique<platform::TInstanceLock>(kInstanceLockName);
    ASSERT_TRUE(lock->TryAcquire());
    ASSERT_TRUE(Hidden().AcceptHandOvers(std::move(lock)));
    std::string socket;
    ASSERT_TRUE(platform::HandOverSocketPath(kInstanceLockName, socket));
    // One message is a header, which carries the kind of message and the length of the block,
    // followed directly by the block. Both go out in one send, as a later start would hand over a
    // single file with no options.
    const auto handOver = [&](int fd, const std::string& file) {
        const std::string block = platform::EncodeHandOverBlock(BuildHandOverText({W(file)}, u""));
        const std::string message =
            platform::EncodeHandOverHeader(platform::COPYDATA_TEV_COMMANDLINE,
                                           static_cast<std::uint32_t>(block.size())) +
            block;
        // MSG_NOSIGNAL turns a connection closed by the other side into a failed send instead of a
        // signal that ends the test program. The assertion leaves just this lambda when it fails;
        // the test itself goes on.
        ASSERT_EQ(send(fd, message.data(), message.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(message.size()));
    };
    // This does not wait: the answer has to be there already, so the caller settles first. The
    // socket is closed whether or not an answer came, which means it can be asked once for each
    // connection. An answer of 1 counts as accepted.
    const auto answered = [](int fd) {
        std::uint32_t answer = 0;
        const bool got = recv(fd, &answer, sizeof answer, MSG_DONTWAIT) == sizeof answer;
        close(fd);
        return got && answer == 1;
    };
    TEditorForm* first = NewForm(File("甲.txt"));
    NewForm(File("乙.txt"));

    const int alone = test::RawConnect(socket);
    handOver(alone, File("丙.txt"));
    Settle();
    EXPECT_TRUE(answered(alone));
    ASSERT_EQ(EditorWindowCount(), 3);
    EXPECT_EQ(test::TabStripsThatMissWindows(), "") << "one start alone shows at once";

    constexpr int kStarts = 10;
    std::vector<int> waiting;
    // The ten connections are made before the first message is sent. While one file is being
    // opened the others are thus known to be waiting, which is what tells this part from the
    // single start above.
    for (int i = 0; i < kStarts; ++i) waiting.push_back(test::RawConnect(socket));
    // The watch begins after the lone start has been dealt with, so the limit at the end covers
    // the ten waiting starts alone. One message for every start would come to at least ten.
    TWindowWatch watch;
    for (int i = 0; i < kStarts; ++i) {
        handOver(waiting[static_cast<std::size_t>(i)], File("丁" + std::to_string(i) + ".txt"));
        Settle();
    }
    Settle();
    for (const int fd : waiting) EXPECT_TRUE(answered(fd));
    ASSERT_EQ(EditorWindowCount(), 3 + kStarts);
    EXPECT_EQ(test::TabStripsThatMissWindows(), "");
    // As the starts begin and as they end, and for the last window's own news after them
    // (shown, its document read): not once for every start.
    EXPECT_LE(watch.listChanges[first], 4);
}

// Each window is activated in turn as it opens; the keys are the last one's.
TEST_F(WindowBarsTest, FilesOpenedAtOnceLeaveTheKeysWithTheWindowActiveLast) {
    std::vector<std::string> files;
    std::vector<std::u16string> items;
    for (const char* name : {"一.txt", "二.txt", "三.txt"}) {
        files.push_back(File(name, "abc\r\n"));
        items.push_back(W(files.back()));
    }
    Hidden().OpenParameterList(items, false);
    Settle();
    // The active window is asked for rather than assumed, then checked against the last file,
    // since the keys sent below go to this window's editor.
    auto* last = dynamic_cast<TEditorForm*>(QApplication::activeWindow());
    ASSERT_NE(last, nullptr);
    ASSERT_EQ(last->DocumentName(), items.back());
    QWidget* host = last->HostOf(last->MainEditor());
    host->setFocus();
    // The caret of a freshly opened file is at its start, so x comes before abc. Saving puts this
    // in the file, where it can be compared with the untouched ones.
    QTest::keyClicks(host, "x");
    QTest::keyClick(host, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(test::TempFolder::Read(files.back()), "xabc\r\n") << "Ctrl+S saves";
    // The loop stops one short of the end: the last file is the one that was changed.
    for (std::size_t i = 0; i + 1 < files.size(); ++i)
        EXPECT_EQ(test::TempFolder::Read(files[i]), "abc\r\n") << i;
}

TEST_F(WindowBarsTest, AModifiedDocumentRebuildsTheTabBars) {
    TEditorForm* first = NewForm(File("甲.txt"));
    TEditorForm* second = NewForm(File("乙.txt"));
    Settle();
    ASSERT_FALSE(WindowBarsOf(first)->Entries()[1].Modified);
    // Setting the flag is not enough here. RefreshWindowBars on the second window notices the
    // change, and the first window's list then follows by message, hence the Settle before the
    // check.
    second->MainEditor()->SetModified(true);
    RefreshWindowBars(*second);
    Settle();
    EXPECT_TRUE(WindowBarsOf(first)->Entries()[1].Modified);
}

TEST_F(WindowBarsTest, TheWindowMenuListsTheWindowsWithItsOwnChecked) {
    const std::vector<TEditorForm*> w = ThreeWindows();
    QMenu* menu = w[1]->Menu("Window1");
    ASSERT_NE(menu, nullptr);
    // Counted before the menu is shown for the first time, so this is the number of permanent
    // items. The separator then stands at index fixed and the three windows at fixed + 1 to fixed
    // + 3.
    const int fixed = static_cast<int>(menu->actions().size());
    // The list is filled in as the menu opens. A second round shows that the items of the first
    // are replaced and not added to.
    for (int round = 0; round < 2; ++round) {
        emit menu->aboutToShow();
        const QList<QAction*> items = menu->actions();
        ASSERT_EQ(items.size(), fixed + 4) << "a separator and three windows, every time";
        EXPECT_EQ(items[fixed + 1]->text(), QStringLiteral("一.txt"));
        EXPECT_FALSE(items[fixed + 1]->isChecked());
        EXPECT_TRUE(items[fixed + 2]->isChecked());
        emit menu->aboutToHide();
        Pump();
    }
    w[2]->showMinimized();
    // The items stay in the menu after it has been hidden, so the last action is still the third
    // window's.
    menu->actions().back()->trigger();
    Pump();
    EXPECT_FALSE(w[2]->isMinimized()) << "the item brings its window to the front";
}

TEST_F(WindowBarsTest, TheStatusBarsWindowButtonListsTheWindowsAndBringsOneToTheFront) {
    const std::vector<TEditorForm*> w = ThreeWindows();
    QToolButton* button = WindowBarsOf(w[1])->WindowButton();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->toolTip(), QStringLiteral("画面切替"));
    QMenu* popup = button->menu();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->objectName(), QStringLiteral("TBXPopupMenuWindow"));
    // Left of the status items, so that hiding some leaves it in its place.
    const QWidget* rowCol =
        w[1]->statusBar()->findChild<QWidget*>(QStringLiteral("TBXKestoStatusRowColPanel1"));
    ASSERT_NE(rowCol, nullptr);
    EXPECT_LT(button->geometry().right(), rowCol->geometry().left());

    // This popup has no permanent items, so the windows start at index 0. The second round checks
    // again that opening it does not pile up entries.
    for (int round = 0; round < 2; ++round) {
        emit popup->aboutToShow();
        const QList<QAction*> items = popup->actions();
        ASSERT_EQ(items.size(), 3) << "the three windows and nothing else, every time";
        EXPECT_EQ(items[0]->text(), QStringLiteral("一.txt"));
        EXPECT_EQ(items[2]->text(), QStringLiteral("三.txt"));
        EXPECT_TRUE(items[1]->isChecked());
        EXPECT_FALSE(items[0]->isChecked());
        emit popup->aboutToHide();
        Pump();
    }

    // Opened for a look: the button's popup over the status bar.
    popup->popup(button->mapToGlobal(QPoint(0, 0)) - QPoint(0, popup->sizeHint().height()));
    Pump();
    EXPECT_TRUE(test::SaveScreenshot(*popup, "window-popup"));
    EXPECT_TRUE(test::SaveScreenshot(*w[1]->statusBar(), "window-button"));
    popup->close();
    Pump();

    w[2]->showMinimized();
    // The list is filled anew before an item is taken from it, as it would be when a user opens
    // the popup.
    emit popup->aboutToShow();
    popup->actions().back()->trigger();
    Pump();
    EXPECT_FALSE(w[2]->isMinimized()) << "the item brings its window to the front";
}

TEST_F(WindowBarsTest, TheStrongTabSettingColoursTheSelectedTab) {
    TEditorForm* w = NewForm();
    AppSettings().FTabStrong = true;
    // The strip holds its own copy of the colours, so a changed setting shows after this call.
    // Turning the setting off must also clear the flag on the strip, not just leave the colours
    // unset.
    WindowBarsOf(w)->ApplyTabColours();
    EXPECT_TRUE(Tabs(w).UseSelectedColors);
    EXPECT_EQ(Tabs(w).SelectedColor, AppSettings().FTabBackColor);
    EXPECT_EQ(Tabs(w).SelectedFontColor, AppSettings().FTabFontColor);
    AppSettings().FTabStrong = false;
    WindowBarsOf(w)->ApplyTabColours();
    EXPECT_FALSE(Tabs(w).UseSelectedColors);
}

}  // namespace

namespace {

TEST_F(WindowBarsTest, AnOpenMenuShowsItsHintsWhereTheTabsWere) {
    TEditorForm* w = NewForm();
    TWindowBars* bars = WindowBarsOf(w);
    QLabel* message = bars->Label("LabelMessage");
    ASSERT_TRUE(bars->TabBar()->isVisible());
    QMenu* file = w->menuBar()->actions().front()->menu();
    // The signals are emitted by hand: an open menu is not needed, because the bars react to the
    // signal. The hints and the tabs share one place, so showing one hides the other until
    // aboutToHide.
    emit file->aboutToShow();
    EXPECT_FALSE(bars->TabBar()->isVisible());
    EXPECT_TRUE(message->isVisible());
    bars->ShowStatusMessage(u"新しい文書を作ります");
    // The label puts one space before the text it was given.
    EXPECT_EQ(message->text(), QStringLiteral(" 新しい文書を作ります"));
    emit file->aboutToHide();
    EXPECT_TRUE(bars->TabBar()->isVisible());
    EXPECT_FALSE(message->isVisible());
}

TEST_F(WindowBarsTest, TheInputMethodMarkSaysOnlyWhatTheInputMethodTells) {
    AppSettings().FStatusBtnList.SetCommaText("TBXLabelIME");
    TEditorForm* w = NewForm(File("a.txt", "x"));
    QLabel* mark = WindowBarsOf(w)->Label("TBXLabelIME");
    ASSERT_NE(mark, nullptr);
    // Where no input method answers (as in the test's session), nothing is claimed.
    RefreshWindowBars(*w);
    EXPECT_EQ(mark->text(), QString());

    test::PrivateBus bus;
    if (!bus.Runs()) GTEST_SKIP() << "no dbus-daemon";
    int state = 2;
    test::FakeService fcitx([&](const QDBusMessage& m) -> QVariant {
        if (m.member() == QStringLiteral("State")) return state;
        if (m.member() == QStringLiteral("CurrentInputMethod"))
            return state == 2 ? QStringLiteral("mozc") : QStringLiteral("keyboard-us");
        return {};
    });
    QDBusConnection service = bus.Connect();
    // The object is registered before the service name, so whoever sees the name appear finds
    // something that answers behind it.
    ASSERT_TRUE(service.registerVirtualObject(QStringLiteral("/controller"), &fcitx));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.fcitx.Fcitx5")));
    platform::TInputMethodWatch watch(bus.Connect(), QDBusConnection(QStringLiteral("no-ibus")));
    platform::TInputMethodWatch::ReplaceInstance(&watch);
    // Locals are destroyed in reverse order, so this guard, declared after the watch, takes it out
    // of use before the watch itself goes. That also holds when an assertion leaves the test
    // early.
    struct TPutBack {
        ~TPutBack() { platform::TInputMethodWatch::ReplaceInstance(nullptr); }
    } putBack;
    // The window's bars listen to the process's watch, which the test has replaced.
    QObject::connect(&watch, &platform::TInputMethodWatch::Changed, WindowBarsOf(w),
                     [w] { WindowBarsOf(w)->ShowImeState(); });
    // The answer comes over the bus, so the mark changes some time after Refresh. The wait ends as
    // soon as the text differs from the one before, which suits the steps below: blank, ON, A,
    // blank. A step that expects the same text again would sit out the full ten seconds.
    const auto markAfterRefresh = [&] {
        const QString before = mark->text();
        watch.Refresh();
        // Whether it changed in time shows in the text the caller checks.
        (void)QTest::qWaitFor([&] { return mark->text() != before; }, 10000);
        return mark->text();
    };
    EXPECT_EQ(markAfterRefresh(), QStringLiteral("ON")) << "on, in a mode it does not tell";
    EXPECT_EQ(mark->toolTip(), QStringLiteral("mozc"));
    state = 1;
    EXPECT_EQ(markAfterRefresh(), QStringLiteral("A")) << "off";
    service.unregisterService(QStringLiteral("org.fcitx.Fcitx5"));
    EXPECT_EQ(markAfterRefresh(), QString()) << "gone: blank again";
}

}  // namespace

namespace {

// The default toolbar shows each command as a picture and, in an 800-pixel window, every one
// of them without the overflow arrow.
TEST_F(WindowBarsTest, TheDefaultToolbarShowsPicturesAndFitsAnEightHundredPixelWindow) {
    TEditorForm* w = NewForm(File("アイコン.txt"));
    w->resize(800, 400);
    w->show();
    Pump();
    QToolBar* bar = WindowBarsOf(w)->MainToolbar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisible());
    int buttons = 0;
    for (QAction* a : bar->actions()) {
        if (a->isSeparator() || !a->isVisible()) continue;
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
        // Items that are not plain tool buttons, such as a combo box, have no picture to check and
        // are not counted.
        if (!button) continue;
        SCOPED_TRACE(a->objectName().toStdString());
        ++buttons;
        EXPECT_FALSE(a->icon().pixmap(16, 16).isNull()) << "a picture";
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
        EXPECT_TRUE(button->isVisible()) << "on the bar, not behind its arrow";
        EXPECT_TRUE(bar->rect().contains(button->geometry()));
    }
    // The number keeps the loop from passing with nothing to look at, and it notices a button that
    // is missing. It has to be changed together with the default toolbar.
    EXPECT_EQ(buttons, 19);
    EXPECT_TRUE(test::SaveScreenshot(*bar, "toolbar-icons"));
    EXPECT_TRUE(test::SaveScreenshot(*w, "window-800-with-toolbar"));

    // Every command a menu shows has its picture too.
    std::vector<std::string> without;
    // The search goes through submenus too. Entries that open a submenu are skipped, and so are
    // actions that FindActionDef does not know, such as those added while the program runs; for
    // the rest an empty icon is an error.
    for (QMenu* menu : w->menuBar()->findChildren<QMenu*>())
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && !a->menu() && a->isVisible() &&
                FindActionDef(a->objectName().toStdString()) && a->icon().isNull())
                without.push_back(a->objectName().toStdString());
    // The names are gathered first, so one failure tells how many commands lack a picture and
    // names the first. The check for an empty list keeps front from being called on nothing.
    EXPECT_TRUE(without.empty()) << without.size() << " without a picture, first "
                                 << (without.empty() ? "" : without.front());
}

}  // namespace
