/*
 * Shows one group of places at a time in a single list widget and turns a click on an entry into a
 * move of a file dialog. The click passes through ListItemClick to the virtual OpenListPath: the
 * base panel reaches its dialog through kind_, the backup panel through the dialog pointer it was
 * given. group_ decides both where the list stands and whether a path is treated as a folder or a
 * file, so SelectGroup and FillList have to be called with the same group.
 */
#include "shell/documents/FormDialog.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "foundation/PathHelpers.h"
#include "platform/core/NativeText.h"
#include "platform/qt/FileManagerDBus.h"
#include "platform/qt/QtText.h"
#include "prefs/model/SettingsVars.h"
#include "shell/app/AppState.h"
#include "shell/documents/DialogEditor.h"
#include "uikit/forms/OpenLiteDialog.h"
#include "uikit/theme/UserColors.h"

namespace tev::shell {
namespace {

namespace fnd = foundation;

using platform::Q;

// Indexed by the value of TPlacesGroup, as buttons_ is; a reordered enum needs this order changed
// too.
constexpr const char16_t* kGroupCaptions[4] = {u"お気に入り", u"フォルダ履歴", u"ファイル履歴",
                                               u"開いているフォルダ"};

}  // namespace

platform::TWideStringList PlacesOf(TPlacesGroup group) {
    const prefs::TSettingsVars& s = AppSettings();
    switch (group) {
        case TPlacesGroup::Favorites:
            return s.FFavoriteList;
        case TPlacesGroup::FolderHistory:
            return s.RecentDirs;
        case TPlacesGroup::FileHistory:
            return s.RecentDocs;
        case TPlacesGroup::OpenFolders: {
            platform::TWideStringList folders;
            for (const std::string& folder : platform::OpenFileManagerFolders())
                folders.Add(platform::NativeToWide(folder));
            return folders;
        }
        default:
            return {};
    }
}

TFormDialog::TFormDialog(QWidget* parent) : uikit::TFormBaseDialog(parent) {
    // Plain widget flags let the form sit inside another dialog instead of opening as a window of
    // its own.
    setWindowFlags(Qt::Widget);
    setObjectName(QStringLiteral("FormDialog"));
    for (int i = 0; i < 4; ++i) {
        buttons_[i] = new QPushButton(Q(kGroupCaptions[i]), this);
        buttons_[i]->setObjectName(QStringLiteral("TBXButton%1").arg(i + 1));
        // A copy for each pass, so that every button's handler keeps its own group.
        const auto group = static_cast<TPlacesGroup>(i);
        connect(buttons_[i], &QPushButton::clicked, this,
                [this, group] { GroupButtonClick(group); });
    }
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("TBXDialogToolbar"));
    list_->setTextElideMode(Qt::ElideMiddle);
    list_->setIconSize(QSize(16, 16));
    connect(list_, &QListWidget::itemClicked, this, &TFormDialog::ListItemClick);
    // Must exist before SelectGroup runs, which fetches it and puts the buttons and the list in.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    setMinimumWidth(170);
    SelectGroup(TPlacesGroup::Favorites);
    uikit::ApplyUserColors(this, nullptr);
}

QPushButton* TFormDialog::GroupButton(TPlacesGroup group) const {
    return buttons_[static_cast<int>(group)];
}

void TFormDialog::FormShow() {
    SelectGroup(TPlacesGroup::Favorites);
    // Filled directly, since GroupButtonClick would do nothing with the favourites already
    // selected.
    FillList(PlacesOf(TPlacesGroup::Favorites), TPlacesGroup::Favorites);
}

void TFormDialog::SelectGroup(TPlacesGroup group) {
    group_ = group;
    // Deleting the layout items leaves the buttons and the list alive: they are children of the
    // form and are only placed anew.
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    while (layout->count() > 0) delete layout->takeAt(0);
    const int selected = static_cast<int>(group);
    for (int i = 0; i < 4; ++i) {
        layout->addWidget(buttons_[i]);
        // The list takes all spare height. With FolderHistory (1) the order is button 0, button 1,
        // list, button 2, button 3.
        if (i == selected) layout->addWidget(list_, 1);
    }
    layout->activate();
}

void TFormDialog::GroupButtonClick(TPlacesGroup group) {
    if (group == group_) return;
    SelectGroup(group);
    FillList(PlacesOf(group), group);
}

void TFormDialog::FillList(const platform::TWideStringList& list, TPlacesGroup group) {
    list_->clear();
    if (list.Empty()) {
        auto* blank = new QListWidgetItem(QString(), list_);
        // Without flags the entry is not enabled, which is what makes ListItemClick ignore it.
        blank->setFlags(Qt::NoItemFlags);
        return;
    }
    const QIcon icon = QApplication::style()->standardIcon(
        group == TPlacesGroup::FileHistory ? QStyle::SP_FileIcon : QStyle::SP_DirIcon);
    for (int i = 0; i < list.Count(); ++i) {
        std::u16string caption = fnd::WideExtractFileName(list[i]);
        // A path without a file-name part would show as an empty row, so it appears whole.
        if (caption.empty()) caption = list[i];
        auto* item = new QListWidgetItem(icon, Q(caption), list_);
        item->setToolTip(Q(list[i]));
        // The click works from this full path, because two entries in different folders can have
        // the same caption.
        item->setData(Qt::UserRole, Q(list[i]));
    }
}

void TFormDialog::ListItemClick(QListWidgetItem* item) {
    if (!item || !(item->flags() & Qt::ItemIsEnabled)) return;
    OpenListPath(item->data(Qt::UserRole).toString().toStdU16String());
}

void TFormDialog::OpenListPath(std::u16string_view path) {
    // Override cursors stack in Qt, so each one set needs its restore; a return added in between
    // would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Clears the message of an earlier click, which would otherwise seem to belong to this entry.
    if (messagePanel_) messagePanel_->ShowMessageText({});
    const std::u16string name = fnd::WideExtractFileName(path);
    if (group_ != TPlacesGroup::FileHistory) {
        if (fnd::WideDirectoryExists(path))
            SetDialogFolder(kind_, path);
        else
            ShowMessageText(name + u"フォルダが存在しません。");
    } else if (fnd::FileExistsW(path)) {
        SelectFileInDialog(kind_, path);
    } else {
        // The file is gone, but its path is still used to bring the dialog to a folder, and the
        // name field is then emptied.
        SelectFolderInDialog(kind_, path);
        ShowMessageText(name + u"ファイルが存在しません。");
        if (messagePanel_ && messagePanel_->HostDialog())
            messagePanel_->HostDialog()->SetFileNameText({});
    }
    QApplication::restoreOverrideCursor();
}

void TFormDialog::ShowMessageText(std::u16string_view text) {
    if (messagePanel_) messagePanel_->ShowMessageText(text);
}

void TFormDialog::FolderDropped(std::u16string_view folder) {
    SetDialogFolder(kind_, folder);
}

TBackupDialog::TBackupDialog(QWidget* parent) : TFormDialog(parent) {
    setObjectName(QStringLiteral("BackupDialog"));
}

void TBackupDialog::ShowFolder(std::u16string_view folder) {
    // A missing folder is passed over silently, as this panel has no message line.
    if (!dialog_ || !fnd::WideDirectoryExists(folder)) return;
    // Both sides get a trailing separator, so "/a/b" and "/a/b/" count as the same folder and the
    // dialog is not sent where it already is.
    if (fnd::WideIncludeTrailingBackslash(dialog_->GetFolderPath()) !=
        fnd::WideIncludeTrailingBackslash(folder))
        dialog_->GotoFolder(folder);
}

void TBackupDialog::OpenListPath(std::u16string_view path) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (Group() != TPlacesGroup::FileHistory) {
        ShowFolder(path);
    } else {
        // The folder is shown even when the file itself is gone; the name field then keeps what it
        // had.
        ShowFolder(fnd::WideExtractFileDir(path));
        if (dialog_ && fnd::FileExistsW(path))
            dialog_->SetFileNameText(fnd::WideExtractFileName(path));
    }
    QApplication::restoreOverrideCursor();
}

void TBackupDialog::FolderDropped(std::u16string_view folder) {
    ShowFolder(folder);
}

}  // namespace tev::shell
