#pragma once
// The launch-list dialog of an editor window, in one of four modes: the external files
// ("外部ファイルの起動", which it also opens), the favourite folders, the favourite files and
// the other programs that can open a document. Paths come from the edit, its browse button
// or files dropped on the dialog; rows are deleted after a question and moved by hand; the
// list is stored when the dialog closes and every editor window is told.

#include <memory>
#include <string>
#include <vector>

#include "tools/programs/ProgramDialogsHost.h"
#include "uikit/forms/FormOwnedForm.h"

class QCheckBox;
class QLabel;
class QWidget;

namespace tev::uikit {
class TKestoTBXUnicodeStrGrid;
class TKestoUnicodeFolderDialog;
class TSpKestoTBXEdit;
class TSpTBXKestoButton;
}  // namespace tev::uikit

namespace tev::tools {

class TfrmGaibu : public uikit::TFormOwnedForm {
public:
    // The dialog of `window` for the list of `mode`; `host` must outlive it.
    TfrmGaibu(QWidget* window, platform::TWindowId editorId, TLaunchListKind mode,
              ILaunchListHost& host);
    ~TfrmGaibu() override;

    TLaunchListKind Mode() const { return mode_; }
    uikit::TKestoTBXUnicodeStrGrid* FileGrid1() const { return grid_; }
    uikit::TSpKestoTBXEdit* EditGaibuPath() const { return edit_; }
    uikit::TSpTBXKestoButton* BtnGaibuTree() const { return browseButton_; }
    uikit::TSpTBXKestoButton* BtnGaibuInsert() const { return insertButton_; }
    uikit::TSpTBXKestoButton* DoBtn() const { return launchButton_; }
    uikit::TSpTBXKestoButton* CuteButtonUp() const { return upButton_; }
    uikit::TSpTBXKestoButton* CuteButtonDown() const { return downButton_; }
    uikit::TSpTBXKestoButton* CuteButtonDel() const { return deleteButton_; }
    QLabel* Panel2() const { return status_; }
    QWidget* PanelTop() const { return panelTop_; }
    QCheckBox* CheckBox1() const { return lmhost_; }
    QCheckBox* CheckBox2() const { return hosts_; }

    // Fills the grid from the stored list (the dialog does it once it is shown).
    void FillGrid();
    // Adds a typed or dropped path as the mode takes it; false when it added nothing.
    bool AddPath(std::u16string path);
    // "追加": the edit's path.
    void InsertFromEdit();
    // The browse button: a folder chooser in the folder mode, else the open dialog.
    void Browse();
    // Asks, then deletes the current row.
    void DeleteCurrentRow();
    // "起動" or a double click (external files only): opens the current row's file and
    // closes.
    void LaunchCurrentRow();
    // Enter on a row: the row's path opened by the desktop, or in the programs' mode the
    // program started.
    void RunCurrentRow();
    // The question asked before the current row goes.
    std::u16string DeleteQuestion() const;
    // The grid's data rows as the mode stores them.
    std::vector<std::u16string> ListEntries() const;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void done(int result) override;

private:
    void SetUpColumns();
    void AppendRow(const std::vector<std::u16string>& cells);
    void RowSelected();
    void FitSingleColumn();
    // The path the current row stands for; empty on the header.
    std::u16string CurrentPath() const;
    bool HasDataRow() const;

    TLaunchListKind mode_;
    ILaunchListHost& host_;
    bool stored_ = false;
    // WM_TEV_SHOWED goes out at the first show only.
    bool showedPosted_ = false;
    uikit::TKestoTBXUnicodeStrGrid* grid_ = nullptr;
    uikit::TSpKestoTBXEdit* edit_ = nullptr;
    uikit::TSpTBXKestoButton* browseButton_ = nullptr;
    uikit::TSpTBXKestoButton* insertButton_ = nullptr;
    uikit::TSpTBXKestoButton* launchButton_ = nullptr;
    uikit::TSpTBXKestoButton* closeButton_ = nullptr;
    uikit::TSpTBXKestoButton* upButton_ = nullptr;
    uikit::TSpTBXKestoButton* downButton_ = nullptr;
    uikit::TSpTBXKestoButton* deleteButton_ = nullptr;
    QLabel* status_ = nullptr;
    QWidget* panelTop_ = nullptr;
    QCheckBox* lmhost_ = nullptr;
    QCheckBox* hosts_ = nullptr;
    std::unique_ptr<uikit::TKestoUnicodeFolderDialog> folderDialog_;
};

}  // namespace tev::tools
