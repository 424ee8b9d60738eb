/*
 * Passes folders and files on to file dialogs found through one installed lookup, and turns a drop
 * into a folder. Each setter checks the kind and the path first and returns silently when either
 * fails or the lookup has no dialog. A drop runs from dropEvent through FilesDropped to the
 * virtual FolderDropped.
 */
#include "uikit/forms/BaseDialogForm.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

#include "foundation/PathHelpers.h"
#include "foundation/StringUtils.h"
#include "platform/qt/InputHelpers.h"

namespace tev::uikit {
namespace {

// A local static is built at the first call, so the lookup can be installed even during another
// file's static initialization.
std::function<ISharedFileDialog*(int)>& Lookup() {
    static std::function<ISharedFileDialog*(int)> lookup;
    return lookup;
}

ISharedFileDialog* SharedDialog(int kind) {
    return Lookup() ? Lookup()(kind) : nullptr;
}

}  // namespace

void SetSharedFileDialogs(std::function<ISharedFileDialog*(int kind)> lookup) {
    Lookup() = std::move(lookup);
}

TFormBaseDialog::TFormBaseDialog(QWidget* parent) : QDialog(parent) {
    setAcceptDrops(true);
}

void TFormBaseDialog::SetDialogFolder(int kind, std::u16string_view path) {
    if (kind < 1 || kind > 3 || !foundation::WideDirectoryExists(path)) return;
    ISharedFileDialog* dialog = SharedDialog(kind);
    if (!dialog) return;
    dialog->SetInitialDir(path);
    if (kind != 2) dialog->SetFileName({});
}

void TFormBaseDialog::SelectFileInDialog(int kind, std::u16string_view path) {
    if ((kind != 1 && kind != 2) || !foundation::FileExistsW(path)) return;
    ISharedFileDialog* dialog = SharedDialog(kind);
    if (!dialog) return;
    dialog->SetInitialDir(foundation::WideExtractFileDir(path));
    dialog->SetFileName(foundation::WideExtractFileName(path));
}

void TFormBaseDialog::SelectFolderInDialog(int kind, std::u16string_view path) {
    if (kind != 1 && kind != 2) return;
    // Only the parent folder must exist: the file named by the path may be one still to be saved.
    const std::u16string folder = foundation::WideExtractFileDir(path);
    if (!foundation::WideDirectoryExists(folder)) return;
    if (ISharedFileDialog* dialog = SharedDialog(kind)) dialog->SetInitialDir(folder);
}

void TFormBaseDialog::FilesDropped(const platform::TWideStringList& names) {
    if (names.Empty()) return;
    std::u16string name = names[0];
    // The link is resolved first: it is a file itself, so the next test would otherwise give the
    // folder the link lies in.
    if (foundation::WideSameText(foundation::WideExtractFileExt(name), u".lnk"))
        name = foundation::ResolveShellLink(name);
    if (foundation::FileExistsW(name)) name = foundation::WideExtractFileDir(name);
    if (foundation::WideDirectoryExists(name)) FolderDropped(name);
}

void TFormBaseDialog::dragEnterEvent(QDragEnterEvent* e) {
    // Any URL is let in here; names that lead to no existing folder are ignored later by
    // FilesDropped.
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void TFormBaseDialog::dropEvent(QDropEvent* e) {
    const auto names = platform::DroppedFileList(e);
    if (names) FilesDropped(*names);
}

}  // namespace tev::uikit
