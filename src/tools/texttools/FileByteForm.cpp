/*
 * Works out the size of a save without saving, as a dialog over a live editor. The constructor
 * fills two lists, selects the document's own settings and runs Compute, which turns the selected
 * items back into codes and has TKestoEditorSP count the bytes. Later runs come from the execute
 * button and read the same two lists. The file name is for display and takes no part in the count.
 */
#include "tools/texttools/FileByteForm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "editorctl/document/KestoEditorSP.h"
#include "foundation/CharCode.h"
#include "foundation/PathHelpers.h"
#include "tools/texttools/TextToolParts.h"
#include "uikit/controls/KestoSPTBXComboBox.h"
#include "uikit/controls/SpTBXKestoPrefsPanel.h"
#include "uikit/controls/TBXKestoNumberEdit.h"

namespace tev::tools {
namespace {

// The encoding and line-break names are held as Shift-JIS bytes, so they must be widened before Qt
// can show them. Compute makes the opposite conversion when it looks up the chosen name.
QString SjisText(const std::string& text) {
    const std::u16string wide = foundation::SJISToWide(text);
    return Q(wide);
}

}  // namespace

TFileByteForm::TFileByteForm(QWidget* window, platform::TWindowId editorId,
                             editorctl::TKestoEditorBase& editor, std::u16string fileName)
    : uikit::TFormOwnedForm(window, editorId, true),
      editor_(editor),
      fileName_(std::move(fileName)) {
    setObjectName(QStringLiteral("FileByteForm"));
    setWindowTitle(Q(u"ファイルのバイト数計算"));

    auto* bytesLabel = new QLabel(Q(u"バイト数"), this);
    number_ = new uikit::TTBXKestoNumberEdit(this);
    number_->setObjectName(QStringLiteral("NumberEdit1"));
    number_->setReadOnly(true);
    // Just under the top of a signed 64-bit integer, about 9.22e18, so the field has room for
    // counts far beyond 32 bits.
    number_->SetMax(9.0e18L);
    bytesLabel->setBuddy(number_);
    fileLabel_ = new QLabel(this);
    fileLabel_->setObjectName(QStringLiteral("TBXKestoLabel2"));
    fileLabel_->setMinimumWidth(40);
    // With the width ignored, the text cannot push the dialog wider; ShowFileName fits the text to
    // the label instead of the label to the text.
    fileLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    QBoxLayout* settings = nullptr;
    auto* panel = MakeTitledPanel(this, u"設定", settings);
    codes_ = new uikit::TKestoSPTBXComboBox(panel);
    codes_->setObjectName(QStringLiteral("ComboBoxCode"));
    for (int i = 0; i < foundation::kEncodingNameCount; ++i)
        codes_->addItem(SjisText(foundation::EncodingLongName(i)));
    lineEnds_ = new uikit::TKestoSPTBXComboBox(panel);
    lineEnds_->setObjectName(QStringLiteral("ComboBoxCr"));
    // The order of these items matters: Compute takes the item index plus 1 as the line-break
    // code. The encoding items above are looked up by their text instead.
    for (int i = 0; i < foundation::kLineBreakNameCount; ++i)
        lineEnds_->addItem(SjisText(foundation::LineBreakLongName(i)));
    auto* form = new QFormLayout;
    form->addRow(Q(u"文字コード"), codes_);
    form->addRow(Q(u"改行コード"), lineEnds_);
    settings->addLayout(form);

    runButton_ = MakeDialogButton(this, "CoolFlatButton2", u"実行", true);
    closeButton_ = MakeDialogButton(this, "CoolFlatButton1", u"閉じる", false);

    auto* all = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(bytesLabel);
    top->addWidget(number_, 1);
    all->addLayout(top);
    all->addWidget(fileLabel_);
    all->addWidget(panel);
    all->addLayout(ButtonRow(runButton_, closeButton_));
    resize(340, sizeHint().height());

    // The lists are not connected, so after another choice the number still belongs to the
    // previous pair until this button is pressed.
    connect(runButton_, &QPushButton::clicked, this, [this] { Compute(); });
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::reject);

    // The document's own encoding and line end first, and their size at once.
    codes_->setCurrentIndex(
        codes_->findText(SjisText(foundation::CharCodeName(editor.CharCode(), true))));
    const int lineBreak = editor.LineBreak();
    // A code n within the range selects item n - 1, and Compute sends n back; a code outside it
    // selects item 0, which is sent as 1.
    lineEnds_->setCurrentIndex(
        lineBreak >= foundation::lbCRLF && lineBreak <= foundation::lbLF ? lineBreak - 1 : 0);
    // The label shows a bare and perhaps shortened name, so the tooltip carries the full one.
    fileLabel_->setToolTip(Q(fileName_));
    ShowFileName();
    // Must come after both lists have their selection, since Compute reads nothing but the
    // controls and the editor.
    Compute();
}

std::int64_t TFileByteForm::Compute() {
    // An item that names no encoding gives code 0, which has no writer and counts 0 bytes.
    const foundation::TConvCode code = foundation::CharCodeFromName(
        foundation::WideToSJIS(codes_->currentText().toStdU16String()));
    const std::int64_t bytes =
        editorctl::TKestoEditorSP::GetSaveByteCount(editor_, code, lineEnds_->currentIndex() + 1);
    number_->SetValue(static_cast<long double>(bytes));
    return bytes;
}

// Starts from the full fileName_ each time, not from the label's text, so letters cut at a narrow
// width come back when the dialog grows. The middle is elided, which keeps the extension in view.
void TFileByteForm::ShowFileName() {
    const QString name = Q(foundation::WideExtractFileName(fileName_));
    fileLabel_->setText(
        fileLabel_->fontMetrics().elidedText(name, Qt::ElideMiddle, fileLabel_->width()));
}

// The width known in the constructor is not the final one, so the name is fitted again whenever
// the dialog changes size.
void TFileByteForm::resizeEvent(QResizeEvent* e) {
    uikit::TFormOwnedForm::resizeEvent(e);
    ShowFileName();
}

}  // namespace tev::tools
