#pragma once
// A one-row tab strip in the current theme: each tab an optional image and a caption. The
// tabs that do not fit are reached through two arrow buttons at the right end, which repeat
// while held (after 400 ms, every 100 ms).
//
// The strip keeps its own layout rather than QTabBar's: FirstVisible is the first tab drawn,
// LayoutTabs places the tabs from it while they fit (TabLeft, TabWidth; -1 for a tab not
// shown), EnsureTabVisible and ComputeFirstVisible scroll the selected tab into view, and
// ItemAtPos answers the tab under a point. Captions are measured in the UI font.
//
// The selection always rests on an enabled, visible tab: adding the first tab selects it,
// disabling or hiding the selected one moves the selection on (FindSelectableTab), clearing
// leaves none (-1). SetTabIndex asks OnChanging first; SelectTab does not.
//
// A caption's accelerator ("&" before a letter) selects its tab with Alt and the letter,
// through SetTabIndex, while the strip's window is active.

#include <QKeySequence>
#include <QPixmap>
#include <QToolButton>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Graphics.h"
#include "uikit/controls/KestoFlatButton.h"

namespace tev::uikit {

class TTabCollection;
class TTBXImageTabSet;

class TTabItem {
public:
    explicit TTabItem(TTabCollection* owner) : owner_(owner) {}

    const std::u16string& Caption() const { return caption_; }
    void SetCaption(std::u16string value);
    platform::TColor Color() const { return color_; }
    void SetColor(platform::TColor value);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    const std::u16string& Hint() const { return hint_; }
    void SetHint(std::u16string value);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int value);
    std::intptr_t Tag() const { return tag_; }
    void SetTag(std::intptr_t value) { tag_ = value; }
    bool Visible() const { return visible_; }
    void SetVisible(bool value);
    // The seven properties of another tab; the layout fields are cleared.
    void Assign(const TTabItem& other);
    std::u16string GetDisplayName() const { return caption_; }

    // Run-time layout: x of the text area and its width; -1 when the tab is not shown.
    int TabLeft = -1;
    int TabWidth = -1;

private:
    void Changed();
    TTabCollection* owner_;
    std::u16string caption_;
    std::u16string hint_;
    platform::TColor color_ = platform::clNone;
    bool enabled_ = true;
    bool visible_ = true;
    int imageIndex_ = -1;
    std::intptr_t tag_ = 0;
};

class TTabCollection {
public:
    explicit TTabCollection(TTBXImageTabSet* strip) : strip_(strip) {}

    TTabItem* Add();
    void Clear();
    void Delete(int index);
    int Count() const { return static_cast<int>(items_.size()); }
    TTabItem& operator[](int index) const { return *items_[static_cast<std::size_t>(index)]; }
    void Assign(const TTabCollection& other);
    void BeginUpdate() { ++updating_; }
    void EndUpdate();
    // A tab changed: the selection is checked again and the strip repainted.
    void Update();
    TTBXImageTabSet* Strip() const { return strip_; }

private:
    TTBXImageTabSet* strip_;
    std::vector<std::unique_ptr<TTabItem>> items_;
    int updating_ = 0;
};

enum class TTabPosition { tpBottom, tpTop };
enum class TTabScrollButton { Previous, Next };

struct TTabOptions {
    bool ChangeOnScroll = false;
    bool EnableXPStyles = true;
    int LeftMargin = 0;
    int RightMargin = 1;
    int TabMargin = 9;
};

// The two arrow buttons; Position runs from Min to Max.
class TTBXKestoTabScroller : public QWidget {
    Q_OBJECT
public:
    explicit TTBXKestoTabScroller(QWidget* parent = nullptr);

    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position() const { return position_; }
    void SetMin(int v);
    void SetMax(int v);
    void SetPosition(int v);
    TTBXKestoFlatButton* LeftButton() const { return left_; }
    TTBXKestoFlatButton* RightButton() const { return right_; }

    std::function<void(TTabScrollButton)> OnClick;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void Step(TTabScrollButton button);
    void UpdateButtonStates();
    TTBXKestoFlatButton* left_;
    TTBXKestoFlatButton* right_;
    int min_ = 0, max_ = 0, position_ = 0;
};

class TTBXImageTabSet : public QWidget {
    Q_OBJECT
public:
    explicit TTBXImageTabSet(QWidget* parent = nullptr);
    ~TTBXImageTabSet() override;

    TTabCollection& Items() { return *items_; }
    const TTabCollection& Items() const { return *items_; }
    TTabOptions& Options() { return options_; }
    // Applies changed options.
    void OptionsChanged() { update(); }

    int TabIndex() const { return tabIndex_; }
    void SetTabIndex(int value);
    bool CanSelectTab(int index) const;
    void SelectTab(int index, bool fire);
    int FindSelectableTab(int n) const;

    int TabHeight() const { return tabHeight_; }
    void SetTabHeight(int value);
    TTabPosition TabPosition() const { return tabPosition_; }
    void SetTabPosition(TTabPosition value);

    // The images the tabs show, all of one size.
    void SetImages(std::vector<QPixmap> images);
    const std::vector<QPixmap>& Images() const { return images_; }

    platform::TColor Color() const { return color_; }
    void SetColor(platform::TColor value);
    platform::TColor EffectiveColor() const;

    // The strip's hint: the hint of the tab last under the mouse.
    const std::u16string& Hint() const { return hint_; }
    void SetHint(std::u16string value) { hint_ = std::move(value); }

    bool UseSelectedColors = false;
    platform::TColor SelectedColor = platform::clNone;
    platform::TColor SelectedFontColor = platform::clNone;

    int FirstVisible() const { return firstVisible_; }
    void SetFirstVisible(int value);
    int VisibleCount() const { return visibleCount_; }
    int HintIndex() const { return hintIndex_; }

    int ItemAtPos(const QPoint& p) const;
    QRect ItemRect(int index) const;
    virtual int GetTabImageIndex(int index) const;
    virtual void MeasureTab(int index, int& width) const;
    int LayoutTabs(int x, int limit);
    void EnsureTabVisible();
    int ComputeFirstVisible(int width) const;
    // Lays the tabs out for the present size, as painting does.
    void UpdateLayout();
    TTBXKestoTabScroller* Scroller() const { return scroller_; }
    void ScrollerClick(TTabScrollButton button);

    std::function<void(int index, bool& allow)> OnChanging;
    std::function<void(int index)> OnChange;
    std::function<void(int index, int& imageIndex)> OnGetImageIndex;
    std::function<void(int index, int& width)> OnMeasureTab;
    std::function<void(TTabScrollButton)> OnScrollerClick;
    std::function<void(QMouseEvent*)> OnMouseDown;
    std::function<void(QMouseEvent*)> OnMouseMove;
    std::function<void(QMouseEvent*)> OnMouseUp;
    // Decides a tool tip over the strip; without it the tab's hint shows as it is.
    std::function<void(const QPoint& globalPos, const QPoint& pos)> OnShowHint;

    QSize sizeHint() const override { return {300, 23}; }
    // Room for the selected tab whole, beside the arrows when there are other tabs to reach:
    // a strip squeezed by its neighbours keeps its window's own tab in sight.
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    friend class TTabCollection;
    int CaptionWidth(int index) const;
    // The width LayoutTabs gives a tab.
    int TabExtent(int index) const;
    int ImageWidth() const;
    int TabRowTop() const;
    void PlaceScroller();
    int LeastWidth() const;
    // Tells the layout when the selected tab's room has changed.
    void LeastWidthMayHaveChanged();
    void UpdateHintIndex(const QPoint& p);
    void PaintTab(QPainter& canvas, int index, int half);
    // One shortcut for each accelerator the captions carry.
    void UpdateAccelerators();
    void Accelerator(const QKeySequence& key);

    std::unique_ptr<TTabCollection> items_;
    TTabOptions options_;
    TTBXKestoTabScroller* scroller_;
    std::vector<QPixmap> images_;
    std::vector<QKeySequence> accelerators_;
    std::u16string hint_;
    platform::TColor color_ = platform::clNone;
    TTabPosition tabPosition_ = TTabPosition::tpTop;
    int tabHeight_ = 22;
    int tabIndex_ = -1;
    int firstVisible_ = 0;
    int visibleCount_ = 0;
    int hintIndex_ = -1;
    bool ensureVisiblePending_ = false;
    int leastWidth_ = 0;
    bool destroying_ = false;
};

}  // namespace tev::uikit
