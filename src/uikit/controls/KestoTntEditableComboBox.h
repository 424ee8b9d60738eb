#pragma once
// A history field (KestoEditableComboBox.h) for text of any script, such as a folder or a
// file name: its field is a plain Unicode line edit, so the text stays whole where Shift-JIS
// has no form for it. Keys reach the owner's key events as virtual-key codes; its key-press
// event sees Enter and Esc only. An Enter that neither the open list nor the owner takes goes
// on to the window (its default button).

#include <string>

#include "uikit/controls/KestoEditableComboBox.h"

class QLineEdit;

namespace tev::uikit {

class TKestoTntEditableComboBox : public TKestoEditableComboBox {
public:
    explicit TKestoTntEditableComboBox(QWidget* parent = nullptr);

    void CopyToClipboard() override;
    void CutToClipboard() override;
    void PasteFromClipboard() override;
    void SelectAll() override;
    QLineEdit* LineEdit() const { return edit_; }

protected:
    QWidget* CreateField(const std::u16string& text) override;
    std::u16string FieldText() const override;
    void SetFieldText(const std::u16string& text, bool selectAll) override;
    bool FieldFocused() const override;
    void ApplyFieldColor(platform::TColor color) override;
    void ApplyFieldFont(const platform::TFont& font) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QLineEdit* edit_ = nullptr;
};

}  // namespace tev::uikit
