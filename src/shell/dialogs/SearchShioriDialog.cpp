/*
 * Lists a document's bookmarked rows in a grid, shows the chosen one in a read-only preview and
 * asks the owner window to jump there. Fill copies the text and collects the rows once, from the
 * constructor. From then on grid row r stands for rows_[r - 1], with row 0 as the heading.
 * Selecting a row moves the preview, while a double click or Enter posts a message carrying the
 * editor's key, since the dialog keeps no pointer to the editor.
 */
#include "shell/dialogs/SearchShioriDialog.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

#include "editorctl/base/KestoEditorBase.h"
#include "editorctl/results/KestoEditorExGrep.h"
#include "foundation/CharCode.h"
#include "platform/core/PairedCallGuard.h"
#include "platform/qt/ControlHost.h"
#include "shell/window/EditorHelpers.h"
#include "uikit/grids/KestoTBXUnicodeStrGrid.h"
#include "uikit/messages/AppMessages.h"
#include "uikit/theme/UserColors.h"

namespace tev::shell {
namespace {

// The marks that other features put on rows; a row with only one of them is no bookmark.
bool IsBookmarkWord(std::uint16_t marks) {
    if (marks == 0) return false;
    // The word is compared whole, so a listed mark is refused only when it stands alone: bit 10 by
    // itself (1024) is no bookmark, but bits 10 and 3 together (1032) are.
    for (int other : {10, 11, 12, 13, 15})
        if (marks == (1u << other)) return false;
    return true;
}

std::u16string ShownRowText(std::string_view row) {
    // The row is decoded before the loop, so the tests below see characters and not single bytes
    // of a double-byte one. A tab becomes four spaces whatever its column.
    std::u16string text = foundation::SJISToWide(row);
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        if (c == u'\t')
            out += u"    ";
        else if (c != u'\r' && c != u'\n')
            out += c;
    }
    return out;
}

// A positive number in the cell, else -1.
int CellNumber(const std::u16string& cell) {
    // Nine digits at most keep the sum below within an int. An empty cell gives -1, and "0" gives
    // 0.
    if (cell.empty() || cell.size() > 9) return -1;
    int value = 0;
    for (char16_t c : cell) {
        if (c < u'0' || c > u'9') return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

}  // namespace

std::vector<TBookmarkListRow> BookmarkListRows(const editorctl::TKestoEditorBase& editor) {
    std::vector<TBookmarkListRow> rows;
    for (int row = 0; row < editor.RowCount(); ++row) {
        const std::uint16_t marks = editor.GetRowMarks(row);
        if (!IsBookmarkWord(marks)) continue;
        // The line is stored 1-based for display, while the row stays a 0-based index.
        rows.push_back({BookmarkNumberText(marks), editor.RowToLine(row) + 1,
                        ShownRowText(editor.ListString(row)), row});
    }
    return rows;
}

// The grid tells a double click on a cell from one elsewhere.
class TFormSearchShiori::TGrid : public uikit::TKestoTBXUnicodeStrGrid {
public:
    using TKestoTBXUnicodeStrGrid::TKestoTBXUnicodeStrGrid;
    std::function<void()> OnRowDoubleClick;

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        int col = -1, row = -1;
        // The cell is looked up before the base class handles the click. Starting from -1, a click
        // that hits no cell fails the row > 0 test, as does one on the heading.
        MouseToCell(e->position().toPoint().x(), e->position().toPoint().y(), col, row);
        TKestoTBXUnicodeStrGrid::mouseDoubleClickEvent(e);
        // Called last because the handler may close the dialog.
        if (e->button() == Qt::LeftButton && row > 0 && OnRowDoubleClick) OnRowDoubleClick();
    }
};

TFormSearchShiori::TFormSearchShiori(const editorctl::TKestoEditorBase& editor,
                                     std::uint64_t editorKey, QWidget* window, bool closeEach)
    : uikit::TFormOwnedForm(window, platform::kNoWindow, false), editorKey_(editorKey) {
    setObjectName(QStringLiteral("FormSearchShiori"));
    setWindowTitle(QStringLiteral("しおり一覧"));
    auto* splitter = new QSplitter(Qt::Vertical, this);
    auto* grid = new TGrid(splitter);
    grid_ = grid;
    grid_->setObjectName(QStringLiteral("StringGrid1"));
    grid_->installEventFilter(this);
    splitter->addWidget(grid_);
    previewHost_ = new platform::TControlHost(splitter);
    previewHost_->setObjectName(QStringLiteral("JMEMO"));
    preview_ = engine::TEditor::Create<editorctl::TKestoEditorExGrep>();
    preview_->SetSurface(previewHost_);
    preview_->SetReadOnly(true);
    preview_->SetWordWrap(false);
    preview_->SetDrawHitColor(true);
    // The preview numbers its rows itself; the engine's count would show beside it.
    preview_->Leftbar().SetShowNumber(false);
    splitter->addWidget(previewHost_);
    splitter->setSizes({180, 110});
    chkClose_ = new QCheckBox(QStringLiteral("毎回閉じる"), this);
    chkClose_->setObjectName(QStringLiteral("ChkFGrepClose"));
    chkClose_->setChecked(closeEach);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addWidget(chkClose_);
    // Both callbacks are set before Fill runs, because Fill selects the first bookmark.
    grid->OnSelectCell = [this](int, int row, bool&) { StringGrid1SelectCell(row); };
    grid->OnRowDoubleClick = [this] { StringGrid1DblClick(); };
    resize(480, 400);
    Fill(editor);
}

// Defined here, where TKestoEditorExGrep is a complete type, as the unique_ptr needs for deleting
// it. The preview goes before its surface, since Qt deletes the child widgets later, in the base
// destructor.
TFormSearchShiori::~TFormSearchShiori() {
    preview_.reset();
}

void TFormSearchShiori::Fill(const editorctl::TKestoEditorBase& editor) {
    preview_->SetColor(uikit::UserBackColor());
    preview_->Font().SetColor(uikit::UserTextColor());
    preview_->Lines().SetTextStr(editor.Lines().Text());
    rows_ = BookmarkListRows(editor);
    // Drawing stays off until the cells are filled and the columns fitted, so the half-filled grid
    // is not painted.
    grid_->SetRedrawing(false);
    grid_->SetColCount(3);
    // One row more than there are bookmarks, for the heading: three bookmarks make four rows. With
    // none, the heading is the sole row and is not fixed.
    grid_->SetRowCount(static_cast<int>(rows_.size()) + 1);
    grid_->SetFixedCols(0);
    grid_->SetFixedRows(rows_.empty() ? 0 : 1);
    grid_->SetOptions(grid_->Options() | uikit::goRowSelect);
    uikit::ApplyUserColorsToGrid(grid_, true);
    grid_->SetCells(0, 0, u"No");
    grid_->SetCells(1, 0, u"行");
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        grid_->SetCells(0, r, rows_[i].number);
        grid_->SetCells(1, r, std::u16string(QString::number(rows_[i].line).toStdU16String()));
        grid_->SetCells(2, r, rows_[i].text);
    }
    grid_->FitColumns(false);
    grid_->SetRedrawing(true);
    // An empty list has no row 1 to select.
    if (!rows_.empty()) grid_->SetRow(1);
}

void TFormSearchShiori::StringGrid1SelectCell(int row) {
    // Refuses the heading and rows beyond the list, which would index outside rows_.
    if (row <= 0 || row > static_cast<int>(rows_.size())) return;
    const TBookmarkListRow& entry = rows_[static_cast<std::size_t>(row - 1)];
    int target = entry.number.empty() ? entry.line - 1 : preview_->LineToRow(entry.line - 1);
    if (target < 0 || preview_->RowCount() == 0) return;
    // A target past the end is held to the last row: 12 in a preview of 10 rows becomes 9, with
    // row 7 at the top. Near the start the max below keeps the top row at 0.
    target = std::min(target, preview_->RowCount() - 1);
    // The target row selected whole, two rows below the top of the preview.
    preview_->SetTopRow(std::max(0, target - 2));
    // The order makes the selection: caret to the row's start, selection begun there, caret to the
    // row's end, selection extended to it.
    preview_->SetRowCol(target, 0);
    preview_->StartSelection();
    preview_->SetRowCol(target, static_cast<int>(preview_->ListString(target).size()));
    preview_->ExtendSelection();
}

void TFormSearchShiori::StringGrid1DblClick() {
    const int row = grid_->Row();
    if (row <= 0 || row >= grid_->RowCount()) return;
    const int number = CellNumber(grid_->Cells(0, row));
    bool posted = false;
    try {
        // An empty number cell means a simple bookmark, which can be reached only by its line. The
        // line is sent 1-based, as the grid shows it.
        if (grid_->Cells(0, row).empty()) {
            const int line = CellNumber(grid_->Cells(1, row));
            if (line >= 0) {
                auto info = std::make_unique<uikit::TGyoInfo>();
                info->kind = 2;
                info->number = line;
                posted = uikit::PostAppMessage(
                    OwnerWindow(),
                    uikit::Message(uikit::WM_TEV_GOTOLINE, editorKey_, 0, std::move(info)));
            }
        } else if (number >= 0) {
            posted = uikit::PostAppMessage(
                OwnerWindow(), uikit::Message(uikit::WM_TEV_GOTOBOOKMARK, editorKey_, number));
        }
    } catch (const std::exception&) {
        // A failed post leaves the dialog open, even with the box checked.
        return;
    }
    // Closes only after a message has gone out; a row whose cells gave no number keeps the list
    // open.
    if (posted && chkClose_->isChecked()) close();
}

bool TFormSearchShiori::eventFilter(QObject* watched, QEvent* e) {
    if (watched == grid_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // A row count of 1 means the heading alone, so there is nothing to jump to. Enter is
            // still consumed and does not reach the dialog.
            if (grid_->RowCount() > 1) StringGrid1DblClick();
            return true;
        }
    }
    return uikit::TFormOwnedForm::eventFilter(watched, e);
}

}  // namespace tev::shell
