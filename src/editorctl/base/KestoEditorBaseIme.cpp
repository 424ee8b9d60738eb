// Input-method reconversion: a selection on a writable control is offered to the input
// method as the text around the caret, wholly selected, with the input method's window at
// its start, so that the input method can open it again as a composition. Whether a given
// input method reconverts is its own affair.

#include "editorctl/base/KestoEditorBase.h"
#include "foundation/EncodingConvert.h"
#include "platform/core/Cp932.h"

namespace tev::editorctl {

namespace {

// A longer selection is not a reconversion: the input method is told the caret's
// surroundings, as the engine tells them, rather than the whole of a large selection.
constexpr int kMaxReconversionBytes = 4096;

}  // namespace

bool TKestoEditorBase::ReconversionText(std::string& Text, platform::TPoint& Pos) const {
    if (!FReconvertEnabled || ReadOnly() || !GetSelected()) return false;
    // Each row holds a byte at least: the row count bounds the length before it is measured.
    if (SelEndRow() - SelStartRow() > kMaxReconversionBytes ||
        GetSelLength() > kMaxReconversionBytes)
        return false;
    Text = foundation::ConvertLineBreaksTo(GetSelText(), foundation::lbLF);
    Pos = {GetTextLeft() + (SelStartCol() - TopCol()) * ColWidth(),
           RowHeight() * (SelStartRow() - TopRow()) + GetTopMargin()};
    return true;
}

platform::TImeSurroundingText TKestoEditorBase::ImeSurroundingText() const {
    std::string text;
    platform::TPoint pos;
    if (!ReconversionText(text, pos)) return TEditor::ImeSurroundingText();
    platform::TImeSurroundingText out;
    out.Text = platform::Cp932ToUtf16(text);
    out.Selection = out.Text;
    out.AnchorPos = 0;
    out.CursorPos = static_cast<int>(out.Text.size());
    out.ReconvertPos = pos;
    return out;
}

void TKestoEditorBase::ImeReconvert() {
    std::string text;
    platform::TPoint pos;
    // The window's move makes the host tell the input method the answers again.
    if (HandleAllocated() && ReconversionText(text, pos))
        Surface()->SetCompositionWindow(pos, Font());
}

}  // namespace tev::editorctl
