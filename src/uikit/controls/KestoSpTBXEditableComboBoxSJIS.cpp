#include "uikit/controls/KestoSpTBXEditableComboBoxSJIS.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

#include "colouring/NoneFountain.h"
#include "editorctl/oneline/KestoEditorBaseOneRow.h"
#include "engine/settings/StoreComponent.h"
#include "foundation/CharCode.h"
#include "platform/qt/ControlHost.h"
#include "platform/ui/KeyboardState.h"
#include "uikit/controls/KestoSpTBXComboComboBox.h"

namespace tev::uikit {

namespace {

// The editor sits this far inside the frame.
constexpr int kInset = 2;
constexpr std::uint16_t kReturnChar = 13;

}  // namespace

// The list as the shared list-key rules see it.
class TKestoSpTBXEditableComboBoxSJIS::TListKeys : public foundation::TComboKeyTarget {
public:
    explicit TListKeys(TKestoSpTBXEditableComboBoxSJIS& owner) : owner_(owner) {}
    bool DroppedDown() const override { return owner_.GetDroppedDown(); }
    void SetDroppedDown(bool dropped) override { owner_.SetDroppedDown(dropped); }
    int ItemIndex() const override { return owner_.GetItemIndex(); }
    void SetItemIndex(int index) override { owner_.SetItemIndex(index); }
    int ItemCount() const override { return owner_.DropList_ ? owner_.DropList_->ItemCount() : 0; }
    void CloseUp(bool accept) override {
        if (accept)
            owner_.SelectDroppedItem();
        else if (owner_.DropList_)
            owner_.DropList_->CloseUp();
    }

private:
    TKestoSpTBXEditableComboBoxSJIS& owner_;
};

TKestoSpTBXEditableComboBoxSJIS::TKestoSpTBXEditableComboBoxSJIS(QWidget* parent)
    : QWidget(parent),
      FFountain(engine::CreateComponent<colouring::TNoneFountain>()),
      FListKeys(std::make_unique<TListKeys>(*this)) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    FFont.SetName(foundation::WideToSJIS(u"ＭＳ ゴシック"));
    const int menuPoints = QApplication::font("QMenu").pointSize();
    FFont.SetSize(menuPoints > 0 ? menuPoints : 9);
    resize(100, 20);
}

TKestoSpTBXEditableComboBoxSJIS::~TKestoSpTBXEditableComboBoxSJIS() {
    // The editor leaves its window before the window goes with the panel.
    Editor_.reset();
}

void TKestoSpTBXEditableComboBoxSJIS::CreateHandle() {
    if (Editor_) return;
    Host_ = new platform::TControlHost(this);
    // A label's accelerator and a click focus the box, which hands the focus to its field.
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(Host_);
    Editor_ = engine::TEditor::Create<editorctl::TKestoEditorBaseOneRowInternal>();
    editorctl::TKestoEditorBaseOneRowInternal& editor = *Editor_;
    editor.SetSurface(Host_);
    editor.Lines().SetTextStr(foundation::WideToSJIS(FEditText));
    if (FColor != platform::clNone) editor.SetColor(FColor);
    editor.SetFont(FFont);
    editor.Imagebar().SetVisible(false);
    editor.Leftbar().SetVisible(false);
    editor.Ruler().SetVisible(false);
    editor.Margin().SetCharacter(0);
    editor.Margin().SetLeft(0);
    editor.Margin().SetLine(0);
    editor.Margin().SetTop(0);
    for (engine::TEditorMark* mark :
         {&editor.Marks().EofMark(), &editor.Marks().RetMark(), &editor.Marks().WrapMark(),
          &editor.Marks().HideMark(), &editor.Marks().Underline()})
        mark->SetVisible(false);
    editor.SetWordWrap(false);
    editor.SetScrollBars(engine::ssNone);
    editor.SetWantReturns(false);
    editor.SetWantTabs(false);
    editor.Caret().SetFreeCaret(false);
    editor.OnChange = [this](platform::TPersistent*) {
        if (!FSettingText) engine::CallNotifyEvent(OnChange, nullptr);
    };
    editor.OnKeyDown = [this](platform::TPersistent*, std::uint16_t& key,
                              platform::TShiftState shift) { EditorKeyDown(key, shift); };
    editor.OnKeyPress = [this](platform::TPersistent*, std::uint16_t& key) { EditorKeyPress(key); };
    editor.OnKeyUp = [this](platform::TPersistent*, std::uint16_t& key,
                            platform::TShiftState shift) {
        if (OnKeyUp) OnKeyUp(nullptr, key, shift);
    };
    editor.SetFountain(FFountain.get());
    // The button shows hot while the editor has the focus.
    editor.OnEnter = [this](platform::TPersistent*) { update(); };
    editor.OnExit = [this](platform::TPersistent*) { update(); };

    DropList_ = new TKestoSpTBXComboComboBox(this);
    DropList_->setFocusPolicy(Qt::NoFocus);
    DropList_->SetItemHeight(FItemHeight);
    DropList_->SetItems(FItems);
    DropList_->SetColor(FColor);
    DropList_->SetItemFont(FFont);
    DropList_->SetSorted(FSorted);
    DropList_->OnSelect = [this] { ListSelected(); };
    DropList_->OnDropDown = [this] { ListDroppingDown(); };
    if (FPendingItemIndex >= 0 && FPendingItemIndex < DropList_->ItemCount()) {
        DropList_->SetItemIndex(FPendingItemIndex);
        SetText(DropList_->Item(FPendingItemIndex));
    }
    Relayout();
    Host_->show();
    DropList_->show();
}

void TKestoSpTBXEditableComboBoxSJIS::showEvent(QShowEvent* e) {
    CreateHandle();
    QWidget::showEvent(e);
}

int TKestoSpTBXEditableComboBoxSJIS::ButtonWidth() const {
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

void TKestoSpTBXEditableComboBoxSJIS::Relayout() {
    if (!Editor_) return;
    // Only the list's drop-down shows; the list itself stays a sliver left of the panel.
    DropList_->setGeometry(-1, 0, 1, height());
    DropList_->SetMinimumDropDownWidth(width());
    Host_->setGeometry(kInset, kInset, std::max(0, width() - 2 * kInset - ButtonWidth()),
                       std::max(0, height() - 2 * kInset));
}

void TKestoSpTBXEditableComboBoxSJIS::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Relayout();
}

bool TKestoSpTBXEditableComboBoxSJIS::ButtonHot() const {
    return FMouseInside || EditFocused();
}

void TKestoSpTBXEditableComboBoxSJIS::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.lineWidth = 1;
    frame.rect = rect();
    painter.fillRect(rect(), palette().color(isEnabled() ? QPalette::Base : QPalette::Window));
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &painter, this);
    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect =
        QRect(width() - kInset - ButtonWidth(), kInset, ButtonWidth(), height() - 2 * kInset);
    if (ButtonHot()) arrow.state |= QStyle::State_MouseOver;
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &painter, this);
}

void TKestoSpTBXEditableComboBoxSJIS::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && e->position().x() >= width() - ButtonWidth()) {
        SetEditFocus();
        SetDroppedDown(!GetDroppedDown());
        return;
    }
    QWidget::mousePressEvent(e);
}

void TKestoSpTBXEditableComboBoxSJIS::keyPressEvent(QKeyEvent* e) {
    if (!Editor_ || (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)) {
        QWidget::keyPressEvent(e);
        return;
    }
    std::uint16_t key = platform::VK_RETURN;
    EditorKeyDown(key, platform::KeyboardShiftState());
    std::uint16_t typed = key != 0 ? kReturnChar : 0;
    if (typed) EditorKeyPress(typed);
    if (typed)
        e->ignore();
    else
        e->accept();
}

void TKestoSpTBXEditableComboBoxSJIS::enterEvent(QEnterEvent* e) {
    FMouseInside = true;
    update();
    QWidget::enterEvent(e);
}

void TKestoSpTBXEditableComboBoxSJIS::leaveEvent(QEvent* e) {
    FMouseInside = false;
    update();
    QWidget::leaveEvent(e);
}

// ---- text

std::u16string TKestoSpTBXEditableComboBoxSJIS::GetText() const {
    return Editor_ ? foundation::SJISToWide(Editor_->Lines().GetTextStr()) : FEditText;
}

void TKestoSpTBXEditableComboBoxSJIS::SetText(const std::u16string& Text) {
    if (!Editor_) {
        FEditText = Text;
    } else {
        // One OnChange for the whole replacement, not one per step of it.
        platform::TScopedValue<bool> quiet(FSettingText, true);
        Editor_->Lines().SetTextStr(foundation::WideToSJIS(Text));
        // After its last byte: the text may have lost a line break on the way in.
        Editor_->SetSelStart(Editor_->GetTextLen());
        if (FSelectAllOnSetText) Editor_->SelectAll();
    }
    engine::CallNotifyEvent(OnChange, nullptr);
}

void TKestoSpTBXEditableComboBoxSJIS::SetSelStart(int Offset) {
    if (Editor_) Editor_->SetSelStart(Offset);
}

void TKestoSpTBXEditableComboBoxSJIS::SelectAll() {
    if (Editor_) Editor_->SelectAll();
}

void TKestoSpTBXEditableComboBoxSJIS::SetEditFocus() {
    if (Host_) Host_->SetFocus();
}

bool TKestoSpTBXEditableComboBoxSJIS::EditFocused() const {
    return Editor_ && Editor_->Focused();
}

void TKestoSpTBXEditableComboBoxSJIS::SetColor(platform::TColor Value) {
    FColor = Value;
    if (!Editor_) return;
    if (Value != platform::clNone) Editor_->SetColor(Value);
    DropList_->SetColor(Value);
}

void TKestoSpTBXEditableComboBoxSJIS::SetEditFont(const platform::TFont& Value) {
    FFont.Assign(Value);
    if (!Editor_) return;
    Editor_->SetFont(FFont);
    DropList_->SetItemFont(FFont);
}

// ---- the list

void TKestoSpTBXEditableComboBoxSJIS::SetItems(std::vector<std::u16string> Items) {
    FItems = std::move(Items);
    if (DropList_) DropList_->SetItems(FItems);
}

void TKestoSpTBXEditableComboBoxSJIS::SetItemHeight(int Value) {
    FItemHeight = Value;
    if (DropList_) DropList_->SetItemHeight(Value);
}

bool TKestoSpTBXEditableComboBoxSJIS::Sorted() const {
    return DropList_ ? DropList_->Sorted() : FSorted;
}

void TKestoSpTBXEditableComboBoxSJIS::SetSorted(bool Value) {
    FSorted = Value;
    if (DropList_) DropList_->SetSorted(Value);
}

int TKestoSpTBXEditableComboBoxSJIS::GetItemIndex() const {
    return DropList_ ? DropList_->ItemIndex() : -1;
}

void TKestoSpTBXEditableComboBoxSJIS::SetItemIndex(int Index) {
    FPendingItemIndex = Index;
    if (!DropList_ || Index >= DropList_->ItemCount()) return;
    DropList_->SetItemIndex(Index);
    if (Index >= 0) SetText(DropList_->Item(Index));
}

bool TKestoSpTBXEditableComboBoxSJIS::GetDroppedDown() const {
    return DropList_ && DropList_->DroppedDown();
}

void TKestoSpTBXEditableComboBoxSJIS::SetDroppedDown(bool Value) {
    if (DropList_) DropList_->SetDroppedDown(Value);
}

std::intptr_t TKestoSpTBXEditableComboBoxSJIS::Perform(unsigned Msg, std::uintptr_t WParam,
                                                       std::intptr_t) {
    if (Msg == CB_SHOWDROPDOWN) SetDroppedDown(WParam != 0);
    return 0;
}

void TKestoSpTBXEditableComboBoxSJIS::SelectDroppedItem() {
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

void TKestoSpTBXEditableComboBoxSJIS::ListSelected() {
    const int index = DropList_->ItemIndex();
    if (index >= 0) SetText(DropList_->Item(index));
    SetEditFocus();
    DropList_->SetItemIndex(-1);
}

void TKestoSpTBXEditableComboBoxSJIS::ListDroppingDown() {
    engine::CallNotifyEvent(OnDropDown, nullptr);
    const std::u16string text = GetText();
    const QSignalBlocker quiet(DropList_);
    int match = -1;
    for (int i = 0; i < DropList_->ItemCount() && match < 0; ++i)
        if (DropList_->Item(i) == text) match = i;
    DropList_->SetItemIndex(match);
    FPendingItemIndex = match;
}

// ---- keys of the editor

void TKestoSpTBXEditableComboBoxSJIS::EditorKeyDown(std::uint16_t& Key,
                                                    platform::TShiftState Shift) {
    if (!foundation::ComboKeyDown(*FListKeys, Key)) return;
    if (OnKeyDown) OnKeyDown(nullptr, Key, Shift);
}

void TKestoSpTBXEditableComboBoxSJIS::EditorKeyPress(std::uint16_t& Key) {
    char16_t key = Key;
    const bool passOn = foundation::ComboKeyPress(*FListKeys, key);
    Key = key;
    if (passOn && OnKeyPress) OnKeyPress(nullptr, Key);
}

}  // namespace tev::uikit
