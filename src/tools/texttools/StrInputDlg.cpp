/*
 * Asks for one string and posts it to the owner window as a request object. The edit's text
 * decides whether the run button is enabled, and Execute() uses that state as its precondition.
 * The editor key given at construction is kept untouched and travels with the request, so the
 * window can tell which editor is meant.
 */
#include "tools/texttools/StrInputDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <memory>

#include "foundation/CharCode.h"
#include "foundation/StringUtils.h"
#include "tools/texttools/TextToolParts.h"
#include "uikit/controls/KestoTBXEdit.h"
#include "uikit/controls/SpTBXKestoPrefsPanel.h"
#include "uikit/messages/AppMessages.h"

namespace tev::tools {

TStrInputDlg::TStrInputDlg(QWidget* window, platform::TWindowId editorId, std::uint64_t editorKey)
    : uikit::TFormOwnedForm(window, editorId, true), editorKey_(editorKey) {
    setObjectName(QStringLiteral("StrInputDlg"));
    setWindowTitle(Q(u"文字列の指定"));

    auto* label = new QLabel(Q(u"指定文字列"), this);
    edit_ = new uikit::TSpKestoTBXEdit(this);
    edit_->setObjectName(QStringLiteral("Edit1"));
    label->setBuddy(edit_);
    runButton_ = MakeDialogButton(this, "CuteButton1", u"実行", true);
    runButton_->setEnabled(false);
    cancelButton_ = MakeDialogButton(this, "CuteButton2", u"キャンセル", false);

    auto* all = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(edit_, 1);
    all->addLayout(row);
    all->addLayout(ButtonRow(runButton_, cancelButton_));
    resize(340, sizeHint().height());

    // A text of blanks alone leaves the button disabled, so it cannot be sent; blanks around other
    // characters are kept in the request.
    connect(edit_, &QLineEdit::textChanged, this, [this](const QString& text) {
        runButton_->setEnabled(foundation::WideNotBlank(text.toStdU16String()));
    });
    connect(runButton_, &QPushButton::clicked, this, [this] { Execute(); });
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
}

void TStrInputDlg::Execute() {
    if (!runButton_->isEnabled()) return;
    const std::u16string text = edit_->Text();
    if (!text.empty()) {
        auto request = std::make_unique<uikit::TConcatiGyoEnd>();
        // The request carries its text in Shift-JIS, so it is converted from UTF-16 before
        // posting.
        request->text = foundation::WideToSJIS(text);
        // The message takes over the request object, which must not be touched after the move.
        uikit::PostAppMessage(OwnerWindow(), uikit::Message(uikit::WM_TEV_PASTEATLINEENDS,
                                                            editorKey_, 0, std::move(request)));
    }
    accept();
}

}  // namespace tev::tools
