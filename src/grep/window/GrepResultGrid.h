#pragma once
// The result grid of the grep window: one row per hit, report or error of a run under a
// header row that becomes fixed once the first result is in. Columns: 0 the error marker,
// 1 file name, 2 folder (hidden), 3 folder below the search folder, 4 line, 5 text or
// message, 6 column (hidden). A press on column 0 of a row drags its file out.
//
// The rows live in the grid's results (GrepResults.h), compactly; a cell's text is made
// when it is drawn, exported or asked for. Fitting the columns measures a text only when it
// takes more character cells than any before it in its column, so fitting after every batch
// of a run costs little however many rows there are.

#include <QFontMetrics>
#include <QPoint>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "grep/core/GrepResults.h"
#include "grep/core/GrepRun.h"
#include "platform/core/SafeFile.h"
#include "uikit/grids/KestoTBXUnicodeStrGrid.h"

namespace tev::grep {

class TKestoUnicodeStrGridGrep : public uikit::TKestoTBXUnicodeStrGrid {
public:
    static constexpr int kMarkerWidth = 16;

    explicit TKestoUnicodeStrGridGrep(QWidget* parent = nullptr);

    // Whether the separator also follows the last column of an exported line.
    bool CSVEndComma() const { return csvEndComma_; }
    void SetCSVEndComma(bool on) { csvEndComma_ = on; }

    // Back to the header row alone, nothing fixed, no results.
    void ClearResults();
    void WriteGridHeader();
    TGrepResults& Results() { return results_; }
    const TGrepResults& Results() const { return results_; }
    // Shows the first `count` rows of the results below the header.
    void ShowResults(std::size_t count);
    // Adds rows to the results and shows them.
    void AddResultRows(const TGrepFileRows& rows);
    // Once there is a data row: the header and column 0 fixed, the header rewritten, the
    // columns fitted to their texts (column 0 stays as wide as the marker).
    void ShowGridHeader();
    bool HasResults() const;
    bool IsErrorRow(int row) const;

    // The header's texts, and the data rows' from the results. Cells is CellText here: the
    // grid's own cells hold the header only.
    std::u16string CellText(int col, int row) const override;
    std::u16string Cells(int col, int row) const { return CellText(col, row); }
    // At most this many characters of a row's text are drawn or measured.
    static constexpr std::size_t kShownChars = 1000;

    // The current row's fields; empty on the header.
    std::u16string CurrentFileName() const;
    std::u16string CurrentFolder() const;
    std::u16string CurrentFullPath() const;
    std::u16string CurrentLine() const;
    std::u16string CurrentColumn() const;

    // The data rows over the non-fixed columns, as lines of separated values.
    std::vector<std::u16string> ExportLines(char16_t separator) const;
    platform::TFileResult SaveToCSV(const std::string& path) const;
    platform::TFileResult SaveToTSV(const std::string& path) const;
    // The detail lines ("明細データ") of the data rows.
    void GetDetailLines(std::vector<std::u16string>& lines) const;

    // Fits the columns to their widest texts (column 0 to the marker) and widens the last
    // shown one to the view. The widths are kept as rows come, so that fitting after every
    // file of a run stays cheap however many rows there are.
    void FitColumns(bool includeHidden) override;
    void AdjustRowHeight() override;
    void StretchColumn(int index) override;
    void EndUpdate() override;
    using TKestoTBXUnicodeStrGrid::RowClicked;
    // With `atPoint`, the data row under the point becomes current; a header press does
    // nothing. Without it, the list's own behaviour.
    void RowClicked(bool atPoint, int x, int y);

    // A prepared drag of a row's file, started once the mouse has moved this far.
    static constexpr int kDragDistance = 10;
    const std::u16string& PreparedDragFile() const { return dragFile_; }

protected:
    void DrawCell(QPainter& canvas, int col, int row, const QRect& rect,
                  uikit::TGridDrawState state) override;
    void ColWidthsChanged() override;
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y) override;
    void MouseMove(Qt::KeyboardModifiers modifiers, int x, int y) override;
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y) override;

private:
    void DrawMarker(QPainter& canvas, const QRect& rect) const;
    // Widens the kept text widths by the rows not measured yet; all rows again after a font
    // change.
    void MeasureNewRows();
    void MeasureIfLonger(int col, std::size_t cells, const std::function<QString()>& text);
    void StartFileDrag();

    TGrepResults results_;
    std::size_t shown_ = 0;
    bool csvEndComma_ = false;
    bool keepingMarker_ = false;
    std::vector<int> widest_;
    QString measuredFont_;
    std::unique_ptr<QFontMetrics> metrics_;
    std::vector<std::size_t> mostCells_;  // of the texts measured, by column
    std::size_t measured_ = 0;
    std::size_t lastFile_ = SIZE_MAX;
    std::u16string dragFile_;
    QPoint dragStart_;
};

}  // namespace tev::grep
