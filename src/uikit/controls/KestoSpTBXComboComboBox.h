#pragma once
// A drop-down list whose open list widens to its longest item (never narrower than the
// control that owns it, never wider than its parent's client area + 2), so that long search
// texts show whole. Composite controls embed it for its list alone.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Graphics.h"
#include "uikit/controls/KestoSPTBXComboBox.h"

namespace tev::uikit {

class TKestoSpTBXComboComboBox : public TKestoSPTBXComboBox {
public:
    explicit TKestoSpTBXComboComboBox(QWidget* parent = nullptr);

    // Replaces the items (sorted when Sorted); the selection is cleared.
    void SetItems(const std::vector<std::u16string>& Items);
    int ItemCount() const { return count(); }
    std::u16string Item(int Index) const;
    // The selected item, -1 for none.
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int Index);
    bool Sorted() const { return sorted_; }
    void SetSorted(bool Value);
    bool DroppedDown() const { return dropped_; }
    void SetDroppedDown(bool Value);
    // Closes the open list.
    void CloseUp() { SetDroppedDown(false); }
    // The list's background and the font of its items.
    platform::TColor Color() const { return color_; }
    void SetColor(platform::TColor Value);
    void SetItemFont(const platform::TFont& Value);
    // The width the open list takes to show its longest item whole.
    int DropDownWidth() const;
    // The least width of the open list (the owner's width).
    void SetMinimumDropDownWidth(int Value) { minimumDropDownWidth_ = Value; }

    // An item was chosen in the open list.
    std::function<void()> OnSelect;
    // The list is about to open.
    std::function<void()> OnDropDown;

    void showPopup() override;
    void hidePopup() override;

private:
    void SortItems();

    bool sorted_ = false;
    bool dropped_ = false;
    platform::TColor color_ = platform::clWindow;
    int minimumDropDownWidth_ = 0;
};

}  // namespace tev::uikit
