/*
 * Puts a plain QLineEdit into the base class's field, so text is held without a Shift-JIS
 * conversion. The edit's events go to LineEditEvent and its text changes, typed or set, to
 * FieldChanged. CreateField must come before the field methods, which use edit_ unchecked; the
 * clipboard and selection calls do nothing until it exists.
 */
#include "uikit/controls/KestoTntEditableComboBox.h"

#include <QEvent>
#include <QLineEdit>
#include <QPalette>

#include "platform/qt/FontMap.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtText.h"

namespace tev::uikit {

namespace {

using platform::Q;

// The field holds one line.
std::u16string FirstLine(const std::u16string& text) {
    // Without a line break find_first_of gives npos and the whole text is taken; "a\r\nb" gives
    // "a", and a leading break gives an empty text.
    return text.substr(0, text.find_first_of(u"\r\n"));
}

}  // namespace

TKestoTntEditableComboBox::TKestoTntEditableComboBox(QWidget* parent)
    : TKestoEditableComboBox(parent) {}

QWidget* TKestoTntEditableComboBox::CreateField(const std::u16string& text) {
    // The first text goes in before textChanged is connected, so it does not count as a change of
    // the field.
    edit_ = new QLineEdit(Q(FirstLine(text)), this);
    edit_->setFrame(false);
    edit_->installEventFilter(this);
    connect(edit_, &QLineEdit::textChanged, this, [this] { FieldChanged(); });
    return edit_;
}

bool TKestoTntEditableComboBox::eventFilter(QObject* watched, QEvent* e) {
    if (watched != edit_) return TKestoEditableComboBox::eventFilter(watched, e);
    return LineEditEvent(e);
}

std::u16string TKestoTntEditableComboBox::FieldText() const {
    return edit_->text().toStdU16String();
}

void TKestoTntEditableComboBox::SetFieldText(const std::u16string& text, bool selectAll) {
    edit_->setText(Q(FirstLine(text)));
    // Puts the caret at the end with nothing selected, which is how the field is left unless
    // selectAll is set.
    edit_->end(false);
    if (selectAll) edit_->selectAll();
}

bool TKestoTntEditableComboBox::FieldFocused() const {
    return edit_->hasFocus();
}

void TKestoTntEditableComboBox::ApplyFieldColor(platform::TColor color) {
    QPalette palette = edit_->palette();
    palette.setColor(QPalette::Base, platform::ToQColor(color));
    edit_->setPalette(palette);
}

void TKestoTntEditableComboBox::ApplyFieldFont(const platform::TFont& font) {
    edit_->setFont(platform::ToQFont(font));
}

void TKestoTntEditableComboBox::CopyToClipboard() {
    if (edit_) edit_->copy();
}

void TKestoTntEditableComboBox::CutToClipboard() {
    if (edit_ && !edit_->isReadOnly()) edit_->cut();
}

void TKestoTntEditableComboBox::PasteFromClipboard() {
    if (edit_ && !edit_->isReadOnly()) edit_->paste();
}

void TKestoTntEditableComboBox::SelectAll() {
    if (edit_) edit_->selectAll();
}

}  // namespace tev::uikit
