/*
 * Runs the clipboard, caret-row, word, box-selection and date commands on a window's active
 * editor. Commands that change the text take their editor from WritableEditor and finish with
 * AfterEdit; those that only copy, select or move the caret use ActiveEditor and refresh just the
 * selection or clipboard states. Box steps and jumps to the text's ends are sent as keys, so the
 * editor's own caret handling does the work. Quoted pastes build their whole text in QuotedText
 * first and insert it in one go.
 */
#include "shell/commands/EditCommands.h"

#include <QApplication>
#include <algorithm>
#include <string_view>

#include "colouring/FountainParser.h"
#include "editorctl/buffers/KestoEditorSpHidden.h"
#include "engine/document/DoubleByteText.h"
#include "engine/settings/EditorWrapOption.h"
#include "foundation/MessageTexts.h"
#include "foundation/StringUtils.h"
#include "platform/core/PairedCallGuard.h"
#include "platform/qt/QtClipboard.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/VirtualKeys.h"
#include "prefs/model/Preferences.h"
#include "shell/app/AppState.h"
#include "shell/app/FormHidden.h"
#include "shell/commands/EditorCommands.h"
#include "shell/window/EditorEvents.h"
#include "shell/window/EditorForm.h"
#include "shell/window/EditorHelpers.h"
#include "shell/window/EditorWindows.h"

namespace tev::shell {
namespace {

using foundation::kCrLf;

// Does nothing unless FAfterCopyClear is set. BoxStep switches box mode on with a second argument
// of true; leaving the mode hands over UserFreeCaret() instead, so the user's own choice applies
// again.
void ClearSelectionAfterCopy(editorctl::TKestoEditorBase& editor) {
    if (!AppSettings().FAfterCopyClear) return;
    editor.CleanSelection();
    if (editor.SelectionMode()) editor.SetBoxSelectMode(false, UserFreeCaret());
}

// The clipboard is reached through the editor's surface, so an editor that has none leaves the
// clipboard alone.
void SetClipboardText(editorctl::TKestoEditorBase& editor, std::string_view text) {
    if (editor.Surface()) editor.Surface()->Clipboard().SetText(std::string(text));
}

// A key the editor takes as if typed, with that shift state: its own caret operation.
void SendKey(TBasicEditorForm& window, std::uint16_t key, platform::TShiftState shift) {
    if (TWindowEditor* editor = window.ActiveEditor()) {
        platform::TKeyEvent e;
        e.Key = key;
        e.Shift = shift;
        editor->KeyDown(e);
        // The key may have made, grown or dropped a selection, so the refresh sits here for every
        // caller.
        window.UpdateSelectionCommands();
    }
}

// Box mode has to be on before the shifted arrow arrives, or the key would extend an ordinary
// selection. When it is already on it is not set again, so repeated steps work on the same box.
void BoxStep(TBasicEditorForm& window, std::uint16_t key) {
    TWindowEditor* editor = window.ActiveEditor();
    if (!editor) return;
    if (!editor->SelectionMode()) editor->SetBoxSelectMode(true, true);
    SendKey(window, key, platform::ssShift);
}

}  // namespace

void CopySelection(TBasicEditorForm& window, editorctl::TKestoEditorBase& editor) {
    try {
        editor.CopyToClipboard();
        ClearSelectionAfterCopy(editor);
    } catch (const std::exception&) {
        // The clipboard stays as it was.
    }
    // Both refreshes stand outside the try block, so they also run after a copy that threw.
    window.UpdateSelectionCommands();
    window.UpdateClipboardCommands();
}

// Joins a reason, the command's name and the closing words. A reason without a branch below, such
// as Escape, adds no clause: Escape with an empty command gives just "貼り付けを中止しました。".
std::u16string PasteGivenUpText(platform::TPasteGivenUp why, std::u16string_view command) {
    const std::u16string name(command.empty() ? kPasteCommandName : command);
    std::u16string text;
    if (why == platform::TPasteGivenUp::Silent)
        text = u"クリップボードのデータを持っているプログラムが応答しないため、";
    else if (why == platform::TPasteGivenUp::TooLarge)
        text = u"クリップボードのデータが大きすぎるため、";
    else if (why == platform::TPasteGivenUp::Broken)
        text = u"クリップボードのデータを持っているプログラムからデータを受け取れなかったため、";
    text += name + u"を中止しました。";
    // The command would have put the clipboard's text and more back on it.
    if (name == kAddCopyCommandName) text += u"\r\nクリップボードの内容は変わっていません。";
    return text;
}

void InstallPasteNotices() {
    platform::SetPasteGivenUpNotice([](platform::TPasteGivenUp why, std::u16string_view command) {
        // Escape is the user's own doing and is shown as information; the other reasons are shown
        // as warnings.
        const auto kind = why == platform::TPasteGivenUp::Escape ? foundation::mtInformation
                                                                 : foundation::mtWarning;
        QWidget* owner = QApplication::activeWindow();
        // activeWindow() is null while none of the program's windows is active, so the first
        // editor window then owns the box.
        if (!owner) owner = FirstEditorWindow();
        foundation::ShowOwnedMessage(owner, PasteGivenUpText(why, command), kind,
                                     foundation::mbOK);
    });
}

void AddCopyCommand(TBasicEditorForm& window) {
    TWindowEditor* editor = window.ActiveEditor();
    if (!editor || editor->IsSelectionEmpty()) return;
    try {
        // Must be a named object: it has to stay alive while ClipboardText runs, so that a read
        // given up there is reported under this command's name.
        const platform::TClipboardReadFor reading{std::u16string(kAddCopyCommandName)};
        const std::optional<std::string> before = ClipboardText(*editor);
        // A text that could not be read is not replaced by the selection alone.
        if (!before && editor->Surface() && editor->Surface()->Clipboard().HasText()) return;
        // Nothing is put between the two parts: "abc" on the clipboard and "def" selected give
        // "abcdef". With no text on the clipboard the result is the selection alone.
        SetClipboardText(*editor, before.value_or(std::string()) + editor->GetSelText());
        if (AppSettings().FAfterCopyClear) editor->CleanSelection();
    } catch (const std::exception&) {
        // The clipboard stays as it was.
    }
    window.UpdateSelectionCommands();
    window.UpdateClipboardCommands();
}

void BoxPasteCommand(TBasicEditorForm& window) {
    TWindowEditor* editor = WritableEditor(window);
    if (!editor) return;
    if (const std::optional<std::string> text = PastedClipboardText(*editor)) {
        // Declared first in the block, so the update ends last, after the paste and after the view
        // has been put back.
        const platform::TUpdateGuard<engine::TEditorStrings> update(editor->Lines());
        editorctl::TEditorViewPosition view;
        editor->SaveViewPosition(view);
        editor->PasteBoxText(*text);
        editor->RestoreViewPosition(view, false);
    }
    AfterEdit(window);
}

// Splits the text into lines, wrapped or as they stand, then puts the quote before each and CR LF
// after each, the last one included. With the quote "> " and no wrapping, "a\r\nb" becomes ">
// a\r\n> b\r\n".
std::string QuotedText(std::string_view text, std::string_view quote, int wrapBytes) {
    std::vector<std::string> lines;
    if (wrapBytes > 0) {
        // A quote as long as the width leaves the narrowest wrap, never none.
        const int width = std::max(wrapBytes - static_cast<int>(quote.size()),
                                   engine::TEditorWrapOption::kMinWrapByte);
        // A hidden editor is created only for its layout, so the wrapping follows the engine's own
        // rules. With wrapBytes 72 and a two-byte quote it wraps at 70, which leaves room for the
        // quote within the 72.
        auto layout = engine::TEditor::Create<editorctl::TKestoEditorSpHidden>();
        engine::TEditorWrapOption wrap;
        // The layout's present options are copied first, so that only the byte width differs when
        // they are set again.
        wrap.Assign(layout->WrapOption());
        wrap.SetWrapByte(width);
        layout->SetWrapOption(wrap);
        layout->SetWordWrap(true);
        engine::TEditorStringList rows;
        layout->List().WrapText(text, rows);
        for (int i = 0; i < rows.Count(); ++i) lines.emplace_back(std::string_view(rows.Get(i)));
        // The rows of a text with a final line break end with an empty one of their own.
        if (!lines.empty() && lines.back().empty() &&
            (text.empty() || text.back() == '\n' || text.back() == '\r'))
            lines.pop_back();
    } else {
        engine::ForEachLine(text, [&](std::string_view line) { lines.emplace_back(line); });
    }
    std::string out;
    for (const std::string& line : lines) {
        out += quote;
        out += line;
        out += kCrLf;
    }
    return out;
}

void QuotedPasteCommand(TBasicEditorForm& window) {
    TWindowEditor* editor = WritableEditor(window);
    if (!editor) return;
    const std::optional<std::string> clip = PastedClipboardText(*editor);
    if (!clip) return;
    const prefs::TSettingsVars& s = AppSettings();
    // The width is passed on only while FInyoCRLF is on; the 0 passed otherwise makes QuotedText
    // keep the lines as they are.
    editor->SetSelTextBuf(QuotedText(*clip, s.FInyohu, s.FInyoCRLF ? s.FInyoByte : 0));
    AfterEdit(window);
}

void SelectCaretRowCommand(TBasicEditorForm& window) {
    if (TWindowEditor* editor = window.ActiveEditor()) {
        editor->SelectCaretRow();
        window.UpdateSelectionCommands();
    }
}

void CopyCaretRowCommand(TBasicEditorForm& window) {
    TWindowEditor* editor = window.ActiveEditor();
    if (!editor) return;
    editorctl::TEditorViewPosition view;
    // Saved before the row is selected, because selecting it moves the caret; the restore after
    // the copy brings the user back to the old place.
    editor->SaveViewPosition(view);
    editor->SelectCaretRow();
    CopySelection(window, *editor);
    editor->RestoreViewPosition(view, false);
}

void DeleteCaretRowCommand(TBasicEditorForm& window) {
    if (TWindowEditor* editor = WritableEditor(window)) {
        editor->DeleteCaretRow();
        AfterEdit(window);
    }
}

void SelectCaretWordCommand(TBasicEditorForm& window) {
    if (TWindowEditor* editor = window.ActiveEditor()) {
        editor->SelectWordAtCaret();
        window.UpdateSelectionCommands();
    }
}

void InsertDateTimeCommand(TBasicEditorForm& window) {
    if (TWindowEditor* editor = WritableEditor(window)) {
        editor->SetSelTextBuf(foundation::ExpandDateMacros("%D %T"));
        AfterEdit(window);
    }
}

void CopyUrlCommand(TBasicEditorForm& window) {
    TWindowEditor* editor = window.ActiveEditor();
    if (!editor) return;
    try {
        const engine::TFountainTokenKind kind = editor->TokenKindFromCaret();
        // Any other kind of token returns before the clipboard is touched, so pressing the command
        // on plain text loses nothing.
        if (kind != colouring::tkUrl && kind != colouring::tkMail) return;
        SetClipboardText(*editor, editor->TokenFromCaret());
        if (AppSettings().FAfterCopyClear) editor->CleanSelection();
    } catch (const std::exception&) {
        // The clipboard stays as it was.
    }
    window.UpdateClipboardCommands();
}

void BoxLeftCommand(TBasicEditorForm& window) {
    BoxStep(window, platform::VK_LEFT);
}

void BoxRightCommand(TBasicEditorForm& window) {
    BoxStep(window, platform::VK_RIGHT);
}

void BoxUpCommand(TBasicEditorForm& window) {
    BoxStep(window, platform::VK_UP);
}

void BoxDownCommand(TBasicEditorForm& window) {
    BoxStep(window, platform::VK_DOWN);
}

// Sent with Ctrl alone, without the Shift that BoxStep adds, so this is a move and not a
// selection.
void GotoTextStartCommand(TBasicEditorForm& window) {
    SendKey(window, platform::VK_HOME, platform::ssCtrl);
}

void GotoTextEndCommand(TBasicEditorForm& window) {
    SendKey(window, platform::VK_END, platform::ssCtrl);
}

}  // namespace tev::shell
