/*
 * Wraps a non-editable combo box as the drop-down list of an editable panel. dropped_ records
 * whether the list is open: showPopup sets it, and hidePopup or a picked item clears it. Opening
 * first calls OnDropDown and then measures the items; picking one calls OnSelect, from which the
 * owner reads the index.
 */
#include "uikit/controls/KestoSpTBXComboComboBox.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QPalette>
#include <QStyle>
#include <algorithm>

#include "platform/qt/FontMap.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtText.h"

namespace tev::uikit {

namespace {

using platform::Q;

}  // namespace

TKestoSpTBXComboComboBox::TKestoSpTBXComboComboBox(QWidget* parent) : TKestoSPTBXComboBox(parent) {
    setEditable(false);
    SetItemHeight(15);
    // activated comes from a user's choice, not from setCurrentIndex, so SetItemIndex never
    // triggers OnSelect. The flag is cleared first so that the handler finds the list closed.
    connect(this, &QComboBox::activated, this, [this](int) {
        dropped_ = false;
        if (OnSelect) OnSelect();
    });
}

std::u16string TKestoSpTBXComboComboBox::Item(int Index) const {
    return itemText(Index).toStdU16String();
}

void TKestoSpTBXComboComboBox::SetItems(const std::vector<std::u16string>& Items) {
    const QSignalBlocker quiet(this);
    clear();
    for (const std::u16string& item : Items) addItem(Q(item));
    if (sorted_) SortItems();
    // Adding to an empty combo box selects its first item, so the selection is cleared last.
    setCurrentIndex(-1);
}

void TKestoSpTBXComboComboBox::SetItemIndex(int Index) {
    setCurrentIndex(Index >= 0 && Index < count() ? Index : -1);
}

void TKestoSpTBXComboComboBox::SetSorted(bool Value) {
    if (sorted_ == Value) return;
    sorted_ = Value;
    // Turning sorting off leaves the items in their present order.
    if (sorted_) SortItems();
}

void TKestoSpTBXComboComboBox::SortItems() {
    const QString current = currentIndex() >= 0 ? currentText() : QString();
    const bool hadCurrent = currentIndex() >= 0;
    model()->sort(0);
    // The selection is found again by its text; among equal texts the first is taken.
    if (hadCurrent) setCurrentIndex(findText(current));
}

void TKestoSpTBXComboComboBox::SetDroppedDown(bool Value) {
    if (Value == dropped_) return;
    if (Value)
        showPopup();
    else
        hidePopup();
}

void TKestoSpTBXComboComboBox::SetColor(platform::TColor Value) {
    color_ = Value;
    QPalette palette = view()->palette();
    palette.setColor(QPalette::Base, platform::ToQColor(Value));
    view()->setPalette(palette);
}

void TKestoSpTBXComboComboBox::SetItemFont(const platform::TFont& Value) {
    const QFont font = platform::ToQFont(Value);
    setFont(font);
    view()->setFont(font);
    // The items in the font's colour, on the colour of the list.
    QPalette palette = view()->palette();
    palette.setColor(QPalette::Text, platform::ToQColor(Value.Color()));
    view()->setPalette(palette);
}

int TKestoSpTBXComboComboBox::DropDownWidth() const {
    // The longest item may widen the list past its minimum, but the parent's width plus 2 caps it:
    // a minimum of 100 and an item needing 140 in a parent 100 wide give 102.
    int width = std::max(minimumDropDownWidth_,
                         LongestItemListWidth(Items(), QFontMetrics(view()->font()),
                                              style()->pixelMetric(QStyle::PM_ScrollBarExtent)));
    if (const QWidget* owner = parentWidget())
        width = std::min(width, owner->contentsRect().width() + 2);
    return width;
}

void TKestoSpTBXComboComboBox::showPopup() {
    // Has to precede the measuring, since the handler may replace the items.
    if (OnDropDown) OnDropDown();
    view()->setMinimumWidth(DropDownWidth());
    dropped_ = true;
    QComboBox::showPopup();
}

void TKestoSpTBXComboComboBox::hidePopup() {
    dropped_ = false;
    QComboBox::hidePopup();
}

}  // namespace tev::uikit
