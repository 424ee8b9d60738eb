/*
 * Supplies the controls of preference pages, above all a radio group that keeps its buttons in
 * step with a list of captions. SetItems leads to UpdateButtons, which makes or deletes buttons,
 * has CheckButton mirror itemIndex_ in them and ArrangeButtons place them. A user's click goes
 * through ButtonClick, which records the index and fires OnClick; an index set from code fires
 * nothing. itemIndex_ is -1 for no choice and must stay below the number of buttons, since
 * focusInEvent indexes with it.
 */
#include "uikit/controls/SpTBXKestoPrefsPanel.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

#include "uikit/controls/FireEvent.h"

namespace tev::uikit {

namespace {

QString Wide(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

TSpTBXKestoPrefsCheckBox::TSpTBXKestoPrefsCheckBox(QWidget* parent) : QCheckBox(parent) {}

TSpTBXKestoPrefsCheckBox::TSpTBXKestoPrefsCheckBox(std::u16string_view caption, QWidget* parent)
    : QCheckBox(Wide(caption), parent) {}

void TSpTBXKestoPrefsCheckBox::SetCaption(std::u16string_view caption) {
    setText(Wide(caption));
}

TSpTBXKestoPrefsRadioButton::TSpTBXKestoPrefsRadioButton(QWidget* parent) : QRadioButton(parent) {}

TSpTBXKestoPrefsRadioButton::TSpTBXKestoPrefsRadioButton(std::u16string_view caption,
                                                         QWidget* parent)
    : QRadioButton(Wide(caption), parent) {}

void TSpTBXKestoPrefsRadioButton::SetCaption(std::u16string_view caption) {
    setText(Wide(caption));
}

// --- caption bars ---

TSpTBXKestoToolLeftCaption::TSpTBXKestoToolLeftCaption(QWidget* parent)
    : TTBXKestoToolCaption(parent) {
    SetDefaultFormat();
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
}

void TSpTBXKestoToolLeftCaption::SetDefaultFormat() {
    SetTextFormat(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine);
}

// --- panel ---

TSpTBXKestoPrefsPanel::TSpTBXKestoPrefsPanel(QWidget* parent)
    : QFrame(parent), captionBar_(new TSpTBXKestoToolCaptionOnPanel(this)) {
    // A lowered outer and a raised inner bevel: an etched line.
    setFrameStyle(QFrame::Box | QFrame::Sunken);
    captionBar_->setObjectName(QStringLiteral("PrefsPanelCaption"));
    PlaceCaptionBar();
}

void TSpTBXKestoPrefsPanel::SetCaption(std::u16string caption) {
    caption_ = std::move(caption);
    captionBar_->SetCaption(caption_);
}

bool TSpTBXKestoPrefsPanel::CaptionVisible() const {
    // The bar's own state, which holds even while the window is not shown.
    return !captionBar_->isHidden();
}

void TSpTBXKestoPrefsPanel::SetCaptionVisible(bool visible) {
    if (visible == CaptionVisible()) return;
    captionBar_->setVisible(visible);
    update();
}

void TSpTBXKestoPrefsPanel::SetNoFrame(bool on) {
    if (on == noFrame_) return;
    noFrame_ = on;
    if (on) setFrameStyle(QFrame::NoFrame);
    PlaceCaptionBar();
    update();
}

void TSpTBXKestoPrefsPanel::resizeEvent(QResizeEvent*) {
    PlaceCaptionBar();
}

void TSpTBXKestoPrefsPanel::PlaceCaptionBar() {
    // contentsRect leaves out the frame, so the bar's place depends on the frame as well as on the
    // panel's size.
    const QRect inside = contentsRect();
    // As high as the caption's font needs, so that a larger font is not cut.
    captionBar_->setGeometry(inside.left(), inside.top(), inside.width(),
                             std::max(kCaptionHeight, captionBar_->fontMetrics().height()));
}

// --- radio group ---

int RadioGroupTopMargin(const QLocale& locale, bool smallTopMargin) {
    // ArrangeButtons and minimumSizeHint both take the margin from here, which keeps the hint and
    // the layout in agreement. The small margin makes a difference in Japanese only.
    if (locale.language() != QLocale::Japanese) return 2;
    return smallTopMargin ? 4 : 8;
}

TSpTBXKestoGroupButton::TSpTBXKestoGroupButton(TCustomSpTBXKestoPrefsRadioGroup& group)
    : TSpTBXKestoPrefsRadioButton(&group), group_(group) {
    // Stays hidden until ArrangeButtons has given it a place.
    hide();
    setEnabled(group.isEnabled());
    connect(this, &QAbstractButton::clicked, &group, [this] { group_.ButtonClick(this); });
}

// Qt calls this on a click to change the check mark. Skipping it keeps the mark where it was, but
// clicked is still sent, so ButtonClick asks CanModify again.
void TSpTBXKestoGroupButton::nextCheckState() {
    if (group_.CanModify()) TSpTBXKestoPrefsRadioButton::nextCheckState();
}

bool TSpTBXKestoGroupButton::Blocked(const QKeyEvent& e) const {
    return (e.key() == Qt::Key_Space || e.key() == Qt::Key_Backspace) && !group_.CanModify();
}

void TSpTBXKestoGroupButton::keyPressEvent(QKeyEvent* e) {
    // Accepted though nothing is done, so that the key does not travel on to the parent. The
    // release is held back in the same way.
    if (Blocked(*e)) return e->accept();
    TSpTBXKestoPrefsRadioButton::keyPressEvent(e);
}

void TSpTBXKestoGroupButton::keyReleaseEvent(QKeyEvent* e) {
    if (Blocked(*e)) return e->accept();
    TSpTBXKestoPrefsRadioButton::keyReleaseEvent(e);
}

TCustomSpTBXKestoPrefsRadioGroup::TCustomSpTBXKestoPrefsRadioGroup(QWidget* parent)
    : TSpTBXKestoPrefsPanel(parent), group_(new QButtonGroup(this)) {
    group_->setExclusive(true);
    setFocusPolicy(Qt::TabFocus);
}

void TCustomSpTBXKestoPrefsRadioGroup::SetItems(std::vector<std::u16string> items) {
    items_ = std::move(items);
    // Corrected before the buttons are updated, as CheckButton uses it. With index 4 and a new
    // list of three the last item, 2, is chosen; an empty list gives -1.
    if (itemIndex_ >= static_cast<int>(items_.size()))
        itemIndex_ = static_cast<int>(items_.size()) - 1;
    UpdateButtons();
}

void TCustomSpTBXKestoPrefsRadioGroup::SetItemIndex(int index) {
    // The range comes from the buttons, so the items have to be set before the index. Of three
    // items, 7 chooses the last, and without items the result is -1.
    index = std::clamp(index, -1, static_cast<int>(buttons_.size()) - 1);
    if (index == itemIndex_) return;
    itemIndex_ = index;
    CheckButton(index);
}

// Checks the button at `index` and unchecks the others; -1 matches none and clears them all. While
// updating_ is set, ButtonClick ignores what reaches it.
void TCustomSpTBXKestoPrefsRadioGroup::CheckButton(int index) {
    updating_ = true;
    // An exclusive group keeps one button checked; clearing the choice needs it relaxed.
    group_->setExclusive(false);
    for (int i = 0; i < static_cast<int>(buttons_.size()); ++i) buttons_[i]->setChecked(i == index);
    group_->setExclusive(true);
    updating_ = false;
}

void TCustomSpTBXKestoPrefsRadioGroup::SetColumns(int columns) {
    // At least one column, because the layout divides by this number.
    columns = std::clamp(columns, 1, 16);
    if (columns == columns_) return;
    columns_ = columns;
    ArrangeButtons();
    update();
}

void TCustomSpTBXKestoPrefsRadioGroup::SetSmallTopMargin(bool on) {
    smallTopMargin_ = on;
    update();
}

// Adds or removes buttons at the end only, so those that remain are used again with new captions.
void TCustomSpTBXKestoPrefsRadioGroup::UpdateButtons() {
    while (buttons_.size() < items_.size()) {
        auto* button = new TSpTBXKestoGroupButton(*this);
        group_->addButton(button);
        buttons_.push_back(button);
    }
    while (buttons_.size() > items_.size()) {
        // Deleting a button also takes it out of its QButtonGroup and from its parent.
        delete buttons_.back();
        buttons_.pop_back();
    }
    for (std::size_t i = 0; i < items_.size(); ++i) buttons_[i]->SetCaption(items_[i]);
    CheckButton(itemIndex_);
    ArrangeButtons();
    update();
}

void TCustomSpTBXKestoPrefsRadioGroup::ArrangeButtons() {
    const int margin = RadioGroupTopMargin(QLocale(), smallTopMargin_);
    if (buttons_.empty()) return;
    const int textHeight = QFontMetrics(font()).height();
    const int count = static_cast<int>(buttons_.size());
    // Rounded up, and filled column by column: five items in two columns make three rows, with
    // items 0 to 2 in the first column and 3 and 4 in the second.
    const int rows = (count + columns_ - 1) / columns_;
    // The 10 pixels are 8 on the left and 2 on the right. A width of 210 with two columns gives
    // buttons of 100 that start at 8 and 108.
    const int buttonWidth = (width() - 10) / columns_;
    const bool captioned = CaptionVisible();
    int space = 0;
    int first = 0;
    if (captioned) {
        space = height() - textHeight - 2 * margin;
        // Half of what does not divide evenly goes above the first row. With a height of 100, a
        // text height of 12, a margin of 2 and three rows, space is 84 and first is 13, so the
        // buttons are 28 high and start at 15, 43 and 71.
        first = (space % rows) / 2 + textHeight + 1;
    } else {
        space = height() - margin;
    }
    const int buttonHeight = space / rows;
    for (int i = 0; i < count; ++i) {
        const int top =
            captioned ? (i % rows) * buttonHeight + first + margin : (i % rows) * buttonHeight + 4;
        int left = (i / rows) * buttonWidth + 8;
        // Mirrors the columns: in a width of 210 with buttons of 100, the left edges 8 and 108
        // become 102 and 2.
        if (layoutDirection() == Qt::RightToLeft) left = width() - left - buttonWidth;
        buttons_[i]->setGeometry(left, top, buttonWidth, buttonHeight);
        buttons_[i]->show();
    }
}

QSize TCustomSpTBXKestoPrefsRadioGroup::minimumSizeHint() const {
    if (buttons_.empty()) return TSpTBXKestoPrefsPanel::minimumSizeHint();
    QSize button;
    // All cells are of one size, so the largest hint in each direction counts for every button.
    for (const TSpTBXKestoGroupButton* b : buttons_) button = button.expandedTo(b->sizeHint());
    const int count = static_cast<int>(buttons_.size());
    const int rows = (count + columns_ - 1) / columns_;
    const int margin = RadioGroupTopMargin(QLocale(), smallTopMargin_);
    // What ArrangeButtons takes off the height before it shares the rest among the rows.
    const int fixed =
        CaptionVisible() ? QFontMetrics(font()).height() + 2 * margin + 2 : margin + 4;
    // The 10 matches the side margins in ArrangeButtons. Two columns of 80 ask for 170, which the
    // layout divides into 80 each again.
    return {columns_ * button.width() + 10, rows * button.height() + fixed};
}

void TCustomSpTBXKestoPrefsRadioGroup::ButtonClick(TSpTBXKestoGroupButton* button) {
    if (updating_ || !CanModify()) return;
    const auto at = std::find(buttons_.begin(), buttons_.end(), button);
    if (at == buttons_.end()) return;
    // The index is recorded before the event, so that a handler reads the new choice. A click on
    // the button already chosen fires the event too.
    itemIndex_ = static_cast<int>(at - buttons_.begin());
    FireEvent(OnClick);
}

void TCustomSpTBXKestoPrefsRadioGroup::resizeEvent(QResizeEvent* e) {
    TSpTBXKestoPrefsPanel::resizeEvent(e);
    ArrangeButtons();
}

void TCustomSpTBXKestoPrefsRadioGroup::changeEvent(QEvent* e) {
    TSpTBXKestoPrefsPanel::changeEvent(e);
    // The row positions depend on the font's height and the column positions on the direction.
    if (e->type() == QEvent::FontChange || e->type() == QEvent::LayoutDirectionChange)
        ArrangeButtons();
}

void TCustomSpTBXKestoPrefsRadioGroup::focusInEvent(QFocusEvent* e) {
    TSpTBXKestoPrefsPanel::focusInEvent(e);
    // The group takes the Tab focus and hands it to the chosen button; with no choice it keeps the
    // focus itself.
    if (itemIndex_ >= 0) buttons_[static_cast<std::size_t>(itemIndex_)]->setFocus();
}

// --- push buttons ---

TSpTBXKestoButton::TSpTBXKestoButton(QWidget* parent) : QPushButton(parent) {}

TSpTBXKestoButton::TSpTBXKestoButton(std::u16string_view caption, QWidget* parent)
    : QPushButton(Wide(caption), parent) {}

void TSpTBXKestoButton::SetOnThreeD(bool on) {
    onThreeD_ = on;
    setFlat(!on);
}

TSpTBXKestoStatusButton::TSpTBXKestoStatusButton(QWidget* parent) : QToolButton(parent) {
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
}

void TSpTBXKestoStatusButton::SetSeparator(bool on) {
    separator_ = on;
    update();
}

void TSpTBXKestoStatusButton::paintEvent(QPaintEvent* e) {
    QToolButton::paintEvent(e);
    if (!separator_) return;
    QPainter canvas(this);
    QStyleOption pane;
    pane.initFrom(this);
    pane.rect = rect();
    // Drawn after the button, so that the style's status-bar item frame lies on top of it.
    style()->drawPrimitive(QStyle::PE_FrameStatusBarItem, &pane, &canvas, this);
}

}  // namespace tev::uikit
