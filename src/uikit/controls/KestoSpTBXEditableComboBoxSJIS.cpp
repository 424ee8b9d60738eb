#include "uikit/controls/KestoSpTBXEditableComboBoxSJIS.h"

#include <QKeyEvent>

#include "colouring/NoneFountain.h"
#include "editorctl/oneline/KestoEditorBaseOneRow.h"
#include "engine/settings/StoreComponent.h"
#include "foundation/CharCode.h"
#include "platform/core/PairedCallGuard.h"
#include "platform/qt/ControlHost.h"
#include "platform/ui/KeyboardState.h"
#include "uikit/forms/KestoMessageForm.h"

namespace tev::uikit {

namespace {

constexpr std::uint16_t kReturnChar = 13;

}  // namespace

TKestoSpTBXEditableComboBoxSJIS::TKestoSpTBXEditableComboBoxSJIS(QWidget* parent)
    : TKestoEditableComboBox(parent),
      FFountain(engine::CreateComponent<colouring::TNoneFountain>()) {}

TKestoSpTBXEditableComboBoxSJIS::~TKestoSpTBXEditableComboBoxSJIS() {
    // The editor leaves its window before the window goes with the panel.
    Editor_.reset();
}

QWidget* TKestoSpTBXEditableComboBoxSJIS::CreateField(const std::u16string& text) {
    auto* host = new platform::TControlHost(this);
    Editor_ = engine::TEditor::Create<editorctl::TKestoEditorBaseOneRowInternal>();
    editorctl::TKestoEditorBaseOneRowInternal& editor = *Editor_;
    editor.SetSurface(host);
    HoldText(text);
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
        if (!FSettingField) FWholeText.clear();
        FieldChanged();
    };
    editor.OnUnmappableInput = [this](platform::TPersistent*) { NoticeUnmappableInput(window()); };
    editor.OnKeyDown = [this](platform::TPersistent*, std::uint16_t& key,
                              platform::TShiftState shift) { FieldKeyDown(key, shift); };
    editor.OnKeyPress = [this](platform::TPersistent*, std::uint16_t& key) { FieldKeyPress(key); };
    editor.OnKeyUp = [this](platform::TPersistent*, std::uint16_t& key,
                            platform::TShiftState shift) { FieldKeyUp(key, shift); };
    editor.SetFountain(FFountain.get());
    editor.OnEnter = [this](platform::TPersistent*) { FieldFocusChanged(); };
    editor.OnExit = [this](platform::TPersistent*) { FieldFocusChanged(); };
    return host;
}

void TKestoSpTBXEditableComboBoxSJIS::keyPressEvent(QKeyEvent* e) {
    if (!Editor_ || (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)) {
        QWidget::keyPressEvent(e);
        return;
    }
    std::uint16_t key = platform::VK_RETURN;
    FieldKeyDown(key, platform::KeyboardShiftState());
    std::uint16_t typed = key != 0 ? kReturnChar : 0;
    if (typed) FieldKeyPress(typed);
    if (typed)
        e->ignore();
    else
        e->accept();
}

std::u16string TKestoSpTBXEditableComboBoxSJIS::FieldText() const {
    return FWholeText.empty() ? foundation::SJISToWide(Editor_->Lines().GetTextStr()) : FWholeText;
}

void TKestoSpTBXEditableComboBoxSJIS::HoldText(const std::u16string& text) {
    const platform::TScopedValue<bool> setting(FSettingField, true);
    std::size_t refused = 0;
    bool oneWay = false;
    Editor_->Lines().SetTextStr(foundation::InputToSJIS(text, &refused, &oneWay));
    FWholeText = refused > 0 || oneWay ? text : std::u16string();
}

void TKestoSpTBXEditableComboBoxSJIS::SetFieldText(const std::u16string& text, bool selectAll) {
    HoldText(text);
    // After its last byte: the text may have lost a line break on the way in.
    Editor_->SetSelStart(Editor_->GetTextLen());
    if (selectAll) Editor_->SelectAll();
}

bool TKestoSpTBXEditableComboBoxSJIS::FieldFocused() const {
    return Editor_->Focused();
}

void TKestoSpTBXEditableComboBoxSJIS::ApplyFieldColor(platform::TColor color) {
    Editor_->SetColor(color);
}

void TKestoSpTBXEditableComboBoxSJIS::ApplyFieldFont(const platform::TFont& font) {
    Editor_->SetFont(font);
}

void TKestoSpTBXEditableComboBoxSJIS::SetSelStart(int Offset) {
    if (Editor_) Editor_->SetSelStart(Offset);
}

void TKestoSpTBXEditableComboBoxSJIS::CopyToClipboard() {
    if (Editor_) Editor_->CopyToClipboard();
}

void TKestoSpTBXEditableComboBoxSJIS::CutToClipboard() {
    if (Editor_ && !Editor_->ReadOnly()) Editor_->CutToClipboard();
}

void TKestoSpTBXEditableComboBoxSJIS::PasteFromClipboard() {
    if (Editor_ && !Editor_->ReadOnly()) Editor_->PasteFromClipboard();
}

void TKestoSpTBXEditableComboBoxSJIS::SelectAll() {
    if (Editor_) Editor_->SelectAll();
}

}  // namespace tev::uikit
