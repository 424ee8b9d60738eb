#pragma once
// The right panel of the open and save dialogs: four groups of places (favourite folders,
// recent folders, recent files, folders open in the file manager), one listed at a time
// under its button. Clicking an entry shows its folder (or selects its file) in the dialog
// the panel serves; an entry that is gone says so in the bottom panel's message line.
//
// The file manager's open folders cannot be listed on Linux (no desktop says which folders
// its windows show): that group is always empty.

#include <string>
#include <string_view>

#include "platform/core/StringList.h"
#include "uikit/forms/BaseDialogForm.h"

namespace tev::uikit {
class TApCustomOpenLiteDialogW;
}

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace tev::shell {

class TDialogEditor;

enum class TPlacesGroup { Favorites = 0, FolderHistory = 1, FileHistory = 2, OpenFolders = 3 };

class TFormDialog : public uikit::TFormBaseDialog {
public:
    explicit TFormDialog(QWidget* parent = nullptr);

    // The dialog served: 1 open, 2 save.
    int Kind() const { return kind_; }
    void SetKind(int kind) { kind_ = kind; }
    // The bottom panel that shows the messages; nullptr for none.
    void SetMessagePanel(TDialogEditor* panel) { messagePanel_ = panel; }

    // Lists the favourites under their button.
    void FormShow();
    TPlacesGroup Group() const { return group_; }
    // Shows the group's list under its button (the buttons of the later groups below it).
    void SelectGroup(TPlacesGroup group);
    // A group button: nothing for the group shown, else that group with its list.
    void GroupButtonClick(TPlacesGroup group);
    // Fills the list: one entry per name (its file-name part, the whole name as its hint),
    // or a single disabled blank entry for an empty list.
    void FillList(const platform::TWideStringList& list, TPlacesGroup group);
    void ListItemClick(QListWidgetItem* item);
    // Shows the folder, or selects the file, of an entry in the dialog of Kind.
    virtual void OpenListPath(std::u16string_view path);
    void ShowMessageText(std::u16string_view text);

    QListWidget* List() const { return list_; }
    QPushButton* GroupButton(TPlacesGroup group) const;

    void FolderDropped(std::u16string_view folder) override;

private:
    int kind_ = 1;
    TPlacesGroup group_ = TPlacesGroup::Favorites;
    TDialogEditor* messagePanel_ = nullptr;
    QPushButton* buttons_[4] = {};
    QListWidget* list_ = nullptr;
};

// The places of the manual backup's dialog, which has no bottom panel: an entry acts on that
// dialog alone. A folder entry (or a file's folder) becomes the dialog's folder; a file of
// the file history also gives its name to the file-name field.
class TBackupDialog : public TFormDialog {
public:
    explicit TBackupDialog(QWidget* parent = nullptr);
    void SetDialog(uikit::TApCustomOpenLiteDialogW* dialog) { dialog_ = dialog; }
    void OpenListPath(std::u16string_view path) override;
    void FolderDropped(std::u16string_view folder) override;

private:
    void ShowFolder(std::u16string_view folder);
    uikit::TApCustomOpenLiteDialogW* dialog_ = nullptr;
};

// The entries of a group: favourites, recent folders, recent files; the open folders of the
// file manager are none on Linux.
platform::TWideStringList PlacesOf(TPlacesGroup group);

}  // namespace tev::shell
