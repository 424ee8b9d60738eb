// Input-method reconversion: a selection on a writable control is offered to the input
// method within the text around it, with the input method's window at its start, so that
// the input method can open it again as a composition. Whether a given input method
// reconverts is its own affair.

#include "editorctl/base/KestoEditorBase.h"

namespace tev::editorctl {

bool TKestoEditorBase::ReconversionPos(platform::TPoint& Pos) const {
    if (!ImeSelectionShown()) return false;
    Pos = {GetTextLeft() + (SelStartCol() - TopCol()) * ColWidth(),
           RowHeight() * (SelStartRow() - TopRow()) + GetTopMargin()};
    return true;
}

platform::TImeSurroundingText TKestoEditorBase::ImeSurroundingText() const {
    platform::TImeSurroundingText out = TEditor::ImeSurroundingText();
    platform::TPoint pos;
    if (!ImeComposing() && ReconversionPos(pos)) out.ReconvertPos = pos;
    return out;
}

void TKestoEditorBase::ImeReconvert() {
    platform::TPoint pos;
    // The window's move makes the host tell the input method the answers again.
    if (HandleAllocated() && ReconversionPos(pos)) Surface()->SetCompositionWindow(pos, Font());
}

}  // namespace tev::editorctl
