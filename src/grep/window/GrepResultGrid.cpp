/*
 * Shows search results as a grid whose data rows are not stored as cells: row r is result r - 1 of
 * results_, and shown_ says how many results are visible. CellText makes the texts on demand, and
 * exports, hints and the current-row getters read through it. Rows have to be shown before
 * ShowGridHeader has an effect; it then fixes the header and calls FitColumns, which relies on the
 * text widths that MeasureNewRows keeps up to date. A left press on the marker column stores a
 * path in dragFile_, which a long enough mouse move turns into a file drag.
 */
#include "grep/window/GrepResultGrid.h"

#include <QDrag>
#include <QFontInfo>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QUrl>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "grep/core/FindFile.h"
#include "grep/window/GrepExport.h"
#include "platform/qt/InputHelpers.h"
#include "platform/qt/QtText.h"

namespace tev::grep {

namespace {

constexpr int kColumns = 7;
constexpr int kInitialWidths[kColumns] = {16, 64, 64, 64, 64, 64, 389};
constexpr std::u16string_view kHeader[kColumns] = {u"",   u"ファイル名", u"場所", u"場所",
                                                   u"行", u"文字列",     u""};

using platform::Q;

std::u16string Decimal(std::int64_t n) {
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

// The minus sign counts as a digit: -12 gives 3, the length of its decimal text.
std::size_t DigitCount(std::int64_t n) {
    std::size_t digits = n < 0 ? 2 : 1;
    for (n = n < 0 ? -n : n; n >= 10; n /= 10) ++digits;
    return digits;
}

// The character cells a text takes: two for a full-width character, one for the rest.
std::size_t CellCount(std::u16string_view text) {
    std::size_t cells = 0;
    // Half-width katakana, U+FF61 to U+FF9F, count one cell although they lie above the limit.
    // Each half of a surrogate pair counts two, so the pair counts four.
    for (const char16_t c : text) cells += (c >= 0x1100 && (c < 0xFF61 || c > 0xFF9F)) ? 2 : 1;
    return cells;
}

}  // namespace

TKestoUnicodeStrGridGrep::TKestoUnicodeStrGridGrep(QWidget* parent)
    : uikit::TKestoTBXUnicodeStrGrid(parent) {
    // The hint is the row's full path, from the results.
    OnRowHint = [this](int row, std::u16string& hint) {
        if (row >= 1) hint = CellText(2, row) + CellText(1, row);
    };
    SetColCount(kColumns);
    SetRowCount(1);
    SetFixedCols(0);
    SetFixedRows(0);
    SetOptions(uikit::goFixedVertLine | uikit::goFixedHorzLine | uikit::goColSizing |
               uikit::goRowSelect);
    SetFixedColor(0x00F0F0F0);
    setFont(platform::TahomaFont(font()));
    for (int col = 0; col < kColumns; ++col) SetColWidths(col, kInitialWidths[col]);
    WriteGridHeader();
}

void TKestoUnicodeStrGridGrep::WriteGridHeader() {
    for (int col = 0; col < kColumns; ++col) SetCells(col, 0, std::u16string(kHeader[col]));
}

void TKestoUnicodeStrGridGrep::ClearResults() {
    const uikit::TGridUpdateGuard update(*this);
    SetFixedRows(0);
    SetFixedCols(0);
    SetRowCount(1);
    ClearCells();
    WriteGridHeader();
    results_.Clear();
    shown_ = 0;
    dragFile_.clear();
    // No font has an empty key, so the next MeasureNewRows starts over and the widths of the old
    // rows do not carry over to the new results.
    measuredFont_.clear();
}

void TKestoUnicodeStrGridGrep::ShowResults(std::size_t count) {
    // The clamp keeps each shown row backed by a result, which CellText and DrawCell rely on when
    // they index with row - 1. The extra row is the header.
    shown_ = std::min(count, results_.Count());
    SetRowCount(static_cast<int>(shown_) + 1);
}

void TKestoUnicodeStrGridGrep::AddResultRows(const TGrepFileRows& rows) {
    // Append gets a copy, as the rows belong to the caller.
    results_.Append(TGrepFileRows(rows));
    ShowResults(results_.Count());
}

std::u16string TKestoUnicodeStrGridGrep::CellText(int col, int row) const {
    // The header, and any row beyond the shown results, reads the grid's own cells.
    if (row < 1 || static_cast<std::size_t>(row) > shown_)
        return uikit::TKestoTBXUnicodeStrGrid::CellText(col, row);
    const std::size_t i = static_cast<std::size_t>(row) - 1;
    switch (col) {
        case 0:
            return results_.IsError(i) ? u"1" : u"";
        case 1:
            return results_.FileName(i);
        case 2:
            return results_.Folder(i);
        case 3:
            return results_.RelativeFolder(i);
        case 4:
            return Decimal(results_.Line(i));
        case 5:
            return results_.Text(i);
        case 6:
            return Decimal(results_.Column(i));
        default:
            return {};
    }
}

void TKestoUnicodeStrGridGrep::ShowGridHeader() {
    if (RowCount() < 2) return;
    // Fixing happens once. Later calls, such as one after each batch, only rewrite the header and
    // fit the columns again.
    if (FixedRows() == 0) {
        SetFixedRows(1);
        SetFixedCols(1);
    }
    WriteGridHeader();
    FitColumns(false);
}

bool TKestoUnicodeStrGridGrep::HasResults() const {
    if (RowCount() <= 1) return false;
    // A single data row without a file name counts as no result.
    return !(RowCount() == 2 && Cells(1, 1).empty());
}

bool TKestoUnicodeStrGridGrep::IsErrorRow(int row) const {
    return row >= 1 && static_cast<std::size_t>(row) <= shown_ &&
           results_.IsError(static_cast<std::size_t>(row) - 1);
}

std::u16string TKestoUnicodeStrGridGrep::CurrentFileName() const {
    return Row() >= 1 ? Cells(1, Row()) : std::u16string();
}
std::u16string TKestoUnicodeStrGridGrep::CurrentFolder() const {
    return Row() >= 1 ? Cells(2, Row()) : std::u16string();
}
std::u16string TKestoUnicodeStrGridGrep::CurrentFullPath() const {
    return CurrentFolder() + CurrentFileName();
}
std::u16string TKestoUnicodeStrGridGrep::CurrentLine() const {
    return Row() >= 1 ? Cells(4, Row()) : std::u16string();
}
std::u16string TKestoUnicodeStrGridGrep::CurrentColumn() const {
    return Row() >= 1 ? Cells(6, Row()) : std::u16string();
}

std::vector<std::u16string> TKestoUnicodeStrGridGrep::ExportLines(char16_t separator) const {
    std::vector<std::u16string> lines;
    // Starting at 1 or later keeps the header and the marker column out even while nothing is
    // fixed yet. The hidden columns are exported too.
    for (int row = std::max(1, FixedRows()); row < RowCount(); ++row) {
        std::vector<std::u16string> cells;
        for (int col = std::max(1, FixedCols()); col < ColCount(); ++col)
            cells.push_back(Cells(col, row));
        lines.push_back(ExportLine(cells, separator, csvEndComma_));
    }
    return lines;
}

platform::TFileResult TKestoUnicodeStrGridGrep::SaveToCSV(const std::string& path) const {
    return WriteUtf16LeLines(path, ExportLines(u','));
}

platform::TFileResult TKestoUnicodeStrGridGrep::SaveToTSV(const std::string& path) const {
    return WriteUtf16LeLines(path, ExportLines(u'\t'));
}

void TKestoUnicodeStrGridGrep::GetDetailLines(std::vector<std::u16string>& lines) const {
    // Lines are appended; what the caller already has in `lines` stays.
    for (int row = std::max(1, FixedRows()); row < RowCount(); ++row)
        lines.push_back(DetailLine(TrimFieldText(Cells(2, row)) + TrimFieldText(Cells(1, row)),
                                   TrimFieldText(Cells(4, row)), TrimFieldText(Cells(5, row))));
}

// The text comes as a function so that it is built only when it will be measured. If the most seen
// in a column is 10 cells, a text of 10 is skipped and one of 11 is measured. The kept width never
// shrinks, even if the longer text turns out narrower.
void TKestoUnicodeStrGridGrep::MeasureIfLonger(int col, std::size_t cells,
                                               const std::function<QString()>& text) {
    std::size_t& most = mostCells_[static_cast<std::size_t>(col)];
    if (cells <= most) return;
    most = cells;
    const QString t = text();
    if (!t.isEmpty())
        widest_[static_cast<std::size_t>(col)] =
            std::max(widest_[static_cast<std::size_t>(col)], metrics_->horizontalAdvance(t));
}

void TKestoUnicodeStrGridGrep::MeasureNewRows() {
    const QFont tahoma = platform::TahomaFont(font());
    // A new font or column count makes all kept widths useless, so they are dropped and measuring
    // restarts at the first result.
    if (measuredFont_ != tahoma.key() || widest_.size() != static_cast<std::size_t>(ColCount())) {
        measuredFont_ = tahoma.key();
        metrics_ = std::make_unique<QFontMetrics>(tahoma);
        widest_.assign(static_cast<std::size_t>(ColCount()), 0);
        mostCells_.assign(static_cast<std::size_t>(ColCount()), 0);
        measured_ = 0;
        // No file index is expected to equal this, so the first row measures its file's names.
        lastFile_ = SIZE_MAX;
        for (int col = 0; col < ColCount(); ++col) {
            // The headings are measured first, so a column does not become narrower than its
            // heading.
            const std::u16string header = uikit::TKestoTBXUnicodeStrGrid::CellText(col, 0);
            MeasureIfLonger(col, CellCount(header), [&] { return Q(header); });
        }
    }
    // Shaping a text costs more than the rest of a row's work together: a column's text is
    // measured only when it takes more character cells than any measured before, which
    // over a run of many hits is a handful of times.
    for (; measured_ < shown_; ++measured_) {
        const std::size_t i = measured_;
        const int row = static_cast<int>(i) + 1;
        // Consecutive rows of one file share name and folders, so these are looked at once per run
        // of such rows.
        if (results_.FileIndex(i) != lastFile_) {
            lastFile_ = results_.FileIndex(i);
            const std::u16string& name = results_.FileName(i);
            const std::u16string& folder = results_.Folder(i);
            const std::u16string& relative = results_.RelativeFolder(i);
            MeasureIfLonger(1, CellCount(name), [&] { return Q(name); });
            MeasureIfLonger(2, CellCount(folder), [&] { return Q(folder); });
            MeasureIfLonger(3, CellCount(relative), [&] { return Q(relative); });
        }
        if (results_.IsError(i)) MeasureIfLonger(0, 1, [] { return QStringLiteral("1"); });
        MeasureIfLonger(4, DigitCount(results_.Line(i)), [&] { return Q(CellText(4, row)); });
        MeasureIfLonger(6, DigitCount(results_.Column(i)), [&] { return Q(CellText(6, row)); });
        // A character takes at most two cells, so the 1000 characters that can be drawn take at
        // most 2000. With the cap, once a text has reached that count no later one is measured.
        MeasureIfLonger(5, std::min(results_.TextCells(i), 2 * kShownChars),
                        [&] { return Q(results_.TextHead(i, kShownChars)); });
    }
}

void TKestoUnicodeStrGridGrep::FitColumns(bool includeHidden) {
    MeasureNewRows();
    SetColWidths(0, kMarkerWidth);
    int lastShown = 0;
    for (int col = 1; col < ColCount(); ++col) {
        // A width of 0 means hidden. Such a column stays hidden unless the caller asks for it.
        if (ColWidths(col) == 0 && !includeHidden) continue;
        const int widest = widest_[static_cast<std::size_t>(col)];
        // The 8 pixels leave room around the text: a widest text of 120 gives a column of 128. A
        // column in which nothing was measured gets the default width.
        SetColWidths(col, widest > 0 ? widest + 8 : DefaultColWidth());
        if (ColWidths(col) > 0) lastShown = col;
    }
    AdjustRowHeight();
    int sum = 0;
    for (int col = 0; col < ColCount(); ++col) sum += ColWidths(col) + GridLineWidth();
    // Only spare room is handed out: with a view of 800 and a sum of 700, the last shown column
    // grows by 100. Columns wider than the view stay as fitted.
    if (lastShown > 0 && sum < ClientWidth())
        SetColWidths(lastShown, ColWidths(lastShown) + ClientWidth() - sum);
    LayoutChanged();
}

void TKestoUnicodeStrGridGrep::AdjustRowHeight() {
    const QFont tahoma = platform::TahomaFont(font());
    setFont(tahoma);
    const int charHeight = std::abs(QFontInfo(tahoma).pixelSize());
    // The larger of two estimates wins: a pixel size of 12 and a font height of 15 give max(16,
    // 17) = 17.
    SetDefaultRowHeight(std::max(charHeight + 4, QFontMetrics(tahoma).height() + 2));
    LayoutChanged();
}

void TKestoUnicodeStrGridGrep::StretchColumn(int index) {
    for (int col = FixedCols(); col < ColCount(); ++col) SetColWidths(col, DefaultColWidth());
    SetColWidths(0, kMarkerWidth);
    int others = 0;
    for (int col = 0; col < ColCount(); ++col)
        if (col != index) others += ColWidths(col) + GridLineWidth();
    // The stretched column's own grid line is taken off too. If nothing is left, the column keeps
    // the default width set above.
    const int rest = ClientWidth() - others - GridLineWidth();
    if (rest > 0) SetColWidths(index, rest);
    LayoutChanged();
}

void TKestoUnicodeStrGridGrep::EndUpdate() {
    // The position is read before the fixed rows are switched off and on, and put back afterwards,
    // so that the switch does not move the user's view. The current row is restored only if it
    // still exists.
    const int row = Row(), top = TopRow();
    const int left = horizontalScrollBar()->value();
    const int fixed = FixedRows();
    SetFixedRows(0);
    SetFixedRows(fixed);
    if (row < RowCount()) SetRow(row);
    SetTopRow(top);
    horizontalScrollBar()->setValue(left);
    uikit::TKestoTBXUnicodeStrGrid::EndUpdate();
}

void TKestoUnicodeStrGridGrep::RowClicked(bool atPoint, int x, int y) {
    if (!atPoint) {
        RowClicked();
        return;
    }
    const int row = MouseCoord(x, y).Y;
    // The second test keeps the header from being chosen while it is not fixed yet.
    if (row < FixedRows() || row < 1) return;
    SetRow(row);
    SelectCell(0, row);
}

void TKestoUnicodeStrGridGrep::ColWidthsChanged() {
    // Column 0 holds only the marker, whatever the user or a fit did to it.
    if (!keepingMarker_ && ColWidths(0) != kMarkerWidth) {
        // The flag stops a nested call, made from within SetColWidths, from setting the width
        // again.
        keepingMarker_ = true;
        SetColWidths(0, kMarkerWidth);
        keepingMarker_ = false;
    }
    uikit::TKestoTBXUnicodeStrGrid::ColWidthsChanged();
}

void TKestoUnicodeStrGridGrep::DrawMarker(QPainter& canvas, const QRect& rect) const {
    // The mark is a 12 by 12 square, 2 from the left and centred vertically: a row 20 high leaves
    // 4 above it.
    const QRect mark(rect.left() + 2, rect.top() + (rect.height() - 12) / 2, 12, 12);
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(QColor(0xD0, 0x20, 0x20));
    canvas.drawEllipse(mark);
    canvas.setPen(QPen(Qt::white, 2));
    // The white line and the point below it form an exclamation mark on the red disc.
    canvas.drawLine(mark.center().x(), mark.top() + 3, mark.center().x(), mark.bottom() - 5);
    canvas.drawPoint(mark.center().x(), mark.bottom() - 2);
    canvas.restore();
}

void TKestoUnicodeStrGridGrep::DrawCell(QPainter& canvas, int col, int row, const QRect& rect,
                                        uikit::TGridDrawState state) {
    if (Destroying()) return;
    // Only the head of a long text is converted, so a repaint does not pay for a very long line.
    const QString text = col == 5 && row >= 1 && static_cast<std::size_t>(row) <= shown_
                             ? Q(results_.TextHead(static_cast<std::size_t>(row) - 1, kShownChars))
                             : Q(CellText(col, row));
    canvas.setFont(platform::TahomaFont(font()));
    // A lone header row is not fixed, so it is recognised by the row count and still drawn as a
    // header.
    const bool header = row < FixedRows() || RowCount() == 1;
    if (header) {
        canvas.fillRect(rect, QColor(0xF0, 0xF0, 0xF0));
        canvas.setPen(Qt::black);
        canvas.drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
        FinishCell(canvas, col, row, rect, state);
        return;
    }
    const bool current = row == Row();
    // The highlight wins over the grey of a fixed column, so the current row is marked across its
    // full width.
    canvas.fillRect(rect, current ? palette().color(QPalette::Highlight)
                                  : QColor(col < FixedCols() ? 0xF0F0F0 : 0xFFFFFF));
    const QColor textColour =
        current ? palette().color(QPalette::HighlightedText) : QColor(Qt::black);
    canvas.setPen(textColour);
    if (col == 0) {
        if (IsErrorRow(row)) DrawMarker(canvas, rect);
    } else if (col == 4) {
        canvas.drawText(rect.adjusted(0, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter, text);
    } else if (col == 5 && IsErrorRow(row)) {
        // Red gives way to the highlighted text colour on the current row, where it could be hard
        // to read.
        canvas.setPen(current ? textColour : QColor(Qt::red));
        canvas.drawText(rect, Qt::AlignRight | Qt::AlignVCenter, text);
    } else {
        canvas.drawText(rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    FinishCell(canvas, col, row, rect, state);
}

void TKestoUnicodeStrGridGrep::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                                         int x, int y) {
    dragFile_.clear();
    const uikit::TGridCoord cell = MouseCoord(x, y);
    // A drag is prepared only on a data row with a file name. The row is selected here, and the
    // press does not reach the base grid.
    if (button == Qt::LeftButton && cell.X == 0 && cell.Y >= 1 && cell.Y >= FixedRows() &&
        !Cells(1, cell.Y).empty()) {
        RowClicked(true, x, y);
        dragFile_ = Cells(2, cell.Y) + Cells(1, cell.Y);
        dragStart_ = QPoint(x, y);
        return;
    }
    uikit::TKestoTBXUnicodeStrGrid::MouseDown(button, modifiers, x, y);
}

void TKestoUnicodeStrGridGrep::MouseMove(Qt::KeyboardModifiers modifiers, int x, int y) {
    // The distance is the sum of both axes: 6 across and 4 down make 10 and start the drag.
    if (!dragFile_.empty() && (QPoint(x, y) - dragStart_).manhattanLength() >= kDragDistance) {
        StartFileDrag();
        return;
    }
    uikit::TKestoTBXUnicodeStrGrid::MouseMove(modifiers, x, y);
}

void TKestoUnicodeStrGridGrep::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                                       int x, int y) {
    // A release before that distance is a plain click, so the prepared file is dropped.
    dragFile_.clear();
    uikit::TKestoTBXUnicodeStrGrid::MouseUp(button, modifiers, x, y);
}

void TKestoUnicodeStrGridGrep::StartFileDrag() {
    const QString path = Q(dragFile_);
    // Emptied before exec, which handles events until the drop: a mouse move arriving meanwhile
    // would otherwise start a second drag.
    dragFile_.clear();
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(path)});
    // The drag takes ownership of the mime data, and Qt deletes the drag object itself, so neither
    // is freed here.
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
}

}  // namespace tev::grep
