/*
 * Shows a history field's text in one of two widgets that share one place: a one-row Shift-JIS
 * editor, or a Unicode line edit laid over it when the text has characters the editor cannot hold.
 * HoldText chooses between them each time text is given whole, and the reading, selecting and
 * clipboard methods ask WholeTextEdit which one is in force. Typing in the line edit passes
 * through KeepWholeEdit, which takes out what has no Shift-JIS form. CreateField must run before
 * the field methods, which use both widgets unchecked.
 */
#include "uikit/controls/KestoSpTBXEditableComboBoxSJIS.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>

#include "colouring/NoneFountain.h"
#include "editorctl/oneline/KestoEditorBaseOneRow.h"
#include "engine/settings/StoreComponent.h"
#include "foundation/CharCode.h"
#include "platform/core/Cp932.h"
#include "platform/qt/ControlHost.h"
#include "platform/qt/FontMap.h"
#include "platform/qt/QtCanvas.h"
#include "platform/ui/KeyboardState.h"
#include "uikit/forms/KestoMessageForm.h"

namespace tev::uikit {

namespace {

constexpr std::uint16_t kReturnChar = 13;

}  // namespace

// The fountain exists from the start, while the editor waits for CreateField. FFountain is
// declared ahead of Editor_ and so is destroyed after it, which keeps the raw pointer given to
// SetFountain valid as long as the editor lives.
TKestoSpTBXEditableComboBoxSJIS::TKestoSpTBXEditableComboBoxSJIS(QWidget* parent)
    : TKestoEditableComboBox(parent),
      FFountain(engine::CreateComponent<colouring::TNoneFountain>()) {}

TKestoSpTBXEditableComboBoxSJIS::~TKestoSpTBXEditableComboBoxSJIS() {
    // The editor leaves its window before the window goes with the panel.
    Editor_.reset();
}

QWidget* TKestoSpTBXEditableComboBoxSJIS::CreateField(const std::u16string& text) {
    auto* host = new platform::TControlHost(this);
    // Text the editor cannot hold shows in a line edit laid over it, which then takes the
    // editor's focus.
    host->installEventFilter(this);
    Whole_ = new QLineEdit(this);
    Whole_->setFrame(false);
    Whole_->hide();
    Whole_->installEventFilter(this);
    // Qt sends textEdited for the user's edits but not for setText, so KeepWholeEdit can set the
    // filtered text without being called again for it.
    connect(Whole_, &QLineEdit::textEdited, this, [this](const QString& t) { KeepWholeEdit(t); });
    // This one comes for setText too, so FWholeShown also follows text given from code.
    connect(Whole_, &QLineEdit::textChanged, this, [this](const QString& t) {
        FWholeShown = t.toStdU16String();
        FieldChanged();
    });
    Editor_ = engine::TEditor::Create<editorctl::TKestoEditorBaseOneRowInternal>();
    editorctl::TKestoEditorBaseOneRowInternal& editor = *Editor_;
    editor.SetSurface(host);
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
    editor.OnChange = [this](platform::TPersistent*) { FieldChanged(); };
    // The captured reference is to the editor that holds this handler, so it is valid whenever the
    // handler runs.
    editor.OnUnmappableInput = [this, &editor](platform::TPersistent*) {
        NoticeUnmappableInput(window(), {},
                              editor.RefusedInputWay() == platform::TInputWay::Given
                                  ? TNoticeKeys::Taken
                                  : TNoticeKeys::LeftToOwner,
                              editor.RefusedInputWhole());
    };
    editor.OnKeyDown = [this](platform::TPersistent*, std::uint16_t& key,
                              platform::TShiftState shift) { FieldKeyDown(key, shift); };
    editor.OnKeyPress = [this](platform::TPersistent*, std::uint16_t& key) { FieldKeyPress(key); };
    editor.OnKeyUp = [this](platform::TPersistent*, std::uint16_t& key,
                            platform::TShiftState shift) { FieldKeyUp(key, shift); };
    editor.SetFountain(FFountain.get());
    editor.OnEnter = [this](platform::TPersistent*) { FieldFocusChanged(); };
    editor.OnExit = [this](platform::TPersistent*) { FieldFocusChanged(); };
    // Last, because HoldText needs the line edit, the editor and its surface to be in place.
    HoldText(text);
    return host;
}

bool TKestoSpTBXEditableComboBoxSJIS::eventFilter(QObject* watched, QEvent* e) {
    if (watched == Whole_) return LineEditEvent(e);
    // The filter sits on the host before the editor is made and stays there after the destructor
    // has reset it, hence the test of Editor_. The line edit copies each move and resize of the
    // host, and the event still goes on to the base class.
    if (Editor_ && watched == dynamic_cast<QObject*>(Editor_->Surface()) &&
        (e->type() == QEvent::Move || e->type() == QEvent::Resize))
        Whole_->setGeometry(static_cast<QWidget*>(watched)->geometry());
    return TKestoEditableComboBox::eventFilter(watched, e);
}

QLineEdit* TKestoSpTBXEditableComboBoxSJIS::WholeTextEdit() const {
    // isHidden tells the widget's own state, so the answer is right even while the window has not
    // been shown; isVisible would be false then.
    return Whole_ && !Whole_->isHidden() ? Whole_ : nullptr;
}

// Compares the text before and after an edit, filters the stretch between the common ends, and
// joins the three parts again. With "ab" before and a refused character typed between the two
// letters, head is 1 and tail is 1, the stretch is that one character, and the text goes back to
// "ab" with the caret at 1.
void TKestoSpTBXEditableComboBoxSJIS::KeepWholeEdit(const QString& text) {
    // Qt sends textEdited ahead of textChanged, so the handler that refreshes FWholeShown has not
    // run for this edit yet.
    const std::u16string before = FWholeShown;
    const std::u16string after = text.toStdU16String();
    // The part the edit put in: what lies between what it kept of either end.
    std::size_t head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head]) ++head;
    // The tail may not reach into the head. From "aa" to "aaa" the head takes 2, no tail is left
    // to count, and the new part is the one last letter.
    std::size_t tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    // A surrogate pair is put in or kept whole.
    if (head > 0 && platform::IsHighSurrogate(after[head - 1])) --head;
    // One pair replaced by another with the same high half leaves the head between two halves, and
    // a shared low half does the same to the tail. One step back brings the whole pair into `put`.
    if (tail > 0 && platform::IsLowSurrogate(after[after.size() - tail])) --tail;
    const std::u16string_view put(after.data() + head, after.size() - head - tail);
    std::u16string kept;
    std::size_t leftOut = 0;
    for (std::size_t i = 0; i < put.size();) {
        // A pair goes through as two units, and a lone high half at the end as one, so i + n stays
        // within the text. Testing one character at a time drops a refused one without its
        // neighbours.
        const std::size_t n = platform::IsHighSurrogate(put[i]) && i + 1 < put.size() ? 2 : 1;
        std::size_t refused = 0;
        foundation::InputToSJIS(put.substr(i, n), &refused);
        if (refused > 0)
            ++leftOut;
        else
            kept.append(put.substr(i, n));
        i += n;
    }
    FWholeShown = after;
    // Setting the text again would move the caret and clear the undo history, so an edit with
    // nothing refused is left as it is.
    if (leftOut == 0) return;
    const std::u16string now = after.substr(0, head) + kept + after.substr(after.size() - tail);
    Whole_->setText(QString::fromStdU16String(now));
    // setText has put the caret at the end; it goes back to just after what was kept of the edit.
    Whole_->setCursorPosition(static_cast<int>(head + kept.size()));
    NoticeUnmappableInput(window());
}

// Sends Enter through the key-down and then the key-press step, each of which may take it by
// setting the key to 0. A key taken at key-down has no key press after it. Enter that is still not
// 0 at the end is ignored, so that Qt offers it to the parent widget; otherwise it is accepted and
// stops here.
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
    if (QLineEdit* whole = WholeTextEdit()) return whole->text().toStdU16String();
    // The text comes back by way of Shift-JIS, so it is the form the editor holds and not always
    // the characters that were given.
    return foundation::SJISToWide(Editor_->Lines().GetTextStr());
}

void TKestoSpTBXEditableComboBoxSJIS::HoldText(const std::u16string& text) {
    std::size_t refused = 0;
    const std::string held = foundation::InputToSJIS(text, &refused);
    auto* host = dynamic_cast<QWidget*>(Editor_->Surface());
    // Asked before anything is hidden, since hiding the line edit takes the focus from it.
    const bool focused = host->hasFocus() || Whole_->hasFocus();
    const bool whole = refused > 0;
    if (whole) {
        // One line, as the editor keeps.
        Whole_->setText(QString::fromStdU16String(text.substr(0, text.find_first_of(u"\r\n"))));
        Editor_->Lines().SetTextStr({});
        // Both widgets are children of this control, so the host's geometry fits the line edit
        // unchanged.
        Whole_->setGeometry(host->geometry());
        Whole_->show();
        Whole_->raise();
    } else {
        Editor_->Lines().SetTextStr(held);
        Whole_->hide();
        Whole_->clear();
    }
    // The field's focus goes to what shows its text, and stays with the field.
    host->setFocusProxy(whole ? Whole_ : nullptr);
    // The proxy is changed first: with the old one still set, focus given to the host would go to
    // the line edit that was just hidden.
    if (focused) (whole ? static_cast<QWidget*>(Whole_) : host)->setFocus(Qt::OtherFocusReason);
}

void TKestoSpTBXEditableComboBoxSJIS::SetFieldText(const std::u16string& text, bool selectAll) {
    HoldText(text);
    // Asked after HoldText, which may just have changed the widget in force.
    if (QLineEdit* whole = WholeTextEdit()) {
        whole->end(false);
        if (selectAll) whole->selectAll();
        return;
    }
    // After its last byte: the text may have lost a line break on the way in.
    Editor_->SetSelStart(Editor_->GetTextLen());
    if (selectAll) Editor_->SelectAll();
}

bool TKestoSpTBXEditableComboBoxSJIS::FieldFocused() const {
    return Editor_->Focused() || Whole_->hasFocus();
}

// Both widgets get the colour, whichever is showing, so that a later switch in HoldText does not
// change the field's look. The font is handled the same way.
void TKestoSpTBXEditableComboBoxSJIS::ApplyFieldColor(platform::TColor color) {
    Editor_->SetColor(color);
    QPalette palette = Whole_->palette();
    palette.setColor(QPalette::Base, platform::ToQColor(color));
    Whole_->setPalette(palette);
}

void TKestoSpTBXEditableComboBoxSJIS::ApplyFieldFont(const platform::TFont& font) {
    Editor_->SetFont(font);
    Whole_->setFont(platform::ToQFont(font));
}

void TKestoSpTBXEditableComboBoxSJIS::SetSelStart(int Offset) {
    if (!Editor_) return;
    if (QLineEdit* whole = WholeTextEdit())
        whole->setCursorPosition(Offset);
    else
        Editor_->SetSelStart(Offset);
}

void TKestoSpTBXEditableComboBoxSJIS::CopyToClipboard() {
    if (!Editor_) return;
    if (QLineEdit* whole = WholeTextEdit())
        whole->copy();
    else
        Editor_->CopyToClipboard();
}

void TKestoSpTBXEditableComboBoxSJIS::CutToClipboard() {
    // The editor's read-only flag speaks for the line edit as well, here and in
    // PasteFromClipboard.
    if (!Editor_ || Editor_->ReadOnly()) return;
    if (QLineEdit* whole = WholeTextEdit())
        whole->cut();
    else
        Editor_->CutToClipboard();
}

void TKestoSpTBXEditableComboBoxSJIS::PasteFromClipboard() {
    if (!Editor_ || Editor_->ReadOnly()) return;
    // A paste counts as a user's edit, so textEdited follows and KeepWholeEdit filters what came
    // in.
    if (QLineEdit* whole = WholeTextEdit())
        whole->paste();
    else
        Editor_->PasteFromClipboard();
}

void TKestoSpTBXEditableComboBoxSJIS::SelectAll() {
    if (!Editor_) return;
    if (QLineEdit* whole = WholeTextEdit())
        whole->selectAll();
    else
        Editor_->SelectAll();
}

}  // namespace tev::uikit
