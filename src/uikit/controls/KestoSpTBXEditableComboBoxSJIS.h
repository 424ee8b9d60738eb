#pragma once
// The search field of the windows and dialogs: a history field (KestoEditableComboBox.h)
// whose field is a one-row editor that takes Shift-JIS text as the editors do. With the list
// closed, Enter and Esc go to the editor (which adds nothing for Enter and empties itself for
// Esc) and then to the owner's key events; an Enter that nobody takes goes on to the dialog
// (its default button).

#include <memory>
#include <string>

#include "uikit/controls/KestoEditableComboBox.h"

namespace tev::colouring {
class TNoneFountain;
}
namespace tev::editorctl {
class TKestoEditorBaseOneRowInternal;
}
namespace tev::platform {
class TControlHost;
}

namespace tev::uikit {

class TKestoSpTBXEditableComboBoxSJIS : public TKestoEditableComboBox {
public:
    explicit TKestoSpTBXEditableComboBoxSJIS(QWidget* parent = nullptr);
    ~TKestoSpTBXEditableComboBoxSJIS() override;

    void SetSelStart(int Offset);
    void CopyToClipboard() override;
    void CutToClipboard() override;
    void PasteFromClipboard() override;
    void SelectAll() override;
    editorctl::TKestoEditorBaseOneRowInternal* GetEditor() const { return Editor_.get(); }

protected:
    QWidget* CreateField(const std::u16string& text) override;
    std::u16string FieldText() const override;
    void SetFieldText(const std::u16string& text, bool selectAll) override;
    bool FieldFocused() const override;
    void ApplyFieldColor(platform::TColor color) override;
    void ApplyFieldFont(const platform::TFont& font) override;
    // Enter, which the editor's window leaves to its parent (an editor without returns).
    void keyPressEvent(QKeyEvent* e) override;

private:
    std::unique_ptr<colouring::TNoneFountain> FFountain;
    std::unique_ptr<editorctl::TKestoEditorBaseOneRowInternal> Editor_;
};

}  // namespace tev::uikit
