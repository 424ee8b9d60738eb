/*
 * Turns a snapshot of the window, its editor and the clipboard into lists of action name, kind and
 * value; nothing here touches a widget or keeps state between calls. Some rules name their actions
 * outright, others walk EditorActionTable and pick rows by their flags, so a new row with the
 * right flags is covered without a change here. Undo and redo are answered both after a text
 * change and after a selection change, and the two rules must stay equal, or the result would
 * depend on which ran last.
 */
#include "shell/actions/CommandStates.h"

#include "foundation/CharCode.h"
#include "platform/core/Cp932.h"
#include "shell/actions/EditorActions.h"

namespace tev::shell {
namespace {

constexpr std::size_t kQuickSearchBytes = 10;

// The state keeps only a view of the name, so the name must outlive the list: callers here pass
// string literals or names from the action table.
TCommandState Enable(std::string_view action, bool value) {
    return {action, TCommandState::Enabled, value};
}
TCommandState Show(std::string_view action, bool value) {
    return {action, TCommandState::Visible, value};
}

}  // namespace

// The loop drops afNeedsRow from the flags and wants exactly afChangesText left: flags 1 and 5
// pass, while 3, which needs a selection too, is left to ConversionCommandStates. A row with flags
// 5 also needs the caret on a row.
TCommandStates EditorCommandStates(const TCommandInputs& in) {
    // Undo and redo change the text, so a read-only editor offers neither.
    const bool canUndo = in.canUndo && !in.readOnly;
    TCommandStates states = {
        Enable("ActionUndo", canUndo),
        Enable("ActionAllUndo", canUndo),
        Enable("ActionRedo", in.canRedo && !in.readOnly),
        Enable("ActionFileSave", in.modified),
        Enable("ActionShiteiOpen", in.hasDocumentName && !in.ownedDialogOpen),
        // What acts on the document's file needs one.
        Enable("ActionBackupFileSave", in.hasDocumentName),
        Enable("ActionBackupFileSaveToolbar", in.hasDocumentName),
        Enable("ActionOpenFileExec", in.hasDocumentName),
        Enable("ActionShowPropMenu", in.hasDocumentName),
        Enable("ActionCopyFilePathMenu", in.hasDocumentName),
        Enable("ActionFileFolder", in.hasDocumentName),
    };
    // The edits at the caret change the text too, and need no selection.
    for (const TActionDef& def : EditorActionTable())
        if ((def.Flags & ~afNeedsRow) == afChangesText)
            states.push_back(
                Enable(def.Name, !in.readOnly && (in.caretOnRow || !(def.Flags & afNeedsRow))));
    return states;
}

// An edit of the caret row (flags 5) is answered here as well as in EditorCommandStates, with the
// same outcome: enabled while the caret is on a row and the editor is writable.
TCommandStates CaretRowCommandStates(const TCommandInputs& in) {
    TCommandStates states;
    for (const TActionDef& def : EditorActionTable())
        if (def.Flags & afNeedsRow)
            states.push_back(
                Enable(def.Name, in.caretOnRow && !(in.readOnly && (def.Flags & afChangesText))));
    return states;
}

TCommandStates SelectionCommandStates(const TCommandInputs& in) {
    const bool sel = in.hasSelection;
    const bool cut = sel && !in.readOnly;
    const bool inEditor = sel && in.focusInEditor;
    TCommandStates states = {
        Enable("ActionCopy", sel),
        Enable("ActionCut", cut),
        Show("ActionCopyPlus", inEditor),
        Show("ActionPopCopy", inEditor),
        Show("ActionPopCopyPlus", inEditor),
        Show("ActionFindSp", inEditor),
        Show("ActionPopCut", cut && in.focusInEditor),
        // Deleting and converting change the text: not in a read-only editor.
        Enable("ActionSelDelete", inEditor && !in.readOnly),
        Enable("ActionPrintSelect", sel && in.printerInstalled),
        Enable("ActionPreviewSelect", sel && in.printerInstalled),
        Enable("ActionDelDup", in.selectionHasLf && !in.readOnly),
        // They follow the focused control too: a one-line field has its own.
        Enable("ActionUndo", in.canUndo && !in.readOnly),
        Enable("ActionRedo", in.canRedo && !in.readOnly),
    };
    for (const TCommandState& s : ConversionCommandStates(inEditor && !in.readOnly))
        states.push_back(s);
    return states;
}

TCommandStates ConversionCommandStates(bool on) {
    TCommandStates states;
    // Both flags must be set; edits that need no selection belong to EditorCommandStates.
    for (const TActionDef& def : EditorActionTable())
        if ((def.Flags & afChangesText) && (def.Flags & afNeedsSelection))
            states.push_back(Enable(def.Name, on));
    return states;
}

TCommandStates ClipboardCommandStates(const TCommandInputs& in) {
    // Read-only blocks pasting only while the focus is in the editor; with the focus elsewhere the
    // clipboard alone decides.
    const bool writable = !(in.focusInEditor && in.readOnly);
    const bool paste = writable && in.clipboardHasText;
    // Text without the box format still counts when it holds a CR.
    const bool box =
        writable && in.clipboardHasText && (in.clipboardHasBoxFormat || in.clipboardTextHasCr);
    const bool atLineEnds = paste && in.focusInEditor;
    return {
        Enable("ActionPaste", paste),
        Show("ActionPopPaste", paste),
        Enable("ActionInyoPaste", paste),
        Enable("ActionConcatiGyoEndN", atLineEnds),
        Enable("ActionConcatiGyoEndS", atLineEnds),
        Enable("ActionConcatiGyoEndT", atLineEnds),
        Enable("ActionConcatiGyoEndO", atLineEnds),
        Enable("ActionKukei", box),
        Show("ActionPopKukei", box),
    };
}

TCommandStates SortAndCommentCommandStates(const TCommandInputs& in) {
    // A selection within one line has nothing to sort, hence the CR LF.
    const bool sort = in.hasSelection && in.selectionHasCrLf && !in.readOnly;
    const bool comment = in.sqlHighlighter && in.lineCount > 0;
    return {
        Enable("ActionSort", sort),
        Enable("ActionSort2", sort),
        Show("ActionComment", comment),
        Show("ActionUnComment", comment),
    };
}

TCommandStates DialogCommandStates(bool dialogOpen) {
    TCommandStates states;
    for (const char* name :
         {"ActionFind", "ActionReplace", "ActionGFile", "ActionWrapShitei", "ActionFavoritePrefs",
          "ActionGyo", "ActionJumpCursor", "ActionJumpProcedure", "ActionJumpFunction",
          "ActionJumpFetch", "ActionToolbar", "ActionPrefs", "ActionExecFountain", "ShowModal1"})
        states.push_back(Enable(name, !dialogOpen));
    return states;
}

std::u16string QuickSearchCaption(std::string_view selectedSjis) {
    std::string shown(selectedSjis);
    if (shown.size() > kQuickSearchBytes) {
        // Whole characters only: a double-byte character across the limit stays out.
        std::size_t end = 0;
        // One single-byte character and five double-byte ones make 11 bytes: end moves to 1, 3, 5,
        // 7 and 9, the next step would reach 11, so 9 bytes and "..." remain. A text of exactly 10
        // bytes is shown whole.
        while (end < shown.size()) {
            const std::size_t next = end + platform::Cp932CharLength(shown, end);
            if (next > kQuickSearchBytes) break;
            end = next;
        }
        shown = shown.substr(0, end) + "...";
    }
    return foundation::SJISToWide(shown) + u" でいきなり検索";
}

}  // namespace tev::shell
