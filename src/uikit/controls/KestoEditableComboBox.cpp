/*
 * Joins an edit field from the derived class and a sliver of a combo box into one panel that
 * paints its own frame and arrow. Text, items, colours and index set before CreateHandle are
 * stored in members, and it hands them over once it has built the field and then the list. Text
 * from the owner, a stepped index or a picked item reaches the field through SetText, with
 * FSettingText muting FieldChanged meanwhile. Keys pass through the shared list rules, which act
 * on the panel through TListKeys, and then to the owner's handlers.
 */
#include "uikit/controls/KestoEditableComboBox.h"

#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

#include "foundation/CharCode.h"
#include "foundation/WindowHelpers.h"
#include "platform/core/PairedCallGuard.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtKeys.h"
#include "uikit/controls/KestoSpTBXComboComboBox.h"

namespace tev::uikit {

namespace {

// The field sits this far inside the frame.
constexpr int kInset = 2;

}  // namespace

// The list as the shared list-key rules see it.
class TKestoEditableComboBox::TListKeys : public foundation::TComboKeyTarget {
public:
    explicit TListKeys(TKestoEditableComboBox& owner) : owner_(owner) {}
    bool DroppedDown() const override { return owner_.GetDroppedDown(); }
    void SetDroppedDown(bool dropped) override { owner_.SetDroppedDown(dropped); }
    int ItemIndex() const override { return owner_.GetItemIndex(); }
    void SetItemIndex(int index) override { owner_.SetItemIndex(index); }
    int ItemCount() const override { return owner_.DropList_ ? owner_.DropList_->ItemCount() : 0; }
    // Accepting goes through the panel, which copies the item into the field as well as closing
    // the list; refusing closes the list and leaves the text as it stands.
    void CloseUp(bool accept) override {
        if (accept)
            owner_.SelectDroppedItem();
        else if (owner_.DropList_)
            owner_.DropList_->CloseUp();
    }

private:
    TKestoEditableComboBox& owner_;
};

TKestoEditableComboBox::TKestoEditableComboBox(QWidget* parent)
    : QWidget(parent), FListKeys(std::make_unique<TListKeys>(*this)) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    FFont.SetName(foundation::WideToSJIS(u"ＭＳ ゴシック"));
    // A font sized in pixels reports a point size of -1; 9 points are used then.
    const int menuPoints = QApplication::font("QMenu").pointSize();
    FFont.SetSize(menuPoints > 0 ? menuPoints : 9);
    resize(100, 20);
}

// Defined here because TListKeys is complete only in this source file, and unique_ptr needs the
// complete type to delete it.
TKestoEditableComboBox::~TKestoEditableComboBox() = default;

void TKestoEditableComboBox::CreateHandle() {
    if (DropList_) return;
    {
        // The text given before is the field's first text, not a change of it.
        platform::TScopedValue<bool> quiet(FSettingText, true);
        Field_ = CreateField(FEditText);
    }
    // A label's accelerator and a click focus the box, which hands the focus to its field.
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(Field_);

    DropList_ = new TKestoSpTBXComboComboBox(this);
    DropList_->setFocusPolicy(Qt::NoFocus);
    DropList_->SetItemHeight(FItemHeight);
    DropList_->SetItems(FItems);
    ApplyColors();
    DropList_->SetSorted(FSorted);
    DropList_->OnSelect = [this] { ListSelected(); };
    DropList_->OnDropDown = [this] { ListDroppingDown(); };
    // Has to follow SetItems, which resets the selection to -1, and SetSorted, since the index
    // counts in the sorted order: with items b, a and sorting on, index 0 puts a into the field.
    // This text replaces any given earlier.
    if (FPendingItemIndex >= 0 && FPendingItemIndex < DropList_->ItemCount()) {
        DropList_->SetItemIndex(FPendingItemIndex);
        SetText(DropList_->Item(FPendingItemIndex));
    }
    Relayout();
    // Children added to a panel that is already visible stay hidden until shown explicitly.
    Field_->show();
    DropList_->show();
}

void TKestoEditableComboBox::showEvent(QShowEvent* e) {
    CreateHandle();
    QWidget::showEvent(e);
}

int TKestoEditableComboBox::ButtonWidth() const {
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

void TKestoEditableComboBox::Relayout() {
    if (!DropList_) return;
    // Only the list's drop-down shows; the list itself stays a sliver left of the panel.
    DropList_->setGeometry(-1, 0, 1, height());
    DropList_->SetMinimumDropDownWidth(width());
    // At 100 by 20 pixels with a 16 pixel button the field gets 100 - 4 - 16 = 80 by 16; a panel
    // too small for that gives 0, not a negative size.
    Field_->setGeometry(kInset, kInset, std::max(0, width() - 2 * kInset - ButtonWidth()),
                        std::max(0, height() - 2 * kInset));
}

void TKestoEditableComboBox::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Relayout();
}

bool TKestoEditableComboBox::ButtonHot() const {
    return FMouseInside || EditFocused();
}

void TKestoEditableComboBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.lineWidth = 1;
    frame.rect = rect();
    painter.fillRect(rect(), palette().color(QPalette::Base));
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &painter, this);
    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect =
        QRect(width() - kInset - ButtonWidth(), kInset, ButtonWidth(), height() - 2 * kInset);
    if (ButtonHot()) arrow.state |= QStyle::State_MouseOver;
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &painter, this);
}

void TKestoEditableComboBox::mousePressEvent(QMouseEvent* e) {
    // The press area runs to the panel's right edge, frame included: x from 84 on in a panel 100
    // wide with a 16 pixel button.
    if (e->button() == Qt::LeftButton && e->position().x() >= width() - ButtonWidth()) {
        SetEditFocus();
        SetDroppedDown(!GetDroppedDown());
        return;
    }
    QWidget::mousePressEvent(e);
}

void TKestoEditableComboBox::enterEvent(QEnterEvent* e) {
    FMouseInside = true;
    update();
    QWidget::enterEvent(e);
}

void TKestoEditableComboBox::leaveEvent(QEvent* e) {
    FMouseInside = false;
    update();
    QWidget::leaveEvent(e);
}

// ---- text

std::u16string TKestoEditableComboBox::GetText() const {
    return Field_ ? FieldText() : FEditText;
}

// OnChange is raised even when the text is the same or no field exists yet, so an OnChange handler
// that calls this method re-enters it.
void TKestoEditableComboBox::SetText(const std::u16string& Text) {
    if (!Field_) {
        FEditText = Text;
    } else {
        // One OnChange for the whole replacement, not one per step of it.
        platform::TScopedValue<bool> quiet(FSettingText, true);
        SetFieldText(Text, FSelectAllOnSetText);
    }
    engine::CallNotifyEvent(OnChange, nullptr);
}

void TKestoEditableComboBox::SetEditFocus() {
    if (Field_) Field_->setFocus(Qt::OtherFocusReason);
}

bool TKestoEditableComboBox::EditFocused() const {
    return Field_ && FieldFocused();
}

void TKestoEditableComboBox::SetColor(platform::TColor Value) {
    FColor = Value;
    ApplyColors();
}

void TKestoEditableComboBox::SetEditFont(const platform::TFont& Value) {
    FFont.Assign(Value);
    ApplyColors();
}

void TKestoEditableComboBox::ApplyColors() {
    if (!Field_) return;
    // The field and its list draw system colours as the panel's window gives them: a dark
    // theme's dialog has its fields dark with light text, not the application's white.
    // A disabled field takes the palette's disabled colours, as a disabled line edit does: in
    // its own colours an editor field looks as if it took input while a run holds it.
    const QPalette& own = palette();
    const bool enabled = isEnabled();
    // Works on a copy so that FFont keeps the colour it was given; a system colour is then
    // resolved afresh at the next palette or enabled change.
    platform::TFont font;
    font.Assign(FFont);
    font.SetColor(platform::FromQColor(enabled ? platform::ToQColor(FFont.Color(), own)
                                               : own.color(QPalette::Disabled, QPalette::Text)));
    if (FColor != platform::clNone) {
        const platform::TColor back =
            platform::FromQColor(enabled ? platform::ToQColor(FColor, own)
                                         : own.color(QPalette::Disabled, QPalette::Base));
        ApplyFieldColor(back);
        DropList_->SetColor(back);
    }
    ApplyFieldFont(font);
    DropList_->SetItemFont(font);
}

void TKestoEditableComboBox::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::EnabledChange) ApplyColors();
}

void TKestoEditableComboBox::FieldChanged() {
    if (!FSettingText) engine::CallNotifyEvent(OnChange, nullptr);
}

// ---- the list

void TKestoEditableComboBox::SetItems(std::vector<std::u16string> Items) {
    // FItems stays in the caller's order while the list's copy may be sorted, so a position in
    // Items() need not match an item index.
    FItems = std::move(Items);
    if (DropList_) DropList_->SetItems(FItems);
}

void TKestoEditableComboBox::SetItemHeight(int Value) {
    FItemHeight = Value;
    if (DropList_) DropList_->SetItemHeight(Value);
}

bool TKestoEditableComboBox::Sorted() const {
    return DropList_ ? DropList_->Sorted() : FSorted;
}

void TKestoEditableComboBox::SetSorted(bool Value) {
    FSorted = Value;
    if (DropList_) DropList_->SetSorted(Value);
}

int TKestoEditableComboBox::GetItemIndex() const {
    return DropList_ ? DropList_->ItemIndex() : -1;
}

// An index past the end is remembered, but list and field stay untouched. A negative index clears
// the selection and leaves the text alone; one in range also raises OnChange through SetText.
void TKestoEditableComboBox::SetItemIndex(int Index) {
    FPendingItemIndex = Index;
    if (!DropList_ || Index >= DropList_->ItemCount()) return;
    DropList_->SetItemIndex(Index);
    if (Index >= 0) SetText(DropList_->Item(Index));
}

bool TKestoEditableComboBox::GetDroppedDown() const {
    return DropList_ && DropList_->DroppedDown();
}

void TKestoEditableComboBox::SetDroppedDown(bool Value) {
    if (DropList_) DropList_->SetDroppedDown(Value);
}

std::intptr_t TKestoEditableComboBox::Perform(unsigned Msg, std::uintptr_t WParam, std::intptr_t) {
    if (Msg == CB_SHOWDROPDOWN) SetDroppedDown(WParam != 0);
    return 0;
}

// The text is copied from the item at FPendingItemIndex before the list closes and its selection
// is reset. With no item selected the text is empty, so accepting empties the field.
void TKestoEditableComboBox::SelectDroppedItem() {
    if (!DropList_) return;
    std::u16string text;
    if (DropList_->ItemCount() > 0 && DropList_->ItemIndex() >= 0 && FPendingItemIndex >= 0 &&
        FPendingItemIndex < DropList_->ItemCount())
        text = DropList_->Item(FPendingItemIndex);
    DropList_->CloseUp();
    DropList_->SetItemIndex(-1);
    SetText(text);
    SetEditFocus();
}

// Runs when the user picks an item in the list itself. The text is taken before the index goes
// back to -1; the next opening finds the selection again from the field's text.
void TKestoEditableComboBox::ListSelected() {
    const int index = DropList_->ItemIndex();
    if (index >= 0) SetText(DropList_->Item(index));
    SetEditFocus();
    DropList_->SetItemIndex(-1);
}

// The owner's event comes first so that the search sees any items or text it changes. The match is
// exact and the first one wins: items a, b, a with the text a give 0, and no match gives -1.
// FPendingItemIndex must follow, because SelectDroppedItem reads its text by it.
void TKestoEditableComboBox::ListDroppingDown() {
    engine::CallNotifyEvent(OnDropDown, nullptr);
    const std::u16string text = GetText();
    const QSignalBlocker quiet(DropList_);
    int match = -1;
    for (int i = 0; i < DropList_->ItemCount() && match < 0; ++i)
        if (DropList_->Item(i) == text) match = i;
    DropList_->SetItemIndex(match);
    FPendingItemIndex = match;
}

// ---- keys of the field

bool TKestoEditableComboBox::LineEditEvent(QEvent* e) {
    // The character a key types that the list and the owner's key-press event see.
    auto listChar = [](int key) -> std::uint16_t {
        switch (key) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                return 13;
            case Qt::Key_Escape:
                return 27;
            default:
                return 0;
        }
    };
    switch (e->type()) {
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(e);
            std::uint16_t vk = platform::VirtualKeyOfQtKey(k->key(), k->modifiers());
            if (vk != 0) {
                // The code goes by reference: 0 on return means it was handled, and returning true
                // keeps the event from the field. Enter or Esc left unhandled goes on to
                // FieldKeyPress as 13 or 27.
                FieldKeyDown(vk, platform::ShiftStateOf(k->modifiers()));
                if (vk == 0) return true;
            }
            std::uint16_t typed = listChar(k->key());
            if (typed != 0) {
                FieldKeyPress(typed);
                if (typed == 0) return true;
            }
            return false;
        }
        case QEvent::KeyRelease: {
            auto* k = static_cast<QKeyEvent*>(e);
            std::uint16_t vk = platform::VirtualKeyOfQtKey(k->key(), k->modifiers());
            if (vk != 0) FieldKeyUp(vk, platform::ShiftStateOf(k->modifiers()));
            return false;
        }
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            FieldFocusChanged();
            return false;
        default:
            return false;
    }
}

void TKestoEditableComboBox::FieldKeyDown(std::uint16_t& Key, platform::TShiftState Shift) {
    if (!foundation::ComboKeyDown(*FListKeys, Key)) return;
    if (OnKeyDown) OnKeyDown(nullptr, Key, Shift);
}

void TKestoEditableComboBox::FieldKeyPress(std::uint16_t& Key) {
    // The shared rules work on a char16_t, so their result is copied back before the owner's
    // handler sees it, and also when the key goes no further.
    char16_t key = Key;
    const bool passOn = foundation::ComboKeyPress(*FListKeys, key);
    Key = key;
    if (passOn && OnKeyPress) OnKeyPress(nullptr, Key);
}

void TKestoEditableComboBox::FieldKeyUp(std::uint16_t& Key, platform::TShiftState Shift) {
    if (OnKeyUp) OnKeyUp(nullptr, Key, Shift);
}

}  // namespace tev::uikit
