#pragma once
// "文字列の指定": a modeless question for the text that joins the clipboard's lines to the
// ends of the editor's lines. "実行" (enabled while the text is not only spaces) asks the
// window to paste, with WM_TEV_PASTEATLINEENDS and a TConcatiGyoEnd, and closes.

#include <cstdint>

#include "uikit/forms/FormOwnedForm.h"

namespace tev::uikit {
class TSpKestoTBXEdit;
class TSpTBXKestoButton;
}  // namespace tev::uikit

namespace tev::tools {

class TStrInputDlg : public uikit::TFormOwnedForm {
public:
    // `editorKey` names the target editor to the window (the wParam of the request).
    TStrInputDlg(QWidget* window, platform::TWindowId editorId, std::uint64_t editorKey);

    std::uint64_t EditorKey() const { return editorKey_; }
    uikit::TSpKestoTBXEdit* Edit1() const { return edit_; }
    uikit::TSpTBXKestoButton* CuteButton1() const { return runButton_; }
    uikit::TSpTBXKestoButton* CuteButton2() const { return cancelButton_; }

    // "実行": posts the request when there is a text, and closes.
    void Execute();

private:
    std::uint64_t editorKey_;
    uikit::TSpKestoTBXEdit* edit_ = nullptr;
    uikit::TSpTBXKestoButton* runButton_ = nullptr;
    uikit::TSpTBXKestoButton* cancelButton_ = nullptr;
};

}  // namespace tev::tools
