#pragma once
// A plain text field whose text goes to the editors (the toolbar's quick search) takes what
// Shift-JIS can hold, as the editors do: characters without a form, typed, committed by the
// input method or pasted, are left out of it with the editor's notice.

class QLineEdit;

namespace tev::uikit {

void KeepShiftJisText(QLineEdit& edit);

}  // namespace tev::uikit
