#pragma once
// "ファイルのバイト数計算": shows how many bytes the editor's text would take on disk saved
// in a chosen encoding and line end. It opens with the document's own encoding and line end
// chosen and the size already computed; "実行" computes it again for the chosen pair. Modal;
// it changes nothing.

#include <cstdint>
#include <string>

#include "uikit/forms/FormOwnedForm.h"

class QLabel;

namespace tev::editorctl {
class TKestoEditorBase;
}
namespace tev::uikit {
class TKestoSPTBXComboBox;
class TSpTBXKestoButton;
class TTBXKestoNumberEdit;
}  // namespace tev::uikit

namespace tev::tools {

class TFileByteForm : public uikit::TFormOwnedForm {
public:
    // `editor` must outlive the dialog; `fileName` is the window's file name (a path, or the
    // untitled name).
    TFileByteForm(QWidget* window, platform::TWindowId editorId,
                  editorctl::TKestoEditorBase& editor, std::u16string fileName);

    uikit::TTBXKestoNumberEdit* NumberEdit1() const { return number_; }
    QLabel* TBXKestoLabel2() const { return fileLabel_; }
    uikit::TKestoSPTBXComboBox* ComboBoxCode() const { return codes_; }
    uikit::TKestoSPTBXComboBox* ComboBoxCr() const { return lineEnds_; }
    uikit::TSpTBXKestoButton* CoolFlatButton2() const { return runButton_; }
    uikit::TSpTBXKestoButton* CoolFlatButton1() const { return closeButton_; }

    // The bytes saving would write with the chosen items, shown and returned.
    std::int64_t Compute();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void ShowFileName();

    editorctl::TKestoEditorBase& editor_;
    std::u16string fileName_;
    uikit::TTBXKestoNumberEdit* number_ = nullptr;
    QLabel* fileLabel_ = nullptr;
    uikit::TKestoSPTBXComboBox* codes_ = nullptr;
    uikit::TKestoSPTBXComboBox* lineEnds_ = nullptr;
    uikit::TSpTBXKestoButton* runButton_ = nullptr;
    uikit::TSpTBXKestoButton* closeButton_ = nullptr;
};

}  // namespace tev::tools
