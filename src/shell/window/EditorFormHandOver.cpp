/*
 * Moves a document out of a window's main editor into a TDocumentHandOver and from such a record
 * into a main editor. HandOverDocument reads text, file state, bookmarks and view, and
 * TakeDocument applies them in an order where later steps rely on the text already being in place.
 * The rows can also be given away directly through GiveDocumentRows, in which case the record need
 * not carry the text.
 */
#include "colouring/Fountain.h"
#include "platform/core/PairedCallGuard.h"
#include "shell/app/AppState.h"
#include "shell/window/EditorForm.h"
#include "shell/window/Highlighter.h"

namespace tev::shell {

TDocumentHandOver TEditorForm::HandOverDocument(bool withText) const {
    TDocumentHandOver d;
    const TWindowEditor& editor = *main_;
    // The final line break travels as a flag and not in the text: "a" plus the flag becomes
    // "a\r\n" again in TakeDocument.
    d.endsWithLineBreak = editor.EndsWithLineBreak();
    if (withText) {
        d.text = editor.GetTextStream();
        editor.TrimFinalLineBreak(d.text);
    }
    d.fileName = editor.FileName();
    d.documentName = DocumentName();
    d.untitledNo = UntitledNumber();
    d.code = editor.CharCode();
    d.spelling = editor.JisSpelling();
    d.lineBreak = editor.LineBreak();
    d.modified = editor.Modified();
    d.readOnly = readOnly_;
    d.locked = editor.IsFileLocked();
    d.fountain = editor.Fountain();
    d.diskWatch = diskWatch_;
    // Bookmarks are kept by line, since rows depend on the wrapping. Bit b stands for bookmark b,
    // so marks of 5 record bookmarks 0 and 2; a number met on several rows keeps the last.
    for (int row = 0; row < editor.RowCount(); ++row) {
        const std::uint16_t marks = editor.GetRowMarks(row);
        for (int b = 0; b < 10; ++b)
            if (marks & (1u << b))
                d.bookmarkLines[static_cast<std::size_t>(b)] = editor.RowToLine(row);
    }
    // Caret and scroll come from the active editor, which may be the split one, while the rest
    // comes from the main editor.
    const TWindowEditor* active = ActiveEditor();
    d.caretRow = active->Row();
    d.caretCol = active->Col();
    d.topRow = active->TopRow();
    return d;
}

void TEditorForm::GiveDocumentRows(engine::TEditorStringList& rows) {
    main_->Lines().GiveRows(rows);
}

void TEditorForm::TakeDocument(const TDocumentHandOver& d) {
    TWindowEditor& editor = *main_;
    editor.SetFileName(d.fileName);
    editor.SetCharCode(d.code);
    editor.SetJisSpelling(d.spelling);
    editor.SetLineBreak(d.lineBreak);
    editor.AssignText(d.text + (d.endsWithLineBreak ? "\r\n" : ""));
    if (!d.untitledNo.empty()) SetUntitledNumber(d.untitledNo);
    SetDocumentName(d.documentName);
    SetSecondName(d.fileName);
    diskWatch_ = d.diskWatch;
    // The window's own choice is made first, and a highlighter in the record then replaces it.
    int fountain = ChooseFountain();
    if (auto* given = dynamic_cast<colouring::TFountain*>(d.fountain)) {
        SetEditorFountain(editor, given);
        fountain = FountainIndex(given);
    }
    // The status bar and the highlighter menu name what the document is coloured with.
    CheckFountainItem(fountain);
    // A bookmark whose line is negative or past the new text is skipped.
    for (int b = 0; b < 10; ++b)
        if (const int line = d.bookmarkLines[static_cast<std::size_t>(b)];
            line >= 0 && line < editor.Lines().Count())
            editor.PutRowMark(editor.LineToRow(line), b);
    SetReadOnly(d.readOnly);
    if (d.locked && !d.fileName.empty()) editor.SetFileLock(true);
    editor.SetRow(std::min(d.caretRow, std::max(editor.RowCount() - 1, 0)));
    editor.SetCol(d.caretCol);
    editor.SetTopRow(d.topRow);
    // Set after the text and marks, so whatever they did to the flag is overwritten.
    editor.SetModified(d.modified);
    RefreshWindowCaption();
}

}  // namespace tev::shell
