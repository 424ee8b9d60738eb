/*
 * Runs Qt's own widget file dialog for opening or saving, with the caller's filters, extra panels
 * and event handlers, and keeps the answer for the next run. Execute builds a fresh dialog, DoShow
 * dresses it, and ExecAndRead runs its loop and reads the result before deleting it; DoClose then
 * takes the caller's panels back out. While dialog_ is set the setters and getters work on the
 * live dialog, otherwise mostly on the stored fields. Running dialogs form a chain through
 * previous_, with the innermost as the current one.
 */
#include "uikit/forms/OpenLiteDialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>

#include "foundation/PathHelpers.h"
#include "platform/qt/DialogsInWorkArea.h"
#include "platform/qt/QtText.h"
#include "uikit/forms/FileTypesByName.h"
#include "uikit/forms/ModalRunner.h"

namespace tev::uikit {
namespace {

// A reference to the slot itself, so that Execute and the destructor can assign to it.
TApCustomOpenLiteDialogW*& CurrentDialog() {
    static TApCustomOpenLiteDialogW* current = nullptr;
    return current;
}

using platform::Q;

// The places of the sidebar that exist on this machine.
QList<QUrl> PlacesUrls() {
    QList<QUrl> urls;
    for (auto location : {QStandardPaths::HomeLocation, QStandardPaths::DesktopLocation,
                          QStandardPaths::DocumentsLocation}) {
        const QString path = QStandardPaths::writableLocation(location);
        const QUrl url = QUrl::fromLocalFile(path);
        // An empty path has to be ruled out first, because QDir takes it as the current directory,
        // which exists. Two locations may also share one folder, which is then listed once.
        if (!path.isEmpty() && QDir(path).exists() && !urls.contains(url)) urls << url;
    }
    return urls;
}

}  // namespace

void SetUpFileDialog(QFileDialog& dialog) {
    dialog.setIconProvider(&FileTypesByName());
    // Wide enough for a folder's name or a file type's, the rest shown as the list opens.
    constexpr int kShownCharacters = 24;
    // The lists are found among the dialog's children, so Qt's widgets must have been created
    // before this call.
    for (QComboBox* list : dialog.findChildren<QComboBox*>()) {
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        list->setMinimumContentsLength(kShownCharacters);
    }
}

void ApplyJapaneseCaptions(QFileDialog& dialog, std::u16string_view acceptCaption) {
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("ファイルの場所:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("ファイル名(&N):"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("ファイルの種類:"));
    dialog.setLabelText(QFileDialog::Accept, Q(acceptCaption));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("キャンセル"));
}

// The native dialog is switched off first: that makes Qt create its own widgets, which
// SetUpFileDialog then searches for.
TLiteFileDialog::TLiteFileDialog(QWidget* parent) : QFileDialog(parent) {
    setOption(QFileDialog::DontUseNativeDialog, true);
    SetUpFileDialog(*this);
}

TLiteFileDialog::~TLiteFileDialog() {
    // The child widgets still exist here; the base destructor deletes them afterwards, so this is
    // the last moment to take out the caller's panels.
    if (Going) Going();
}

void TLiteFileDialog::accept() {
    // A typed folder name makes Qt enter that folder instead of closing, so the owner is not asked
    // about it. A refusal leaves the dialog open with its fields as they are.
    if (CanClose && !TypedNameIsFolder() && !CanClose()) return;
    QFileDialog::accept();
}

bool TLiteFileDialog::TypedNameIsFolder() const {
    const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString typed = edit ? edit->text().trimmed() : QString();
    // Without this check an empty field would resolve to the shown directory and count as a
    // folder.
    if (typed.isEmpty()) return false;
    // A relative name is taken from the shown folder, an absolute one as it stands: in /home/a,
    // "docs" is tested as /home/a/docs, but "/tmp" as /tmp.
    return QFileInfo(QDir(directory()).filePath(typed)).isDir();
}

void TLiteFileDialog::showEvent(QShowEvent* e) {
    QFileDialog::showEvent(e);
    // Showing the dialog again after a hide must neither reset the columns nor report a first
    // showing twice.
    if (!shown_) {
        shown_ = true;
        // The size, type and date columns take their contents' width; the name the rest.
        if (auto* list = findChild<QTreeView*>(QStringLiteral("treeView"))) {
            QHeaderView* header = list->header();
            header->setStretchLastSection(false);
            // This call sets the mode of all columns, so the exception for column 0 has to follow
            // it.
            header->setSectionResizeMode(QHeaderView::ResizeToContents);
            header->setSectionResizeMode(0, QHeaderView::Stretch);
        }
        if (FirstShown) FirstShown();
    }
}

// The 1-based number of the chosen type, 0 for none. The list shows each type by its name
// alone, and the dialog then answers with that name: the list's row says which type it is.
int ChosenTypeOf(const QFileDialog& d) {
    if (d.nameFilters().isEmpty()) return 0;
    if (const auto* types = d.findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
        return types->currentIndex() + 1;
    // A name that is not in the list gives -1 from indexOf, and so 0 here.
    return static_cast<int>(d.nameFilters().indexOf(d.selectedNameFilter())) + 1;
}

// Turns a "name|masks|name|masks" string into Qt's filters: "Text|*.txt;*.log|All|*.*" gives "Text
// (*.txt *.log)" and "All (*.*)". A last name without masks is dropped, and an empty string gives
// an empty list.
QStringList NameFiltersOf(std::u16string_view filter) {
    QStringList filters;
    const QStringList parts = Q(filter).split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString mask = parts[i + 1];
        mask.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << parts[i] + QStringLiteral(" (") + mask + QLatin1Char(')');
    }
    return filters;
}

TApCustomOpenLiteDialogW::TApCustomOpenLiteDialogW() : TApCustomOpenLiteDialogW(false) {}

TApCustomOpenLiteDialogW::TApCustomOpenLiteDialogW(bool save) : save_(save) {}

TApCustomOpenLiteDialogW::~TApCustomOpenLiteDialogW() {
    // Deleting the dialog calls Going, which undocks the panels while the members it uses are
    // still alive.
    delete dialog_.data();
    // Applies when the object goes while its dialog is the current one; otherwise the chain is
    // left alone.
    if (CurrentDialog() == this) CurrentDialog() = previous_;
}

TApCustomOpenLiteDialogW* TApCustomOpenLiteDialogW::Current() {
    return CurrentDialog();
}

void TApCustomOpenLiteDialogW::SetTitle(std::u16string_view title) {
    title_ = title;
    if (dialog_) dialog_->setWindowTitle(Q(title_));
}

void TApCustomOpenLiteDialogW::SetVisibleControls(unsigned controls) {
    visibleControls_ = controls;
    if (dialog_) ApplyVisibleControls();
}

// Blocks until the dialog ends; true when it was accepted with at least one file. Cancelling keeps
// the earlier files, name and type but still remembers the folder.
bool TApCustomOpenLiteDialogW::Execute() {
    previous_ = CurrentDialog();
    CurrentDialog() = this;
    auto* dialog = new TLiteFileDialog(owner_);
    // Must be set before DoShow, which works through dialog_.
    dialog_ = dialog;
    dialog->CanClose = [this] { return AskCanClose(); };
    dialog->FirstShown = [this] {
        if (OnShow) OnShow(*this);
    };
    // The panels outlive the dialog, also when its owner window takes it along.
    dialog->Going = [this] { UndockPanels(); };
    // Without an OnCanClose handler, Qt's own overwrite question stays on for saving.
    dialog->setAcceptMode(save_ ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Qt would ask about the name as typed, before the owner has completed it.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, save_ && OnCanClose != nullptr);
    // A type shows by its own name, which already carries its masks ("テキスト(*.txt)").
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    // Saving comes first in the choice, so multiSelect_ has no effect there; AnyFile also admits a
    // name that does not exist yet.
    dialog->setFileMode(save_          ? QFileDialog::AnyFile
                        : multiSelect_ ? QFileDialog::ExistingFiles
                                       : QFileDialog::ExistingFile);
    const QStringList filters = NameFiltersOf(filter_);
    if (!filters.isEmpty()) {
        dialog->setNameFilters(filters);
        // filterIndex_ counts from 1, so 2 selects filters[1]. A number outside the list leaves
        // the dialog's own choice.
        if (filterIndex_ >= 1 && filterIndex_ <= filters.size())
            dialog->selectNameFilter(filters[filterIndex_ - 1]);
    }
    if (foundation::WideDirectoryExists(initialDir_)) dialog->setDirectory(Q(initialDir_));
    // Comes after the folder, because a full path also moves the dialog to its own folder. After
    // an accepted run fileName_ is such a path.
    if (!fileName_.empty()) dialog->selectFile(Q(fileName_));
    // Done before the signals are connected, so the preparation does not set off the owner's
    // handlers for selection, folder, type or name.
    DoShow();

    QObject::connect(dialog, &QFileDialog::currentChanged, dialog, [this](const QString& path) {
        // Stored before the handler is called, so that the handler finds the new selection.
        currentSelection_ = path.toStdU16String();
        if (OnSelectionChange) OnSelectionChange(*this);
    });
    QObject::connect(dialog, &QFileDialog::directoryEntered, dialog, [this](const QString&) {
        if (OnFolderChange) OnFolderChange(*this);
    });
    QObject::connect(dialog, &QFileDialog::filterSelected, dialog, [this](const QString&) {
        if (OnTypeChange) OnTypeChange(*this);
    });
    if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        QObject::connect(edit, &QLineEdit::textChanged, dialog, [this](const QString&) {
            if (OnFilenameChange) OnFilenameChange(*this);
        });
    if (auto* up = dialog->findChild<QToolButton*>(QStringLiteral("toParentButton")))
        QObject::connect(up, &QToolButton::clicked, dialog, [this] {
            if (OnUpLevelNavigate) OnUpLevelNavigate(*this);
        });
    if (auto* back = dialog->findChild<QToolButton*>(QStringLiteral("backButton")))
        QObject::connect(back, &QToolButton::clicked, dialog, [this] {
            if (OnLastFolderNavigate) OnLastFolderNavigate(*this);
        });

    // Stays false when the dialog was destroyed during its loop, since ExecAndRead then skips the
    // reading function and returns false.
    bool closed = false;
    const bool confirmed =
        ExecAndRead(dialog, owner_ ? Qt::WindowModal : Qt::ApplicationModal,
                    [this, &filters, &closed](QFileDialog& d, bool accepted) {
                        if (accepted) {
                            files_.clear();
                            for (const QString& name : d.selectedFiles())
                                files_.push_back(QDir::toNativeSeparators(name).toStdU16String());
                            if (!files_.empty()) fileName_ = files_.front();
                            if (!filters.isEmpty()) filterIndex_ = ChosenTypeOf(d);
                        }
                        initialDir_ = d.directory().absolutePath().toStdU16String();
                        // The dialog is still alive here; ExecAndRead deletes it after this
                        // function returns, and docked panels would be deleted with it.
                        DoClose();
                        closed = true;
                        return accepted && !files_.empty();
                    });
    dialog_ = nullptr;
    if (!closed && OnClose) OnClose(*this);  // the dialog went with its owner
    currentSelection_.clear();
    // For nested runs: if a handler of dialog A executes dialog B, B is current until it ends, and
    // then A again.
    CurrentDialog() = previous_;
    return confirmed;
}

void TApCustomOpenLiteDialogW::DoShow() {
    if (!title_.empty()) dialog_->setWindowTitle(Q(title_));
    ApplyJapaneseCaptions(*dialog_, save_ ? u"保存(&S)" : u"開く(&O)");
    if (auto* sidebar = dialog_->findChild<QWidget*>(QStringLiteral("sidebar"))) {
        if (placesBarVisible_) dialog_->setSidebarUrls(PlacesUrls());
        sidebar->setVisible(placesBarVisible_);
    }
    // The panels go in before the size is worked out, so that adjustSize makes room for them.
    DockPanels();
    dialog_->setSizeGripEnabled(enableSizing_);
    if (enableSizing_ && rememberedSize_.isValid()) {
        dialog_->resize(rememberedSize_);
    } else {
        // The smallest size the layout allows wins over the screen's limit: 900x800 with a limit
        // of 1000x700 becomes 900x700, but a minimum height of 720 makes it 900x720.
        dialog_->adjustSize();
        // A size the user cannot change is one the screen can show.
        if (!enableSizing_)
            dialog_->setFixedSize(dialog_->size()
                                      .boundedTo(platform::LargestClientSize(*dialog_))
                                      .expandedTo(dialog_->minimumSizeHint()));
    }
    if (PosParams) PosParams(*dialog_);
    ApplyVisibleControls();
}

// The order matters: size and panels need dialog_, which is cleared before OnClose. A handler that
// sets a name or folder there therefore stores it for the next run.
void TApCustomOpenLiteDialogW::DoClose() {
    if (!dialog_) return;
    if (enableSizing_) rememberedSize_ = dialog_->size();
    UndockPanels();
    dialog_ = nullptr;
    if (OnClose) OnClose(*this);
}

void TApCustomOpenLiteDialogW::DockPanels() {
    auto* grid = qobject_cast<QGridLayout*>(dialog_->layout());
    if (!grid) return;
    // Qt's layout has three columns: labels, fields, the button column.
    const int rows = grid->rowCount();
    if (bottomPanel_) {
        grid->addWidget(bottomPanel_, rows, 0, 1, 3);
        bottomPanel_->show();
    }
    if (rightPanel_) {
        grid->addWidget(rightPanel_, 0, 3, rows + (bottomPanel_ ? 1 : 0), 1);
        rightPanel_->show();
    }
}

void TApCustomOpenLiteDialogW::UndockPanels() {
    for (QWidget* panel : {bottomPanel_.data(), rightPanel_.data()}) {
        // Skips a panel the dialog does not hold, which also makes a second call harmless, as when
        // Going follows DoClose.
        if (!panel || !dialog_ || panel->parentWidget() != dialog_) continue;
        panel->hide();
        if (dialog_->layout()) dialog_->layout()->removeWidget(panel);
        // Without a parent the panel is no longer deleted with the dialog.
        panel->setParent(nullptr);
    }
}

// Needs dialog_ to be set; the callers see to that. A widget that is not found by its name is
// passed over.
void TApCustomOpenLiteDialogW::ApplyVisibleControls() {
    const auto show = [this](const char* name, unsigned control) {
        if (auto* w = dialog_->findChild<QWidget*>(QLatin1String(name)))
            w->setVisible(visibleControls_ & control);
    };
    show("lookInCombo", dcFolderCombo);
    show("lookInLabel", dcFolderLabel);
    show("fileNameEdit", dcFileName);
    show("fileNameLabel", dcFileNameLabel);
    show("fileTypeCombo", dcFileType);
    show("fileTypeLabel", dcFileTypeLabel);
    for (const char* name : {"backButton", "forwardButton", "toParentButton", "newFolderButton",
                             "listModeButton", "detailModeButton"})
        show(name, dcToolBar);
    if (auto* box = dialog_->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))) {
        for (QAbstractButton* b : box->buttons()) {
            // Every button without the accept role follows dcCancelBtn.
            const bool isOk = box->buttonRole(b) == QDialogButtonBox::AcceptRole;
            b->setVisible(visibleControls_ & (isOk ? dcOkBtn : dcCancelBtn));
        }
    }
}

bool TApCustomOpenLiteDialogW::AskCanClose() {
    // Closing is allowed unless a handler says otherwise.
    bool canClose = true;
    if (OnCanClose) OnCanClose(*this, canClose);
    return canClose;
}

std::u16string TApCustomOpenLiteDialogW::GetFolderPath() const {
    if (!dialog_) return {};
    return QDir::toNativeSeparators(dialog_->directory().absolutePath()).toStdU16String();
}

std::u16string TApCustomOpenLiteDialogW::GetFileNameText() const {
    if (!dialog_) return {};
    auto* edit = dialog_->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    return edit ? edit->text().toStdU16String() : std::u16string();
}

int TApCustomOpenLiteDialogW::CurrentFilterIndex() const {
    // Between runs this is the number set before or kept from the last accepted run.
    if (!dialog_) return filterIndex_;
    return ChosenTypeOf(*dialog_);
}

void TApCustomOpenLiteDialogW::SetFileNameText(std::u16string_view text) {
    if (!dialog_) return;
    if (auto* edit = dialog_->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        edit->setText(Q(text));
}

void TApCustomOpenLiteDialogW::GotoFolder(std::u16string_view folder) {
    if (!dialog_ || !foundation::WideDirectoryExists(folder)) return;
    // The typed name is put back afterwards, whatever the change of folder did to the field.
    const std::u16string typed = GetFileNameText();
    dialog_->setDirectory(Q(folder));
    SetFileNameText(typed);
}

// An open dialog ignores a folder that does not exist; a closed one stores it, and Execute checks
// it later.
void TApCustomOpenLiteDialogW::SetInitialDir(std::u16string_view folder) {
    if (dialog_)
        GotoFolder(folder);
    else
        initialDir_ = folder;
}

void TApCustomOpenLiteDialogW::SetFileName(std::u16string_view name) {
    if (dialog_)
        SetFileNameText(name);
    else
        fileName_ = name;
}

bool GetOpenDialogControlLefts(const TApCustomOpenLiteDialogW& dialog,
                               TOpenDialogControlLefts& lefts) {
    QFileDialog* d = dialog.Dialog();
    if (!d) return false;
    auto* edit = d->findChild<QWidget*>(QStringLiteral("fileNameEdit"));
    auto* label = d->findChild<QWidget*>(QStringLiteral("fileNameLabel"));
    if (!edit || !label) return false;
    // mapTo adds up the offsets of the widgets in between, so both values count from the dialog's
    // left edge. They are written once both widgets are found, so a false result leaves lefts
    // untouched.
    lefts.fileName = edit->mapTo(d, QPoint(0, 0)).x();
    lefts.fileNameLabel = label->mapTo(d, QPoint(0, 0)).x();
    return true;
}

}  // namespace tev::uikit
