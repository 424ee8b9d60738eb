/*
 * Edits the text of an editor window line by line. The trims and the edits at a position hand a
 * function to RewriteSelectedLines, which fetches the selected lines, runs the function on each
 * and writes them back together. Commands that change the line structure build the whole
 * replacement text and pass it to ReplaceSelection. The others call an operation of the editor
 * itself, several of them through OnWritable. A missing or unwritable editor is left untouched,
 * and a command that gets past its checks ends in AfterEdit.
 */
#include "shell/commands/LineCommands.h"

#include <algorithm>
#include <exception>

#include "editorctl/base/KestoEditorBase.h"
#include "engine/document/DoubleByteText.h"
#include "engine/document/EditUndo.h"
#include "engine/document/EditorStrings.h"
#include "foundation/CharCode.h"
#include "foundation/MessageTexts.h"
#include "foundation/StringUtils.h"
#include "platform/core/PairedCallGuard.h"
#include "prefs/model/EditorText.h"
#include "shell/commands/EditorCommands.h"
#include "shell/window/EditorForm.h"
#include "shell/window/EditorHelpers.h"

namespace tev::shell {
namespace {

using foundation::kCrLf;

using TLinesUpdate = platform::TUpdateGuard<engine::TEditorStrings>;

// Null means there is no active editor or it may not be changed; callers then return without an
// edit and without AfterEdit.
TWindowEditor* WritableActive(TBasicEditorForm& window) {
    TWindowEditor* editor = window.ActiveEditor();
    return editor && IsEditorWritable(*editor) ? editor : nullptr;
}

// A cut before byte `at` of a line, moved back to the start of a character it would split.
size_t CharCut(std::string_view line, int at) {
    // Zero, negative and too large positions are clamped to the line's ends, so the result can go
    // straight to substr.
    if (at <= 0) return 0;
    if (static_cast<size_t>(at) >= line.size()) return line.size();
    // The test counts bytes from 1, so `at + 1` is the first byte after the cut. A trail byte
    // there moves the cut back by one: in "aあb" a cut at 2 falls inside "あ" and becomes 1.
    return engine::IsTrailBytePos(line, at + 1) ? static_cast<size_t>(at - 1)
                                                : static_cast<size_t>(at);
}

// A cut after `count` characters (as UTF-16) of a line, as a byte position.
size_t CharCountCut(std::string_view line, int count) {
    // The count is in UTF-16 units but the cut is in Shift-JIS bytes, so the prefix is converted
    // back and measured: for "あab" and count 2 the prefix "あa" takes 3 bytes, and the cut is 3.
    const std::u16string wide = foundation::SJISToWide(line);
    if (count <= 0) return 0;
    if (static_cast<size_t>(count) >= wide.size()) return line.size();
    return foundation::WideToSJIS(wide.substr(0, static_cast<size_t>(count))).size();
}

// The selected lines rewritten by `rewrite` and written back as one undo step. An entry that
// only marks a selection ending at a line start is left alone.
template <class TRewrite>
void RewriteSelectedLines(TBasicEditorForm& window, TRewrite&& rewrite) {
    TWindowEditor* editor = WritableActive(window);
    if (!editor || editor->IsSelectionEmpty()) return;
    platform::TStringList lines;
    editor->GetSelectedLines(lines);
    // The empty last entry stands for the line below the selection, so the loop must stop before
    // it. Selecting the lines "a" and "b" with both breaks gives "a", "b" and "", and `last`
    // becomes 2; otherwise an insert would also write into the line below.
    const bool endsAtLineStart = !editor->SelectionMode() && editor->SelEndIndex() < 0 &&
                                 lines.Count() > 0 && lines[lines.Count() - 1].empty();
    const int last = lines.Count() - (endsAtLineStart ? 1 : 0);
    bool changed = false;
    for (int i = 0; i < last; ++i) {
        std::string line = lines[i];
        // The exception is caught inside the loop so that one failing line does not lose the
        // others. `line` then still holds its copy of the entry, compares equal and is skipped.
        try {
            line = rewrite(std::string_view(lines[i]));
        } catch (const std::exception&) {
            // That line stays as it was.
        }
        if (line == lines[i]) continue;
        lines.SetStrings(i, line);
        changed = true;
    }
    // Nothing is written back when no line differs, so a command without effect makes no edit.
    if (changed) {
        // A selection that takes the text's final line break has no entry after it; the
        // break stays all the same.
        if (!endsAtLineStart && !editor->SelectionMode() && editor->GetSelText().ends_with("\r\n"))
            lines.Add("");
        // The guards end in reverse order: the undo group closes first, then the update of the
        // lines.
        TLinesUpdate update(editor->Lines());
        engine::TUndoGroup group(editor->GetUndoObj());
        editor->SetSelLines(lines);
    }
    AfterEdit(window);
}

// The selection replaced by `text` (a box as a box) as one update of the lines.
void ReplaceSelection(TBasicEditorForm& window, TWindowEditor& editor, std::string_view text) {
    // Equal text is not written, so a replacement that would change nothing makes no edit;
    // AfterEdit runs either way.
    if (text != editor.GetSelText()) {
        TLinesUpdate update(editor.Lines());
        editor.ReplaceSelText(text);
    }
    AfterEdit(window);
}

// Runs `edit` and then AfterEdit. A null or unwritable editor ends it before both, while an edit
// that returns early by itself is still followed by AfterEdit.
template <class TEdit>
void OnWritable(TBasicEditorForm& window, TWindowEditor* editor, TEdit&& edit) {
    if (!editor || !IsEditorWritable(*editor)) return;
    edit(*editor);
    AfterEdit(window);
}

}  // namespace

// Finds one cut and keeps the part after it for direction 0, else the part before it. With kind 2
// and count 3, "abcdef" becomes "def" from the start and "abcd" toward the end, where the cut lies
// at count + 1. A kind outside 2 to 4 returns the line unchanged.
std::string DeleteAtPosition(std::string_view line, const TDeleteAtChoice& choice) {
    const bool fromStart = choice.direction == 0;
    size_t cut = 0;
    switch (choice.kind) {
        case 2:
            cut = fromStart ? CharCut(line, choice.count) : CharCut(line, choice.count + 1);
            break;
        case 3:
            cut =
                fromStart ? CharCountCut(line, choice.count) : CharCountCut(line, choice.count + 1);
            break;
        case 4: {
            if (choice.text.empty()) return std::string(line);
            // The found text itself survives a cut from the start: with "cd", "abcde" becomes
            // "cde". Toward the end it becomes "abc". A line without the text is returned whole.
            const size_t at = foundation::SjisFind(line, choice.text);
            if (at == std::string_view::npos) return std::string(line);
            // Toward the end the line keeps the whole first character of the text.
            cut = fromStart
                      ? at
                      : at + (engine::IsLeadBytePos(choice.text, 1) && choice.text.size() > 1 ? 2
                                                                                              : 1);
            break;
        }
        default:
            return std::string(line);
    }
    return std::string(fromStart ? line.substr(cut) : line.substr(0, cut));
}

// Splits the line at `at` and puts the text between the halves. On a line shorter than the count
// the cut is the line's end, so the text is appended without padding. For "あb" and count 1, kind 2
// inserts before "あ" and kind 3 after it.
std::string InsertAtPosition(std::string_view line, const TInsertAtChoice& choice) {
    size_t at = 0;
    switch (choice.kind) {
        case 0:
            break;
        case 1:
            at = line.size();
            break;
        case 2:
            at = CharCut(line, choice.count);
            break;
        case 3:
            at = CharCountCut(line, choice.count);
            break;
        default:
            return std::string(line);
    }
    std::string out(line.substr(0, at));
    out += choice.text;
    out += line.substr(at);
    return out;
}

// The kind is tested first, so the default of -1 returns before AfterEdit as well.
void DeleteAtPositionCommand(TBasicEditorForm& window, const TDeleteAtChoice& choice) {
    if (choice.kind < 2 || choice.kind > 4) return;
    RewriteSelectedLines(window,
                         [&](std::string_view line) { return DeleteAtPosition(line, choice); });
}

// The bounds are the kinds InsertAtPosition handles; 0 is a real choice here, unlike in the delete
// command.
void InsertAtPositionCommand(TBasicEditorForm& window, const TInsertAtChoice& choice) {
    if (choice.kind < 0 || choice.kind > 3) return;
    RewriteSelectedLines(window,
                         [&](std::string_view line) { return InsertAtPosition(line, choice); });
}

void TrimLineEndsCommand(TBasicEditorForm& window) {
    RewriteSelectedLines(
        window, [](std::string_view line) { return foundation::TrimRightFullWidth(line); });
}

void TrimLineStartsCommand(TBasicEditorForm& window) {
    RewriteSelectedLines(window,
                         [](std::string_view line) { return foundation::TrimLeftFullWidth(line); });
}

void DeleteLineBreaksCommand(TBasicEditorForm& window) {
    TWindowEditor* editor = WritableActive(window);
    if (!editor || editor->IsSelectionEmpty()) return;
    const std::string text = editor->GetSelText();
    // The breaks still count at this point: 32767 bytes pass, while 32768 bring the message and
    // leave the selection as it was.
    if (text.size() > static_cast<size_t>(kMaxJoinedSelection)) {
        foundation::ShowOwnedMessage(&window, u"選択文字列が長すぎます。", foundation::mtError,
                                     foundation::mbOK);
        return;
    }
    std::string joined;
    joined.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Only the pair is dropped; a lone CR or LF is copied. Going byte by byte cannot match
        // inside a character, because neither CR nor LF occurs as a Shift-JIS trail byte.
        if (text.compare(i, 2, kCrLf) == 0) {
            ++i;
            continue;
        }
        joined += text[i];
    }
    // The text's last line break stays: no line follows it to be joined.
    if (editor->SelectionTakesFinalBreak()) joined += kCrLf;
    ReplaceSelection(window, *editor, joined);
}

void DeleteEmptyLinesCommand(TBasicEditorForm& window) {
    TWindowEditor* editor = WritableActive(window);
    if (!editor || editor->IsSelectionEmpty()) return;
    platform::TStringList lines;
    editor->GetSelectedLines(lines);
    std::string text;
    for (int i = 0; i < lines.Count(); ++i) {
        if (lines[i].empty()) continue;
        // The break goes before each kept line but the first, so empty lines at the top leave no
        // break behind.
        if (!text.empty()) text += kCrLf;
        text += lines[i];
    }
    // The rest of a line the selection ends in stays joined to its selected part.
    const bool endsInLine = !editor->GetSelText().ends_with(kCrLf) &&
                            editor->GetSelStart() + editor->GetSelLength() < editor->GetTextLen();
    // Selected lines "a", "" and "b" with their breaks give "a" CR LF "b", and the last break is
    // put back here. If the lines were all empty, `text` stays empty and the selection is replaced
    // by nothing.
    if (!text.empty() && !endsInLine) text += kCrLf;
    ReplaceSelection(window, *editor, text);
}

void BreakAtBytesCommand(TBasicEditorForm& window, int bytes) {
    TWindowEditor* editor = WritableActive(window);
    if (!editor || editor->IsSelectionEmpty() || bytes <= 0) return;
    const std::string selected = editor->GetSelText();
    std::string text = prefs::WrapTextAtBytes(selected, bytes);
    // An empty wrap result gets no break, so the selection is not replaced by a bare empty line.
    if (!text.empty()) text += kCrLf;
    ReplaceSelection(window, *editor, text);
}

void WrapsToLineBreaksCommand(TBasicEditorForm& window) {
    TWindowEditor* editor = WritableActive(window);
    if (!editor || editor->IsSelectionEmpty() || editor->SelectionMode() || !editor->WordWrap())
        return;
    const int first = editor->SelStartRow();
    // An end row past the last displayed one is clamped, so ListString is asked only for existing
    // rows; the test after the loop makes up for the row left out.
    const int last = std::min(editor->SelEndRow(), editor->RowCount() - 1);
    std::string text;
    for (int row = first; row <= last; ++row) {
        const std::string_view shown = editor->ListString(row);
        // Turns a column into a byte position of the row. A negative index or one past the text
        // gives the row's end, so both cuts stay within `shown`.
        const auto byteAt = [&](int col) {
            const int at = editor->CaretByteIndex(row, col);
            return at < 0 ? shown.size() : std::min(static_cast<size_t>(at), shown.size());
        };
        // The selection's columns apply only to its first and its end row; the rows between are
        // taken whole.
        const size_t from = row == first ? byteAt(editor->SelStartCol()) : 0;
        const size_t to = row == editor->SelEndRow() ? byteAt(editor->SelEndCol()) : shown.size();
        if (row > first) text += kCrLf;
        // The test also protects the unsigned subtraction, which would wrap to a huge length if
        // `to` were below `from`.
        if (to > from) text += shown.substr(from, to - from);
    }
    // A selection ending at a row start keeps that row's line break.
    if (editor->SelEndRow() > last) text += kCrLf;
    ReplaceSelection(window, *editor, text);
}

void SortAscendingCommand(TBasicEditorForm& window) {
    TWindowEditor* editor = WritableActive(window);
    if (!editor || editor->IsSelectionEmpty()) return;
    // The flag picks the order; SortDescendingCommand passes false and is otherwise the same.
    editor->SortSelectedLines(true);
    AfterEdit(window);
}

void SortDescendingCommand(TBasicEditorForm& window) {
    TWindowEditor* editor = WritableActive(window);
    if (!editor || editor->IsSelectionEmpty()) return;
    editor->SortSelectedLines(false);
    AfterEdit(window);
}

void DeleteDuplicatesCommand(TBasicEditorForm& window, int keyMode, bool caseSensitive) {
    OnWritable(window, window.MainEditor(), [&](TWindowEditor& e) {
        // A box selection is not handled, and a single row has no other to be compared with.
        if (e.SelectionMode() || e.GetSelRowCount() <= 1) return;
        editorctl::TKestoEditorBase::THourGlassCursor hourGlass(e);
        e.DeleteDuplicateLines(keyMode, caseSensitive);
    });
}

void UnindentCommand(TBasicEditorForm& window) {
    OnWritable(window, window.ActiveEditor(), [](TWindowEditor& e) {
        TLinesUpdate update(e.Lines());
        if (!e.IsSelectionEmpty()) {
            e.UnIndentBlock();
            return;
        }
        // The caret's row is the block; the caret stays on its character.
        const int row = e.Row();
        // Position and expanded width are taken before the row is selected and shortened, since
        // the new column is worked out from them.
        const int col = e.Col();
        const int before = e.ExpandTabLength(row);
        e.SelectCaretRowText();
        // A row without text selects nothing, so there is no indent to remove.
        if (e.IsSelectionEmpty()) return;
        e.UnIndentBlock();
        e.CleanSelection();
        // The caret moves left by the width the row lost, but not below 0. If the row shrinks from
        // 12 to 8 columns, column 6 becomes 2 and column 2 becomes 0.
        e.SetRowCol(row, std::max(0, col - (before - e.ExpandTabLength(row))));
    });
}

void TabIndentToSpacesCommand(TBasicEditorForm& window) {
    // Works on the main editor, whichever editor is active, and needs no selection here.
    OnWritable(window, window.MainEditor(),
               [](TWindowEditor& e) { e.ConvertTabsToSpacesEveryLine(false); });
}

void SpaceIndentToTabsCommand(TBasicEditorForm& window) {
    OnWritable(window, window.MainEditor(),
               [](TWindowEditor& e) { e.ConvertSpaceIndentToTabs(false); });
}

void DeleteToLineEndCommand(TBasicEditorForm& window) {
    OnWritable(window, window.ActiveEditor(), [](TWindowEditor& e) { e.DeleteToLineEnd(); });
}

void DeleteToLineStartCommand(TBasicEditorForm& window) {
    OnWritable(window, window.ActiveEditor(), [](TWindowEditor& e) { e.DeleteToLineStart(); });
}

}  // namespace tev::shell
