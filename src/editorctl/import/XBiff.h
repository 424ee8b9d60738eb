#pragma once
// The reader of Excel workbooks (BIFF2 to BIFF8, inside a compound file or as a plain file):
// it walks the workbook's records and reports every cell as text, every column width and
// every worksheet's name through events, leaving the layout to its caller. Texts are
// Shift-JIS. Every record is checked against its length and the data before it is read; a
// broken workbook raises EImportError and the caller uses none of what was reported.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tev::editorctl {

class TXBiff {
public:
    // Row and Col are the zero-based values of the file; SheetNo counts worksheets from 1 as
    // their records begin (0 before the first).
    std::function<void(TXBiff& Sender, int Progress)> OnProgress;
    std::function<void(TXBiff& Sender, int SheetNo, int Row, int Col, int rgbAttr,
                       const std::string& Data, bool& Cancel)>
        OnReadCell;
    std::function<void(TXBiff& Sender, int SheetNo, int Col, int Width)> OnReadColW;
    std::function<void(TXBiff& Sender, const std::string& SheetName)> OnReadSheetName;
    // Free for the caller.
    int Tag = 0;

    const std::u16string& FileName() const { return FFileName; }
    // Reads the workbook and raises the events; EImportError on failure.
    void ReadFile(const std::u16string& FileName);
    // The same on a file's bytes.
    void ReadBytes(std::string Bytes);

    // How the workbook was found: 2 a plain file, 3 BIFF3, 4 a compound file with a "Book"
    // stream, 5 one with a "Workbook" stream, 8 BIFF8.
    int FormatKind() const { return FKind; }

    // The longest cell text reported; a longer LABEL text is cut there.
    static constexpr std::size_t kMaxLabelBytes = 2049;
    // A piece of the shared-string table is at most this long.
    static constexpr std::size_t kMaxSstPieceBytes = 8224;

private:
    class TRecord;
    void ReadRecords(std::string_view Data);
    void FirstBof(std::string_view Data, std::size_t& Pos);
    void ReadSharedStrings(std::string_view Data, std::size_t& Pos, std::string_view Body);
    bool Cell(int Row, int Col, int Attr, const std::string& Text);

    std::u16string FFileName;
    int FKind = 2;
    int FSheetNo = 0;
    bool FCancel = false;
    std::vector<std::string> FSharedStrings;
    // Where the text result of the last formula goes.
    int FFormulaRow = -1, FFormulaCol = -1;
};

// A number as a cell shows it: 15 significant digits.
std::string FormatCellNumber(double Value);
// An RK value: an integer or the upper 30 bits of a double, hundredths when bit 0 is set.
double DecodeRk(std::uint32_t Rk);

}  // namespace tev::editorctl
