/*
 * Joins a typed name to a fixed folder, checks that the file exists and passes the path to the
 * owner window. The edit drives the state: each change of its text enables or disables the button
 * and wipes the error, and Open() relies on that button state. Open() either stops with the error
 * shown or hands the path over and closes.
 */
#include "tools/texttools/FormShiteiOpen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "foundation/PathHelpers.h"
#include "tools/texttools/TextToolOwner.h"
#include "tools/texttools/TextToolParts.h"
#include "uikit/controls/KestoTBXEdit.h"
#include "uikit/controls/SpTBXKestoPrefsPanel.h"
#include "uikit/messages/AppMessages.h"

namespace tev::tools {

TFormShiteiOpen::TFormShiteiOpen(QWidget* window, platform::TWindowId editorId,
                                 std::u16string folder)
    : uikit::TFormOwnedForm(window, editorId, false), folder_(std::move(folder)) {
    setObjectName(QStringLiteral("FormShiteiOpen"));
    setWindowTitle(Q(u"同じフォルダでファイルを指定して開く"));

    folderLabel_ = new QLabel(Q(folder_), this);
    folderLabel_->setObjectName(QStringLiteral("Label1"));
    folderLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    edit_ = new uikit::TSpKestoTBXEdit(this);
    edit_->setObjectName(QStringLiteral("EditShiteiFile"));
    openButton_ = MakeDialogButton(this, "CoolFlatButton1", u"開く", true);
    openButton_->setEnabled(false);
    errorLabel_ = new QLabel(this);
    errorLabel_->setObjectName(QStringLiteral("LabelError"));
    QPalette red = errorLabel_->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    errorLabel_->setPalette(red);

    auto* all = new QVBoxLayout(this);
    all->addWidget(folderLabel_);
    auto* row = new QHBoxLayout;
    row->addWidget(edit_, 1);
    row->addWidget(openButton_);
    all->addLayout(row);
    all->addWidget(errorLabel_);
    resize(420, sizeHint().height());

    // Clearing the error here ties the message to the name that caused it; one typed character is
    // enough to remove it.
    connect(edit_, &QLineEdit::textChanged, this, [this](const QString& text) {
        openButton_->setEnabled(!text.isEmpty());
        errorLabel_->clear();
    });
    connect(openButton_, &QPushButton::clicked, this, [this] { Open(); });
}

bool TFormShiteiOpen::Open() {
    if (!openButton_->isEnabled()) return false;
    // The folder may come with or without its closing backslash; the typed text is appended
    // unchanged.
    const std::u16string path = foundation::WideIncludeTrailingBackslash(folder_) + edit_->Text();
    // Returning before accept() keeps the dialog and the typed name for another try.
    if (!foundation::WideFileExists(path)) {
        errorLabel_->setText(Q(u"ファイルが存在しません。"));
        return false;
    }
    if (auto* owner = dynamic_cast<ITextToolWindow*>(OwnerWindow())) {
        // The name has to be stored before the message is posted, because the message carries no
        // path and the window takes the stored one when it arrives.
        owner->SetPendingOpenName(path);
        uikit::PostAppMessage(OwnerWindow(), uikit::Message(uikit::WM_TEV_OPENFILENAME));
    }
    accept();
    return true;
}

}  // namespace tev::tools
