/*
 * Builds the version information dialog, entirely in its constructor. The labels are made first,
 * then arranged in layouts, then the texts of the regular expression library are filled in if it
 * is bound. The fixed size comes last because it is measured from the finished layout: a text set
 * or a label shown after that would not be counted in the height.
 */
#include "tools/programs/AboutBox.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include "editorctl/search/oniguruma/OnigurumaBinding.h"
#include "foundation/CharCode.h"
#include "foundation/SystemHelpers.h"
#include "platform/qt/DesktopIdentity.h"
#include "tools/texttools/TextToolParts.h"
#include "uikit/controls/SpTBXKestoPrefsPanel.h"

namespace tev::tools {

TAboutBox::TAboutBox(QWidget* window, platform::TWindowId editorId,
                     const editorctl::TOnigurumaLibrary& oniguruma)
    : uikit::TFormOwnedForm(window, editorId, true) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(Q(u"バージョン情報"));

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("ProgramIcon"));
    QIcon appIcon = platform::ProgramIcon();
    // Without a program icon the style's generic file icon takes its place, so the corner is not
    // left empty.
    if (appIcon.isNull()) appIcon = style()->standardIcon(QStyle::SP_FileIcon);
    icon->setPixmap(appIcon.pixmap(32, 32));
    title_ = new QLabel(QStringLiteral("TevEditor"), this);
    title_->setObjectName(QStringLiteral("ProductName"));
    QFont big = title_->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    title_->setFont(big);
    auto* description = new QLabel(QStringLiteral("Japanese Multi SDI Text Editor"), this);
    description->setObjectName(QStringLiteral("Comments"));
    version_ = new QLabel(Q(foundation::VersionText(false)), this);
    version_->setObjectName(QStringLiteral("Version"));
    // The system text is converted from Shift-JIS to UTF-16 before it can go into a label.
    const std::u16string systemText = foundation::SJISToWide(foundation::WindowsVersionText());
    system_ = new QLabel(Q(systemText), this);
    system_->setObjectName(QStringLiteral("LabelSystem"));
    system_->setToolTip(Q(systemText));
    // A kernel's version can be longer than the box is wide: it wraps rather than being cut.
    system_->setWordWrap(true);
    user_ = new QLabel(Q(foundation::UserAndComputerText()), this);
    user_->setObjectName(QStringLiteral("LabelUser"));
    user_->setWordWrap(true);
    onigVersion_ = new QLabel(this);
    onigVersion_->setObjectName(QStringLiteral("Label6"));
    onigNotice_ = new QLabel(this);
    onigNotice_->setObjectName(QStringLiteral("LabelOnig"));
    onigNotice_->setWordWrap(true);
    // Hidden until there is a notice to show; a hidden widget takes no room in the layout.
    onigNotice_->hide();
    okButton_ = MakeDialogButton(this, "OKButton", u"OK", true);
    connect(okButton_, &QPushButton::clicked, this, [this] { accept(); });

    auto* head = new QHBoxLayout;
    head->addWidget(icon, 0, Qt::AlignTop);
    auto* names = new QVBoxLayout;
    names->addWidget(title_);
    names->addWidget(description);
    names->addWidget(version_);
    // The stretch of 1 gives the names the width that the icon does not need.
    head->addLayout(names, 1);
    // Being made with this as parent, it becomes the dialog's own layout; the layouts added to it
    // are then owned along with it.
    auto* all = new QVBoxLayout(this);
    all->addLayout(head);
    all->addSpacing(6);
    all->addWidget(system_);
    all->addWidget(user_);
    all->addWidget(onigVersion_);
    all->addWidget(onigNotice_);
    // Takes up any spare height, which keeps the button row at the bottom edge.
    all->addStretch(1);
    all->addLayout(ButtonRow(okButton_, nullptr));

    // When the library is not bound, the version label stays empty and the notice stays hidden.
    // Its texts are copied into the labels here.
    if (oniguruma.Bound()) {
        onigVersion_->setText(Q(u"鬼車 (") + QString::fromLatin1(editorctl::kOnigurumaSoname) +
                              Q(u") ver ") + QString::fromStdString(oniguruma.Version()));
        onigNotice_->setText(QString::fromStdString(oniguruma.Copyright()));
        // Has to come before the height is measured, or the notice would be left out of it.
        onigNotice_->setVisible(true);
    }
    // As high as the wrapped lines need at the box's width, at any font size.
    const int width = std::max(380, fontMetrics().averageCharWidth() * 54);
    setFixedWidth(width);
    // The height of wrapped labels depends on the width they get, so the layout is asked for its
    // height at exactly this width, margins included.
    setFixedHeight(all->totalHeightForWidth(width));
}

}  // namespace tev::tools
