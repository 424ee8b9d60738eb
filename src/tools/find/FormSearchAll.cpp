/*
 * Searches an editor's document for a pattern and lists the matching lines, which can then be
 * previewed or jumped to. A search copies the target's text into a hidden editor,
 * CollectSearchAllRows walks that copy line by line, and the rows it returns fill the grid below a
 * header row. Selecting a row leads to ShowPreview, a double click or Enter to JumpToRow, and both
 * read the line number back from the text of the row's first cell. The hidden editor stays in use
 * after the search: the preview takes its text from it, the jump its pattern and options.
 */
#include "tools/find/FormSearchAll.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>
#include <charconv>
#include <functional>

#include "editorctl/results/KestoEditorExGrep.h"
#include "editorctl/results/KestoEditorExGrepLight.h"
#include "foundation/CharCode.h"
#include "platform/qt/ControlHost.h"
#include "platform/qt/FormHelpers.h"
#include "uikit/controls/KestoSpTBXEditableComboBoxSJIS.h"
#include "uikit/controls/PopupMenu.h"
#include "uikit/grids/KestoTBXUnicodeStrGrid.h"
#include "uikit/theme/UserColors.h"

namespace tev::tools {
namespace {

using editorctl::ExOption;

// Each tab becomes exactly four blanks wherever it stands, with no alignment to tab stops: "a",
// tab, "b" gives "a", four blanks, "b".
std::u16string ShownLine(const std::string& line) {
    std::u16string text = foundation::SJISToWide(line);
    std::u16string shown;
    shown.reserve(text.size());
    for (char16_t c : text) {
        if (c == u'\t')
            shown += u"    ";
        else
            shown += c;
    }
    return shown;
}

// The stored number of a result row, or -1 for the header and anything else.
int RowLineNumber(const std::u16string& cell) {
    // The whole cell has to be a number: "12" gives 12, while "", "12a", "-5", a value too large
    // for int and the header text all give -1.
    const std::string digits = foundation::WideToSJIS(cell);
    int value = -1;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return ec == std::errc() && end == digits.data() + digits.size() && value >= 0 ? value : -1;
}

}  // namespace

std::vector<TSearchAllRow> CollectSearchAllRows(editorctl::TKestoEditorBase& editor,
                                                bool oneRowPerLine) {
    std::vector<TSearchAllRow> rows;
    const int rowCount = editor.RowCount();
    // `line` counts logical lines from 0, `row` counts editor rows. The loop step goes to the
    // first row after the current line, so a line wrapped over rows 3 to 5 is followed by row 6
    // while `line` grows by one.
    int line = 0;
    // Each logical line's hits come at once, so an empty match ("x*") cannot hold the
    // search on one place.
    for (int row = 0; row < rowCount; row = editor.LastRowOfLine(row) + 1, ++line) {
        int hits = 0;
        try {
            hits = editor.CollectRowHits(row);
        } catch (const std::exception&) {
            // Leaving the loop, rather than the function, keeps the rows found so far and still
            // reaches ClearHits below.
            break;
        }
        if (hits <= 0) continue;
        const std::u16string text = ShownLine(editor.GetLineOfRow(row));
        // Three hits on the fifth line give three equal rows numbered 5, or a single one with
        // `oneRowPerLine`.
        const int shown = oneRowPerLine ? 1 : hits;
        for (int i = 0; i < shown; ++i) rows.push_back({line + 1, text});
    }
    editor.ClearHits();
    return rows;
}

// The grid remembers where a double click landed: one on the header jumps nowhere.
class TFormSearchAll::TResultGrid : public uikit::TKestoTBXUnicodeStrGrid {
public:
    using TKestoTBXUnicodeStrGrid::TKestoTBXUnicodeStrGrid;
    // Gets the row under the mouse unfiltered, so the receiver has to reject the header and rows
    // out of range, as JumpToRow does.
    std::function<void(int row)> OnRowDoubleClick;

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        int col = -1, row = -1;
        // The cell is taken before the base class handles the click, so nothing the base does to
        // the grid can shift the result. The callback runs last because JumpToRow may close the
        // form.
        MouseToCell(e->position().toPoint().x(), e->position().toPoint().y(), col, row);
        TKestoTBXUnicodeStrGrid::mouseDoubleClickEvent(e);
        if (e->button() == Qt::LeftButton && OnRowDoubleClick) OnRowDoubleClick(row);
    }
};

TFormSearchAll* TFormSearchAll::CreateFor(QWidget* window, TFindEditorKey editor,
                                          const std::vector<std::u16string>& findHistory,
                                          const std::u16string& initialText,
                                          std::string registryBaseKey,
                                          const TFindDialogSettings& settings) {
    return new TFormSearchAll(window, editor, findHistory, initialText, std::move(registryBaseKey),
                              settings);
}

// Only builds the widgets. The initial text, the stored options and the colours wait for the first
// showEvent.
TFormSearchAll::TFormSearchAll(QWidget* window, TFindEditorKey editor,
                               const std::vector<std::u16string>& findHistory,
                               std::u16string initialText, std::string registryBaseKey,
                               const TFindDialogSettings& settings)
    : TFindDialogBase(window, editor, TFindDialogKind::SearchAll, std::move(registryBaseKey),
                      settings),
      initialText_(std::move(initialText)) {
    setObjectName("FormSearchAll");
    setWindowTitle(FindText(u"このファイルをGrep"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    BuildForm(findHistory);
}

// Defined here because the header only declares TResultGrid, and the conversion to its base class
// needs the full definition.
uikit::TKestoTBXUnicodeStrGrid* TFormSearchAll::StringGrid1() const {
    return grid_;
}

// Also has to be defined where both editor types are complete, since the unique_ptr members delete
// them.
TFormSearchAll::~TFormSearchAll() {
    // The editors leave their windows before the windows go with the form.
    memo_.reset();
    searchEditor_.reset();
}

void TFormSearchAll::BuildForm(const std::vector<std::u16string>& findHistory) {
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* label = new QLabel(FindText(u"検索文字列(&G)"), this);
    combo_ = MakeSearchCombo(findHistory);
    combo_->setObjectName("ComboBox1");
    combo_->setMinimumWidth(320);
    // As the label's buddy, the combo box takes the focus on the label's &G shortcut.
    label->setBuddy(combo_);
    left->addWidget(label);
    left->addWidget(combo_);
    auto* panel = new QGroupBox(FindText(u"検索オプション"), this);
    auto* checks = new QHBoxLayout(panel);
    chkCase_ = MakeFindCheck(panel, "CheckBoxKubetu", u"大小文字の区別(&C)");
    chkWord_ = MakeFindCheck(panel, "CheckBoxWord", u"単語単位(&W)");
    chkRegexp_ = MakeFindCheck(panel, "CheckBoxRegexp", u"正規表現(&E)");
    chkDelDup_ = MakeFindCheck(panel, "ChkDelDupSearchAll", u"重複行除く(&D)");
    for (QCheckBox* c : {chkCase_, chkWord_, chkRegexp_, chkDelDup_}) checks->addWidget(c);
    left->addWidget(panel);
    top->addLayout(left, 1);
    auto* buttons = new QVBoxLayout;
    btnSearch_ = MakeFindButton(this, "SpeedButton1", u"検索開始(&F)");
    // Stays disabled until showEvent or the combo box's OnChange finds some text.
    btnSearch_->setEnabled(false);
    btnCancel_ = MakeFindButton(this, "TBXButton1", u"キャンセル");
    // Pushes the buttons down by the label's height, so that the first one starts level with the
    // combo box and not with its label.
    buttons->addSpacing(label->sizeHint().height());
    buttons->addWidget(btnSearch_);
    buttons->addWidget(btnCancel_);
    buttons->addStretch(1);
    top->addLayout(buttons);
    outer->addLayout(top);
    outer->addWidget(MakeOnigLabel());

    auto* splitter = new QSplitter(Qt::Vertical, this);
    grid_ = new TResultGrid(splitter);
    grid_->setObjectName("StringGrid1");
    grid_->SetColCount(2);
    // Without results the grid holds just the header, as an ordinary row. SpeedButton1Click makes
    // it a fixed row once there are rows below it.
    grid_->SetRowCount(1);
    grid_->SetFixedCols(0);
    grid_->SetFixedRows(0);
    grid_->SetOptions(grid_->Options() | uikit::goRowSelect);
    grid_->SetCells(0, 0, u"行");
    grid_->SetColWidths(0, 60);
    splitter->addWidget(grid_);
    memoHost_ = new platform::TControlHost(splitter);
    memoHost_->setObjectName("JMemo");
    // The form owns this editor through memo_, while the control it draws on belongs to the
    // splitter as a Qt child.
    memo_ = engine::TEditor::Create<editorctl::TKestoEditorExGrep>();
    memo_->SetSurface(memoHost_);
    memo_->SetReadOnly(true);
    // Without wrapping a row is a whole line, which ShowPreview relies on when it uses line - 1 as
    // a row index.
    memo_->SetWordWrap(false);
    // The preview numbers its rows itself; the engine's count would show beside it.
    memo_->Leftbar().SetShowNumber(false);
    splitter->addWidget(memoHost_);
    splitter->setSizes({200, 160});
    outer->addWidget(splitter, 1);

    // The document is searched in a copy that is never shown.
    searchEditor_ = engine::TEditor::Create<editorctl::TKestoEditorExGrepLight>();
    searchEditor_->SetWordWrap(false);

    auto* status = new QStatusBar(this);
    chkClose_ = MakeFindCheck(status, "ChkFGrepClose", u"毎回閉じる");
    status->addWidget(chkClose_);
    status->setSizeGripEnabled(false);
    outer->addWidget(status);

    popup_ = new QMenu(this);
    actCopy_ = popup_->addAction(FindText(u"コピー(&C)"));
    actCopyToFind_ = popup_->addAction(FindText(u"検索文字列にコピー(&K)"));
    // The entries are enabled or disabled each time the menu opens; the two handlers test the
    // selection again before they use it.
    connect(popup_, &QMenu::aboutToShow, this, [this] { UpdatePopup(); });
    connect(actCopy_, &QAction::triggered, this, [this] {
        if (memo_->GetSelLength() > 0) memo_->CopyToClipboard();
    });
    connect(actCopyToFind_, &QAction::triggered, this, [this] {
        if (memo_->GetSelLength() > 0) combo_->SetText(foundation::SJISToWide(memo_->GetSelText()));
    });
    uikit::SetPopupMenu(memoHost_, popup_);

    connect(btnSearch_, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(btnCancel_, &QPushButton::clicked, this, [this] { close(); });
    combo_->OnChange = [this](platform::TPersistent*) {
        btnSearch_->setEnabled(!combo_->GetText().empty());
    };
    grid_->OnSelectCell = [this](int, int row, bool&) { ShowPreview(row); };
    grid_->OnRowDoubleClick = [this](int row) { JumpToRow(row); };
    resize(560, 480);
}

void TFormSearchAll::showEvent(QShowEvent* e) {
    TFindDialogBase::showEvent(e);
    // Everything below runs on the first show only, so showing the form again keeps what the user
    // typed and checked.
    if (std::exchange(shown_, true)) return;
    if (!initialText_.empty()) OfferText(combo_, initialText_);
    btnSearch_->setEnabled(!combo_->GetText().empty());
    const TFindDialogOptions o = LoadStoredOptions(TFindOptionsSection::Search);
    chkCase_->setChecked(o.MatchCase);
    chkWord_->setChecked(o.WholeWord);
    chkRegexp_->setChecked(o.RegExp);
    // The setting has the opposite sense of the box: GrepDup true leaves the box clear, and lines
    // with several hits are then listed once per hit.
    chkDelDup_->setChecked(!Settings().GrepDup);
    chkClose_->setChecked(Settings().GrepClose);
    memo_->SetColor(uikit::UserBackColor());
    memo_->Font().SetColor(uikit::UserTextColor());
    uikit::ApplyUserColorsToGrid(grid_, true);
    FitColumns();
    combo_->SetEditFocus();
}

void TFormSearchAll::resizeEvent(QResizeEvent* e) {
    TFindDialogBase::resizeEvent(e);
    FitColumns();
}

void TFormSearchAll::FitColumns() {
    // Room for line numbers of six digits.
    grid_->SetColWidths(0, grid_->fontMetrics().horizontalAdvance(QStringLiteral("0000000")));
    // The scroll bar counts only while it is visible, so this has to be worked out again whenever
    // the number of rows changes, not just on a resize.
    const int scrollBar =
        grid_->verticalScrollBar()->isVisible() ? grid_->verticalScrollBar()->width() : 0;
    // Grid lines take their share, so that no horizontal scroll bar appears.
    const int lines = 2 * grid_->GridLineWidth() + 1;
    // With a client width of 500, a number column of 56, a scroll bar of 17 and grid lines of 1,
    // the text column gets 500 - 56 - 17 - 3 = 424. The lower bound of 40 keeps the width positive
    // in a very narrow form.
    grid_->SetColWidths(
        1, std::max(40, grid_->ClientWidth() - grid_->ColWidths(0) - scrollBar - lines));
}

// Enter jumps when the grid has the focus and searches otherwise. A search with hits moves the
// focus to the grid, so a second Enter jumps to the current row. In a grid with only the header it
// does nothing.
void TFormSearchAll::EnterPressed() {
    if (grid_->hasFocus()) {
        if (grid_->RowCount() > 1) JumpToRow(grid_->Row());
        return;
    }
    if (btnSearch_->isEnabled()) SpeedButton1Click();
}

void TFormSearchAll::SpeedButton1Click() {
    // Row numbers are reused by the next list, so the remembered row must be forgotten or
    // ShowPreview would take a new row with the same number for the one already shown.
    lastPreviewRow_ = -1;
    editorctl::TKestoEditorBase* target = TargetEditor();
    if (!target) return;
    // A fresh copy is taken for each search. Later edits in the target reach neither the list nor
    // the preview until the next search.
    searchEditor_->Lines().SetTextStr(target->Lines().Text());
    // The emptied preview is the sign for ShowPreview to load the new copy.
    memo_->Lines().Clear();
    // The header is released before the grid shrinks to one row, so it is never a fixed row with
    // nothing below it. All this comes before the pattern is checked, so a refused pattern leaves
    // an empty list.
    grid_->SetFixedRows(0);
    grid_->SetRowCount(1);
    grid_->SetCells(0, 0, u"行");
    grid_->SetCells(1, 0, u"");

    editorctl::TKestoExSearchOptions ex = 0;
    if (chkCase_->isChecked()) ex |= ExOption(editorctl::keMatchCase);
    if (chkWord_->isChecked()) ex |= ExOption(editorctl::keWholeWord);
    if (chkRegexp_->isChecked()) ex |= ExOption(editorctl::keRegexp);
    std::string pattern;
    // Text that cannot be converted, an empty pattern and a refused one all end here, before the
    // history and the stored options are touched.
    if (!TakeSearchText(combo_->GetText(), foundation::kFindTextNotSjisText, pattern) ||
        pattern.empty() || !AcceptPattern(ex, pattern))
        return;
    searchEditor_->SetExSearchOptions(ex);
    searchEditor_->SetFindString(pattern);
    RememberText(combo_);
    if (IFindOwnerWindow* owner = Owner()) owner->AddFindHistory(pattern);
    // Loading first and changing three fields keeps the section's other stored options as they
    // were.
    TFindDialogOptions o = LoadStoredOptions(TFindOptionsSection::Search);
    o.MatchCase = chkCase_->isChecked();
    o.WholeWord = chkWord_->isChecked();
    o.RegExp = chkRegexp_->isChecked();
    SaveStoredOptions(TFindOptionsSection::Search, o);

    const std::vector<TSearchAllRow> rows =
        CollectSearchAllRows(*searchEditor_, chkDelDup_->isChecked());
    grid_->SetRedrawing(false);
    // One row more than there are hits, for the header: three hits make four grid rows, and
    // rows[0] goes to grid row 1.
    grid_->SetRowCount(static_cast<int>(rows.size()) + 1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        grid_->SetCells(0, r, foundation::SJISToWide(std::to_string(rows[i].Line)));
        grid_->SetCells(1, r, rows[i].Text);
    }
    if (grid_->RowCount() > 1) grid_->SetFixedRows(1);
    grid_->SetRedrawing(true);
    // The new rows may have brought up or removed the vertical scroll bar, which changes the room
    // for the text column.
    FitColumns();
    // The preview gets the same pattern and options as the search, but its text only when
    // ShowPreview needs it.
    memo_->SetExSearchOptions(ex);
    memo_->SetFindString(pattern);
    if (grid_->RowCount() > 1) grid_->setFocus();
}

void TFormSearchAll::ShowPreview(int row) {
    // Skips the header, rows past the end and the row already shown. The row is remembered only
    // after its cell has given a valid number.
    if (row <= 0 || row == lastPreviewRow_ || row >= grid_->RowCount()) return;
    const int line = RowLineNumber(grid_->Cells(0, row));
    if (line < 1) return;
    lastPreviewRow_ = row;
    // The text is loaded with the first preview after a search. The row count is tested first, so
    // the text of a loaded document is not fetched just to see whether it is empty.
    if (memo_->RowCount() <= 1 && memo_->Lines().Text().empty())
        memo_->Lines().SetTextStr(searchEditor_->Lines().Text());
    const int target = std::min(line - 1, std::max(0, memo_->RowCount() - 1));
    // Mark 0 is taken off the previous row before it is set on the new one, so GotoRowMark has a
    // single target.
    memo_->DeleteRowMarkRange(0, 0);
    memo_->PutRowMark(target, 0);
    memo_->GotoRowMark(0);
}

void TFormSearchAll::JumpToRow(int row) {
    if (row <= 0 || row >= grid_->RowCount()) return;
    const int line = RowLineNumber(grid_->Cells(0, row));
    IFindOwnerWindow* owner = Owner();
    if (line < 0 || !owner) return;
    try {
        // The window's editors get the pattern and options of the last search, not what the combo
        // box and check boxes hold now.
        owner->SetFindSettingsToEditors(searchEditor_->FindString(),
                                        searchEditor_->ExSearchOptions());
        auto info = std::make_unique<uikit::TGyoInfo>();
        info->kind = 2;
        info->number = line;
        // The message takes over `info`, which must not be used after this call. The number in it
        // is 1-based, as in the grid.
        uikit::PostAppMessage(
            platform::WindowIdOf(OwnerWindow()),
            uikit::Message(uikit::WM_TEV_GOTOLINE, TargetKey(), 0, std::move(info)));
    } catch (const std::exception&) {
        return;
    }
    // Reached only when the request went out; after an exception the form stays open.
    if (chkClose_->isChecked()) close();
}

void TFormSearchAll::UpdatePopup() {
    const bool selected = memo_->GetSelLength() > 0;
    actCopy_->setEnabled(selected);
    actCopyToFind_->setEnabled(selected);
}

}  // namespace tev::tools
