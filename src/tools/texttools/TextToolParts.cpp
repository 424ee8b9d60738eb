/*
 * Small factories that give the dialogs the same buttons, button row, titled panel and count edit.
 * The widgets get the passed dialog or parent as their Qt parent, which then deletes them; the row
 * from ButtonRow() has no parent until the caller adds it to a layout.
 */
#include "tools/texttools/TextToolParts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <string>

#include "uikit/controls/SpTBXKestoPrefsPanel.h"
#include "uikit/controls/TBXKestoNumberEdit.h"

namespace tev::tools {

uikit::TSpTBXKestoButton* MakeDialogButton(QWidget* dialog, const char* name,
                                           std::u16string_view caption, bool main) {
    auto* button = new uikit::TSpTBXKestoButton(caption, dialog);
    button->setObjectName(QString::fromLatin1(name));
    // A push button in a QDialog is auto-default unless told otherwise and would take Enter when
    // focused.
    button->setAutoDefault(false);
    button->setDefault(main);
    button->setMinimumWidth(88);
    return button;
}

QHBoxLayout* ButtonRow(QWidget* first, QWidget* second) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(first);
    // A null second button gives a row with one button.
    if (second) row->addWidget(second);
    return row;
}

uikit::TSpTBXKestoPrefsPanel* MakeTitledPanel(QWidget* parent, std::u16string_view caption,
                                              QBoxLayout*& content) {
    auto* panel = new uikit::TSpTBXKestoPrefsPanel(parent);
    panel->SetCaption(std::u16string(caption));
    content = new QVBoxLayout(panel);
    // The top margin starts the controls 8 pixels below the caption bar.
    content->setContentsMargins(10, uikit::TSpTBXKestoPrefsPanel::kCaptionHeight + 8, 10, 8);
    content->setSpacing(4);
    return panel;
}

uikit::TTBXKestoNumberEdit* MakeCountEdit(QWidget* parent) {
    auto* edit = new uikit::TTBXKestoNumberEdit(parent);
    edit->setObjectName(QStringLiteral("NumberEdit1"));
    edit->SetMin(0);
    edit->SetMax(2000);
    edit->setFixedWidth(80);
    return edit;
}

}  // namespace tev::tools
