/*
 * Asks what to do about a file that is already open and returns the choice as a number.
 * AskSameFile creates the dialog, disables the choices that do not apply and runs it modally. A
 * button stores its number through Choose and accepts, and the number is read from the dialog when
 * it ends. InstallSameFileDialog hands this function to the window management, which calls it from
 * then on.
 */
#include "shell/dialogs/SameFileDialog.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <vector>

#include "foundation/MessageTexts.h"
#include "platform/qt/QtClipboard.h"
#include "shell/window/EditorWindows.h"
#include "uikit/forms/KestoMessageForm.h"
#include "uikit/forms/ModalRunner.h"

namespace tev::shell {

TFormSameFile::TFormSameFile(QWidget* window)
    : uikit::TFormOwnedForm(window, platform::kNoWindow, false) {
    setObjectName(QStringLiteral("FormSameFile"));
    setWindowTitle(QStringLiteral("動作選択"));
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("Label1"));
    // Plain text keeps Qt from reading markup into the message.
    label_->setTextFormat(Qt::PlainText);
    const char16_t* captions[3] = {u"閉じてから開く(&L)", u"アクティブにする(&A)",
                                   u"何もしない(&N)"};
    auto* row = new QHBoxLayout;
    // Index i becomes answer i + 1 and the same number in the object name, so the second button is
    // CoolFlatButton2 and answers 2.
    for (int i = 0; i < 3; ++i) {
        auto* button = new QPushButton(QString::fromUtf16(captions[i]), this);
        button->setObjectName(QStringLiteral("CoolFlatButton%1").arg(i + 1));
        // Return presses the button that has the focus, as on every box of the program.
        button->setAutoDefault(true);
        connect(button, &QPushButton::clicked, this, [this, i] { Choose(i + 1); });
        row->addWidget(button);
        buttons_[i] = button;
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    layout->addSpacing(8);
    layout->addLayout(row);
    // Esc leaves the question unanswered, as QDialog's reject does.
    // The copy keys copy the box whole, as they copy every message box.
    for (const uikit::TEditCommand copy : {uikit::TEditCommand::Copy, uikit::TEditCommand::Copy2})
        connect(EditAction(copy), &QAction::triggered, this, [this] { CopyBox(); });
    FormShow();
}

// Catches the copy key when it arrives as a key press; the actions connected in the constructor
// lead to the same CopyBox.
void TFormSameFile::keyPressEvent(QKeyEvent* e) {
    if (uikit::IsBoxCopyKey(*e)) {
        CopyBox();
        e->accept();
        return;
    }
    uikit::TFormOwnedForm::keyPressEvent(e);
}

void TFormSameFile::CopyBox() const {
    // The strings are stored here because the views passed to BoxCopyText point into them and must
    // stay valid during the call. The message is taken from its source, not from the label, whose
    // line ends FormShow has changed.
    std::vector<std::u16string> captions;
    for (const QPushButton* button : buttons_) captions.push_back(button->text().toStdU16String());
    platform::SetClipboardWideText(uikit::BoxCopyText(
        windowTitle().toStdU16String(), foundation::ReopenSameFileMessage(),
        std::vector<std::u16string_view>(captions.begin(), captions.end())));
}

void TFormSameFile::showEvent(QShowEvent* e) {
    FormShow();
    uikit::TFormOwnedForm::showEvent(e);
}

void TFormSameFile::FormShow() {
    label_->setText(QString::fromStdU16String(foundation::ReopenSameFileMessage())
                        .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void TFormSameFile::Choose(int answer) {
    // Set before accept, which ends the modal run that reads it.
    Answer = answer;
    accept();
}

int AskSameFile(TBasicEditorTevForm* window, const std::u16string& fileName,
                TBasicEditorTevForm* otherWindow) {
    if (window) BringWindowToFront(window, true);
    auto* dialog = new TFormSameFile(window);
    dialog->FileName = fileName;
    dialog->CoolFlatButton1()->setEnabled(!(window && window->IsCompareWindow()));
    // When the asking window itself shows the file, there is no other window to bring forward.
    dialog->CoolFlatButton2()->setEnabled(window != otherWindow);
    // The accepted flag is ignored because Answer is still 0 when no button was pressed. Without a
    // window to block, the dialog blocks the whole application.
    const auto answer =
        uikit::ExecAndRead(dialog, window ? Qt::WindowModal : Qt::ApplicationModal,
                           [](TFormSameFile& d, bool) { return std::optional<int>(d.Answer); });
    return answer.value_or(0);
}

void InstallSameFileDialog() {
    // The hook passes the name last, while AskSameFile takes it second.
    SetSameFileDialog(
        [](TBasicEditorTevForm* requester, TBasicEditorTevForm* shower,
           const std::u16string& name) { return AskSameFile(requester, name, shower); });
}

}  // namespace tev::shell
