#pragma once
// The windows' and dialogs' history fields: an edit field, a drop-down button and the list of
// earlier texts, in one framed panel. Up and Down step through the list (Down opens it),
// Enter takes the item selected in the open list and Esc closes it; other keys go to the
// field and then to the owner's key events. What the field is, and so which text it can hold,
// is the derived class's: Shift-JIS text as the editors hold it, or any text.
//
// The inner controls are made when the panel is first shown (or CreateHandle is called);
// text, items and the item index given before wait for them.

#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/editor/Editor.h"
#include "platform/core/Graphics.h"

namespace tev::uikit {

class TKestoSpTBXComboComboBox;

// The message that opens or closes the list of a combo box.
inline constexpr unsigned CB_SHOWDROPDOWN = 0x14F;

class TKestoEditableComboBox : public QWidget {
public:
    ~TKestoEditableComboBox() override;

    // Makes the inner controls now; nothing when they exist.
    void CreateHandle();
    bool HandleAllocated() const { return DropList_ != nullptr; }

    std::u16string GetText() const;
    // Puts Text (one line of it) into the field with the caret after it, all selected with
    // SelectAllOnSetText, and raises OnChange once; kept for the field before it exists.
    void SetText(const std::u16string& Text);
    const std::vector<std::u16string>& Items() const { return FItems; }
    // A change of the items is copied into the list.
    void SetItems(std::vector<std::u16string> Items);
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int Value);
    bool Sorted() const;
    void SetSorted(bool Value);
    int GetItemIndex() const;
    // Selects item i of the list and, for i >= 0, puts it into the field; remembered until
    // the list exists.
    void SetItemIndex(int Index);
    bool GetDroppedDown() const;
    void SetDroppedDown(bool Value);
    // The messages the panel answers: CB_SHOWDROPDOWN goes to the list.
    std::intptr_t Perform(unsigned Msg, std::uintptr_t WParam, std::intptr_t LParam);
    TKestoSpTBXComboComboBox* DropList() const { return DropList_; }
    // Takes the item the open list selected (PendingItemIndex) into the field, closes the
    // list and gives the field the focus.
    void SelectDroppedItem();
    bool SelectAllOnSetText() const { return FSelectAllOnSetText; }
    void SetSelectAllOnSetText(bool Value) { FSelectAllOnSetText = Value; }
    void SetEditFocus();
    bool EditFocused() const;
    platform::TColor Color() const { return FColor; }
    void SetColor(platform::TColor Value);
    const platform::TFont& EditFont() const { return FFont; }
    void SetEditFont(const platform::TFont& Value);
    // The width of the drop-down button at the right.
    int ButtonWidth() const;

    // The field's own commands: the clipboard (cut and paste change nothing in a read-only
    // field) and selecting its whole text. Nothing before the field exists.
    virtual void CopyToClipboard() = 0;
    virtual void CutToClipboard() = 0;
    virtual void PasteFromClipboard() = 0;
    virtual void SelectAll() = 0;

    engine::TNotifyEvent OnChange;
    engine::TNotifyEvent OnDropDown;
    engine::TEditorKeyEvent OnKeyDown;
    engine::TEditorKeyPressEvent OnKeyPress;
    engine::TEditorKeyEvent OnKeyUp;

protected:
    explicit TKestoEditableComboBox(QWidget* parent);

    // The field, made once as a child of the panel and holding `text`: the widget that is
    // placed inside the frame and takes the focus.
    virtual QWidget* CreateField(const std::u16string& text) = 0;
    virtual std::u16string FieldText() const = 0;
    // Replaces the field's text with the caret after it, all selected when `selectAll`.
    virtual void SetFieldText(const std::u16string& text, bool selectAll) = 0;
    virtual bool FieldFocused() const = 0;
    virtual void ApplyFieldColor(platform::TColor color) = 0;
    virtual void ApplyFieldFont(const platform::TFont& font) = 0;

    // The field reports here: a change of its text (raised as OnChange unless SetText is
    // replacing it), a key pressed (list keys first, then the owner's; a handled key comes
    // back 0), a character typed (likewise) and a key released.
    void FieldChanged();
    void FieldKeyDown(std::uint16_t& Key, platform::TShiftState Shift);
    void FieldKeyPress(std::uint16_t& Key);
    void FieldKeyUp(std::uint16_t& Key, platform::TShiftState Shift);
    // The field's focus came or went: the button shows hot while the field has it.
    void FieldFocusChanged() { update(); }
    // For a plain line edit as the field: its keys as virtual-key codes to the list and the
    // owner (the key-press event sees Enter and Esc only) and its focus changes; true when
    // the event was taken.
    bool LineEditEvent(QEvent* e);

    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    class TListKeys;
    void Relayout();
    // The colour and font to the field and the list, system colours resolved.
    void ApplyColors();
    void ListDroppingDown();
    void ListSelected();
    bool ButtonHot() const;

    QWidget* Field_ = nullptr;
    TKestoSpTBXComboComboBox* DropList_ = nullptr;
    std::unique_ptr<TListKeys> FListKeys;
    std::vector<std::u16string> FItems;
    std::u16string FEditText;
    int FPendingItemIndex = -1;
    int FItemHeight = 0;
    bool FSorted = false;
    bool FMouseInside = false;
    bool FSelectAllOnSetText = false;
    bool FSettingText = false;
    platform::TColor FColor = platform::clWindow;
    platform::TFont FFont;
};

}  // namespace tev::uikit
