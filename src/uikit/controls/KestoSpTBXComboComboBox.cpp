#include "uikit/controls/KestoSpTBXComboComboBox.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QPalette>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>

#include "platform/qt/FontMap.h"
#include "platform/qt/QtCanvas.h"

namespace tev::uikit {

namespace {

QString ToQString(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// Rows of the open list at a fixed height.
class TItemHeightDelegate : public QStyledItemDelegate {
public:
    TItemHeightDelegate(const TKestoSpTBXComboComboBox& owner, QObject* parent)
        : QStyledItemDelegate(parent), owner_(owner) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (owner_.ItemHeight() > 0) size.setHeight(owner_.ItemHeight());
        return size;
    }

private:
    const TKestoSpTBXComboComboBox& owner_;
};

}  // namespace

TKestoSpTBXComboComboBox::TKestoSpTBXComboComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    view()->setItemDelegate(new TItemHeightDelegate(*this, this));
    connect(this, &QComboBox::activated, this, [this](int) {
        dropped_ = false;
        if (OnSelect) OnSelect();
    });
}

std::vector<std::u16string> TKestoSpTBXComboComboBox::Items() const {
    std::vector<std::u16string> items;
    items.reserve(static_cast<std::size_t>(count()));
    for (int i = 0; i < count(); ++i) items.push_back(Item(i));
    return items;
}

std::u16string TKestoSpTBXComboComboBox::Item(int Index) const {
    return itemText(Index).toStdU16String();
}

void TKestoSpTBXComboComboBox::SetItems(const std::vector<std::u16string>& Items) {
    const QSignalBlocker quiet(this);
    clear();
    for (const std::u16string& item : Items) addItem(ToQString(item));
    if (sorted_) SortItems();
    setCurrentIndex(-1);
}

void TKestoSpTBXComboComboBox::SetItemIndex(int Index) {
    setCurrentIndex(Index >= 0 && Index < count() ? Index : -1);
}

void TKestoSpTBXComboComboBox::SetItemHeight(int Value) {
    itemHeight_ = std::max(0, Value);
}

void TKestoSpTBXComboComboBox::SetSorted(bool Value) {
    if (sorted_ == Value) return;
    sorted_ = Value;
    if (sorted_) SortItems();
}

void TKestoSpTBXComboComboBox::SortItems() {
    const QString current = currentIndex() >= 0 ? currentText() : QString();
    const bool hadCurrent = currentIndex() >= 0;
    model()->sort(0);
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
}

int TKestoSpTBXComboComboBox::DropDownWidth() const {
    const QFontMetrics metrics(view()->font());
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
    const int frame = 2 * view()->frameWidth() + 8;
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return std::max(minimumDropDownWidth_, widest + frame + bar);
}

void TKestoSpTBXComboComboBox::showPopup() {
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
