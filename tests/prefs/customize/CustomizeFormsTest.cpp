// The two customisation dialogs over a small window of their own: listing the menus and their
// items, typing and assigning keys with the conflict question, the toolbar edits, and the
// result each reports when it is gone.

#include "prefs/customize/CustomizeForms.h"

#include <gtest/gtest.h>


#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <memory>

#include "common/Screenshot.h"
#include "platform/qt/FormHelpers.h"
#include "platform/qt/QtTestApp.h"
#include "uikit/bars/ShortcutText.h"
#include "uikit/forms/ModalRunner.h"
#include "uikit/messages/AppMessages.h"

using namespace tev;
using namespace tev::prefs;
using uikit::TShortCut;

namespace {

// A window with a menu bar and a toolbar that records the messages posted to it.
class TestWindow : public QWidget, public ICustomizeOwner {
public:
    // Builds the menus and toolbar that the tests' expected values rest on. The order of the
    // top-level menus matters, since tests pick them by index: file is 0, seikei 1 and tool 2.
    TestWindow() {
        setWindowTitle(QStringLiteral("テスト"));
        resize(800, 600);
        auto* layout = new QVBoxLayout(this);
        bar = new QMenuBar(this);
        layout->setMenuBar(bar);
        toolbar = new QToolBar(QStringLiteral("メインツールバー"), this);
        toolbar->setObjectName(QStringLiteral("TBToolbar2"));
        layout->addWidget(toolbar);

        QMenu* file = Menu(nullptr, "mnuFile", "ファイル(&F)");
        Item(file, "ActionFileNew", "新規作成(&N)", "Ctrl+N");
        Item(file, "ActionFileOpen", "開く(&O)", "Ctrl+O");
        QMenu* history = Menu(file, "mnuHistory", "ファイル履歴から開く(&H)");
        Item(history, "HistoryItem1", "1 a.txt", "");
        QMenu* reopen = Menu(file, "mnuReopen", "開き直す(&E)");
        Item(reopen, "ActionSJIS", "Shift-JIS(&S)", "");
        file->addSeparator();
        // An item without a name never enters the actions map, so it is not offered as a command,
        // and IsCustomizableMenuItem refuses it for the key dialog too.
        Item(file, "", "名前のない項目", "");
        QMenu* seikei = Menu(nullptr, "mnuSeikei", "整形(&P)");
        Item(seikei, "ActionKata", "ひらがな→カタカナ(&K)", "Ctrl+K");
        Item(seikei, "ActionHira", "カタカナ→ひらがな(&H)", "");
        QMenu* tool = Menu(nullptr, "mnuTool", "ツール(&T)");
        Item(tool, "mnuCompile", "コンパイル(&C)", "");
        // F5 is set here so that a test can give the same key to mnuCompile, the one pairing in
        // these tests that is expected to raise no question.
        Item(tool, "ActionDiffNext", "次の相違点(&N)", "F5");
        QMenu* window2 = Menu(nullptr, "Window2", "ウインドウ2");
        Item(window2, "ActionWin", "並べて表示", "");

        // The toolbar starts with five entries: three commands, a separator, then ActionHira. The
        // toolbar test's positions count from this layout, the separator included.
        for (const char* name : {"ActionFileNew", "ActionFileOpen", "ActionKata"})
            toolbar->addAction(actions.at(name));
        toolbar->addSeparator();
        toolbar->addAction(actions.at("ActionHira"));
    }

    // A null parent puts the menu on the menu bar; otherwise it becomes a submenu. The object name
    // set here is what IsCustomizableMenuItem later compares, so it must be in place before a
    // dialog lists the items.
    QMenu* Menu(QMenu* parent, const char* name, const char* caption) {
        QMenu* menu = parent ? parent->addMenu(QString::fromUtf8(caption))
                             : bar->addMenu(QString::fromUtf8(caption));
        menu->setObjectName(QString::fromUtf8(name));
        return menu;
    }
    // The window owns the action, and menus and toolbars merely refer to it, so clearing a toolbar
    // leaves the command alive. Adding it to the window as well ties its shortcut to the window
    // and not just to the menu. An empty `keys` stands for no shortcut.
    void Item(QMenu* menu, const char* name, const char* caption, const char* keys) {
        auto* action = new QAction(QString::fromUtf8(caption), this);
        action->setObjectName(QString::fromUtf8(name));
        uikit::SetItemShortCut(action, uikit::KeyTextToShortCut(QString::fromUtf8(keys)));
        menu->addAction(action);
        addAction(action);
        if (*name) actions[name] = action;
    }
    // Reads the shortcut from the live action, so a test sees what a dialog really assigned; 0
    // means none. A name that Item did not record throws from at().
    TShortCut Key(const char* name) const { return uikit::ItemShortCut(actions.at(name)); }

    QMenuBar* CustomizeMenuBar() override { return bar; }
    std::vector<QToolBar*> CustomizeToolbars() override { return {toolbar}; }
    // The map hands the commands out sorted by name, not in menu order; capitals sort first, so
    // ActionDiffNext leads and mnuCompile comes last.
    std::vector<QAction*> CustomizeCommands() override {
        std::vector<QAction*> all;
        for (const auto& [name, action] : actions) all.push_back(action);
        return all;
    }
    // The history items are told by their parent menu's name, the unnamed one by its own. `parent`
    // is dereferenced unchecked and must not be null.
    bool IsCustomizableMenuItem(const QMenu* parent, const QAction& item) override {
        return parent->objectName() != QLatin1String("mnuHistory") && !item.objectName().isEmpty();
    }
    // The inverse of ApplyToolbarLayout: separators become kToolbarSeparator and commands their
    // object names, so a layout read here can be applied again unchanged.
    TToolbarLayout ToolbarLayout(QToolBar& bar) override {
        TToolbarLayout layout;
        for (QAction* a : bar.actions())
            layout.push_back(a->isSeparator() ? kToolbarSeparator : a->objectName().toStdString());
        return layout;
    }
    // Rebuilds the whole bar instead of patching it. Names that are not in the actions map are
    // skipped, so a layout naming an unknown command still applies the rest.
    void ApplyToolbarLayout(QToolBar& bar, const TToolbarLayout& layout) override {
        bar.clear();
        for (const std::string& name : layout) {
            if (name == kToolbarSeparator)
                bar.addSeparator();
            else if (actions.count(name))
                bar.addAction(actions.at(name));
        }
    }

    // Application messages stop here, marked as handled and kept as id and lParam only, which is
    // what the tests compare. Other events must go on to QWidget or the window would not show, lay
    // out or close normally.
    bool event(QEvent* e) override {
        if (e->type() == uikit::TAppMessageEvent::EventType()) {
            auto* m = static_cast<uikit::TAppMessageEvent*>(e);
            messages.push_back({m->Message().msg, m->Message().lParam});
            m->SetHandled(true);
            return true;
        }
        return QWidget::event(e);
    }

    QMenuBar* bar;
    QToolBar* toolbar;
    std::map<std::string, QAction*> actions;
    std::vector<std::pair<uikit::TAppMessageId, std::int64_t>> messages;
};

class CustomizeFormsTest : public ::testing::Test {
protected:
    void SetUp() override {
        tev::testing::QtTestApp();
        window = std::make_unique<TestWindow>();
        window->show();
    }
    // The hook is shared state outside the fixture, and the tests' lambdas capture their locals by
    // reference. Left in place, it would reach into a finished test's stack when the next modal
    // dialog runs.
    void TearDown() override { uikit::SetModalHook({}); }

    // The caller gets a bare pointer to a form that goes away after it is closed or when the
    // window is destroyed, so it must not be used once Settle has run after either.
    TFormCustomize* OpenKeys(bool customised = false) {
        auto* form = new TFormCustomize(window.get(), platform::WindowIdOf(window.get()),
                                        window.get(), customised);
        form->show();
        return form;
    }
    // Selects the row of that caption in the chosen menu.
    void SelectRow(TFormBasicCustomize& form, const QString& caption) {
        // The first row with the caption wins. FAIL returns from this helper alone, so the calling
        // test carries on with the selection it had before.
        for (int i = 0; i < form.ItemList()->topLevelItemCount(); ++i)
            if (form.ItemList()->topLevelItem(i)->text(0) == caption) {
                form.SelectItem(i);
                return;
            }
        FAIL() << caption.toStdString();
    }
    // processEvents leaves deleteLater requests pending when no event loop runs, so they are sent
    // by hand. The last pass then delivers what the destructors posted, such as a form's result
    // message.
    void Settle() {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    // A key press as the desktop delivers it.
    void Type(QWidget* edit, Qt::Key key, Qt::KeyboardModifiers mods) {
        QKeyEvent press(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(edit, &press);
    }

    std::unique_ptr<TestWindow> window;
};

TEST_F(CustomizeFormsTest, TheKeyDialogOffersEveryCaptionedMenuButTheHiddenWindowMenu) {
    TFormCustomize* form = OpenKeys();
    QStringList menus;
    for (int i = 0; i < form->MenuBox()->count(); ++i) menus << form->MenuBox()->itemText(i);
    // The captions come without their access letters: "ファイル(&F)" is listed as "ファイル". Window2 has
    // a caption and an item yet stays out.
    EXPECT_EQ(menus, QStringList({QStringLiteral("ファイル"), QStringLiteral("整形"),
                                  QStringLiteral("ツール")}));
    QStringList rows;
    for (int i = 0; i < form->ItemList()->topLevelItemCount(); ++i)
        rows << form->ItemList()->topLevelItem(i)->text(0) + "|" +
                    form->ItemList()->topLevelItem(i)->text(1);
    // No history item, no unnamed item; a nested item names its submenu.
    EXPECT_EQ(rows, QStringList({QStringLiteral("新規作成|Ctrl+N"), QStringLiteral("開く|Ctrl+O"),
                                 QStringLiteral("Shift-JIS (開き直す)|")}));
    EXPECT_EQ(form->Tabs()->count(), 1);
    EXPECT_EQ(form->Tabs()->tabText(0), QStringLiteral("ショートカット"));
    EXPECT_EQ(form->width(), 450);
    tev::test::SaveScreenshot(*form, "customize-keys");
    form->close();
}

TEST_F(CustomizeFormsTest, TypedKeysFillTheEditAndModifiersAloneLeaveItEmpty) {
    TFormCustomize* form = OpenKeys();
    SelectRow(*form, QStringLiteral("開く"));
    EXPECT_EQ(form->ShortcutEdit()->text(), QStringLiteral("Ctrl+O"));
    EXPECT_TRUE(form->ClearButton()->isEnabled());
    // The edit held Ctrl+O from the selected row; a lone modifier wipes that text and gives
    // nothing that could be assigned.
    Type(form->ShortcutEdit(), Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(form->ShortcutEdit()->text(), QString());
    EXPECT_FALSE(form->AssignButton()->isEnabled());
    // The text names Shift before Ctrl whatever the order of the flags, so comparisons must use
    // this spelling.
    Type(form->ShortcutEdit(), Qt::Key_F7, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(form->ShortcutEdit()->text(), QStringLiteral("Shift+Ctrl+F7"));
    EXPECT_TRUE(form->AssignButton()->isEnabled());
    // Tab would ordinarily move the focus on; the edit has to take it as a key like any other.
    Type(form->ShortcutEdit(), Qt::Key_Tab, Qt::NoModifier);
    EXPECT_EQ(form->ShortcutEdit()->text(), QStringLiteral("Tab"));
    form->AssignShortcut();
    EXPECT_EQ(window->Key("ActionFileOpen"), uikit::KeyTextToShortCut(QStringLiteral("Tab")));
    form->ClearShortcut();
    EXPECT_EQ(window->Key("ActionFileOpen"), 0);
    form->close();
}

// The captions' letters, pressed with Alt from the list, reach their controls.
TEST_F(CustomizeFormsTest, AltAndACaptionsLetterReachesItsControl) {
    TFormCustomize* form = OpenKeys();
    form->activateWindow();
    // Access letters and focusWidget() work only in the active window, so the test stops here if
    // activation fails.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    SelectRow(*form, QStringLiteral("開く"));
    form->ItemList()->setFocus();
    QTest::keyClick(form->ItemList(), Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), form->ShortcutEdit());
    form->ItemList()->setFocus();
    QTest::keyClick(form->ItemList(), Qt::Key_C, Qt::AltModifier);
    // A button reached by its access letter clicks through a short animation, so the shortcut may
    // be cleared only after keyClick has returned; hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->Key("ActionFileOpen") == 0; }));
    EXPECT_EQ(form->ShortcutEdit()->text(), QString());
    form->close();
}

TEST_F(CustomizeFormsTest, ATakenKeyAsksFirstAndCancelChangesNothing) {
    TFormCustomize* form = OpenKeys();
    SelectRow(*form, QStringLiteral("新規作成"));
    int asked = 0;
    QString question;
    int answer = QMessageBox::Cancel;
    // The hook answers in place of a user. It captures `answer` by reference, so the later change
    // to Ok takes effect without setting the hook again. The cast holds because the question is a
    // QMessageBox.
    uikit::SetModalHook([&](QDialog& dialog) {
        ++asked;
        auto& box = static_cast<QMessageBox&>(dialog);
        question = box.windowTitle() + "|" + box.text();
        return answer;
    });
    form->ShortcutEdit()->setText(QStringLiteral("Ctrl+K"));
    form->AssignShortcut();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(question,
              QStringLiteral("ショートカットの変更|「ひらがな→カタカナ」ですでに使われています。 "
                             "「新規作成」に割り当てますか？"));
    const TShortCut ctrlK = uikit::KeyTextToShortCut(QStringLiteral("Ctrl+K"));
    EXPECT_EQ(window->Key("ActionKata"), ctrlK);
    EXPECT_EQ(window->Key("ActionFileNew"), uikit::KeyTextToShortCut(QStringLiteral("Ctrl+N")));

    answer = QMessageBox::Ok;
    SelectRow(*form, QStringLiteral("新規作成"));
    form->ShortcutEdit()->setText(QStringLiteral("Ctrl+K"));
    form->AssignShortcut();
    // Agreeing moves the key rather than sharing it: ActionFileNew gets Ctrl+K and ActionKata is
    // left with 0.
    EXPECT_EQ(window->Key("ActionFileNew"), ctrlK);
    EXPECT_EQ(window->Key("ActionKata"), 0);
    form->close();
}

TEST_F(CustomizeFormsTest, CompileAndNextDifferenceShareAKeyWithoutAQuestion) {
    TFormCustomize* form = OpenKeys();
    form->SelectMenu(2);
    SelectRow(*form, QStringLiteral("コンパイル"));
    int asked = 0;
    // Answering Ok lets the assignment go through even if a question did appear, so only the count
    // can reveal it.
    uikit::SetModalHook([&](QDialog&) { return ++asked, QMessageBox::Ok; });
    form->ShortcutEdit()->setText(QStringLiteral("F5"));
    form->AssignShortcut();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(window->Key("mnuCompile"), window->Key("ActionDiffNext"));
    // Two items without keys would also compare equal; this makes sure that the shared key is a
    // real one.
    EXPECT_NE(window->Key("mnuCompile"), 0);
    form->close();
}

// `reported` is the lParam expected for the way of closing. The title bar passes on the state the
// form was opened with, 0 or 1; the close button gives 1, the defaults button 0 even when
// customised, and the label's double click 2.
struct CloseCase {
    const char* how;
    bool customised;
    std::int64_t reported;
};

TEST_F(CustomizeFormsTest, EachWayOfClosingReportsItsResultOnceTheFormIsGone) {
    const CloseCase cases[] = {
        {"title bar", false, 0}, {"title bar", true, 1},           {"close", false, 1},
        {"defaults", true, 0},   {"label double click", false, 2},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(std::string(c.how) + (c.customised ? " customised" : ""));
        // All cases share one window, so earlier results are dropped; the size check below then
        // proves that each closing reports exactly once.
        window->messages.clear();
        TFormCustomize* form = OpenKeys(c.customised);
        const std::string how = c.how;
        if (how == "title bar")
            form->close();
        else if (how == "close")
            form->CloseButton()->click();
        else if (how == "defaults")
            form->DefaultButton()->click();
        else {
            const QPointF at(2, 2);
            QMouseEvent click(QEvent::MouseButtonDblClick, at,
                              form->ShortcutLabel()->mapToGlobal(at), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(form->ShortcutLabel(), &click);
        }
        Settle();
        ASSERT_EQ(window->messages.size(), 1u);
        EXPECT_EQ(window->messages[0].first, uikit::WM_TEV_SHORTCUTSCHANGED);
        EXPECT_EQ(window->messages[0].second, c.reported);
    }
}

TEST_F(CustomizeFormsTest, TheToolbarDialogPutsTakesAndMovesCommandsOnTheToolbar) {
    auto* form =
        new TFormToolbar(window.get(), platform::WindowIdOf(window.get()), window.get(), false);
    form->show();
    EXPECT_EQ(form->Tabs()->tabText(0), QStringLiteral("ツールボタン"));
    EXPECT_EQ(form->HintLabel()->text(),
              QStringLiteral("ツールバーにドラッグ＆ドロップしてください。\n順番も変更できます。"));
    // Reads the toolbar anew at each call, so every check sees the state after the latest edit.
    auto layout = [&] { return window->ToolbarLayout(*window->toolbar); };
    form->AddToToolbar(QStringLiteral("ActionSJIS"), 1);
    EXPECT_EQ(layout(), (TToolbarLayout{"ActionFileNew", "ActionSJIS", "ActionFileOpen",
                                        "ActionKata", "-", "ActionHira"}));
    // A command stands once on a toolbar.
    form->AddToToolbar(QStringLiteral("ActionKata"), -1);
    EXPECT_EQ(layout().size(), 6u);
    // Entry 0 is taken out and put back at 5, the end of the six, which brings the separator to
    // index 3, where the next call removes it.
    form->MoveOnToolbar(0, 5);
    form->RemoveFromToolbar(3);
    EXPECT_EQ(layout(), (TToolbarLayout{"ActionSJIS", "ActionFileOpen", "ActionKata", "ActionHira",
                                        "ActionFileNew"}));
    EXPECT_EQ(form->ToolbarList()->item(0)->text(), QStringLiteral("Shift-JIS"));
    // A command dropped on the toolbar itself goes before the item under the drop.
    form->CommandList()->setCurrentRow(0);  // the separator
    // The payload is empty: the format alone gets the drag accepted, and what is inserted comes
    // from the command list's current row.
    QMimeData data;
    data.setData(QStringLiteral("application/x-qabstractitemmodeldatalist"), {});
    QToolBar* bar = window->toolbar;
    // The edits have replaced the bar's buttons; their geometry is computed now, because the drop
    // point below is taken from it.
    bar->layout()->activate();
    // Action 1 is ActionFileOpen, so the dropped separator must land at index 1, right after
    // ActionSJIS.
    const QPoint at = bar->widgetForAction(bar->actions().at(1))->geometry().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &drop);
    EXPECT_EQ(layout(), (TToolbarLayout{"ActionSJIS", "-", "ActionFileOpen", "ActionKata",
                                        "ActionHira", "ActionFileNew"}));
    tev::test::SaveScreenshot(*form, "customize-toolbar");
    window->messages.clear();
    form->CloseButton()->click();
    Settle();
    ASSERT_EQ(window->messages.size(), 1u);
    EXPECT_EQ(window->messages[0], std::make_pair(uikit::WM_TEV_TOOLBARCHANGED, std::int64_t{1}));
}

}  // namespace

namespace {

// The QPointers turn null when their objects are destroyed, so they show that both dialogs went
// with the window though neither was closed. Settle is needed before the check in case a deletion
// was deferred.
TEST_F(CustomizeFormsTest, AWindowClosedUnderAnOpenDialogTakesItAlong) {
    QPointer<TFormToolbar> bars =
        new TFormToolbar(window.get(), platform::WindowIdOf(window.get()), window.get(), false);
    bars->show();
    QPointer<TFormCustomize> keys = OpenKeys();
    window.reset();
    Settle();
    EXPECT_TRUE(bars.isNull());
    EXPECT_TRUE(keys.isNull());
}

}  // namespace
