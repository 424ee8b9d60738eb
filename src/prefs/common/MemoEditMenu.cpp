/*
 * Builds a popup menu from the form's own edit actions and connects each to a handler that looks
 * up the focused widget when the action fires. One menu therefore serves all plain-text memos and
 * line edits of the form.
 */
#include "prefs/common/MemoEditMenu.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

#include "uikit/forms/FormOwnedForm.h"

namespace tev::prefs {
namespace {

using uikit::TEditCommand;

// The two editor classes share these method names but no base class that declares them, hence a
// template. Other commands do nothing.
template <class T>
void Run(T& edit, TEditCommand command) {
    switch (command) {
        case TEditCommand::Undo:
            edit.undo();
            break;
        case TEditCommand::Cut:
            edit.cut();
            break;
        case TEditCommand::Copy:
            edit.copy();
            break;
        case TEditCommand::Paste:
            edit.paste();
            break;
        case TEditCommand::SelectAll:
            edit.selectAll();
            break;
        default:
            break;
    }
}

}  // namespace

QMenu* CreateMemoEditMenu(uikit::TFormOwnedForm& form) {
    auto* menu = new QMenu(&form);
    const std::pair<TEditCommand, const char16_t*> items[] = {
        {TEditCommand::Undo, u"元に戻す(&U)"},
        {TEditCommand::Cut, u"切り取り(&T)"},
        {TEditCommand::Copy, u"コピー(&C)"},
        {TEditCommand::Paste, u"貼り付け(&P)"},
        {TEditCommand::SelectAll, u"すべてを選択(&A)"}};
    for (const auto& [command, caption] : items) {
        QAction* action = form.EditAction(command);
        action->setText(QString::fromUtf16(caption));
        // The command is copied because the loop's variable is gone when the action fires. With
        // the form as context, the connection ends with it.
        QObject::connect(action, &QAction::triggered, &form, [&form, command = command] {
            QWidget* focus = QApplication::focusWidget();
            // Focus may be nowhere or in another window, whose text must stay untouched.
            if (!focus || focus->window() != &form) return;
            if (auto* memo = qobject_cast<QPlainTextEdit*>(focus))
                Run(*memo, command);
            else if (auto* edit = qobject_cast<QLineEdit*>(focus))
                Run(*edit, command);
        });
        menu->addAction(action);
        if (command == TEditCommand::Undo || command == TEditCommand::Copy) menu->addSeparator();
    }
    return menu;
}

}  // namespace tev::prefs
