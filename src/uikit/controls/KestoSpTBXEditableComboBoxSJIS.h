#pragma once
// The search field of the windows and dialogs: a one-row editor that takes Shift-JIS text as
// the editors do, a drop-down button and the list of earlier texts, in one framed panel.
// Up and Down step through the list (Down opens it), Enter takes the item selected in the
// open list and Esc closes it; with the list closed, Enter and Esc go to the editor (which
// adds nothing for Enter and empties itself for Esc) and then to the owner's key events;
// an Enter that nobody takes goes on to the dialog (its default button).
//
// The inner controls are made when the panel is first shown (or CreateHandle is called);
// text, items and the item index given before wait for them.

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/editor/Editor.h"
#include "foundation/WindowHelpers.h"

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

class TKestoSpTBXComboComboBox;

// The message that opens or closes the list of a combo box.
inline constexpr unsigned CB_SHOWDROPDOWN = 0x14F;

class TKestoSpTBXEditableComboBoxSJIS : public QWidget {
public:
    explicit TKestoSpTBXEditableComboBoxSJIS(QWidget* parent = nullptr);
    ~TKestoSpTBXEditableComboBoxSJIS() override;

    // Makes the inner controls now; nothing when they exist.
    void CreateHandle();
    bool HandleAllocated() const { return Editor_ != nullptr; }

    std::u16string GetText() const;
    // Puts Text (one line of it) into the editor with the caret after it, all selected with
    // SelectAllOnSetText, and raises OnChange once; kept for the editor before it exists.
    void SetText(const std::u16string& Text);
    const std::vector<std::u16string>& Items() const { return FItems; }
    // A change of the items is copied into the list.
    void SetItems(std::vector<std::u16string> Items);
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int Value);
    bool Sorted() const;
    void SetSorted(bool Value);
    int GetItemIndex() const;
    // Selects item i of the list and, for i >= 0, puts it into the editor; remembered until
    // the list exists.
    void SetItemIndex(int Index);
    bool GetDroppedDown() const;
    void SetDroppedDown(bool Value);
    // The messages the panel answers: CB_SHOWDROPDOWN goes to the list.
    std::intptr_t Perform(unsigned Msg, std::uintptr_t WParam, std::intptr_t LParam);
    void SetSelStart(int Offset);
    void SelectAll();
    editorctl::TKestoEditorBaseOneRowInternal* GetEditor() const { return Editor_.get(); }
    TKestoSpTBXComboComboBox* DropList() const { return DropList_; }
    // Takes the item the open list selected (PendingItemIndex) into the editor, closes the
    // list and gives the editor the focus.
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

    engine::TNotifyEvent OnChange;
    engine::TNotifyEvent OnDropDown;
    engine::TEditorKeyEvent OnKeyDown;
    engine::TEditorKeyPressEvent OnKeyPress;
    engine::TEditorKeyEvent OnKeyUp;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    // Enter, which the editor's window leaves to its parent (an editor without returns).
    void keyPressEvent(QKeyEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    class TListKeys;
    void Relayout();
    void EditorKeyDown(std::uint16_t& Key, platform::TShiftState Shift);
    void EditorKeyPress(std::uint16_t& Key);
    void ListDroppingDown();
    void ListSelected();
    bool ButtonHot() const;

    std::unique_ptr<colouring::TNoneFountain> FFountain;
    std::unique_ptr<editorctl::TKestoEditorBaseOneRowInternal> Editor_;
    platform::TControlHost* Host_ = nullptr;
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
