/*
 * Edits one of four path lists in a grid whose columns depend on the mode. The constructor builds
 * the controls and headings; the first show posts a message to the dialog itself, and handling
 * that message fills the grid from the host. Typed, browsed and dropped paths all end in AddPath,
 * which checks them and appends a row. The grid is the only working copy: moves and deletions
 * change it alone, and done turns it back into entries, stores them once and then notifies the
 * windows. Row 0 holds the headings and is fixed only while data rows exist, which is what
 * HasDataRow relies on.
 */
#include "tools/programs/FrmGaibu.h"

#include <QAction>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <utility>

#include "foundation/CharCode.h"
#include "foundation/MessageTexts.h"
#include "foundation/PathHelpers.h"
#include "platform/qt/InputHelpers.h"
#include "tools/programs/ProgramLaunch.h"
#include "tools/texttools/TextToolParts.h"
#include "uikit/controls/KestoTBXEdit.h"
#include "uikit/controls/SpTBXKestoPrefsPanel.h"
#include "uikit/forms/FolderDialog.h"
#include "uikit/grids/KestoTBXUnicodeStrGrid.h"
#include "uikit/messages/AppMessages.h"
#include "uikit/theme/UserColors.h"

namespace tev::tools {
namespace {

namespace fnd = foundation;

// Indexed by the numeric value of the mode, so the order must follow TLaunchListKind.
constexpr std::array<std::u16string_view, 4> kCaptions = {
    u"外部ファイルの起動", u"お気に入りフォルダ設定", u"お気に入りファイル設定",
    u"他のソフトの起動"};
constexpr std::u16string_view kDropHint = u"ドラッグ＆ドロップで登録できます。";
constexpr std::u16string_view kFolderNotWanted =
    u"フォルダは、お気に入りフォルダに登録してください。";
constexpr std::u16string_view kNoSuchPath = u"ファイルが存在しません。";
constexpr std::u16string_view kLaunchFailed = u"起動できませんでした。";
constexpr std::u16string_view kDeleteQuestionTail = u"\r\n\r\nを削除しますか？ ";
// The width of the file-name and program-name columns.
constexpr int kNameColumnWidth = 100;

// One trailing "/" goes; the root stays as it is.
std::u16string WithoutTrailingSlash(std::u16string path) {
    // "/home/a/" becomes "/home/a", while "/" has size 1 and is kept, since removing its slash
    // would leave an empty path.
    if (path.size() > 1 && path.back() == u'/') path.pop_back();
    return path;
}

}  // namespace

TfrmGaibu::TfrmGaibu(QWidget* window, platform::TWindowId editorId, TLaunchListKind mode,
                     ILaunchListHost& host)
    : uikit::TFormOwnedForm(window, editorId, true), mode_(mode), host_(host) {
    setObjectName(QStringLiteral("frmGaibu"));
    setWindowTitle(Q(kCaptions[static_cast<std::size_t>(mode_)]));
    setAcceptDrops(true);

    panelTop_ = new QWidget(this);
    panelTop_->setObjectName(QStringLiteral("PanelTop"));
    lmhost_ = new QCheckBox(QStringLiteral("lmhost"), panelTop_);
    lmhost_->setObjectName(QStringLiteral("CheckBox1"));
    hosts_ = new QCheckBox(QStringLiteral("/etc/hosts"), panelTop_);
    hosts_->setObjectName(QStringLiteral("CheckBox2"));
    // Linux has no lmhosts; the hosts file it has is offered for the list.
    lmhost_->hide();
    auto* top = new QHBoxLayout(panelTop_);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(lmhost_);
    top->addWidget(hosts_);
    top->addStretch(1);

    grid_ = new uikit::TKestoTBXUnicodeStrGrid(this);
    grid_->setObjectName(QStringLiteral("FileGrid1"));
    grid_->SetFixedCols(0);
    grid_->SetOptions(grid_->Options() | uikit::goRowSelect | uikit::goColSizing);
    // Key presses go to the grid itself and resizes to its viewport, so eventFilter has to watch
    // both objects.
    grid_->installEventFilter(this);
    // The columns follow the grid's width.
    grid_->viewport()->installEventFilter(this);
    upButton_ = MakeDialogButton(this, "CuteButtonUp", u"上へ", false);
    downButton_ = MakeDialogButton(this, "CuteButtonDown", u"下へ", false);
    deleteButton_ = MakeDialogButton(this, "CuteButtonDel", u"削除", false);
    auto* side = new QVBoxLayout;
    side->addWidget(upButton_);
    side->addWidget(downButton_);
    side->addWidget(deleteButton_);
    side->addStretch(1);
    auto* middle = new QHBoxLayout;
    middle->addWidget(grid_, 1);
    middle->addLayout(side);

    edit_ = new uikit::TSpKestoTBXEdit(this);
    edit_->setObjectName(QStringLiteral("EditGaibuPath"));
    browseButton_ = MakeDialogButton(this, "BtnGaibuTree", u"...", false);
    browseButton_->setMinimumWidth(32);
    browseButton_->setMaximumWidth(32);
    insertButton_ = MakeDialogButton(this, "BtnGaibuInsert", u"追加", false);
    // The edit starts empty; from here on its textChanged signal switches the button.
    insertButton_->setEnabled(false);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(edit_, 1);
    pathRow->addWidget(browseButton_);
    pathRow->addWidget(insertButton_);

    status_ = new QLabel(Q(kDropHint), this);
    status_->setObjectName(QStringLiteral("Panel2"));
    launchButton_ = MakeDialogButton(this, "DoBtn", u"起動", false);
    closeButton_ = MakeDialogButton(this, "CloseBtn", u"閉じる", false);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(status_, 1);
    bottom->addWidget(launchButton_);
    bottom->addWidget(closeButton_);

    auto* all = new QVBoxLayout(this);
    all->addWidget(panelTop_);
    all->addLayout(middle, 1);
    all->addLayout(pathRow);
    all->addLayout(bottom);
    resize(520, 340);

    folderDialog_ = std::make_unique<uikit::TKestoUnicodeFolderDialog>();
    folderDialog_->SetTitle(u"お気に入りフォルダ");
    folderDialog_->SetText(u"フォルダを選択してください");

    // Only the external-files mode launches from the button or a double click. In the other modes
    // the hosts boxes are hidden with their panel, so the user cannot tick them.
    if (mode_ != llExternalFiles) {
        launchButton_->hide();
        panelTop_->hide();
    } else {
        // A double click may come while no data row is current, for example on an empty list.
        grid_->OnDblClick = [this] {
            if (HasDataRow()) LaunchCurrentRow();
        };
    }
    // Needs the grid and the mode set above, and writes the headings that the column widths are
    // measured from.
    SetUpColumns();

    connect(edit_, &QLineEdit::textChanged, this,
            [this](const QString& text) { insertButton_->setEnabled(!text.isEmpty()); });
    connect(insertButton_, &QPushButton::clicked, this, [this] { InsertFromEdit(); });
    // Ticking adds the hosts file as a row; unticking leaves that row in the list.
    connect(hosts_, &QCheckBox::toggled, this, [this](bool on) {
        if (on) AddPath(u"/etc/hosts");
    });
    connect(browseButton_, &QPushButton::clicked, this, [this] { Browse(); });
    connect(launchButton_, &QPushButton::clicked, this, [this] { LaunchCurrentRow(); });
    connect(closeButton_, &QPushButton::clicked, this, [this] { close(); });
    connect(upButton_, &QPushButton::clicked, this, [this] {
        grid_->MoveRowUp();
        // The row may now be first or last, so the buttons are worked out again after each move.
        RowSelected();
    });
    connect(downButton_, &QPushButton::clicked, this, [this] {
        grid_->MoveRowDown();
        RowSelected();
    });
    connect(deleteButton_, &QPushButton::clicked, this, [this] { DeleteCurrentRow(); });
    // The dialog's Delete: the row on the list, the text in the path edit.
    connect(EditAction(uikit::TEditCommand::Delete), &QAction::triggered, this, [this] {
        // One Delete command serves two controls, so the focus decides; with the focus elsewhere
        // nothing happens.
        if (grid_->hasFocus())
            DeleteCurrentRow();
        else if (edit_->hasFocus())
            edit_->del();
    });
    grid_->OnClick = [this] { RowSelected(); };
    // No data row exists yet, so this starts the row buttons disabled.
    RowSelected();
}

TfrmGaibu::~TfrmGaibu() = default;

void TfrmGaibu::SetUpColumns() {
    // The column numbers set here are repeated in FitSingleColumn, FillGrid, AddPath, CurrentPath,
    // DeleteQuestion and ListEntries; a change to a layout has to be made in all of them.
    switch (mode_) {
        case llExternalFiles:
            grid_->SetColCount(3);
            grid_->SetCells(0, 0, u"名称");
            grid_->SetCells(1, 0, u"ファイル名");
            grid_->SetCells(2, 0, u"ファイルパス");
            break;
        case llFavoriteFolders:
            grid_->SetColCount(1);
            grid_->SetCells(0, 0, u"フォルダパス");
            break;
        case llFavoriteFiles:
            grid_->SetColCount(1);
            grid_->SetCells(0, 0, u"ファイルパス");
            break;
        case llOtherPrograms:
            grid_->SetColCount(2);
            grid_->SetCells(0, 0, u"プログラム名");
            grid_->SetCells(1, 0, u"パス");
            break;
    }
    FitSingleColumn();
}

// Gives the last column what the other columns and the grid lines leave, but at least
// kNameColumnWidth. With a client width of 500, lines of 1 and a name column of 100, the path
// column gets 500 - 100 - 3 = 397 for external files and 500 - 100 - 2 = 398 for programs. It runs
// again on each viewport resize and after filling.
void TfrmGaibu::FitSingleColumn() {
    const int width = grid_->ClientWidth();
    const int line = grid_->GridLineWidth();
    // The name column at least as wide as its heading, whatever the font.
    const auto nameWidth = [this](int col) {
        return std::max(kNameColumnWidth,
                        grid_->fontMetrics().horizontalAdvance(Q(grid_->Cells(col, 0))) + 12);
    };
    switch (mode_) {
        case llExternalFiles: {
            const int name = nameWidth(1);
            // Zero width hides the name column, but its cells still hold the entry's name, which
            // ListEntries needs to write the entry back whole.
            grid_->SetColWidths(0, 0);
            grid_->SetColWidths(1, name);
            grid_->SetColWidths(2, std::max(kNameColumnWidth, width - name - 3 * line));
            break;
        }
        case llOtherPrograms: {
            const int name = nameWidth(0);
            grid_->SetColWidths(0, name);
            grid_->SetColWidths(1, std::max(kNameColumnWidth, width - name - 2 * line));
            break;
        }
        default:
            grid_->SetColWidths(0, std::max(kNameColumnWidth, width - line));
            break;
    }
}

bool TfrmGaibu::event(QEvent* e) {
    // The exchange runs only for a Show event, because of the short-circuit, and returns the old
    // flag, so later shows post nothing.
    if (e->type() == QEvent::Show && !std::exchange(showedPosted_, true)) {
        uikit::PostAppMessage(this, uikit::Message(uikit::WM_TEV_SHOWED));
    } else if (e->type() == uikit::TAppMessageEvent::EventType()) {
        // Other application messages fall through to the base class.
        if (static_cast<uikit::TAppMessageEvent*>(e)->Message().msg == uikit::WM_TEV_SHOWED) {
            uikit::ApplyUserColorsToGrid(grid_, true);
            FillGrid();
            return true;
        }
    }
    return uikit::TFormOwnedForm::event(e);
}

void TfrmGaibu::FillGrid() {
    const std::vector<std::u16string> entries = host_.LaunchList(mode_);
    // The heading row is released before the count drops to 1; AppendRow fixes it again with the
    // first entry. With no entries it stays unfixed, which marks the list as empty.
    grid_->SetFixedRows(0);
    grid_->SetRowCount(1);
    for (const std::u16string& entry : entries) {
        switch (mode_) {
            case llExternalFiles: {
                // The stored string is split into its three parts here and joined again by
                // ListEntries.
                const TExternalFileEntry e = SplitExternalFileEntry(entry);
                AppendRow({e.name, e.fileName, e.path});
                break;
            }
            case llOtherPrograms:
                // Only the path is stored for a program; the name shown is derived from it each
                // time.
                AppendRow({fnd::WideExtractFileName(entry), entry});
                break;
            default:
                AppendRow({entry});
                break;
        }
    }
    // Selects the first data row, or row 0 when only the headings are there.
    grid_->SetRow(grid_->RowCount() > 1 ? 1 : 0);
    FitSingleColumn();
    RowSelected();
}

// Adds one row at the end, its cells given in column order. It neither selects the row nor updates
// the buttons; callers do that once they are done.
void TfrmGaibu::AppendRow(const std::vector<std::u16string>& cells) {
    const int row = grid_->RowCount();
    grid_->SetRowCount(row + 1);
    for (std::size_t col = 0; col < cells.size(); ++col)
        grid_->SetCells(static_cast<int>(col), row, cells[col]);
    // Fixed only now that a data row exists below the headings; repeating it for later rows
    // changes nothing.
    grid_->SetFixedRows(1);
}

bool TfrmGaibu::HasDataRow() const {
    // Both tests are needed: on an empty list FixedRows and Row are both 0, so the second alone
    // would take the headings for data. With entries FixedRows is 1 and row 1 is the first to
    // pass.
    return grid_->FixedRows() > 0 && grid_->Row() >= grid_->FixedRows();
}

std::u16string TfrmGaibu::CurrentPath() const {
    if (!HasDataRow()) return {};
    const int row = grid_->Row();
    switch (mode_) {
        case llExternalFiles:
            return grid_->Cells(2, row);
        case llOtherPrograms:
            return grid_->Cells(1, row);
        default:
            return grid_->Cells(0, row);
    }
}

// Sets the buttons from the current row. Code that adds, removes, moves or selects rows has to
// call it afterwards, or the buttons keep their old state.
void TfrmGaibu::RowSelected() {
    launchButton_->setEnabled(HasDataRow());
    deleteButton_->setEnabled(HasDataRow() && grid_->CanDeleteRow());
    upButton_->setEnabled(HasDataRow() && grid_->CanMoveUp());
    downButton_->setEnabled(HasDataRow() && grid_->CanMoveDown());
}

// Checks the path against the disk before taking it. A missing path, or a folder outside the
// folder mode, leaves the grid alone and explains itself in the status label; an empty path is
// refused silently. There is no check for duplicates, so adding a path twice gives two rows.
bool TfrmGaibu::AddPath(std::u16string path) {
    path = WithoutTrailingSlash(std::move(path));
    if (path.empty()) return false;
    const bool isFile = fnd::WideFileExists(path);
    const bool isFolder = !isFile && fnd::WideDirectoryExists(path);
    if (!isFile && !isFolder) {
        status_->setText(Q(kNoSuchPath));
        return false;
    }
    // This mode also takes a file and registers the folder holding it: "/home/a/x.txt" adds
    // "/home/a".
    if (mode_ == llFavoriteFolders) {
        const std::u16string folder =
            isFolder ? path : WithoutTrailingSlash(fnd::WideExtractFileDir(path));
        AppendRow({folder});
        // Emptying the edit also disables the add button through textChanged.
        edit_->clear();
    } else if (isFolder) {
        status_->setText(Q(kFolderNotWanted));
        return false;
    } else if (mode_ == llExternalFiles) {
        // A new entry starts without a name; the file name and path fill the two visible columns.
        AppendRow({u"", fnd::WideExtractFileName(path), path});
    } else if (mode_ == llOtherPrograms) {
        AppendRow({fnd::WideExtractFileName(path), path});
    } else {
        AppendRow({path});
    }
    // The new row is always the last one, so it becomes the current row.
    grid_->SetRow(grid_->RowCount() - 1);
    RowSelected();
    return true;
}

void TfrmGaibu::InsertFromEdit() {
    if (!edit_->Text().empty()) AddPath(edit_->Text());
}

// The chosen path only goes into the edit; nothing reaches the list until it is added from there.
// On Cancel the typed text stays.
void TfrmGaibu::Browse() {
    const std::u16string typed = edit_->Text();
    if (mode_ == llFavoriteFolders) {
        // The typed text is the starting folder only if it exists; otherwise an empty string is
        // passed.
        folderDialog_->SetInitialDir(fnd::WideDirectoryExists(typed) ? typed : std::u16string());
        if (const auto chosen = host_.RunFolderDialog(*folderDialog_, this))
            edit_->SetText(*chosen);
        return;
    }
    // Starts in the typed file's folder or in the typed folder itself; text that is neither leaves
    // this empty.
    std::u16string folder;
    if (fnd::WideFileExists(typed))
        folder = fnd::WideExtractFileDir(typed);
    else if (fnd::WideDirectoryExists(typed))
        folder = typed;
    if (const auto chosen = host_.RunOpenDialog(this, folder, u"ファイルの選択"))
        edit_->SetText(*chosen);
}

// For "/home/a/x.txt" the folder mode shows the whole path, while the others put "x.txt" on the
// first line and its folder on the second, followed by the question.
std::u16string TfrmGaibu::DeleteQuestion() const {
    if (!HasDataRow()) return {};
    const std::u16string path = CurrentPath();
    if (mode_ == llFavoriteFolders) return path + std::u16string(kDeleteQuestionTail);
    const std::u16string name =
        mode_ == llExternalFiles ? grid_->Cells(1, grid_->Row()) : fnd::WideExtractFileName(path);
    return name + u"\r\n" + fnd::WideExtractFileDir(path) + std::u16string(kDeleteQuestionTail);
}

void TfrmGaibu::DeleteCurrentRow() {
    // The Delete key gets here without the button, so the conditions that enable the button are
    // tested again.
    if (!HasDataRow() || !grid_->CanDeleteRow()) return;
    if (fnd::MsgWarnYesCancel(this, DeleteQuestion()) != fnd::mrYes) return;
    grid_->DeleteRowKeepPosition(grid_->Row());
    // Deleting the last entry leaves a count of 1, the headings alone; they must be unfixed so
    // that HasDataRow and ListEntries see an empty list.
    if (grid_->RowCount() < 2) grid_->SetFixedRows(0);
    RowSelected();
}

void TfrmGaibu::LaunchCurrentRow() {
    // Button and double click exist only for external files, but the method is public, so the mode
    // is checked here too.
    if (mode_ != llExternalFiles || !HasDataRow()) return;
    if (!StartOpenFile(CurrentPath())) {
        status_->setText(Q(kLaunchFailed));
        // After a failure the dialog stays open so that the message can be read.
        return;
    }
    close();
}

// Unlike LaunchCurrentRow this works in all four modes and leaves the dialog open, whether or not
// the start succeeded.
void TfrmGaibu::RunCurrentRow() {
    if (!HasDataRow()) return;
    const std::u16string path = CurrentPath();
    const bool started = mode_ == llOtherPrograms ? StartProgramFile(path) : StartOpenFile(path);
    if (!started) status_->setText(Q(kLaunchFailed));
}

// Reads the rows in their present order, so moves made by hand are what gets stored.
std::vector<std::u16string> TfrmGaibu::ListEntries() const {
    std::vector<std::u16string> list;
    // An unfixed heading row means there are no data rows.
    if (grid_->FixedRows() == 0) return list;
    for (int row = 1; row < grid_->RowCount(); ++row) {
        switch (mode_) {
            case llExternalFiles:
                // Column 0 is included although it is hidden; without it the entry's name would be
                // lost on storing.
                list.push_back(JoinExternalFileEntry(
                    {grid_->Cells(0, row), grid_->Cells(1, row), grid_->Cells(2, row)}));
                break;
            case llFavoriteFolders:
                list.push_back(WithoutTrailingSlash(grid_->Cells(0, row)));
                break;
            case llFavoriteFiles:
                list.push_back(grid_->Cells(0, row));
                break;
            case llOtherPrograms:
                // The name in column 0 is left out, as FillGrid derives it from the path.
                list.push_back(grid_->Cells(1, row));
                break;
        }
    }
    return list;
}

bool TfrmGaibu::eventFilter(QObject* watched, QEvent* e) {
    // Does not return here, so the viewport still handles its own resize.
    if (watched == grid_->viewport() && e->type() == QEvent::Resize) FitSingleColumn();
    if (watched == grid_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RunCurrentRow();
            // Returning true keeps the key from the grid's own handling.
            return true;
        }
        // On the list, not in the path edit, whose Delete stays with its text.
        if (key == Qt::Key_Delete) {
            DeleteCurrentRow();
            return true;
        }
    }
    return uikit::TFormOwnedForm::eventFilter(watched, e);
}

void TfrmGaibu::dragEnterEvent(QDragEnterEvent* e) {
    // Without accepting the drag here Qt would not deliver the drop.
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void TfrmGaibu::dropEvent(QDropEvent* e) {
    // Each name is checked on its own, so a refused one does not stop the rest; the last one added
    // ends up as the current row.
    if (const auto names = platform::DroppedFileList(e))
        for (int i = 0; i < names->Count(); ++i) AddPath((*names)[i]);
}

void TfrmGaibu::done(int result) {
    // done can be reached more than once, and the flag lets only the first call store and
    // broadcast.
    if (!std::exchange(stored_, true)) {
        host_.StoreLaunchList(ListEntries(), mode_);
        // The favourite files' dialog keeps both boxes hidden and off.
        if (mode_ == llFavoriteFiles)
            host_.StoreHostsChecks(lmhost_->isChecked(), hosts_->isChecked());
        // Sent after storing, so a window that reads the list again on this message gets the new
        // entries.
        uikit::BroadcastAppMessage(uikit::WM_TEV_EXTERNALLISTCHANGED);
    }
    uikit::TFormOwnedForm::done(result);
}

}  // namespace tev::tools
