/*
 * Turns typed digits into a number within the request's bounds and posts it to the owner window.
 * Each change of the text runs MemoGyoChange, which enables the button according to ValueOfText.
 * The button and Enter both lead to BtnIdoClick, which reads the text once more, stores the
 * result, posts the message and closes the dialog. FormShow puts texts and result back to the
 * request's starting state.
 */
#include "shell/dialogs/InputOwnedDialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <memory>

#include "uikit/controls/KestoTBXEdit.h"
#include "uikit/messages/AppMessages.h"

namespace tev::shell {

TInputOwnedDialog::TInputOwnedDialog(QWidget* owner, std::uint64_t editor,
                                     const TNumberRequest& request)
    : uikit::TFormOwnedForm(owner, platform::kNoWindow, true), editor_(editor), request_(request) {
    setObjectName(QStringLiteral("InputOwnedDialog"));
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("Label1"));
    memo_ = new uikit::TTBXKestoEdit(this);
    memo_->setObjectName(QStringLiteral("MemoGyo"));
    memo_->setMinimumWidth(120);
    memo_->setAlignment(Qt::AlignRight);
    // Digits only, as many as an integer holds.
    memo_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), memo_));
    // Numbers only: the input method stays closed.
    memo_->setAttribute(Qt::WA_InputMethodEnabled, false);
    // The filter sees Enter before the edit does.
    memo_->installEventFilter(this);
    label_->setBuddy(memo_);
    btnIdo_ = new QPushButton(this);
    btnIdo_->setObjectName(QStringLiteral("BtnIdo"));
    cancel_ = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel_->setObjectName(QStringLiteral("CancelBtn"));
    for (QPushButton* b : {btnIdo_, cancel_}) {
        // Enter is the edit's: it accepts only a number within the bounds.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(memo_, &QLineEdit::textChanged, this, [this] { MemoGyoChange(); });
    connect(btnIdo_, &QPushButton::clicked, this, [this] { BtnIdoClick(); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::close);

    auto* field = new QHBoxLayout;
    field->addWidget(label_);
    field->addWidget(memo_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnIdo_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(field);
    layout->addLayout(buttons);
    // Comes last because it fills the label, edit and button made above.
    FormShow();
}

void TInputOwnedDialog::showEvent(QShowEvent* e) {
    uikit::TFormOwnedForm::showEvent(e);
    memo_->setFocus();
}

void TInputOwnedDialog::FormShow() {
    setWindowTitle(QString::fromStdU16String(request_.caption));
    label_->setText(QString::fromStdU16String(request_.label));
    btnIdo_->setText(QString::fromStdU16String(request_.button));
    result_ = -1;
    accepted_ = false;
    // An initial value of 0 or less means no proposal, and the edit starts empty.
    if (request_.initial > 0)
        memo_->setText(QString::number(request_.initial));
    else
        memo_->clear();
    // Called directly because textChanged is emitted only when the text differs: clearing an edit
    // that is already empty would leave the button enabled.
    MemoGyoChange();
}

int TInputOwnedDialog::ValueOfText() const {
    const QString text = memo_->text();
    // Ten digits are let through because the largest int has ten, and setText in FormShow does not
    // pass through the validator.
    if (text.isEmpty() || text.size() > 10) return -1;
    for (const QChar c : text)
        if (c < u'0' || c > u'9') return -1;
    // Ten digits can exceed an int, so the bounds are compared as long long and the cast comes
    // after. With bounds 1 to 500, "007" gives 7 and "501" gives -1.
    const long long value = text.toLongLong();
    return value >= request_.min && value <= request_.max ? static_cast<int>(value) : -1;
}

void TInputOwnedDialog::MemoGyoChange() {
    btnIdo_->setEnabled(ValueOfText() >= 0);
}

bool TInputOwnedDialog::eventFilter(QObject* watched, QEvent* e) {
    if (watched == memo_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (btnIdo_->isEnabled() && !memo_->text().isEmpty()) BtnIdoClick();
            // Enter is consumed even when the number is refused, so the dialog stays open and
            // unchanged.
            return true;
        }
    }
    return uikit::TFormOwnedForm::eventFilter(watched, e);
}

void TInputOwnedDialog::BtnIdoClick() {
    result_ = ValueOfText();
    accepted_ = result_ >= 0;
    // Without an owner the value still counts as accepted, but nothing is posted. The message
    // takes ownership of the info.
    if (accepted_ && OwnerWindow()) {
        auto info = std::make_unique<uikit::TGyoInfo>();
        info->kind = request_.kind;
        info->number = result_;
        uikit::PostAppMessage(OwnerWindow(),
                              uikit::Message(uikit::WM_TEV_GOTOLINE, editor_, 0, std::move(info)));
    }
    close();
}

}  // namespace tev::shell
