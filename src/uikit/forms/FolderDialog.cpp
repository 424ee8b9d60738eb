/*
 * Runs a Qt file dialog as a folder chooser and reports back through callbacks. Execute builds the
 * dialog, adds the instruction and status labels to its grid, connects the selection signals, runs
 * it modally and copies the chosen path into the object's strings. SetStatusText and
 * SetSelectionPath use dialog_ to tell whether there is a live window to change. A static pointer
 * and previous_ form a stack of running choosers.
 */
#include "uikit/forms/FolderDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <vector>

#include "foundation/PathHelpers.h"
#include "platform/qt/QtText.h"
#include "uikit/forms/ModalRunner.h"
#include "uikit/forms/OpenLiteDialog.h"

namespace tev::uikit {
namespace {

TKestoUnicodeFolderDialog*& CurrentFolderDialog() {
    static TKestoUnicodeFolderDialog* current = nullptr;
    return current;
}

using platform::Q;

// Moves everything in the grid one row down, so that row 0 is free for the instruction.
void FreeTopRow(QGridLayout& grid) {
    struct TPlaced {
        QLayoutItem* item;
        int row, column, rowSpan, columnSpan;
    };
    std::vector<TPlaced> placed;
    // Taken from the end, since takeAt moves later items down one index; the reverse walk below
    // then adds them in their old order.
    for (int i = grid.count() - 1; i >= 0; --i) {
        TPlaced p{nullptr, 0, 0, 1, 1};
        grid.getItemPosition(i, &p.row, &p.column, &p.rowSpan, &p.columnSpan);
        p.item = grid.takeAt(i);
        placed.push_back(p);
    }
    for (auto it = placed.rbegin(); it != placed.rend(); ++it)
        grid.addItem(it->item, it->row + 1, it->column, it->rowSpan, it->columnSpan);
}

}  // namespace

TKestoUnicodeFolderDialog::~TKestoUnicodeFolderDialog() {
    delete dialog_.data();
    // Popped only while on top of the stack: after a finished Execute another chooser may be
    // current.
    if (CurrentFolderDialog() == this) CurrentFolderDialog() = previous_;
}

void TKestoUnicodeFolderDialog::SetStatusText(std::u16string_view text) {
    statusText_ = text;
    if (!dialog_) return;
    if (auto* label = dialog_->findChild<QLabel*>(QStringLiteral("StatusText")))
        label->setText(Q(statusText_));
}

bool TKestoUnicodeFolderDialog::Execute() {
    previous_ = CurrentFolderDialog();
    CurrentFolderDialog() = this;
    auto* dialog = new TLiteFileDialog(parentForm_);
    dialog_ = dialog;
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    dialog->CanClose = [this] { return AskCanClose(); };
    dialog->FirstShown = [this] {
        if (OnShow) OnShow(*this);
    };
    if (!title_.empty()) dialog->setWindowTitle(Q(title_));
    ApplyJapaneseCaptions(*dialog, u"OK");
    dialog->setLabelText(QFileDialog::FileName, QStringLiteral("フォルダ(&F):"));
    for (const char* name : {"fileTypeCombo", "fileTypeLabel"})
        if (auto* w = dialog->findChild<QWidget*>(QLatin1String(name))) w->hide();
    // A start folder that does not exist is passed over, and the dialog keeps the one it has.
    if (foundation::WideDirectoryExists(initialDir_)) dialog->setDirectory(Q(initialDir_));
    if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) {
        const int columns = grid->columnCount();
        if (!text_.empty()) {
            FreeTopRow(*grid);
            auto* label = new QLabel(Q(text_), dialog);
            label->setObjectName(QStringLiteral("Text"));
            label->setWordWrap(true);
            grid->addWidget(label, 0, 0, 1, columns);
        }
        auto* status = new QLabel(Q(statusText_), dialog);
        status->setObjectName(QStringLiteral("StatusText"));
        status->setVisible(!statusText_.empty());
        // rowCount() is one past the last row, so the status line lands below everything.
        grid->addWidget(status, grid->rowCount(), 0, 1, columns);
    }
    const auto selectionChanged = [this](const QString& path) {
        currentSelection_ = QDir::toNativeSeparators(path).toStdU16String();
        if (OnSelectionChange) OnSelectionChange(*this);
    };
    QObject::connect(dialog, &QFileDialog::currentChanged, dialog, selectionChanged);
    QObject::connect(dialog, &QFileDialog::directoryEntered, dialog, selectionChanged);
    // Sized before PosParams, so that the callback can place the window by the size its labels
    // need.
    dialog->adjustSize();
    if (PosParams) PosParams(*dialog);

    const bool chosen =
        ExecAndRead(dialog, parentForm_ ? Qt::WindowModal : Qt::ApplicationModal,
                    [this](QFileDialog& d, bool accepted) {
                        // Cleared before OnClose, so a handler that calls SetStatusText or
                        // SetSelectionPath no longer touches the closing dialog.
                        dialog_ = nullptr;
                        if (OnClose) OnClose(*this);
                        // On cancel folderPath_ keeps the result of the earlier run.
                        if (!accepted || d.selectedFiles().isEmpty()) return false;
                        const QString path = QDir::toNativeSeparators(d.selectedFiles().first());
                        folderPath_ = path.toStdU16String();
                        const QString name = QFileInfo(path).fileName();
                        // /home/work gives work, but the root / has no file name, so the whole
                        // path stands in.
                        folderDisplayName_ = (name.isEmpty() ? path : name).toStdU16String();
                        return true;
                    });
    dialog_ = nullptr;
    currentSelection_.clear();
    CurrentFolderDialog() = previous_;
    return chosen;
}

void TKestoUnicodeFolderDialog::SetSelectionPath(std::u16string_view path) {
    if (!dialog_) return;
    currentSelection_ = path;
    dialog_->setDirectory(Q(path));
    // A name left in the field would count as the choice instead of the new folder.
    if (auto* edit = dialog_->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) edit->clear();
}

bool TKestoUnicodeFolderDialog::AskCanClose() {
    // Without a handler the dialog may close.
    bool canClose = true;
    if (OnCanClose) OnCanClose(*this, canClose);
    return canClose;
}

}  // namespace tev::uikit
