// The clipboard: copying and cutting the selection (a box with its marker format), pasting
// text as a stream or, when it carries a box marker, as a box whose lines go into
// successive rows at one display column.

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "engine/document/DoubleByteText.h"
#include "engine/editor/Editor.h"
#include "engine/editor/EditorResources.h"
#include "engine/editor/RowColumns.h"

namespace tev::engine {

namespace {

using columns::kCrlf;
using columns::Spaces;

}  // namespace

void TEditor::CopyToClipboard() {
    if (!GetSelected() || !FSurface) return;
    std::vector<std::string_view> markers;
    if (FSelectionMode) markers.push_back(kBoxClipboardFormat);
    FSurface->Clipboard().SetText(GetSelText(), ClipboardSpelling(), markers);
}

void TEditor::CutToClipboard() {
    if (FReadOnly || !GetSelected() || !FSurface) return;
    CopyToClipboard();
    DeleteSelection();
}

void TEditor::PasteFromClipboard() {
    FPasteUnmappable = 0;
    if (FReadOnly || !FSurface) return;
    const platform::IClipboard& clipboard = FSurface->Clipboard();
    if (!clipboard.HasText()) return;
    platform::TJisTwinsMet twins;
    // A text that could not be read leaves the selection as it was.
    std::optional<std::string> read = clipboard.Data(platform::CF_TEXT, &FPasteUnmappable, &twins);
    if (!read) return;
    std::string text = std::move(*read);
    const bool nothing = text.empty();
    JisTwinsArrived(twins);
    if (ClipboardHasBoxFormat(clipboard))
        PasteBoxText(text);
    else
        SetSelTextTaking(std::move(text));
    InputRefused(FPasteUnmappable, platform::TInputWay::Given, nothing);
}

void TEditor::ReplaceSelText(std::string_view Text) {
    if (FSelectionMode)
        PasteBox(Text, true);
    else
        SetSelTextBuf(Text);
}

void TEditor::PasteBox(std::string_view Text, bool KeepTextEnd) {
    if (FReadOnly) return;
    Text = Text.substr(0, Text.find('\0'));
    if (Text.empty()) {
        DeleteSelection();
        return;
    }
    const std::vector<std::string_view> lines = SplitLines(Text);
    const int pasted = static_cast<int>(lines.size());
    const int n = FList->Count();

    // The targets: the selection's rows without their selected part, then the rows of the
    // document after them (or from the caret row on).
    TEditorStringList rows;
    int first = FRow, col = FCol, nextRow = FRow, last = 0;
    if (GetSelected() && FSelStartRow < n) {
        RowsWithoutSelection(rows);
        // A box's rows take the lines at its left column, padded where they are short.
        if (FSelectionMode)
            for (int i = 0; i < rows.Count(); ++i) rows.SetData(i, 0);
        first = FSelStartRow;
        col = FSelStartCol;
        nextRow = std::min(FSelEndRow, n - 1) + 1;
        // The lines the selection's rows do not take go to the rows after it (a stream
        // leaves one row however many it covered).
        last = std::min(n - 1, std::max(nextRow + (pasted - rows.Count()) - 1, nextRow - 1));
    } else {
        first = std::min(FRow, n);
        last = std::min(n - 1, first + pasted - 1);
    }
    for (int row = nextRow; row <= last; ++row) {
        const int index = rows.Add(FList->Get(row));
        rows.SetRowAttribute(index, FList->GetRowAttribute(row));
        rows.SetData(index, 0);
    }

    int caretRow = 0, caretIndex = 0;
    for (int j = 0; j < pasted; ++j) {
        const std::string_view line = lines[static_cast<size_t>(j)];
        if (j >= rows.Count()) {
            // Past the end of the document: a new row of blanks up to the column.
            const int index = rows.Add(Spaces(col) + std::string(line));
            rows.SetRowAttribute(index, raCrlf);
            caretRow = index;
            caretIndex = static_cast<int>(rows.Get(index).size());
            continue;
        }
        // The stream selection's start, or the byte at the column.
        std::string text = rows.Get(j);
        int at = rows.GetData(j) - 1;
        if (at < 0) {
            const int width = ExpandTabLengthOf(text);
            at = width <= col ? static_cast<int>(text.size()) + (col - width)
                              : ColToCharIndex(StrToAttributes(text), col + 1) - 1;
        }
        if (at > static_cast<int>(text.size())) text += Spaces(at - static_cast<int>(text.size()));
        text.insert(static_cast<size_t>(at), line);
        rows.Put(j, text);
        caretRow = j;
        caretIndex = at + static_cast<int>(line.size());
    }
    // Every pasted row ends with a line break; a rewrite that reaches the text's last row
    // leaves the text ending as it did.
    const bool endWithoutBreak =
        KeepTextEnd && first < n && last == n - 1 && FList->GetRowAttribute(n - 1) == raEof;
    for (int i = 0; i < rows.Count(); ++i)
        if (rows.GetRowAttribute(i) == raEof) rows.SetRowAttribute(i, raCrlf);
    if (endWithoutBreak && rows.Count() > 0) rows.SetRowAttribute(rows.Count() - 1, raEof);

    int offset = 0;
    for (int i = 0; i < caretRow; ++i)
        offset += columns::RowContribution(rows.Get(i), rows.GetRowAttribute(i));
    const int count = first < n ? last - first + 1 : 0;
    const int start = std::min(first, n);
    ReplaceAndPlace(start, count, columns::JoinRows(rows),
                    OffsetOf(EditLineStart(start), start, 0) + offset + caretIndex);
}

}  // namespace tev::engine
