/*
 * Counts characters or words of an editor's text and shows the result in a read-only field. The
 * mode given to the constructor picks the captions and, later, the way Count works; the dialog
 * cannot switch it. Count reads the editor afresh on each run, started by the execute button or,
 * if asked for, by the first showing.
 */
#include "tools/texttools/FormCount.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "editorctl/base/KestoEditorBase.h"
#include "foundation/StringUtils.h"
#include "tools/texttools/TextToolParts.h"
#include "tools/texttools/WordCount.h"
#include "uikit/controls/SpTBXKestoPrefsPanel.h"
#include "uikit/controls/TBXKestoNumberEdit.h"

namespace tev::tools {

TFormCount::TFormCount(QWidget* window, platform::TWindowId editorId,
                       editorctl::TKestoEditorBase& editor, TCountMode mode, bool countAtOnce)
    : uikit::TFormOwnedForm(window, editorId, true),
      editor_(editor),
      mode_(mode),
      countAtOnce_(countAtOnce) {
    setObjectName(QStringLiteral("FormCount"));
    const bool words = mode == TCountMode::Words;
    setWindowTitle(Q(words ? u"単語数のカウント" : u"文字数のカウント"));

    label_ = new QLabel(Q(words ? u"単語数" : u"文字数"), this);
    label_->setObjectName(QStringLiteral("Label1"));
    number_ = new uikit::TTBXKestoNumberEdit(this);
    number_->setObjectName(QStringLiteral("NumberEdit1"));
    number_->setReadOnly(true);
    number_->setMinimumWidth(140);
    label_->setBuddy(number_);
    selectionOnly_ = new uikit::TSpTBXKestoPrefsCheckBox(u"選択範囲のみ", this);
    selectionOnly_->setObjectName(QStringLiteral("ChkSelText"));
    // Decided once, when the dialog is built: with a selection the box starts checked and can be
    // cleared, without one it is off and locked.
    const bool selected = editor.GetSelLength() > 0;
    selectionOnly_->setChecked(selected);
    selectionOnly_->setEnabled(selected);
    runButton_ = MakeDialogButton(this, "CoolFlatButton2", u"実行", true);
    closeButton_ = MakeDialogButton(this, "CoolFlatButton1", u"閉じる", false);

    auto* all = new QVBoxLayout(this);
    all->addWidget(label_);
    auto* row = new QHBoxLayout;
    row->addWidget(number_, 1);
    row->addWidget(selectionOnly_);
    all->addLayout(row);
    all->addLayout(ButtonRow(runButton_, closeButton_));
    resize(320, sizeHint().height());

    connect(runButton_, &QPushButton::clicked, this, [this] { Count(); });
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormCount::Count() {
    // A disabled box does not limit the count, even if a caller has checked it through ChkSelText;
    // otherwise an empty selection would be counted.
    const bool selectionOnly = selectionOnly_->isChecked() && selectionOnly_->isEnabled();
    int count = 0;
    // Characters are counted over one joined string, with the line breaks left to
    // CountCharsNoBreaks to skip; words need a list of lines.
    if (mode_ == TCountMode::Characters) {
        count = foundation::CountCharsNoBreaks(selectionOnly ? editor_.GetSelText()
                                                             : editor_.Lines().Text());
    } else {
        // A list of its own, so that preparing the lines for the word count does not touch the
        // editor's text.
        platform::TStringList lines;
        if (selectionOnly) {
            editor_.GetSelectedLines(lines);
        } else {
            const auto& text = editor_.Lines();
            for (int i = 0; i < text.Count(); ++i) lines.Add(text.Get(i));
        }
        NormalizeForWordCount(lines);
        count = foundation::CountWords(lines);
    }
    number_->SetValue(count);
}

void TFormCount::showEvent(QShowEvent* e) {
    uikit::TFormOwnedForm::showEvent(e);
    // The flag is cleared as it is read, so the count runs at the first showing and a later one
    // leaves the number alone. Waiting until the dialog is shown lets a caller set the check box
    // first.
    if (std::exchange(countAtOnce_, false)) Count();
}

}  // namespace tev::tools
