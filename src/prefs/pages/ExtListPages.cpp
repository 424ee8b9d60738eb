/*
 * Moves a flat string list, in which display names and patterns alternate, into a two-column grid
 * and back, and lets the user change the rows in between. The grid is the working copy: adding,
 * editing, deleting and moving touch its cells alone, and the caller's list changes only in
 * StoreExtGrid. Row 0 carries the captions, so data starts at row 1 and the row functions test for
 * that. TExtListBox ties these functions to its buttons and works out their state again after
 * actions that can change the rows or the current one; TExtListPage passes loading and saving on
 * to two independent boxes.
 */
#include "prefs/pages/ExtListPages.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <utility>

#include "foundation/MessageTexts.h"
#include "platform/core/PairedCallGuard.h"
#include "prefs/common/DialogText.h"
#include "uikit/forms/ModalRunner.h"
#include "uikit/grids/KestoTBXUnicodeStrGrid.h"

namespace tev::prefs {
namespace {

// Blanks alone do not count as text, yet AskEntry hands the typed texts on untrimmed.
bool HasText(const QLineEdit* edit) {
    return !edit->text().trimmed().isEmpty();
}

// The header stays fixed while entries are below it.
void FixHeader(TKestoTBXUnicodeStrGrid& grid) {
    // Depends on the row count of the moment, so it has to run again after rows are added or
    // removed: 1 row gives 0 fixed rows, 2 rows give 1.
    grid.SetFixedRows(grid.RowCount() > 1 ? 1 : 0);
}

// Runs the entry dialog, starting from the texts given; the texts typed on "設定".
std::optional<std::pair<std::u16string, std::u16string>> AskEntry(QWidget* owner,
                                                                  const std::u16string& name,
                                                                  const std::u16string& ext) {
    auto* dialog = new TFormDlgExt(owner);
    dialog->NameEdit()->setText(Q(name));
    dialog->ExtEdit()->setText(Q(ext));
    return uikit::ExecAndRead(
        dialog, Qt::ApplicationModal,
        [](TFormDlgExt& d, bool) -> std::optional<std::pair<std::u16string, std::u16string>> {
            // Result() is set by "設定" alone, so leaving the dialog any other way gives nullopt and
            // the callers keep the grid as it was.
            if (!d.Result()) return std::nullopt;
            return std::pair{d.NameEdit()->text().toStdU16String(),
                             d.ExtEdit()->text().toStdU16String()};
        });
}

}  // namespace

void FillExtGrid(TKestoTBXUnicodeStrGrid& grid, const platform::TWideStringList& list) {
    {
        const uikit::TGridUpdateGuard update(grid);
        // Cutting back to one row drops the entries of an earlier fill; the captions are then
        // written anew.
        grid.SetRowCount(1);
        grid.SetFixedRows(0);
        grid.SetColCount(2);
        grid.SetFixedCols(0);
        grid.SetCells(0, 0, u"表示名");
        grid.SetCells(1, 0, u"拡張子");
        // Steps by pairs: with 5 items i takes 0 and 2, and item 4 has no partner.
        for (int i = 0; i + 1 < list.Count(); i += 2) {
            // The grid grows first, so that RowCount() - 1 is the new row in the two lines below.
            grid.SetRowCount(grid.RowCount() + 1);
            grid.SetCells(0, grid.RowCount() - 1, list[i]);
            grid.SetCells(1, grid.RowCount() - 1, list[i + 1]);
        }
        SizeExtGridColumns(grid);
        FixHeader(grid);
        grid.AdjustRowHeight();
    }
}

void StoreExtGrid(const TKestoTBXUnicodeStrGrid& grid, platform::TWideStringList& list) {
    // A filled grid has at least its header row. With just that row the list is emptied; with no
    // row at all it must keep its items.
    if (grid.RowCount() == 0) return;
    list.BeginUpdate();
    list.Clear();
    for (int row = 1; row < grid.RowCount(); ++row) {
        list.Add(grid.Cells(0, row));
        list.Add(grid.Cells(1, row));
    }
    list.EndUpdate();
}

void SizeExtGridColumns(TKestoTBXUnicodeStrGrid& grid) {
    const int scrollBar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int client = grid.ClientWidth();
    // For a client width of 400 and a scroll bar of 16 the columns get 192 and 208. A view
    // narrower than the scroll bar would give a negative width, hence the lower limit of 0.
    const int first = std::max(0, (client - scrollBar) / 2);
    grid.SetColWidths(0, first);
    grid.SetColWidths(1, std::max(0, client - first));
}

bool HasCurrentExtRow(const TKestoTBXUnicodeStrGrid& grid) {
    return grid.Row() >= 1 && grid.Row() < grid.RowCount();
}

void AddExtEntry(TKestoTBXUnicodeStrGrid& grid, QWidget* owner) {
    // Starts with both fields empty, so "設定" stays disabled until each has text.
    const auto entry = AskEntry(owner, {}, {});
    if (!entry) return;
    const uikit::TGridUpdateGuard update(grid);
    // The entry goes below the last row, whichever row is current.
    grid.SetRowCount(grid.RowCount() + 1);
    grid.SetCells(0, grid.RowCount() - 1, entry->first);
    grid.SetCells(1, grid.RowCount() - 1, entry->second);
    FixHeader(grid);
}

void EditExtEntry(TKestoTBXUnicodeStrGrid& grid, QWidget* owner) {
    if (!HasCurrentExtRow(grid)) return;
    const int row = grid.Row();
    const auto entry = AskEntry(owner, grid.Cells(0, row), grid.Cells(1, row));
    // The row was noted before the dialog ran, so it is checked against the row count again before
    // anything is written.
    if (!entry || row >= grid.RowCount()) return;
    grid.SetCells(0, row, entry->first);
    grid.SetCells(1, row, entry->second);
}

void DeleteExtEntry(TKestoTBXUnicodeStrGrid& grid, QWidget* owner) {
    if (!HasCurrentExtRow(grid)) return;
    const int row = grid.Row();
    const std::u16string question =
        grid.Cells(0, row) +
        std::u16string(foundation::AppMessageTexts[foundation::kMsgDeleteQuestion]);
    if (foundation::MsgWarnYesCancel(owner, question) != foundation::mrYes) return;
    grid.DeleteRowAt(row);
    // After the last entry has gone only the header is left, and it must no longer be fixed.
    FixHeader(grid);
}

// ---- TFormDlgExt

TFormDlgExt::TFormDlgExt(QWidget* owner) : uikit::TNeoSDIDialog(owner) {
    setObjectName(QStringLiteral("FormDlgExt"));
    setWindowTitle(Q(u"拡張子設定"));
    name_ = new QLineEdit;
    name_->setObjectName(QStringLiteral("EditName"));
    ext_ = new QLineEdit;
    ext_->setObjectName(QStringLiteral("EditExt"));
    ext_->setMinimumWidth(260);
    ok_ = new QPushButton(Q(u"設定"));
    // Enter presses "設定"; "キャンセル" gives up autoDefault so that it does not take over this role
    // when it has the focus.
    ok_->setDefault(true);
    cancel_ = new QPushButton(Q(u"キャンセル"));
    cancel_->setAutoDefault(false);

    auto* grid = new QGridLayout;
    auto labelFor = [](const char16_t* caption, QWidget* field) {
        auto* label = new QLabel(Q(caption));
        label->setBuddy(field);
        return label;
    };
    grid->addWidget(labelFor(u"表示名", name_), 0, 0);
    grid->addWidget(name_, 0, 1);
    grid->addWidget(labelFor(u"拡張子", ext_), 1, 0);
    grid->addWidget(ext_, 1, 1);
    grid->addWidget(new QLabel(Q(u"例)*.txt;*.c;*.html")), 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addLayout(buttons);

    connect(name_, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    connect(ext_, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    connect(ok_, &QPushButton::clicked, this, [this] {
        if (!ok_->isEnabled()) return;
        // Set before accept(), so that Result() is already right for whatever runs while the
        // dialog closes.
        result_ = true;
        accept();
    });
    connect(cancel_, &QPushButton::clicked, this, [this] {
        result_ = false;
        reject();
    });
    UpdateOk();
}

void TFormDlgExt::showEvent(QShowEvent* e) {
    uikit::TNeoSDIDialog::showEvent(e);
    // Worked out once more as the dialog appears, after the caller has put its starting texts in.
    UpdateOk();
}

void TFormDlgExt::UpdateOk() {
    ok_->setEnabled(HasText(name_) && HasText(ext_));
}

// ---- TExtListBox

TExtListBox::TExtListBox(const std::u16string& caption, QWidget* parent) : QWidget(parent) {
    auto* frame = new QGroupBox(Q(caption));
    grid_ = new TKestoTBXUnicodeStrGrid;
    grid_->SetColCount(2);
    grid_->SetOptions(grid_->Options() | uikit::goRowSelect);
    // The order of the rows is data: "↑" and "↓" set it and Store writes it to the list, so a
    // click on the header must not sort.
    grid_->SetHeaderSort(false);
    // The two columns together are as wide as the view, so there is nothing to scroll sideways.
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto button = [this](QPushButton*& b, const char16_t* text) {
        b = new QPushButton(Q(text));
        b->setAutoDefault(false);
    };
    button(add_, u"追加");
    button(edit_, u"編集");
    button(delete_, u"削除");
    button(up_, u"↑");
    button(down_, u"↓");
    auto* side = new QVBoxLayout;
    for (QPushButton* b : {add_, edit_, delete_, up_, down_}) side->addWidget(b);
    side->addStretch(1);
    auto* inner = new QHBoxLayout(frame);
    inner->addWidget(grid_, 1);
    inner->addLayout(side);
    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(0, 0, 0, 0);
    all->addWidget(frame);

    connect(add_, &QPushButton::clicked, this, [this] {
        // window() is asked at the click, so the entry dialog belongs to the top-level window that
        // holds the box by then.
        AddExtEntry(*grid_, window());
        UpdateButtons();
    });
    // Editing changes neither the number of rows nor the current one, so the buttons need no
    // update.
    connect(edit_, &QPushButton::clicked, this, [this] { EditExtEntry(*grid_, window()); });
    connect(delete_, &QPushButton::clicked, this, [this] {
        DeleteExtEntry(*grid_, window());
        UpdateButtons();
    });
    connect(up_, &QPushButton::clicked, this, [this] {
        grid_->MoveRowUp();
        UpdateButtons();
    });
    connect(down_, &QPushButton::clicked, this, [this] {
        grid_->MoveRowDown();
        UpdateButtons();
    });
    grid_->OnDblClick = [this] { EditExtEntry(*grid_, window()); };
    // The view's own size, which the grid's client width follows.
    grid_->viewport()->installEventFilter(this);
    grid_->OnSelectCell = [this](int, int, bool&) {
        // The cell becomes current only after this; the buttons follow once it has.
        QMetaObject::invokeMethod(
            this, [this] { UpdateButtons(); }, Qt::QueuedConnection);
    };
    // An empty fill gives the grid its captions and sets the buttons before the first real list
    // arrives.
    Fill({});
}

void TExtListBox::Fill(const platform::TWideStringList& list) {
    FillExtGrid(*grid_, list);
    UpdateButtons();
}

void TExtListBox::Store(platform::TWideStringList& list) const {
    StoreExtGrid(*grid_, list);
}

bool TExtListBox::eventFilter(QObject* watched, QEvent* e) {
    if (watched == grid_->viewport() && e->type() == QEvent::Resize) SizeExtGridColumns(*grid_);
    // The resize is only watched and still reaches the view.
    return QWidget::eventFilter(watched, e);
}

void TExtListBox::UpdateButtons() {
    const bool current = HasCurrentExtRow(*grid_);
    edit_->setEnabled(current);
    delete_->setEnabled(current);
    // The grid is asked about moving only when a data row is current, so the header never enables
    // "↑" or "↓".
    up_->setEnabled(current && grid_->CanMoveUp());
    down_->setEnabled(current && grid_->CanMoveDown());
}

// ---- TExtListPage

TExtListPage::TExtListPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ExtListPage"));
    open_ = new TExtListBox(u"開くダイアログ");
    save_ = new TExtListBox(u"保存ダイアログ");
    auto* all = new QVBoxLayout(this);
    all->addWidget(open_);
    all->addWidget(save_);
}

void TExtListPage::LoadFromSettings(const platform::TWideStringList& openList,
                                    const platform::TWideStringList& saveList) {
    open_->Fill(openList);
    save_->Fill(saveList);
}

void TExtListPage::SaveToSettings(platform::TWideStringList& openList,
                                  platform::TWideStringList& saveList) const {
    open_->Store(openList);
    save_->Store(saveList);
}

}  // namespace tev::prefs
