#pragma once
// The printer's name and papers for the print settings: the papers the printer lists, and
// a fallback table of the standard papers by their platform paper number (1 to 68) for a
// printer that lists none.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tev::tools {

struct TPaperItem {
    std::u16string Name;
    int Width = 0;  // whole millimetres
    int Height = 0;
    std::uint16_t Id = 0;  // the platform paper number
};

struct TPaperSizeMM {
    int Width = 0;
    int Height = 0;
    bool operator==(const TPaperSizeMM&) const = default;
};

struct TFallbackPaper {
    const char* Name;  // the platform constant's name, "DMPAPER_A4"
    int Width;
    int Height;
};
inline constexpr int kFallbackPaperCount = 68;
// The entry of paper number `id`; nullptr outside 1..68.
const TFallbackPaper* FallbackPaper(int id);

class TStringsPrinterInfo {
public:
    virtual ~TStringsPrinterInfo() = default;

    // The current printer's name; "不明" when it cannot be found out.
    std::u16string PrinterName() const;
    // The current paper's name and size: the printer's own paper of that number first (for
    // output that lists no papers, such as PDF, the page Qt has set), else the fallback
    // table's; empty name and no size for a number neither knows.
    std::u16string PaperName();
    std::optional<TPaperSizeMM> PaperSize();
    // The current paper's number; 9 (A4) when the printer cannot be asked.
    int CurrentPaperId() const;
    // Reloads the printer's paper list when the printer changed since the last load.
    virtual void RefreshPaperList();
    const std::vector<TPaperItem>& Papers() const { return papers_; }

private:
    // The printer's own paper of that number.
    std::optional<TPaperItem> PrinterPaper(int id) const;

    int printerIndex_ = -1;
    std::vector<TPaperItem> papers_;
};

}  // namespace tev::tools
