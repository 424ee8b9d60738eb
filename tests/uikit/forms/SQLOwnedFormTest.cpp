// The owned dialog of one-line editors: its edit menu, and edit commands that reach the
// focused one-line editor and nothing else.

#include "uikit/forms/SQLOwnedForm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QVBoxLayout>
#include <memory>

#include "colouring/EditorFountain.h"
#include "engine/editor/Editor.h"
#include "platform/qt/ControlHost.h"
#include "platform/qt/QtTestApp.h"

using namespace tev;
using namespace tev::uikit;
using uikit::TEditCommand;

namespace {

// A dialog with a one-line editor and an editor of several lines.
class TSearchDialog : public TSQLOwnedForm {
public:
    TSearchDialog() : TSQLOwnedForm(nullptr, platform::kNoWindow, false) {
        // The tests create this dialog on the stack, so Qt must not delete it when it closes.
        setAttribute(Qt::WA_DeleteOnClose, false);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(oneRowHost = new platform::TControlHost);
        layout->addWidget(memoHost = new platform::TControlHost);
        oneRow = engine::TEditor::Create();
        // This setting is the difference in setup between the two editors, apart from their text:
        // the memo keeps the default for returns.
        oneRow->SetWantReturns(false);
        oneRow->SetSurface(oneRowHost);
        oneRow->Lines().SetText("select * from t");
        memo = engine::TEditor::Create();
        memo->SetSurface(memoHost);
        memo->Lines().SetText("line one");
    }
    ~TSearchDialog() override {
        // The editors draw on host widgets that are children of the dialog. Qt deletes those
        // children in the base destructor, which runs after this body, so the editors go while
        // their surfaces still exist.
        oneRow.reset();
        memo.reset();
    }
    void Focus(platform::TControlHost* host) {
        QApplication::setActiveWindow(this);
        host->setFocus();
        // Lets pending activation and focus events arrive before the caller asks which editor is
        // active.
        QApplication::processEvents();
    }

    // Both hosts belong to the dialog through its layout, so these pointers own nothing.
    platform::TControlHost* oneRowHost;
    platform::TControlHost* memoHost;
    std::unique_ptr<engine::TEditor> oneRow, memo;
};

class SQLOwnedFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        tev::testing::QtTestApp();
        // The check keeps the factory from being registered again for each test in the same
        // process.
        if (!engine::HasEditorFountainFactory()) colouring::RegisterEditorFountain();
    }
};

}  // namespace

TEST_F(SQLOwnedFormTest, TheEditMenuHoldsTheSixCommandsBetweenTheirSeparators) {
    TSearchDialog dialog;
    dialog.show();
    QStringList items;
    // Separators become a dash, so one string comparison covers the captions, their order and the
    // grouping.
    for (QAction* a : dialog.TBPopupMenuDialog()->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(items.join(QLatin1Char('|')).toStdU16String(),
              u"元に戻す(&U)|-|切り取り(&T)|コピー(&C)|-|貼り付け(&P)|-|削除(&D)|すべてを選択(&A)");
    // Delete stays with the text field.
    EXPECT_TRUE(dialog.EditAction(TEditCommand::Delete)->shortcut().isEmpty());
    EXPECT_EQ(dialog.EditAction(TEditCommand::SelectAll)->shortcut(),
              QKeySequence(QKeySequence::SelectAll));
}

TEST_F(SQLOwnedFormTest, TheCommandsWorkOnTheFocusedOneLineEditorOnly) {
    TSearchDialog dialog;
    dialog.show();
    dialog.Focus(dialog.oneRowHost);
    if (dialog.ActiveOneRowEditor() != dialog.oneRow.get())
        GTEST_SKIP() << "the platform gives no focus to offscreen windows";

    // Without a selection, delete does nothing; select all then delete empties the field.
    dialog.EditAction(TEditCommand::Delete)->trigger();
    EXPECT_EQ(dialog.oneRow->ScreenStrings()->RowsToText(), "select * from t");
    dialog.EditAction(TEditCommand::SelectAll)->trigger();
    // All 15 characters of "select * from t" are selected.
    EXPECT_EQ(dialog.oneRow->GetSelLength(), 15);
    // Sends the signal the menu gives before it opens, so the state of its actions can be checked
    // without showing it.
    emit dialog.TBPopupMenuDialog()->aboutToShow();
    EXPECT_TRUE(dialog.EditAction(TEditCommand::Cut)->isEnabled());
    dialog.EditAction(TEditCommand::Delete)->trigger();
    EXPECT_EQ(dialog.oneRow->ScreenStrings()->RowsToText(), "");
    emit dialog.TBPopupMenuDialog()->aboutToShow();
    EXPECT_FALSE(dialog.EditAction(TEditCommand::Copy)->isEnabled());
    // Undo is compared with what the editor itself reports, so the test does not fix whether the
    // deletion can be undone.
    EXPECT_EQ(dialog.EditAction(TEditCommand::Undo)->isEnabled(), dialog.oneRow->CanUndo());

    // An editor of several lines is left alone.
    dialog.Focus(dialog.memoHost);
    EXPECT_EQ(dialog.ActiveOneRowEditor(), nullptr);
    // The memo has focus and holds text, so a selection length of 0 shows that the command did not
    // reach it.
    dialog.EditAction(TEditCommand::SelectAll)->trigger();
    EXPECT_EQ(dialog.memo->GetSelLength(), 0);
}
