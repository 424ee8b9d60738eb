/*
 * Routes the dialog's edit commands to whichever one-line editor of this window holds the focus.
 * The constructor fills the popup menu with the same QAction objects that AfterCreate rebinds, so
 * choosing a menu item and triggering the action otherwise share one path: Execute looks the
 * editor up afresh and RunEditCommand acts on it. Where no such editor has the focus, a command
 * does nothing.
 */
#include "uikit/forms/SQLOwnedForm.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

#include "engine/editor/Editor.h"
#include "platform/qt/ControlHost.h"

namespace tev::uikit {
namespace {

using uikit::TEditCommand;

}  // namespace

TSQLOwnedForm::TSQLOwnedForm(QWidget* window, platform::TWindowId editor, bool disableOwner)
    : TFormOwnedForm(window, editor, disableOwner), menu_(new QMenu(this)) {
    auto item = [this](TEditCommand command, const char16_t* caption) {
        QAction* action = EditAction(command);
        action->setText(QString::fromStdU16String(caption));
        menu_->addAction(action);
    };
    item(TEditCommand::Undo, u"元に戻す(&U)");
    menu_->addSeparator();
    item(TEditCommand::Cut, u"切り取り(&T)");
    item(TEditCommand::Copy, u"コピー(&C)");
    menu_->addSeparator();
    item(TEditCommand::Paste, u"貼り付け(&P)");
    menu_->addSeparator();
    item(TEditCommand::Delete, u"削除(&D)");
    item(TEditCommand::SelectAll, u"すべてを選択(&A)");
    // The selection and the undo list change between openings, so the items are brought up to date
    // each time, just before the menu shows.
    connect(menu_, &QMenu::aboutToShow, this, [this] { UpdateMenu(); });
}

// focusWidget is application-wide, so a control focused in another window is turned down by the
// window test. The casts then reject plain Qt widgets and hosts whose sink is no editor.
engine::TEditor* TSQLOwnedForm::ActiveOneRowEditor() const {
    auto* host = dynamic_cast<platform::TControlHost*>(QApplication::focusWidget());
    if (!host || host->window() != this) return nullptr;
    auto* editor = dynamic_cast<engine::TEditor*>(host->EventSink());
    // A one-line editor takes no line breaks.
    return editor && !editor->WantReturns() ? editor : nullptr;
}

void TSQLOwnedForm::AfterCreate() {
    for (int i = 0; i < uikit::kEditCommandCount; ++i) {
        const auto command = static_cast<TEditCommand>(i);
        QAction* action = EditAction(command);
        // Drops every earlier connection from this action to the dialog; left in place, it would
        // run beside the new handler on each trigger.
        disconnect(action, &QAction::triggered, this, nullptr);
        connect(action, &QAction::triggered, this, [this, command] { Execute(command); });
    }
    // Without a shortcut on the action, the key press goes to the focused control instead of being
    // taken here; the menu item still works.
    EditAction(TEditCommand::Delete)->setShortcut({});
    TFormOwnedForm::AfterCreate();
}

void RunEditCommand(engine::TEditor& editor, TEditCommand command) {
    const bool selected = editor.GetSelLength() > 0;
    switch (command) {
        case TEditCommand::Copy:
        case TEditCommand::Copy2:
            if (selected) editor.CopyToClipboard();
            break;
        case TEditCommand::Cut:
        case TEditCommand::Cut2:
            // The copy comes first because the deletion removes the selected text. With nothing
            // selected, Cut leaves both the clipboard and the text alone.
            if (selected) {
                editor.CopyToClipboard();
                editor.DoDeleteSelection();
            }
            break;
        case TEditCommand::Delete:
            if (selected) editor.DoDeleteSelection();
            break;
        case TEditCommand::Paste:
        case TEditCommand::Paste2:
            editor.PasteFromClipboard();
            break;
        case TEditCommand::SelectAll:
            editor.SelectAll();
            break;
        case TEditCommand::Undo:
            if (editor.CanUndo()) editor.Undo();
            break;
    }
}

void TSQLOwnedForm::Execute(TEditCommand command) {
    if (engine::TEditor* editor = ActiveOneRowEditor()) RunEditCommand(*editor, command);
}

void TSQLOwnedForm::UpdateMenu() {
    engine::TEditor* editor = ActiveOneRowEditor();
    if (!editor) return;
    const bool selected = editor->GetSelLength() > 0;
    // The same selection test as in RunEditCommand, so an enabled item has something to act on.
    for (TEditCommand c : {TEditCommand::Copy, TEditCommand::Cut, TEditCommand::Delete})
        EditAction(c)->setEnabled(selected);
    EditAction(TEditCommand::Undo)->setEnabled(editor->CanUndo());
}

}  // namespace tev::uikit
