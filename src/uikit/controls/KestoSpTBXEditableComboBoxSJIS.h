#pragma once
// The search field of the windows and dialogs: a history field (KestoEditableComboBox.h)
// whose field is a one-row editor that takes Shift-JIS text as the editors do. With the list
// closed, Enter and Esc go to the editor (which adds nothing for Enter and empties itself for
// Esc) and then to the owner's key events; an Enter that nobody takes goes on to the dialog
// (its default button).
//
// Characters without a Shift-JIS form, typed, committed by the input method, pasted or
// dropped, are left out with the editor's notice. Text given whole (SetText, an item of the
// list) that the field cannot hold shows without them, but stays the field's text until the
// field is edited, so that the search refuses it rather than search for what stands in its
// place.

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
    // Puts `text` into the editor, what it can hold of it.
    void HoldText(const std::u16string& text);
    // What the field was given, while it shows less of it.
    std::u16string FWholeText;
    bool FSettingField = false;
    std::unique_ptr<colouring::TNoneFountain> FFountain;
    std::unique_ptr<editorctl::TKestoEditorBaseOneRowInternal> Editor_;
};

}  // namespace tev::uikit
