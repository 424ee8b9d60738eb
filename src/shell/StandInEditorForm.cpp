/*
 * Shows a document's name in the middle of an otherwise empty window and repeats it in the title,
 * before the product name; the base class is given the name first.
 */
#include "shell/StandInEditorForm.h"

#include <QLabel>
#include <QVBoxLayout>

#include "shell/AppState.h"

namespace tev::shell {

TStandInEditorForm::TStandInEditorForm() : label_(new QLabel(this)) {
    auto* layout = new QVBoxLayout(this);
    label_->setAlignment(Qt::AlignCenter);
    label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(label_);
}

void TStandInEditorForm::SetDocumentName(const std::u16string& name) {
    TBasicEditorTevForm::SetDocumentName(name);
    const QString shown = QString::fromStdU16String(name);
    label_->setText(shown);
    setWindowTitle(shown + QStringLiteral(" - ") + QString::fromStdU16String(App().ProductName));
}

}  // namespace tev::shell
