#pragma once
// Combo boxes whose list items are painted in the current theme: left-aligned, right-aligned
// and the font-size list; and a plain combo box whose open list widens to its longest item.

#include <QComboBox>
#include <QRect>
#include <functional>
#include <string>
#include <vector>

class QFontMetrics;

namespace tev::uikit {

// The width an open list needs for its longest item, the one with the most Shift-JIS bytes
// (the first of equal length): the scroll bar, the item's text and 10 pixels.
int LongestItemListWidth(const std::vector<std::u16string>& items, const QFontMetrics& metrics,
                         int scrollBarWidth);

class TKestoSPTBXComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TKestoSPTBXComboBox(QWidget* parent = nullptr);

    std::vector<std::u16string> Items() const;
    int ItemHeight() const { return itemHeight_; }
    // Every row of the open list this many pixels high (0: the style's own).
    void SetItemHeight(int height);
    // Qt alignment and text flags of the items.
    int TextFormat() const { return textFormat_; }

    // After an item is painted: its index, whether it is selected, its rectangle.
    std::function<void(int index, bool selected, const QRect& rect)> OnDrawItem;

protected:
    void SetTextFormat(int flags) { textFormat_ = flags; }

private:
    int itemHeight_ = 18;
    int textFormat_ = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
};

class TKestoSPTBXRightComboBox : public TKestoSPTBXComboBox {
    Q_OBJECT
public:
    explicit TKestoSPTBXRightComboBox(QWidget* parent = nullptr);
};

// The sizes of a font face, in points: the sixteen usual sizes for a scalable face, the face's
// own sizes in ascending order without repeats otherwise.
std::vector<int> FontSizeList(bool scalable, const std::vector<int>& faceSizes);

class TKestoSpTBXFontSizeComboBox : public TKestoSPTBXRightComboBox {
    Q_OBJECT
public:
    explicit TKestoSpTBXFontSizeComboBox(QWidget* parent = nullptr);

    const std::u16string& SizeListFontName() const { return fontName_; }
    // Lists the sizes of the face and selects the current text among them; OnClick fires once
    // when there is a face.
    void SetFontName(std::u16string name);

    std::function<void()> OnClick;

private:
    std::u16string fontName_;
};

// The plain Unicode combo box; its open list widens to its longest item.
class TKestoTntComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TKestoTntComboBox(QWidget* parent = nullptr);

    int DropDownWidth() const;
    void showPopup() override;
};

}  // namespace tev::uikit
