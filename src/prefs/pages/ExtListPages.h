#pragma once
// The file types of the open and save dialogs, as the settings dialog edits them: each list
// holds pairs (display name, pattern) and shows one pair per grid row below a header row.
// The grid functions work on any grid; TExtListBox is one list with its buttons and
// TExtListPage the two lists of the page "ダイアログ", built apart from the settings dialog
// so that it hosts them as they stand.

#include <QWidget>
#include <string>

#include "platform/core/StringList.h"
#include "uikit/forms/NeoSDIDialog.h"

class QLineEdit;
class QPushButton;

namespace tev::uikit {
class TKestoTBXUnicodeStrGrid;
}

namespace tev::prefs {

using uikit::TKestoTBXUnicodeStrGrid;

// The header row and one row per pair; an odd last item is left out.
void FillExtGrid(TKestoTBXUnicodeStrGrid& grid, const platform::TWideStringList& list);
// The pairs of the rows below the header; a grid without rows leaves the list alone.
void StoreExtGrid(const TKestoTBXUnicodeStrGrid& grid, platform::TWideStringList& list);
// Half the view (less a scroll bar) for the names, the rest for the patterns.
void SizeExtGridColumns(TKestoTBXUnicodeStrGrid& grid);
// The entry dialog over `owner`: a new row on "設定".
void AddExtEntry(TKestoTBXUnicodeStrGrid& grid, QWidget* owner);
// The current row in the entry dialog, written back on "設定".
void EditExtEntry(TKestoTBXUnicodeStrGrid& grid, QWidget* owner);
// The current row, once the user agreed.
void DeleteExtEntry(TKestoTBXUnicodeStrGrid& grid, QWidget* owner);
// A row of data is current (the header row is none).
bool HasCurrentExtRow(const TKestoTBXUnicodeStrGrid& grid);

// "拡張子設定": one entry's display name and pattern.
class TFormDlgExt : public uikit::TNeoSDIDialog {
public:
    explicit TFormDlgExt(QWidget* owner);

    QLineEdit* NameEdit() const { return name_; }
    QLineEdit* ExtEdit() const { return ext_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }
    // True once "設定" closed the dialog.
    bool Result() const { return result_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void UpdateOk();

    QLineEdit* name_ = nullptr;
    QLineEdit* ext_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool result_ = false;
};

// One list: the grid with "追加", "編集", "削除", "↑" and "↓".
class TExtListBox : public QWidget {
public:
    TExtListBox(const std::u16string& caption, QWidget* parent = nullptr);

    TKestoTBXUnicodeStrGrid* Grid() const { return grid_; }
    QPushButton* AddButton() const { return add_; }
    QPushButton* EditButton() const { return edit_; }
    QPushButton* DeleteButton() const { return delete_; }
    QPushButton* UpButton() const { return up_; }
    QPushButton* DownButton() const { return down_; }

    void Fill(const platform::TWideStringList& list);
    void Store(platform::TWideStringList& list) const;

protected:
    // The columns follow the grid's width.
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The buttons follow the current row.
    void UpdateButtons();

    TKestoTBXUnicodeStrGrid* grid_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* edit_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* up_ = nullptr;
    QPushButton* down_ = nullptr;
};

// The page's two lists: "開くダイアログ" (FDialogExtList) and "保存ダイアログ"
// (FDialogExtList2).
class TExtListPage : public QWidget {
public:
    explicit TExtListPage(QWidget* parent = nullptr);

    TExtListBox* OpenList() const { return open_; }
    TExtListBox* SaveList() const { return save_; }
    void LoadFromSettings(const platform::TWideStringList& openList,
                          const platform::TWideStringList& saveList);
    void SaveToSettings(platform::TWideStringList& openList,
                        platform::TWideStringList& saveList) const;

private:
    TExtListBox* open_ = nullptr;
    TExtListBox* save_ = nullptr;
};

}  // namespace tev::prefs
