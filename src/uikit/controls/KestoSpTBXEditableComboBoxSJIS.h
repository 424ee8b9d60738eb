#pragma once
// The search field of the windows and dialogs: a history field (KestoEditableComboBox.h)
// whose field is a one-row editor that takes Shift-JIS text as the editors do. With the list
// closed, Enter and Esc go to the editor (which adds nothing for Enter and empties itself for
// Esc) and then to the owner's key events; an Enter that nobody takes goes on to the dialog
// (its default button).
//
// Characters without a Shift-JIS form, typed, committed by the input method, pasted or
// dropped, are left out with the editor's notice. Text given whole (SetText, an item of the
// list) goes in as typed text does: "¥100" is held as 0x5C "100", as the ¥ key types it, and
// the field shows the "\100" it searches. Text given whole with a character without a
// Shift-JIS form is shown whole in a plain line edit in the editor's place, until text the
// editor holds is given again: the field shows what it will search, the search refuses it,
// and an edit keeps all of it but what it types without a form.

#include <memory>
#include <string>

#include "uikit/controls/KestoEditableComboBox.h"

class QLineEdit;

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
    // The line edit that shows text the editor cannot hold, while it does; else nullptr.
    QLineEdit* WholeTextEdit() const;

protected:
    QWidget* CreateField(const std::u16string& text) override;
    std::u16string FieldText() const override;
    void SetFieldText(const std::u16string& text, bool selectAll) override;
    bool FieldFocused() const override;
    void ApplyFieldColor(platform::TColor color) override;
    void ApplyFieldFont(const platform::TFont& font) override;
    // Enter, which the editor's window leaves to its parent (an editor without returns).
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Puts `text` into the editor, or whole into the line edit when the editor cannot hold it.
    void HoldText(const std::u16string& text);
    // An edit of the line edit keeps what it put in that has a Shift-JIS form.
    void KeepWholeEdit(const QString& text);
    QLineEdit* Whole_ = nullptr;
    std::u16string FWholeShown;  // the line edit's text before an edit
    std::unique_ptr<colouring::TNoneFountain> FFountain;
    std::unique_ptr<editorctl::TKestoEditorBaseOneRowInternal> Editor_;
};

}  // namespace tev::uikit
