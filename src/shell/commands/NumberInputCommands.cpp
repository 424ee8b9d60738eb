/*
 * Carries a number from the window's number dialog to the action it is meant for. A command picks
 * a kind, NumberRequestOfKind fills in the dialog's bounds and texts for it from the main editor,
 * and ShowNumberDialog shows the dialog without waiting for an answer. RunNumberInputCommand takes
 * the answer, and the kind given with it chooses between breaking lines, jumping to a line,
 * setting the wrap width and playing the macro.
 */
#include "shell/commands/NumberInputCommands.h"

#include <QApplication>

#include "engine/settings/EditorWrapOption.h"
#include "platform/core/PairedCallGuard.h"
#include "platform/qt/ControlHost.h"
#include "shell/app/AppState.h"
#include "shell/commands/LineCommands.h"
#include "shell/commands/MacroCommands.h"
#include "shell/window/EditorForm.h"
#include "shell/window/EditorHelpers.h"

namespace tev::shell {
namespace {

void GoToLine(TWindowEditor& editor, int value) {
    try {
        const int lines = editor.Lines().Count();
        // An empty text would make the upper bound below -1, and std::clamp needs a lower bound no
        // greater than the upper one.
        if (lines <= 0) return;
        const int row = editor.LineToRow(std::clamp(value - 1, 0, lines - 1));
        GoToRow(editor, row, false);
        // Three rows above the caret where the text allows it, down to its first row.
        ScrollRowNearTop(editor, editor.Row());
        editor.SetRowCol(editor.Row(), 0);
    } catch (const std::exception&) {
        // A jump that cannot be made leaves the caret where it was.
    }
}

void SetWrapWidth(TBasicEditorForm& window, int value) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Puts the normal cursor back on every way out, also when an editor call throws.
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    TWindowEditor& main = *window.MainEditor();
    main.SetAutoWrap(false);
    main.WrapOption().SetWrapByte(value);
    main.SetWordWrap(true);
    // The split pane copies the values from the main editor after they are set there, so both
    // panes wrap alike.
    if (TWindowEditor* split = window.SplitEditor()) {
        split->SetAutoWrap(main.AutoWrap());
        split->SetWrapOption(main.WrapOption());
        split->SetWordWrap(main.WordWrap());
    }
}

}  // namespace

TNumberRequest NumberRequestOfKind(TBasicEditorForm& window, int kind) {
    const TWindowEditor& main = *window.MainEditor();
    switch (kind) {
        case kNumberBreakAtBytes:
            return {kind,
                    main.WrapOption().WrapByte(),
                    engine::TEditorWrapOption::kMaxWrapByte,
                    engine::TEditorWrapOption::kMinWrapByte,
                    u"実行",
                    u"バイト数",
                    u"バイト数の指定"};
        case kNumberGotoLine:
            return {kind, 0, main.Lines().Count(), 0, u"移動", u"行指定", u"指定行への移動"};
        case kNumberWrapWidth:
            return {kind,         main.WrapOption().WrapByte(), 250, 20, u"設定", u"バイト数",
                    u"折返の設定"};
        case kNumberMacroTimes:
            return {kind, 2, 99999, 0, u"実行", u"回数", u"キーマクロ連続実行"};
        default:
            // An unknown kind gets a request with just its number filled in.
            return {kind};
    }
}

TInputOwnedDialog* ShowNumberDialog(TBasicEditorForm& window, const TNumberRequest& request) {
    if (window.OwnedDialogState() != 0 || window.Destroying()) return nullptr;
    // The request parameter is taken from the editor that is active as the dialog opens.
    auto* dialog =
        new TInputOwnedDialog(&window, window.RequestParam(window.ActiveEditor()), request);
    dialog->show();
    return dialog;
}

TInputOwnedDialog* ShowNumberDialogOfKind(TBasicEditorForm& window, int kind) {
    return ShowNumberDialog(window, NumberRequestOfKind(window, kind));
}

void RunNumberInputCommand(TBasicEditorForm& window, int kind, int value, TWindowEditor* editor) {
    if (!editor || value < 0) return;
    switch (kind) {
        case kNumberBreakAtBytes:
            BreakAtBytesCommand(window, value);
            break;
        case kNumberGotoLine:
        // Kind 4 has no request of its own above, but its answer is a line number like that of
        // kind 2.
        case 4:
            GoToLine(*editor, value);
            break;
        case kNumberWrapWidth:
            SetWrapWidth(window, value);
            break;
        case kNumberMacroTimes:
            PlayMacroTimes(window, *editor, value);
            break;
        default:
            break;
    }
}

void GotoLineCommand(TBasicEditorForm& window) {
    ShowNumberDialogOfKind(window, kNumberGotoLine);
}

void BreakAtBytesDialogCommand(TBasicEditorForm& window) {
    ShowNumberDialogOfKind(window, kNumberBreakAtBytes);
}

void WrapWidthDialogCommand(TBasicEditorForm& window) {
    ShowNumberDialogOfKind(window, kNumberWrapWidth);
}

void PlayMacroTimesCommand(TBasicEditorForm& window) {
    ShowNumberDialogOfKind(window, kNumberMacroTimes);
}

}  // namespace tev::shell
