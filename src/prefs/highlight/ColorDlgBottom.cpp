/*
 * Adds a panel with one button to a QColorDialog; a press asks the background function for a
 * colour, writes it into Qt's custom colours, which the program's colour dialogs share, and
 * selects it in that dialog.
 */
#include "prefs/highlight/ColorDlgBottom.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>

#include "platform/qt/QtCanvas.h"

namespace tev::prefs {

TFormColorDlgBottom::TFormColorDlgBottom(QColorDialog& dialog,
                                         std::function<platform::TColor()> background)
    : dialog_(dialog), background_(std::move(background)) {
    setObjectName(QStringLiteral("FormColorDlgBottom"));
    setMaximumHeight(40);
    add_ = new QPushButton(QString::fromUtf16(u"標準エディタ背景色追加"));
    add_->setAutoDefault(false);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(add_);
    row->addStretch(1);
    connect(add_, &QPushButton::clicked, this, [this] { AddDefaultBackground(); });
}

void TFormColorDlgBottom::AddDefaultBackground() {
    if (!background_) return;
    const QColor color = platform::ToQColor(background_());
    const int count = QColorDialog::customCount();
    // The fallback is the last slot, so with 16 slots and no white one the colour replaces slot
    // 15; if only slots 0 to 2 are taken, the loop stops at 3. A count of 0 leaves -1, and nothing
    // is stored.
    int slot = count - 1;
    for (int i = 0; i < count; ++i)
        if (QColorDialog::customColor(i) == QColor(Qt::white)) {
            slot = i;
            break;
        }
    if (slot < 0) return;
    QColorDialog::setCustomColor(slot, color);
    dialog_.setCurrentColor(color);
    dialog_.update();
}

TFormColorDlgBottom* AttachColorDlgBottom(QColorDialog& dialog,
                                          std::function<platform::TColor()> background) {
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    auto* panel = new TFormColorDlgBottom(dialog, std::move(background));
    if (QLayout* layout = dialog.layout())
        layout->addWidget(panel);
    else
        panel->setParent(&dialog);
    return panel;
}

}  // namespace tev::prefs
