/*
 * A tab strip that lays out, paints and hit-tests its own tabs, with a pair of arrows for those
 * that do not fit. Changes to tabs reach the collection's Update(), which repairs the selected
 * index and asks for a repaint. Painting runs UpdateLayout(), which writes each tab's TabLeft and
 * TabWidth; hit tests read these, so they answer for the last layout made. firstVisible_,
 * visibleCount_ and tabIndex_ tie the parts together, and ensureVisiblePending_ asks the next
 * layout to bring the selected tab into view.
 */
#include "uikit/bars/ImageTabSet.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QToolTip>
#include <algorithm>
#include <utility>

#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtText.h"
#include "uikit/theme/ThemedDrawing.h"

namespace tev::uikit {
namespace {

// Both arrows together; each gets half, 16 pixels.
constexpr int kScrollerWidth = 32;
constexpr int kMinHeight = 12;

using platform::Q;

}  // namespace

// --- tabs ---

void TTabItem::Changed() {
    // A tab without a collection just keeps its new value.
    if (owner_) owner_->Update();
}

void TTabItem::SetCaption(std::u16string value) {
    if (value == caption_) return;
    caption_ = std::move(value);
    Changed();
}

void TTabItem::SetColor(platform::TColor value) {
    if (value == color_) return;
    color_ = value;
    Changed();
}

void TTabItem::SetEnabled(bool value) {
    if (value == enabled_) return;
    enabled_ = value;
    Changed();
}

void TTabItem::SetHint(std::u16string value) {
    if (value == hint_) return;
    hint_ = std::move(value);
    Changed();
}

void TTabItem::SetImageIndex(int value) {
    if (value == imageIndex_) return;
    imageIndex_ = value;
    if (owner_ && owner_->Strip()) Changed();
}

void TTabItem::SetVisible(bool value) {
    if (value == visible_) return;
    visible_ = value;
    Changed();
}

void TTabItem::Assign(const TTabItem& other) {
    // The batch turns the whole copy into one refresh at EndUpdate().
    if (owner_) owner_->BeginUpdate();
    caption_ = other.caption_;
    color_ = other.color_;
    enabled_ = other.enabled_;
    hint_ = other.hint_;
    imageIndex_ = other.imageIndex_;
    tag_ = other.tag_;
    visible_ = other.visible_;
    // A width of -1 marks a tab without a place, which keeps it out of painting and hit tests
    // until the next LayoutTabs().
    TabLeft = TabWidth = -1;
    if (owner_) owner_->EndUpdate();
}

TTabItem* TTabCollection::Add() {
    // The vector holds pointers, so the tab returned here stays at its address when more are
    // added. The collection owns it until it is deleted, cleared or replaced by Assign().
    items_.push_back(std::make_unique<TTabItem>(this));
    Update();
    return items_.back().get();
}

void TTabCollection::Clear() {
    items_.clear();
    // Reset here as well, because Update() does nothing inside a batch and the index must not
    // point into the emptied list meanwhile.
    if (strip_) strip_->tabIndex_ = -1;
    Update();
}

void TTabCollection::Delete(int index) {
    if (index < 0 || index >= Count()) return;
    items_.erase(items_.begin() + index);
    Update();
}

void TTabCollection::Assign(const TTabCollection& other) {
    BeginUpdate();
    items_.clear();
    if (strip_) strip_->tabIndex_ = -1;
    for (const auto& item : other.items_) {
        items_.push_back(std::make_unique<TTabItem>(this));
        items_.back()->Assign(*item);
    }
    EndUpdate();
}

void TTabCollection::EndUpdate() {
    // Batches nest; only the outermost EndUpdate() refreshes.
    if (--updating_ == 0) Update();
}

void TTabCollection::Update() {
    if (updating_ > 0 || !strip_ || strip_->destroying_) return;
    // A reference, so the repairs below change the selection directly, without OnChanging or
    // OnChange. The first selectable tab added to an empty strip is selected this way.
    int& index = strip_->tabIndex_;
    // If the last of three tabs was selected and is deleted, index 2 meets a count of 2 and the
    // search starts at tab 1. If that one is disabled or hidden, tab 0 is tried.
    if (index >= Count()) index = Count() > 0 ? strip_->FindSelectableTab(Count() - 1) : -1;
    if (Count() > 0 && index == -1) index = strip_->FindSelectableTab(0);
    // A selected tab that was disabled or hidden gives way to the next selectable one, or to -1
    // when there is none.
    if (index >= 0 && (!(*this)[index].Enabled() || !(*this)[index].Visible()))
        index = strip_->FindSelectableTab(index);
    strip_->ensureVisiblePending_ = true;
    strip_->UpdateAccelerators();
    strip_->LeastWidthMayHaveChanged();
    strip_->update();
}

// --- scroller ---

TTBXKestoTabScroller::TTBXKestoTabScroller(QWidget* parent) : QWidget(parent) {
    left_ = new TTBXKestoFlatButton(Qt::LeftArrow, this);
    right_ = new TTBXKestoFlatButton(Qt::RightArrow, this);
    left_->setObjectName(QStringLiteral("TabScrollerPrevious"));
    right_->setObjectName(QStringLiteral("TabScrollerNext"));
    connect(left_, &QToolButton::clicked, this, [this] { Step(TTabScrollButton::Previous); });
    connect(right_, &QToolButton::clicked, this, [this] { Step(TTabScrollButton::Next); });
    resize(kScrollerWidth, 16);
    UpdateButtonStates();
}

void TTBXKestoTabScroller::resizeEvent(QResizeEvent*) {
    const int half = width() / 2;
    left_->setGeometry(0, 0, half, height());
    // The right arrow takes the remainder, so an odd width leaves no gap: 33 splits into 16 and
    // 17.
    right_->setGeometry(half, 0, width() - half, height());
}

void TTBXKestoTabScroller::SetMin(int v) {
    min_ = v;
    UpdateButtonStates();
}

void TTBXKestoTabScroller::SetMax(int v) {
    max_ = v;
    UpdateButtonStates();
}

void TTBXKestoTabScroller::SetPosition(int v) {
    // A value outside the range is ignored and not clamped, so the range has to be set before the
    // position.
    if (v >= min_ && v <= max_) position_ = v;
    UpdateButtonStates();
}

void TTBXKestoTabScroller::Step(TTabScrollButton button) {
    const int next = position_ + (button == TTabScrollButton::Next ? 1 : -1);
    if (next < min_ || next > max_) return;
    // The position moves before OnClick runs, because ScrollerClick() reads the new one from the
    // scroller.
    SetPosition(next);
    if (OnClick) OnClick(button);
}

void TTBXKestoTabScroller::UpdateButtonStates() {
    left_->setEnabled(position_ > 0);
    right_->setEnabled(position_ < max_);
}

// --- strip ---

TTBXImageTabSet::TTBXImageTabSet(QWidget* parent)
    : QWidget(parent), items_(std::make_unique<TTabCollection>(this)) {
    // Moves without a pressed button are needed to follow the tab under the pointer for its hint.
    setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent() has to fill the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setMinimumHeight(kMinHeight);
    resize(300, 23);
    scroller_ = new TTBXKestoTabScroller(this);
    scroller_->hide();
    scroller_->OnClick = [this](TTabScrollButton b) { ScrollerClick(b); };
}

TTBXImageTabSet::~TTBXImageTabSet() {
    // Set before the members go, so that Update(), LeastWidthMayHaveChanged() and
    // GetTabImageIndex() stop acting on a half-destroyed strip.
    destroying_ = true;
}

void TTBXImageTabSet::SetColor(platform::TColor value) {
    color_ = value;
    update();
}

platform::TColor TTBXImageTabSet::EffectiveColor() const {
    return color_ != platform::clNone ? color_ : ThemeToolbarColor();
}

void TTBXImageTabSet::SetImages(std::vector<QPixmap> images) {
    images_ = std::move(images);
    LeastWidthMayHaveChanged();
    update();
}

int TTBXImageTabSet::ImageWidth() const {
    // The first image's width is used to measure every tab, so the images are expected to be
    // equally wide.
    return images_.empty() ? 0 : images_.front().width();
}

int TTBXImageTabSet::CaptionWidth(int index) const {
    // Every window's tab bar measures the same captions whenever the list of windows
    // changes: each caption is measured once for the font. Never freed, as fonts may not
    // outlive the application.
    struct TWidths {
        QFont font;
        QHash<QString, int> byCaption;
    };
    static auto* widths = new TWidths;
    const QFont font = QApplication::font();
    // One font is cached at a time, and a table grown past 4096 captions starts anew.
    if (font != widths->font || widths->byCaption.size() > 4096) {
        widths->font = font;
        widths->byCaption.clear();
    }
    const QString caption = Q(Items()[index].Caption());
    if (const auto it = widths->byCaption.constFind(caption); it != widths->byCaption.constEnd())
        return *it;
    // A caption shows "&&" as "&", as a menu item does.
    const int width = QFontMetrics(font).size(Qt::TextShowMnemonic, caption).width();
    widths->byCaption.insert(caption, width);
    return width;
}

// Searches from n to the end, then from 0 up to n. With four tabs of which only tab 1 is
// selectable, n = 2 tries 2, 3, 0 and finds 1.
int TTBXImageTabSet::FindSelectableTab(int n) const {
    const int count = Items().Count();
    auto selectable = [&](int i) { return Items()[i].Enabled() && Items()[i].Visible(); };
    for (int i = std::max(n, 0); i < count; ++i)
        if (selectable(i)) return i;
    for (int i = 0; i <= n && i < count; ++i)
        if (selectable(i)) return i;
    return -1;
}

bool TTBXImageTabSet::CanSelectTab(int index) const {
    if (index < 0 || index >= Items().Count()) return false;
    if (!Items()[index].Enabled() || !Items()[index].Visible()) return false;
    // Without a handler the change is allowed; a handler can veto it by clearing the flag.
    bool allow = true;
    if (OnChanging) OnChanging(index, allow);
    return allow;
}

void TTBXImageTabSet::SetTabIndex(int value) {
    if (value == tabIndex_) return;
    // -1 clears the selection and needs no permission. Any other index must name an enabled,
    // visible tab that OnChanging accepts; otherwise nothing changes.
    if (value != -1 && !CanSelectTab(value)) return;
    tabIndex_ = value;
    scroller_->SetPosition(value);
    ensureVisiblePending_ = true;
    // This works with the visibleCount_ of the previous layout. The pending flag set above repeats
    // it once the next layout has real numbers.
    EnsureTabVisible();
    if (value >= 0 && value > firstVisible_ + visibleCount_ - 1 && visibleCount_ > 0)
        firstVisible_ = value;
    LeastWidthMayHaveChanged();
    // Called after the state is complete, so a handler that reads the index sees the new one.
    if (OnChange) OnChange(value);
    update();
}

// Unlike SetTabIndex(), this skips OnChanging and the enabled and visible checks, runs even when
// the index is unchanged, and calls OnChange only on request.
void TTBXImageTabSet::SelectTab(int index, bool fire) {
    if (index < 0 || index >= Items().Count()) return;
    tabIndex_ = index;
    scroller_->SetPosition(index);
    firstVisible_ = ComputeFirstVisible(width());
    ensureVisiblePending_ = true;
    EnsureTabVisible();
    LeastWidthMayHaveChanged();
    if (fire && OnChange) OnChange(index);
    update();
}

// With left and right margins of 4, a TabMargin of 6, a selected tab of 50 and arrows of 32, this
// gives 14 + 56 + 34 = 104. The arrows count as soon as two tabs are visible.
int TTBXImageTabSet::LeastWidth() const {
    const TTabCollection& items = Items();
    int shown = 0;
    for (int i = 0; i < items.Count(); ++i) shown += items[i].Visible() ? 1 : 0;
    // As LayoutTabs places the first tab shown, with the arrows' room kept free when not
    // every tab fits.
    int width = options_.LeftMargin + options_.TabMargin + options_.RightMargin;
    if (tabIndex_ >= 0 && tabIndex_ < items.Count() && items[tabIndex_].Visible())
        width += options_.TabMargin + TabExtent(tabIndex_);
    if (shown > 1 && scroller_) width += scroller_->width() + 2;
    return width;
}

QSize TTBXImageTabSet::minimumSizeHint() const {
    return {LeastWidth(), kMinHeight};
}

void TTBXImageTabSet::LeastWidthMayHaveChanged() {
    if (destroying_) return;
    const int least = LeastWidth();
    // updateGeometry() makes the parent layout measure again, so it is kept for a real change.
    if (least == leastWidth_) return;
    leastWidth_ = least;
    updateGeometry();
}

void TTBXImageTabSet::SetFirstVisible(int value) {
    // The lower bound of 1 lets an empty strip be set to 0.
    if (value < 0 || value >= std::max(Items().Count(), 1)) return;
    firstVisible_ = value;
    update();
}

void TTBXImageTabSet::SetTabHeight(int value) {
    // The minimum wins over the widget's height: in a strip 23 high, 40 becomes 23 and 5 becomes
    // 12.
    tabHeight_ = std::max(std::min(value, height()), kMinHeight);
    update();
}

void TTBXImageTabSet::SetTabPosition(TTabPosition value) {
    tabPosition_ = value;
    update();
}

int TTBXImageTabSet::TabRowTop() const {
    // With tpTop the row sits on the lower edge: a height of 30 and tabs of 23 start it at 7.
    return tabPosition_ == TTabPosition::tpTop ? height() - tabHeight_ : 0;
}

int TTBXImageTabSet::GetTabImageIndex(int index) const {
    if (index < 0 || index >= Items().Count()) return -1;
    int image = Items()[index].ImageIndex();
    // The handler receives the tab's own index and may replace it for this call.
    if (OnGetImageIndex && !destroying_) OnGetImageIndex(index, image);
    return image;
}

void TTBXImageTabSet::MeasureTab(int index, int& width) const {
    if (OnMeasureTab) OnMeasureTab(index, width);
}

// The measuring handler sees the caption's width without the image, which is added afterwards. A
// caption of 40 with images of 16 gives 42 + 20 = 62 when no handler changes it.
int TTBXImageTabSet::TabExtent(int index) const {
    int w = CaptionWidth(index) + 2;
    MeasureTab(index, w);
    return images_.empty() ? w : w + ImageWidth() + 4;
}

// Places whole tabs from firstVisible_ on and returns how many fit. From x = 10 with a limit of
// 100 and a TabMargin of 6, widths 30, 40 and 20 start at 10, 46 and 92; the third would end at
// 118, so the result is 2.
int TTBXImageTabSet::LayoutTabs(int x, int limit) {
    TTabCollection& items = Items();
    // All places are cleared first, so tabs scrolled out on the left lose their old ones too.
    for (int i = 0; i < items.Count(); ++i) items[i].TabLeft = items[i].TabWidth = -1;
    int laidOut = 0;
    for (int i = firstVisible_; x < limit && i < items.Count(); ++i) {
        if (!items[i].Visible()) continue;
        const int tabWidth = TabExtent(i);
        const int start = x;
        x += options_.TabMargin + tabWidth;
        if (x > limit) break;
        items[i].TabLeft = start;
        items[i].TabWidth = tabWidth;
        ++laidOut;
    }
    return laidOut;
}

void TTBXImageTabSet::EnsureTabVisible() {
    const int count = Items().Count();
    if (count == 0 || tabIndex_ < 0) return;
    if (tabIndex_ > firstVisible_ + visibleCount_ - 1) {
        // The room LayoutTabs has, measured the way it measures, so that the tabs chosen
        // here are the tabs it lays out.
        int avail = width() - options_.RightMargin - options_.LeftMargin - options_.TabMargin;
        if (visibleCount_ < count - 1) avail -= scroller_->width() + 2;
        auto need = [&](int i) { return options_.TabMargin + TabExtent(i); };
        // Walks back from the selected tab while earlier ones still fit. With room for 100 and 40
        // needed by each, tab 4 leaves 60 and tab 3 leaves 20, so tab 3 becomes the first. The
        // selected tab is taken even if it alone is too wide.
        int first = tabIndex_;
        avail -= need(tabIndex_);
        for (int i = tabIndex_ - 1; i >= 0; --i) {
            if (!Items()[i].Visible()) continue;
            if (avail - need(i) < 0) break;
            avail -= need(i);
            first = i;
        }
        firstVisible_ = first;
    }
    if (tabIndex_ < firstVisible_) firstVisible_ = tabIndex_;
}

// A guess that needs no earlier layout: it always sets aside the arrows' width and leaves out
// TabMargin and OnMeasureTab. EnsureTabVisible() corrects it later.
int TTBXImageTabSet::ComputeFirstVisible(int width) const {
    const int count = Items().Count();
    if (tabIndex_ < 0 || count < 2) return 0;
    int room = width - options_.LeftMargin - options_.RightMargin - scroller_->width();
    for (int i = std::min(tabIndex_, count - 1); i >= 0; --i) {
        const int cw = CaptionWidth(i);
        const int take = images_.empty() ? cw + 2 : cw + ImageWidth() + 6;
        // Tab i no longer fits, so the view starts after it. The cap keeps the result a real index
        // when even the last tab is too wide.
        if (take > room) return std::min(i + 1, count - 1);
        room -= take;
    }
    return 0;
}

void TTBXImageTabSet::PlaceScroller() {
    scroller_->setGeometry(width() - scroller_->width(), 0, scroller_->width(), height());
}

// Lays the tabs out over the full width first and, if some are left out, again with room for the
// arrows. Only then is the selected tab scrolled in, and the scroller is set to match the result.
void TTBXImageTabSet::UpdateLayout() {
    PlaceScroller();
    const int count = Items().Count();
    int limit = width() - options_.RightMargin;
    const int start = options_.LeftMargin + options_.TabMargin;
    visibleCount_ = LayoutTabs(start, limit);
    auto allFit = [&] {
        // A scrolled strip counts as not fitting even if the rest fits, because the arrows are
        // needed to get back.
        if (firstVisible_ > 0) return false;
        for (int i = 0; i < count; ++i)
            if (Items()[i].Visible() && Items()[i].TabWidth < 0) return false;
        return true;
    };
    const bool fits = allFit();
    if (!fits) {
        if (options_.ChangeOnScroll) {
            scroller_->SetMax(count - 1);
        } else {
            limit -= scroller_->width() + 2;
            visibleCount_ = LayoutTabs(start, limit);
        }
    }
    // The rough first-visible guess of a resize, a selection or a change of the tabs may
    // still leave the selected tab out; it is scrolled in with the layout just made. Once the
    // arrows have scrolled the strip, the user's view stays until one of those comes again.
    if (std::exchange(ensureVisiblePending_, false)) {
        // The flag is already cleared, so the second UpdateLayout() skips this branch and the
        // recursion ends after one step.
        const int before = firstVisible_;
        EnsureTabVisible();
        // Whether the arrows are needed is decided again from the new first tab.
        if (firstVisible_ != before) return UpdateLayout();
    }
    // With 10 tabs and 4 of them laid out the last position is 6. If the view already starts at 7,
    // the maximum is raised to 7 so that SetPosition() below accepts it.
    if (!fits) {
        // The arrows go as far as the first tab that leaves the last one still shown; their
        // position is the first tab drawn.
        if (!options_.ChangeOnScroll)
            scroller_->SetMax(std::clamp(count - visibleCount_, firstVisible_, count - 1));
        scroller_->SetMin(0);
        scroller_->SetPosition(firstVisible_);
        scroller_->show();
    } else {
        scroller_->SetPosition(0);
        scroller_->hide();
    }
}

// The index of the tab drawn under the point, by the layout last made: a caller need not know
// how far the strip is scrolled, as the arrows' position and the first tab drawn part for a
// while after each selection.
int TTBXImageTabSet::ItemAtPos(const QPoint& p) const {
    if (p.y() < 0 || p.y() > height()) return -1;
    const int rowTop = TabRowTop();
    if (p.y() < rowTop || p.y() > rowTop + tabHeight_) return -1;
    for (int i = firstVisible_; i < Items().Count(); ++i) {
        const TTabItem& tab = Items()[i];
        // A disabled tab reports -1 like the gap between two tabs, so it gets no hint index.
        if (tab.TabWidth < 0 || !tab.Enabled()) continue;
        if (tab.TabLeft <= p.x() && p.x() <= tab.TabLeft + tab.TabWidth) return i;
    }
    return -1;
}

QRect TTBXImageTabSet::ItemRect(int index) const {
    if (index < 0 || index >= Items().Count()) return {};
    const TTabItem& tab = Items()[index];
    // A tab without a place has -1 for both values, which gives left -1, right -2 and thus a width
    // of 0.
    return QRect(QPoint(tab.TabLeft, 0), QPoint(tab.TabLeft + tab.TabWidth, tabHeight_));
}

void TTBXImageTabSet::ScrollerClick(TTabScrollButton button) {
    const int position = scroller_->Position();
    if (position >= 0 && position < Items().Count()) {
        firstVisible_ = position;
        // The tabs a click lands on are those of the new view, before it is painted.
        ensureVisiblePending_ = false;
        // Run at once and not left to the paint event, so that hit tests match the new view.
        UpdateLayout();
        update();
    }
    if (OnScrollerClick) OnScrollerClick(button);
    if (options_.ChangeOnScroll)
        SetTabIndex(tabIndex_ + (button == TTabScrollButton::Next ? 1 : -1));
}

void TTBXImageTabSet::UpdateAccelerators() {
    std::vector<QKeySequence> keys;
    for (int i = 0; i < Items().Count(); ++i) {
        const QKeySequence key = QKeySequence::mnemonic(Q(Items()[i].Caption()));
        // Each key is registered once, since Qt treats two shortcuts on the same key as ambiguous
        // and activates neither. Accelerator() decides between tabs that share a key.
        if (!key.isEmpty() && std::ranges::find(keys, key) == keys.end()) keys.push_back(key);
    }
    if (keys == accelerators_) return;
    // Removes every QShortcut that is a direct child of the strip, so other code must not parent
    // its own shortcuts here.
    for (QShortcut* old : findChildren<QShortcut*>(Qt::FindDirectChildrenOnly)) delete old;
    accelerators_ = std::move(keys);
    for (const QKeySequence& key : accelerators_) {
        auto* shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WindowShortcut);
        // The key is captured and not the tab's index, so the shortcut still finds its tab after
        // the order changes.
        connect(shortcut, &QShortcut::activated, this, [this, key] { Accelerator(key); });
    }
}

void TTBXImageTabSet::Accelerator(const QKeySequence& key) {
    // The first visible tab whose caption carries the key, as a dialog character finds it.
    for (int i = 0; i < Items().Count(); ++i)
        if (Items()[i].Visible() && QKeySequence::mnemonic(Q(Items()[i].Caption())) == key) {
            // SetTabIndex() may refuse a disabled tab; the search ends all the same and tries no
            // later tab with that key.
            SetTabIndex(i);
            return;
        }
}

void TTBXImageTabSet::UpdateHintIndex(const QPoint& p) {
    const int index = ItemAtPos(p);
    if (index == hintIndex_ || Items().Count() == 0) return;
    hintIndex_ = index;
    if (index >= 0 && index < Items().Count() && !Items()[index].Hint().empty()) {
        // Takes down the tip of the tab the pointer has just left.
        QToolTip::hideText();
        hint_ = Items()[index].Hint();
    }
}

bool TTBXImageTabSet::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        // The tab is looked up again at the event's own position before the hint is shown. A
        // handler replaces the built-in tip completely.
        UpdateHintIndex(help->pos());
        if (OnShowHint)
            OnShowHint(help->globalPos(), help->pos());
        else if (!hint_.empty())
            QToolTip::showText(help->globalPos(), Q(hint_), this);
        return true;
    }
    return QWidget::event(e);
}

void TTBXImageTabSet::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The tabs shrink with the widget, but a later enlargement does not make them grow back.
    if (tabHeight_ > height()) tabHeight_ = std::max(height(), kMinHeight);
    if (Items().Count() > 1) {
        firstVisible_ = ComputeFirstVisible(width());
        ensureVisiblePending_ = true;
    }
    PlaceScroller();
    update();
}

void TTBXImageTabSet::mousePressEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    if (e->button() == Qt::LeftButton && p.y() <= tabHeight_) {
        const int rowTop = TabRowTop();
        const bool upper = p.y() < rowTop + tabHeight_ / 2;
        // The gap beside a tab is clickable too. With a TabMargin of 6 the tolerance is 2 in the
        // upper half and 3 in the lower, where neighbours share the middle pixel and the left tab
        // wins.
        const int tolerance = options_.TabMargin / (upper ? 3 : 2);
        for (int i = firstVisible_; i < Items().Count(); ++i) {
            const TTabItem& tab = Items()[i];
            if (tab.TabWidth < 0 || !tab.Enabled()) continue;
            if (tab.TabLeft - tolerance <= p.x() &&
                p.x() <= tab.TabLeft + tab.TabWidth + tolerance) {
                SetTabIndex(i);
                break;
            }
        }
    }
    if (OnMouseDown) OnMouseDown(e);
}

void TTBXImageTabSet::mouseMoveEvent(QMouseEvent* e) {
    UpdateHintIndex(e->position().toPoint());
    if (OnMouseMove) OnMouseMove(e);
}

void TTBXImageTabSet::mouseReleaseEvent(QMouseEvent* e) {
    if (OnMouseUp) OnMouseUp(e);
}

void TTBXImageTabSet::PaintTab(QPainter& canvas, int index, int half) {
    const TTabItem& tab = Items()[index];
    const int rowTop = TabRowTop();
    const bool selected = index == tabIndex_;
    QRect text(tab.TabLeft, rowTop, tab.TabWidth, tabHeight_);
    if (selected) {
        // The frame reaches half a TabMargin into the gap on both sides, where the other tabs have
        // their separators.
        const QRect frame(QPoint(tab.TabLeft - half, rowTop),
                          QPoint(tab.TabLeft + half + tab.TabWidth + 1, rowTop + tabHeight_));
        if (UseSelectedColors) {
            canvas.fillRect(frame, platform::ToQColor(SelectedColor));
        } else {
            QStyleOptionTab option;
            option.initFrom(this);
            option.rect = frame;
            option.shape =
                tabPosition_ == TTabPosition::tpTop ? QTabBar::RoundedNorth : QTabBar::RoundedSouth;
            option.state |= QStyle::State_Selected;
            option.position = QStyleOptionTab::OnlyOneTab;
            style()->drawControl(QStyle::CE_TabBarTabShape, &option, &canvas, this);
        }
    }
    const int image = GetTabImageIndex(index);
    // An index without a matching pixmap draws the caption alone.
    if (image >= 0 && image < static_cast<int>(images_.size())) {
        const QPixmap& pixmap = images_[static_cast<std::size_t>(image)];
        canvas.drawPixmap(text.left() + 2, text.top() + (text.height() - pixmap.height()) / 2,
                          pixmap);
        text.setLeft(text.left() + pixmap.width() + 2);
    }
    QColor colour = ThemeItemTextColor(isEnabled() && tab.Enabled(), false);
    if (selected && UseSelectedColors) colour = platform::ToQColor(SelectedFontColor);
    canvas.setPen(colour);
    canvas.drawText(text.adjusted(2, 0, 4, 0),
                    Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, Q(tab.Caption()));
    if (selected) return;
    auto drawSeparator = [&](int x) {
        PaintVerticalSeparator(canvas, palette(), QRect(x, rowTop + 3, 4, tabHeight_ - 6));
    };
    drawSeparator(tab.TabLeft + tab.TabWidth + half);
    // Each unselected tab draws the separator on its right; the first has no left neighbour and
    // adds one before itself.
    if (index == 0) drawSeparator(tab.TabLeft - half - 1);
}

void TTBXImageTabSet::paintEvent(QPaintEvent*) {
    // The layout has to come first, as it decides which tabs have a place. This is why other
    // methods need only call update() after a change.
    UpdateLayout();
    QPainter canvas(this);
    canvas.fillRect(rect(), platform::ToQColor(EffectiveColor()));
    if (tabPosition_ == TTabPosition::tpBottom) {
        canvas.setPen(palette().color(QPalette::Shadow));
        canvas.drawLine(0, 0, width() - 1, 0);
    }
    const int half = options_.TabMargin / 2;
    // The same font as in CaptionWidth(); another one would not match the measured widths.
    canvas.setFont(QApplication::font());
    for (int i = firstVisible_; i < Items().Count(); ++i)
        if (Items()[i].Visible() && Items()[i].TabWidth >= 0) PaintTab(canvas, i, half);
}

}  // namespace tev::uikit
