// The find, replace and search-all commands of a real editor window: each opens its dialog
// on the active editor, the dialog's buttons reach the editor through the window, and a
// dialog's key never names an editor that has gone.

#include "shell/commands/FindDialogCommands.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "foundation/CharCode.h"
#include "platform/qt/ControlHost.h"
#include "platform/qt/MainThreadWakeup.h"
#include "shell/ShellFixture.h"
#include "shell/window/EditorForm.h"
#include "shell/window/SettleEditorForms.h"
#include "tools/find/FormSearchAll.h"
#include "tools/find/SQLFormReplace.h"
#include "tools/find/SQLFormSearch.h"
#include "uikit/controls/KestoSpTBXEditableComboBoxSJIS.h"
#include "uikit/forms/ModalRunner.h"
#include "uikit/grids/KestoTBXUnicodeStrGrid.h"

using namespace tev;
using namespace tev::shell;
namespace fnd = tev::foundation;
using tools::TFindDialogKind;

namespace {

// Each test opens a real editor window on a small file, triggers a command by its action name and
// works the dialog that the window hands back for that kind. The constructor sets process-wide
// hooks so that no box can stop a run: owned messages are answered at once and kept in told, and a
// modal box counts as a failure.
class FindDialogCommandsTest : public test::ShellFixture {
protected:
    FindDialogCommandsTest() {
        platform::InstallMainThreadWakeup();
        // OpenForm casts what NewEditorWindow returns to TEditorForm, so the factory has to make
        // exactly that type.
        SetEditorWindowFactory([] { return new TEditorForm(); });
        // The hook captures this and writes to told, so it must not outlive the fixture; the
        // destructor replaces it with an empty one.
        fnd::SetShowOwnedMessage([this](fnd::TMessageOwner, std::u16string_view text,
                                        fnd::TMsgDlgType, fnd::TMsgDlgButtons buttons) {
            told.emplace_back(text);
            return fnd::DefaultButtonResult(buttons);
        });
        // A box that would wait for the user fails the test instead.
        uikit::SetModalHook([](QDialog& dialog) {
            ADD_FAILURE() << "a modal box opened: " << dialog.objectName().toStdString();
            // ADD_FAILURE does not stop the test, so the code that opened the box still needs an
            // answer; Rejected lets it go on as if the box had been dismissed.
            return int(QDialog::Rejected);
        });
    }
    ~FindDialogCommandsTest() override {
        uikit::SetModalHook({});
        fnd::SetShowOwnedMessage({});
    }

    // A shown window on a temp file with that text, the caret at its start.
    TEditorForm* OpenForm(const std::string& text) {
        // Settling comes after the window is made and again after the file is opened, so that the
        // text is in place before the caret is set and the test starts.
        auto* w = dynamic_cast<TEditorForm*>(NewEditorWindow(nullptr, false));
        Settle();
        TOpenRequest request;
        request.fileName = W(File("find.txt", text));
        w->OpenDocumentFile(request);
        Settle();
        w->show();
        w->MainEditor()->SetRowCol(0, 0);
        return w;
    }
    static void Settle() { test::SettleEditorForms(); }
    template <typename Dialog>
    static Dialog* Command(TEditorForm* w, const char* action, TFindDialogKind kind) {
        // The cast gives null both when the window holds no dialog of that kind and when it is of
        // another class, so callers assert the result before they use it. The enabled check is not
        // fatal: the trigger is tried either way.
        QAction* a = w->Action(action);
        EXPECT_TRUE(a->isEnabled()) << action;
        a->trigger();
        return dynamic_cast<Dialog*>(w->FindDialog(kind));
    }
    // Typed into the search field as the user types.
    static void Type(uikit::TKestoSpTBXEditableComboBoxSJIS* combo, const QString& text) {
        // Opening a dialog may fill the field from the selection, so it is emptied first;
        // otherwise the keys would add to that text.
        combo->SetText(u"");
        auto* host = combo->findChild<platform::TControlHost*>();
        // A failed ASSERT leaves only this helper, and the calling test goes on with an empty
        // field.
        ASSERT_NE(host, nullptr);
        // The keys go to the control host inside the combo, not to the combo itself, so they take
        // the path of real typing.
        host->setFocus();
        QTest::keyClicks(host, text);
    }
    static std::string Text(const TEditorForm* w) { return w->MainEditor()->Lines().GetTextStr(); }

    // Message texts in the order they were shown, so back() is the latest one. The hook only
    // appends; a test that runs several rounds clears it itself.
    std::vector<std::u16string> told;
};

TEST_F(FindDialogCommandsTest, TheFindButtonSelectsTheHitAndASecondCommandKeepsOneDialog) {
    TEditorForm* w = OpenForm("abc xyz abc");
    // A QPointer turns null when the dialog is destroyed, which is how the test later tells a
    // deleted dialog from one that is merely hidden.
    QPointer<tools::TSQLFormSearch> d =
        Command<tools::TSQLFormSearch>(w, "ActionFind", TFindDialogKind::Find);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(w->FindDialogShown);
    EXPECT_EQ(Command<tools::TSQLFormSearch>(w, "ActionFind", TFindDialogKind::Find), d)
        << "the open dialog comes to the front";

    Type(d->ComboBox1(), "xyz");
    EXPECT_EQ(d->ComboBox1()->GetText(), u"xyz");
    d->SetRadioGroup1ItemIndex(1);
    d->ChkFileAll()->setChecked(false);
    d->btnOK()->click();
    Settle();
    // A deleteLater() is not carried out by ordinary event processing at this loop level, so the
    // deferred deletes are delivered explicitly before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(d.isNull()) << "a request closes the dialog";
    EXPECT_FALSE(w->FindDialogShown);
    // "abc " takes four characters, so the hit starts at offset 4.
    EXPECT_EQ(w->MainEditor()->GetSelStart(), 4);
    EXPECT_EQ(w->MainEditor()->GetSelText(), "xyz");
    EXPECT_TRUE(w->Action("ActionFindNext")->isEnabled());
}

TEST_F(FindDialogCommandsTest, ReplaceAllReplacesEveryHitOfTheFile) {
    TEditorForm* w = OpenForm(fnd::WideToSJIS(u"あa-b-あa"));
    // Offsets count Shift_JIS bytes: "あ" takes two and "a" one, so 3 is just behind the first hit.
    // The expected "x-b-x" therefore also needs the hit that lies before the caret.
    w->MainEditor()->SetSelStart(3);
    auto* d = Command<tools::TSQLFormReplace>(w, "ActionReplace", TFindDialogKind::Replace);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(w->ReplaceDialogShown);
    d->ComboBox1()->SetText(u"あa");
    Type(d->ComboBox2(), "x");
    d->chkRegExp()->setChecked(false);
    // With confirmation off the replacement runs through without a question for each hit.
    d->chkReplaceConfirm()->setChecked(false);
    d->btnAll()->click();
    Settle();

    EXPECT_EQ(Text(w), "x-b-x");
    ASSERT_FALSE(told.empty());
    // The closing message carries the count: two hits of "あa" give "2個".
    EXPECT_NE(told.back().find(u"2個の置き換え"), std::u16string::npos);
    EXPECT_FALSE(w->ReplaceDialogShown);
}

// As the user asks it: the words typed, "ファイル先頭から開始" on, no question per hit, with
// undo and in the fast mode, the caret at the start of the first hit.
TEST_F(FindDialogCommandsTest, ReplaceAllFromTheFilesStartTakesEveryHitWithUndoAndFast) {
    const std::string line = fnd::WideToSJIS(u"旧称のテキスト行です\r\n");
    const std::string replaced = fnd::WideToSJIS(u"新しい名称のテキスト行です\r\n");
    for (const bool fast : {false, true}) {
        SCOPED_TRACE(fast ? "fast" : "with undo");
        // Without clearing, the message of the first round could satisfy the check of the second.
        told.clear();
        // Three hits, the last behind an "x" and so not at the start of its line. The replacement
        // is longer than the word, 10 bytes against 4 in Shift_JIS, so each replacement moves the
        // text behind it by 6 bytes; a position that was not adjusted would miss or damage the
        // later hits.
        TEditorForm* w = OpenForm(line + line + "x" + line);
        auto* d = Command<tools::TSQLFormReplace>(w, "ActionReplace", TFindDialogKind::Replace);
        ASSERT_NE(d, nullptr);
        d->ComboBox1()->SetText(u"旧称");
        d->ComboBox2()->SetText(u"新しい名称");
        d->chkReplaceConfirm()->setChecked(false);
        d->ChkFileAll()->setChecked(true);
        d->ChkFasrReplace()->setChecked(fast);
        d->btnAll()->click();
        Settle();

        EXPECT_EQ(Text(w), replaced + replaced + "x" + replaced);
        ASSERT_FALSE(told.empty());
        EXPECT_NE(told.back().find(u"3個の置き換え"), std::u16string::npos);
    }
}

TEST_F(FindDialogCommandsTest, ReplaceIsNotOfferedInAReadOnlyWindow) {
    TEditorForm* w = OpenForm("abc");
    w->SetReadOnly(true);
    // The action's enabled state is brought up to date after the switch to read-only, before it is
    // checked.
    w->UpdateEditorCommands();
    EXPECT_FALSE(w->Action("ActionReplace")->isEnabled());
    // Called directly, past the disabled action: the function itself must refuse a read-only
    // window too.
    OpenReplaceDialog(*w);
    EXPECT_EQ(w->FindDialog(TFindDialogKind::Replace), nullptr);
}

TEST_F(FindDialogCommandsTest, SearchAllListsEveryHitOfTheFile) {
    TEditorForm* w = OpenForm("abc\r\nnone\r\nxabc abc\r\n");
    auto* d = Command<tools::TFormSearchAll>(w, "ActionSearchALL", TFindDialogKind::SearchAll);
    ASSERT_NE(d, nullptr);
    Type(d->ComboBox1(), "abc");
    d->ChkDelDupSearchAll()->setChecked(false);
    d->SpeedButton1()->click();

    const auto* grid = d->StringGrid1();
    // Row 0 is the header, so the hits are rows 1 to 3. The assertion is fatal because the cells
    // below are read by those row numbers.
    ASSERT_EQ(grid->RowCount(), 4) << "a header and three hits";
    EXPECT_EQ(grid->Cells(0, 1), u"1");
    EXPECT_EQ(grid->Cells(0, 2), u"3");
    EXPECT_EQ(grid->Cells(0, 3), u"3");
    EXPECT_EQ(Text(w), "abc\r\nnone\r\nxabc abc\r\n");
}

// The split editor's key names it only while it lives: a dialog left open on it finds no
// editor once the split view is closed, even when a new split editor takes its place.
TEST_F(FindDialogCommandsTest, AClosedSplitEditorsKeyNamesNoEditor) {
    TEditorForm* w = OpenForm("abc");
    EXPECT_EQ(w->RequestParam(w->MainEditor()), TEditorForm::kMainEditorKey);
    w->CreateSplitEditor();
    // The key is taken while the split editor lives and kept as a plain number, as a dialog left
    // open would hold it.
    const std::uint64_t key = w->RequestParam(w->SplitEditor());
    EXPECT_NE(key, TEditorForm::kMainEditorKey);
    EXPECT_EQ(w->FindTargetEditor(key), w->SplitEditor());

    w->CloseSplitEditor();
    EXPECT_EQ(w->FindTargetEditor(key), nullptr);
    w->CreateSplitEditor();
    // The new split editor must get a fresh key. If the old one were used again, a dialog opened
    // on the closed editor would silently act on its successor.
    EXPECT_EQ(w->FindTargetEditor(key), nullptr);
    EXPECT_NE(w->RequestParam(w->SplitEditor()), key);
    // The two lookups differ for a dead key: FindTargetEditor gives null, while RequestEditor
    // falls back to the active editor.
    EXPECT_EQ(w->RequestEditor(key), w->ActiveEditor()) << "a request for it goes to the active";
    EXPECT_EQ(w->FindTargetEditor(0), nullptr);
}

TEST_F(FindDialogCommandsTest, ScreenshotOfTheWindowWithItsFindDialog) {
    TEditorForm* w =
        OpenForm(fnd::WideToSJIS(u"SELECT 社員名 FROM 社員\r\n WHERE 部署 = '東京';\r\n"));
    w->resize(720, 360);
    // "SELECT " takes 7 bytes, and the three characters of "社員名" take 2 each, so 7 and 6 select
    // just that name.
    w->MainEditor()->SetSelStart(7);
    w->MainEditor()->SetSelLength(6);
    auto* d = Command<tools::TSQLFormSearch>(w, "ActionFind", TFindDialogKind::Find);
    ASSERT_NE(d, nullptr);
    // Gives the window and the dialog time to lay out and paint before they are grabbed.
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    QImage shot = w->grab().toImage();
    const QImage dialog = d->grab().toImage();
    QPainter painter(&shot);
    // The dialog is a window of its own and is not in the main window's grab, so it is drawn on
    // top: centred across, 60 pixels down, and kept at the left edge when it is wider than the
    // window.
    painter.drawImage(QPoint(std::max(0, (shot.width() - dialog.width()) / 2), 60), dialog);
    painter.end();
    const std::filesystem::path folder =
        std::filesystem::path(TEV_BIN_DIR).parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(shot.save(QString::fromStdString((folder / "find-dialog.png").string())));
    EXPECT_EQ(d->ComboBox1()->GetText(), u"社員名") << "the selection is offered";
}

}  // namespace

// Played from the keyboard alone: each label's letter takes the focus to its field, so the
// replacement is typed where it belongs; Escape closes the dialog from its text field.
TEST_F(FindDialogCommandsTest, TheLabelsLettersLeadToTheFieldsAndEscapeClosesFromThem) {
    TEditorForm* w = OpenForm("abc xyz abc");
    w->activateWindow();
    auto* d = Command<tools::TSQLFormReplace>(w, "ActionReplace", TFindDialogKind::Replace);
    ASSERT_NE(d, nullptr);
    // Focus follows the active window, so the dialog is made active before keys are sent to
    // whatever has the focus.
    QApplication::setActiveWindow(d);
    Settle();
    // Sends to the focused widget rather than to a named field, so the text lands in the right
    // combo only if the focus really moved there.
    const auto typeHere = [](const char* text) {
        QTest::keyClicks(QApplication::focusWidget(), text);
    };
    typeHere("abc");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
    typeHere("Q");
    EXPECT_EQ(d->ComboBox1()->GetText(), u"abc");
    EXPECT_EQ(d->ComboBox2()->GetText(), u"Q") << "Alt+N leads to the replacement";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::AltModifier);
    // The focus sits on a widget inside the combo, so the check asks for an ancestor and not for
    // the combo itself.
    EXPECT_TRUE(d->ComboBox1()->isAncestorOf(QApplication::focusWidget())) << "Alt+T leads back";
    d->chkReplaceConfirm()->setChecked(false);
    // A button's letter clicks it as a click shows, a moment later.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    // The click comes later from a timer, so the text is polled until both hits are replaced or
    // the wait runs out.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        Settle();
        return Text(w) == "Q xyz Q";
    }));

    for (const char* action : {"ActionFind", "ActionReplace"}) {
        SCOPED_TRACE(action);
        QPointer<QWidget> dialog =
            std::string_view(action) == "ActionFind"
                ? static_cast<QWidget*>(
                      Command<tools::TSQLFormSearch>(w, action, TFindDialogKind::Find))
                : Command<tools::TSQLFormReplace>(w, action, TFindDialogKind::Replace);
        ASSERT_FALSE(dialog.isNull());
        QApplication::setActiveWindow(dialog);
        Settle();
        ASSERT_NE(dynamic_cast<platform::TControlHost*>(QApplication::focusWidget()), nullptr)
            << "the dialog starts in its text field";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Either outcome counts as closed: the dialog is deleted, or it still exists but is
        // hidden.
        EXPECT_TRUE(dialog.isNull() || !dialog->isVisible());
    }
}

// "選択領域のみ" follows a selection made in the window while the dialogs are open.
TEST_F(FindDialogCommandsTest, SelectionOnlyFollowsASelectionMadeWhileTheDialogIsOpen) {
    TEditorForm* w = OpenForm("abc xyz abc");
    QApplication::setActiveWindow(w);
    auto* find = Command<tools::TSQLFormSearch>(w, "ActionFind", TFindDialogKind::Find);
    ASSERT_NE(find, nullptr);
    auto* replace = Command<tools::TSQLFormReplace>(w, "ActionReplace", TFindDialogKind::Replace);
    ASSERT_NE(replace, nullptr);
    replace->chkReplaceConfirm()->setChecked(false);
    EXPECT_FALSE(find->ChkFindArea()->isEnabled());
    EXPECT_FALSE(replace->ChkFindArea()->isEnabled());

    QWidget* host = w->HostOf(w->MainEditor());
    // Opening the dialogs can take the activation away, so the window and its editor host get it
    // back before the keys are sent.
    QApplication::setActiveWindow(w);
    host->setFocus();
    // From the caret at offset 0, two steps with Shift select "ab".
    QTest::keyClick(host, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(host, Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_EQ(w->MainEditor()->GetSelText(), "ab");
    // Both open dialogs must notice the new selection without being opened again.
    EXPECT_TRUE(find->ChkFindArea()->isEnabled());
    EXPECT_TRUE(replace->ChkFindArea()->isEnabled());
    find->close();
    replace->close();
    Settle();
}
