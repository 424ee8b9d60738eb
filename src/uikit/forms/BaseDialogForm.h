#pragma once
// A dialog that points the shared open and save dialogs at folders and files, and takes a
// folder (or a file's folder) dropped on it.

#include <QDialog>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/StringList.h"

namespace tev::uikit {

// What a base dialog sets on one of the shared file dialogs.
class ISharedFileDialog {
public:
    virtual ~ISharedFileDialog() = default;
    virtual void SetInitialDir(std::u16string_view folder) = 0;
    virtual void SetFileName(std::u16string_view name) = 0;
};

// The shared dialogs by kind (1 open, 2 save, 3 the third open dialog); the program installs
// the lookup with its shared dialogs. nullptr for a kind without one.
void SetSharedFileDialogs(std::function<ISharedFileDialog*(int kind)> lookup);

class TFormBaseDialog : public QDialog {
public:
    explicit TFormBaseDialog(QWidget* parent = nullptr);

    // When `path` is an existing folder, the dialog of that kind opens there; the open
    // dialogs (kinds 1 and 3) forget their file name, the save dialog keeps it.
    virtual void SetDialogFolder(int kind, std::u16string_view path);
    // A folder dropped on the dialog (or the folder of a dropped file).
    virtual void FolderDropped(std::u16string_view folder) {}

    // When the file exists, the open (1) or save (2) dialog opens in its folder with its name.
    void SelectFileInDialog(int kind, std::u16string_view path);
    // When the folder of the path exists, the open (1) or save (2) dialog opens there.
    void SelectFolderInDialog(int kind, std::u16string_view path);

    // The first dropped name decides: a file gives its folder, an existing folder is taken.
    void FilesDropped(const platform::TWideStringList& names);

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
};

}  // namespace tev::uikit
