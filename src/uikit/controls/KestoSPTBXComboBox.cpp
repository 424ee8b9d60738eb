/*
 * Paints and measures the lists of several combo boxes. TKestoSPTBXComboBox installs a delegate
 * that asks its box for row height, text format and enabled state whenever it measures or paints,
 * so a change of those needs no new delegate. The font-size box refills its list through
 * FontSizeList when SetFontName names a face, and keeps the typed text. TKestoTntComboBox does
 * without the delegate and sets its list's width through LongestItemListWidth at each opening.
 */
#include "uikit/controls/KestoSPTBXComboBox.h"

#include <QAbstractItemView>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>
#include <array>

#include "foundation/CharCode.h"
#include "uikit/controls/FireEvent.h"
#include "uikit/theme/ThemedDrawing.h"

namespace tev::uikit {

namespace {

constexpr std::array<int, 16> kScalableSizes{8,  9,  10, 11, 12, 14, 16, 18,
                                             20, 22, 24, 26, 28, 36, 48, 72};

// Items in the theme: a selected one on the theme's selection, any other on the list's colour.
class TThemedItemDelegate : public QStyledItemDelegate {
public:
    // The box is the delegate's parent and so deletes it; setItemDelegate takes no ownership.
    TThemedItemDelegate(TKestoSPTBXComboBox& owner) : QStyledItemDelegate(&owner), owner_(owner) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (owner_.ItemHeight() > 0) size.setHeight(owner_.ItemHeight());
        return size;
    }

    // Draws the whole row without the base class. OnDrawItem fires after restore, when the row's
    // pen and font are no longer set on the canvas.
    void paint(QPainter* canvas, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        const bool enabled = owner_.isEnabled();
        const QPalette& palette = option.palette;
        canvas->save();
        if (selected) {
            canvas->fillRect(option.rect, palette.color(QPalette::Highlight));
            canvas->setPen(palette.color(QPalette::HighlightedText));
        } else {
            canvas->fillRect(option.rect, palette.color(QPalette::Base));
            canvas->setPen(enabled ? palette.color(QPalette::Text)
                                   : ThemeItemTextColor(false, false));
        }
        canvas->setFont(option.font);
        canvas->drawText(option.rect.adjusted(2, 0, -2, 0), owner_.TextFormat(),
                         index.data(Qt::DisplayRole).toString());
        canvas->restore();
        FireEvent(owner_.OnDrawItem, index.row(), selected, option.rect);
    }

private:
    TKestoSPTBXComboBox& owner_;
};

}  // namespace

// Only the item with the most bytes is measured in pixels: of abc (3 bytes) and two kanji (4
// bytes) the kanji are. If they take 28 pixels beside a 16 pixel scroll bar, the result is 16 + 28
// + 10 = 54. An empty list gives the scroll bar and 10.
int LongestItemListWidth(const std::vector<std::u16string>& items, const QFontMetrics& metrics,
                         int scrollBarWidth) {
    const std::u16string* longest = nullptr;
    std::size_t longestBytes = 0;
    for (const std::u16string& item : items) {
        const std::size_t bytes = foundation::WideToSJIS(item).size();
        if (!longest || bytes > longestBytes) {
            longest = &item;
            longestBytes = bytes;
        }
    }
    const int text = longest ? metrics.horizontalAdvance(QString::fromStdU16String(*longest)) : 0;
    return scrollBarWidth + text + 10;
}

TKestoSPTBXComboBox::TKestoSPTBXComboBox(QWidget* parent) : QComboBox(parent) {
    view()->setItemDelegate(new TThemedItemDelegate(*this));
}

std::vector<std::u16string> TKestoSPTBXComboBox::Items() const {
    std::vector<std::u16string> items;
    items.reserve(static_cast<std::size_t>(count()));
    for (int i = 0; i < count(); ++i) items.push_back(itemText(i).toStdU16String());
    return items;
}

void TKestoSPTBXComboBox::SetItemHeight(int height) {
    // A negative height becomes 0, which sizeHint takes as the style's own height.
    itemHeight_ = std::max(0, height);
}

TKestoSPTBXRightComboBox::TKestoSPTBXRightComboBox(QWidget* parent) : TKestoSPTBXComboBox(parent) {
    SetTextFormat(Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine);
}

std::vector<int> FontSizeList(bool scalable, const std::vector<int>& faceSizes) {
    if (scalable) return {kScalableSizes.begin(), kScalableSizes.end()};
    std::vector<int> sizes = faceSizes;
    // unique drops only neighbouring repeats, so the sort must come first: 12, 9, 12 becomes 9,
    // 12.
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    return sizes;
}

TKestoSpTBXFontSizeComboBox::TKestoSpTBXFontSizeComboBox(QWidget* parent)
    : TKestoSPTBXRightComboBox(parent) {
    setEditable(true);
    // The completer belongs to the line edit that setEditable makes, so it is removed afterwards;
    // with it, typing 1 could be completed to a listed size.
    setCompleter(nullptr);
    SetItemHeight(14);
}

void TKestoSpTBXFontSizeComboBox::SetFontName(std::u16string name) {
    fontName_ = std::move(name);
    // Saved before clear, which would lose it. With an empty face name the list stays empty and
    // only this text remains.
    const QString text = currentText();
    {
        const QSignalBlocker quiet(this);
        clear();
        setEditText(text);
    }
    if (fontName_.empty()) return;
    const QString family = QString::fromStdU16String(fontName_);
    const QList<int> own = QFontDatabase::pointSizes(family);
    const auto sizes = FontSizeList(QFontDatabase::isSmoothlyScalable(family),
                                    std::vector<int>(own.begin(), own.end()));
    {
        const QSignalBlocker quiet(this);
        for (const int size : sizes) addItem(QString::number(size));
        // A size not in the list gives -1, which empties the edit text, so the text is set again:
        // a typed 13 stays although the scalable sizes lack it.
        setCurrentIndex(findText(text));
        setEditText(text);
    }
    FireEvent(OnClick);
}

TKestoTntComboBox::TKestoTntComboBox(QWidget* parent) : QComboBox(parent) {}

int TKestoTntComboBox::DropDownWidth() const {
    std::vector<std::u16string> items;
    for (int i = 0; i < count(); ++i) items.push_back(itemText(i).toStdU16String());
    return LongestItemListWidth(items, QFontMetrics(font()),
                                style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

void TKestoTntComboBox::showPopup() {
    view()->setMinimumWidth(DropDownWidth());
    QComboBox::showPopup();
}

}  // namespace tev::uikit
