#include "grep/window/GrepResultGrid.h"

#include <QDrag>
#include <QFontInfo>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QUrl>
#include <algorithm>
#include <cstdlib>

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

}  // namespace

TKestoUnicodeStrGridGrep::TKestoUnicodeStrGridGrep(QWidget* parent)
    : uikit::TKestoTBXUnicodeStrGrid(parent) {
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
    dragFile_.clear();
    measuredFont_.clear();
}

void TKestoUnicodeStrGridGrep::AddResultRow(const TGrepRow& r) {
    SetRowCount(RowCount() + 1);
    const int row = RowCount() - 1;
    SetCells(0, row, r.Error ? u"1" : u"");
    SetCells(1, row, r.FileName);
    SetCells(2, row, r.Folder);
    SetCells(3, row, r.RelativeFolder);
    const std::string line = std::to_string(r.Line), column = std::to_string(r.Column);
    SetCells(4, row, std::u16string(line.begin(), line.end()));
    SetCells(5, row, r.Text);
    SetCells(6, row, std::u16string(column.begin(), column.end()));
    if (measuredFont_ == platform::TahomaFont(font()).key()) MeasureRow(row);
}

void TKestoUnicodeStrGridGrep::ShowGridHeader() {
    if (RowCount() < 2) return;
    if (FixedRows() == 0) {
        SetFixedRows(1);
        SetFixedCols(1);
    }
    WriteGridHeader();
    FitColumns(false);
}

bool TKestoUnicodeStrGridGrep::HasResults() const {
    if (RowCount() <= 1) return false;
    return !(RowCount() == 2 && Cells(1, 1).empty());
}

bool TKestoUnicodeStrGridGrep::IsErrorRow(int row) const {
    return row >= 1 && Cells(0, row) == u"1";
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
    for (int row = std::max(1, FixedRows()); row < RowCount(); ++row)
        lines.push_back(DetailLine(TrimFieldText(Cells(2, row)) + TrimFieldText(Cells(1, row)),
                                   TrimFieldText(Cells(4, row)), TrimFieldText(Cells(5, row))));
}

void TKestoUnicodeStrGridGrep::MeasureRow(int row) {
    const QFontMetrics metrics(platform::TahomaFont(font()));
    widest_.resize(static_cast<std::size_t>(ColCount()), 0);
    for (int col = 0; col < ColCount(); ++col) {
        const std::u16string& text = Cells(col, row);
        if (text.empty()) continue;
        int& widest = widest_[static_cast<std::size_t>(col)];
        widest = std::max(widest, metrics.horizontalAdvance(Q(text)));
    }
}

void TKestoUnicodeStrGridGrep::MeasureAll() {
    widest_.assign(static_cast<std::size_t>(ColCount()), 0);
    for (int row = 0; row < RowCount(); ++row) MeasureRow(row);
    measuredFont_ = platform::TahomaFont(font()).key();
}

void TKestoUnicodeStrGridGrep::FitColumns(bool includeHidden) {
    if (measuredFont_ != platform::TahomaFont(font()).key() ||
        widest_.size() != static_cast<std::size_t>(ColCount()))
        MeasureAll();
    SetColWidths(0, kMarkerWidth);
    int lastShown = 0;
    for (int col = 1; col < ColCount(); ++col) {
        if (ColWidths(col) == 0 && !includeHidden) continue;
        const int widest = widest_[static_cast<std::size_t>(col)];
        SetColWidths(col, widest > 0 ? widest + 8 : DefaultColWidth());
        if (ColWidths(col) > 0) lastShown = col;
    }
    AdjustRowHeight();
    int sum = 0;
    for (int col = 0; col < ColCount(); ++col) sum += ColWidths(col) + GridLineWidth();
    if (lastShown > 0 && sum < ClientWidth())
        SetColWidths(lastShown, ColWidths(lastShown) + ClientWidth() - sum);
    LayoutChanged();
}

void TKestoUnicodeStrGridGrep::AdjustRowHeight() {
    const QFont tahoma = platform::TahomaFont(font());
    setFont(tahoma);
    const int charHeight = std::abs(QFontInfo(tahoma).pixelSize());
    SetDefaultRowHeight(std::max(charHeight + 4, QFontMetrics(tahoma).height() + 2));
    LayoutChanged();
}

void TKestoUnicodeStrGridGrep::StretchColumn(int index) {
    for (int col = FixedCols(); col < ColCount(); ++col) SetColWidths(col, DefaultColWidth());
    SetColWidths(0, kMarkerWidth);
    int others = 0;
    for (int col = 0; col < ColCount(); ++col)
        if (col != index) others += ColWidths(col) + GridLineWidth();
    const int rest = ClientWidth() - others - GridLineWidth();
    if (rest > 0) SetColWidths(index, rest);
    LayoutChanged();
}

void TKestoUnicodeStrGridGrep::EndUpdate() {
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
    if (row < FixedRows() || row < 1) return;
    SetRow(row);
    SelectCell(0, row);
}

void TKestoUnicodeStrGridGrep::ColWidthsChanged() {
    // Column 0 holds only the marker, whatever the user or a fit did to it.
    if (!keepingMarker_ && ColWidths(0) != kMarkerWidth) {
        keepingMarker_ = true;
        SetColWidths(0, kMarkerWidth);
        keepingMarker_ = false;
    }
    uikit::TKestoTBXUnicodeStrGrid::ColWidthsChanged();
}

void TKestoUnicodeStrGridGrep::DrawMarker(QPainter& canvas, const QRect& rect) const {
    const QRect mark(rect.left() + 2, rect.top() + (rect.height() - 12) / 2, 12, 12);
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(QColor(0xD0, 0x20, 0x20));
    canvas.drawEllipse(mark);
    canvas.setPen(QPen(Qt::white, 2));
    canvas.drawLine(mark.center().x(), mark.top() + 3, mark.center().x(), mark.bottom() - 5);
    canvas.drawPoint(mark.center().x(), mark.bottom() - 2);
    canvas.restore();
}

void TKestoUnicodeStrGridGrep::DrawCell(QPainter& canvas, int col, int row, const QRect& rect,
                                        uikit::TGridDrawState state) {
    if (Destroying()) return;
    const QString text = Q(Cells(col, row));
    canvas.setFont(platform::TahomaFont(font()));
    const bool header = row < FixedRows() || RowCount() == 1;
    if (header) {
        canvas.fillRect(rect, QColor(0xF0, 0xF0, 0xF0));
        canvas.setPen(Qt::black);
        canvas.drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
        FinishCell(canvas, col, row, rect, state);
        return;
    }
    const bool current = row == Row();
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
    if (!dragFile_.empty() && (QPoint(x, y) - dragStart_).manhattanLength() >= kDragDistance) {
        StartFileDrag();
        return;
    }
    uikit::TKestoTBXUnicodeStrGrid::MouseMove(modifiers, x, y);
}

void TKestoUnicodeStrGridGrep::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                                       int x, int y) {
    dragFile_.clear();
    uikit::TKestoTBXUnicodeStrGrid::MouseUp(button, modifiers, x, y);
}

void TKestoUnicodeStrGridGrep::StartFileDrag() {
    const QString path = Q(dragFile_);
    dragFile_.clear();
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(path)});
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
}

}  // namespace tev::grep
