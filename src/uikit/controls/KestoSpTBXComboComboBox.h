#pragma once
// A drop-down list whose open list widens to its longest item (and never narrows below the
// control that owns it), so that long search texts show whole. Composite controls embed it
// for its list alone.

#include <QComboBox>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Graphics.h"

namespace tev::uikit {

class TKestoSpTBXComboComboBox : public QComboBox {
public:
    explicit TKestoSpTBXComboComboBox(QWidget* parent = nullptr);

    std::vector<std::u16string> Items() const;
    // Replaces the items (sorted when Sorted); the selection is cleared.
    void SetItems(const std::vector<std::u16string>& Items);
    int ItemCount() const { return count(); }
    std::u16string Item(int Index) const;
    // The selected item, -1 for none.
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int Index);
    int ItemHeight() const { return itemHeight_; }
    // Every row of the open list this many pixels high (0: the style's own).
    void SetItemHeight(int Value);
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

    int itemHeight_ = 0;
    bool sorted_ = false;
    bool dropped_ = false;
    platform::TColor color_ = platform::clWindow;
    int minimumDropDownWidth_ = 0;
};

}  // namespace tev::uikit
