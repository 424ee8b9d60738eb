/*
 * Lets the user tick one editor window and starts a comparison between it and the calling window.
 * The first show fills the grid from the host and posts a message; AfterShow then either starts at
 * once, for a single candidate, or puts the focus on the first row. Clicking a row previews its
 * text, while the start button runs StartCompare, which checks the tick and both windows before
 * closing the dialog and calling the host. Window ids travel as decimal text in a hidden grid
 * column, and a fixed header row marks that there are candidates.
 */
#include "tools/compare/DiffWindow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/qt/QtText.h"
#include "uikit/messages/AppMessages.h"

namespace tev::tools {
namespace {

using platform::Q;

// A cell of a comma-text row: in double quotes, inner quotes doubled, so that commas and
// blanks stay inside it.
std::u16string Quoted(const std::u16string& s) {
    std::u16string out = u"\"";
    for (char16_t c : s) {
        // a"b becomes "a""b", which the reader of the row turns back into one cell.
        if (c == u'"') out += u'"';
        out += c;
    }
    return out + u"\"";
}

}  // namespace

TDiffWindow::TDiffWindow(QWidget* owner, platform::TWindowId caller, ICompareWindowHost& host)
    : TFormOwnedForm(owner, caller, false), host_(host), caller_(caller) {
    setObjectName(QStringLiteral("DiffWindow"));
    setWindowTitle(QStringLiteral("比較ファイル選択"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(560, 420);
    auto* column = new QVBoxLayout(this);
    auto* caption = new QLabel(QStringLiteral("比較元ファイルを選択してください"), this);
    column->addWidget(caption);
    grid_ = new TKestoTBXCheckStrGridDiffW(this);
    grid_->setObjectName(QStringLiteral("KestoCheckStrGrid1"));
    grid_->SetOptions(grid_->Options() | uikit::goRowSelect);
    // A click only previews the row; the windows to compare are taken from the ticks, not from the
    // selected row.
    grid_->OnClick = [this] { ShowPreview(); };
    column->addWidget(grid_, 2);
    preview_ = new QPlainTextEdit(this);
    preview_->setObjectName(QStringLiteral("PreviewEditor"));
    preview_->setReadOnly(true);
    preview_->setLineWrapMode(QPlainTextEdit::NoWrap);
    column->addWidget(preview_, 1);
    auto* bottom = new QHBoxLayout();
    labelMsg_ = new QLabel(this);
    labelMsg_->setObjectName(QStringLiteral("LabelMsg"));
    bottom->addWidget(labelMsg_, 1);
    start_ = new QPushButton(QStringLiteral("比較開始"), this);
    start_->setObjectName(QStringLiteral("BtnStart"));
    start_->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    bottom->addWidget(start_);
    bottom->addWidget(cancel);
    column->addLayout(bottom);
    connect(start_, &QPushButton::clicked, this, [this] { StartCompare(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
}

std::u16string TDiffWindow::MessageText() const {
    return labelMsg_->text().toStdU16String();
}

std::u16string TDiffWindow::PreviewText() const {
    return preview_->toPlainText().toStdU16String();
}

// Reads back the id that FillGrid wrote as digits: "12" gives 1, then 1 * 10 + 2 = 12. Any other
// character makes the whole cell count as no window.
platform::TWindowId TDiffWindow::RowWindow(int row) const {
    const std::u16string& cell = grid_->Cells(3, row);
    platform::TWindowId id = 0;
    for (char16_t c : cell) {
        if (c < u'0' || c > u'9') return platform::kNoWindow;
        id = id * 10 + static_cast<platform::TWindowId>(c - u'0');
    }
    return id;
}

void TDiffWindow::FillGrid() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    grid_->setFont(QFont(QStringLiteral("Tahoma")));
    grid_->BeginUpdate();
    grid_->SetColCount(4);
    grid_->SetRowCount(1);
    grid_->SetFixedCols(0);
    // The header starts as an ordinary row and is fixed only once a candidate row follows it.
    // AfterShow and StartCompare rely on this: FixedRows() of 1 means there is something to
    // choose.
    grid_->SetFixedRows(0);
    grid_->ClearCells();
    grid_->SetCells(1, 0, u"ファイル名");
    grid_->SetCells(2, 0, u"ファイルパス");
    for (const TCompareCandidate& c : host_.CompareCandidates(caller_)) {
        const std::u16string number = [&] {
            std::u16string s;
            // The id's text is plain ASCII digits, so widening char by char is exact.
            for (char ch : std::to_string(c.id)) s += static_cast<char16_t>(ch);
            return s;
        }();
        // Four cells in column order: window 7 with a.txt in C:\w becomes 0,"a.txt","C:\w",7. The
        // id needs no quotes, being digits only.
        grid_->AddRow(u"0," + Quoted(c.fileName) + u"," + Quoted(c.folder) + u"," + number);
    }
    if (grid_->RowCount() > 1) grid_->SetFixedRows(1);
    // The window id stays hidden: the fitting widens the last visible column.
    grid_->SetColWidths(3, 0);
    grid_->FitColumns(false);
    grid_->EndUpdate();
    QApplication::restoreOverrideCursor();
}

void TDiffWindow::showEvent(QShowEvent* e) {
    TFormOwnedForm::showEvent(e);
    // Show events come again when the dialog is hidden and shown; the grid is filled, and the
    // message posted, the first time only.
    if (std::exchange(filled_, true)) return;
    FillGrid();
    // Posted rather than called, because AfterShow may start the comparison and close the dialog,
    // which should not happen inside its own show event.
    uikit::PostAppMessage(this, uikit::Message(uikit::WM_TEV_SHOWED));
}

bool TDiffWindow::event(QEvent* e) {
    if (e->type() == uikit::TAppMessageEvent::EventType() &&
        static_cast<uikit::TAppMessageEvent*>(e)->Message().msg == uikit::WM_TEV_SHOWED) {
        AfterShow();
        return true;
    }
    return TFormOwnedForm::event(e);
}

void TDiffWindow::AfterShow() {
    setEnabled(false);
    const int rows = grid_->RowCount() - grid_->FixedRows();
    const bool hasData = grid_->FixedRows() == 1;
    setEnabled(true);
    // The row is ticked first because StartCompare looks only at ticks. If it refuses, for example
    // while a file loads, the dialog stays open with the message and the tick.
    if (hasData && rows == 1) {
        grid_->SetChecked(1, true);
        StartCompare();
        return;
    }
    if (hasData && rows > 1) {
        grid_->setFocus();
        grid_->SetRow(1);
    }
}

void TDiffWindow::ShowPreview() {
    preview_->clear();
    const int row = grid_->Row();
    // Leaves the preview empty when the header row is the current one.
    if (row < grid_->FixedRows()) return;
    const platform::TWindowId id = RowWindow(row);
    // The grid is filled once, so a listed window may have been closed since; its preview then
    // stays empty.
    if (id == platform::kNoWindow || !host_.EditorWindowExists(id)) return;
    preview_->setPlainText(Q(host_.FirstLinesText(id)));
    preview_->moveCursor(QTextCursor::Start);
}

void TDiffWindow::StartCompare() {
    labelMsg_->clear();
    std::vector<int> checked;
    // Without candidates no row is looked at, and the user gets the same message as for no tick.
    if (grid_->FixedRows() == 1)
        for (int row = 1; row < grid_->RowCount(); ++row)
            if (grid_->Checked(row)) checked.push_back(row);
    if (checked.empty()) {
        labelMsg_->setText(QStringLiteral("比較元ファイルを選択してください"));
        return;
    }
    if (checked.size() > 1) {
        labelMsg_->setText(QStringLiteral("比較元ファイルを1つ選択してください"));
        return;
    }
    const platform::TWindowId first = RowWindow(checked.front());
    // Both windows are looked up again, since either may have closed while the dialog was open.
    if (first == platform::kNoWindow || !host_.EditorWindowExists(first) ||
        !host_.EditorWindowExists(caller_)) {
        labelMsg_->setText(QStringLiteral("対象のエディタが見つかりません。"));
        return;
    }
    // A text still loading is incomplete, so neither side may be loading; the dialog stays open
    // for another try.
    if (host_.EditorWindowLoading(first) || host_.EditorWindowLoading(caller_)) {
        labelMsg_->setText(QStringLiteral("ファイル読み込み中です。"));
        return;
    }
    // Set before accept(), so that code reacting to the dialog's end can already read the choice.
    // The comparison opens after the dialog has closed.
    chosen_ = first;
    accept();
    host_.CompareWindows(first, caller_);
}

}  // namespace tev::tools
