#pragma once
// The print preview: one rendered page at a time, at actual size or fitted to the window's
// width or height, scrolled by dragging the page with the mouse. It ends with 3 when the
// user printed from it, 9 when the user asked for the print settings, 1 when closed.

#include <QDialog>
#include <QFont>
#include <QPoint>
#include <map>
#include <memory>

#include "tools/print/StringsPrinter.h"
#include "tools/print/StringsPrinterDevice.h"

class QLabel;
class QPicture;
class QScrollArea;
class QStatusBar;
class QToolButton;

namespace tev::tools {

inline constexpr int kPreviewPrinted = 3;
inline constexpr int kPreviewSettings = 9;
inline constexpr int kPreviewClosed = 1;

enum TPreviewZoomMode { zmActualSize = 0, zmFitWidth = 1, zmFitHeight = 2 };

// What the zoom needs of a page and of the window.
struct TPreviewZoomInput {
    TPrintGeometry Geometry;  // the page and paper in printer pixels
    int ScreenDpi = 96;
    int BoxWidth = 0;  // the scroll box
    int BoxHeight = 0;
    int VScrollWidth = 0;
    int HScrollHeight = 0;
};
struct TPreviewImage {
    int Width = 0;  // the paper's picture
    int Height = 0;
    TRect Page;  // where the printable page lies on it
    bool operator==(const TPreviewImage&) const = default;
};
// The paper is the page plus its unprintable offsets, scaled by the mode.
TPreviewImage PreviewImageSize(const TPreviewZoomInput& in, TPreviewZoomMode mode);

// The pages a preview shows: the text laid out once, and each page drawn only when it is
// first shown (as a picture, kept while the preview lives). Page 0 is page `first` of the
// layout.
class TPreviewPages {
public:
    TPreviewPages(TStringsPrinter& printer, std::unique_ptr<TPrintLayout> layout, QFont font,
                  int first, int count);
    ~TPreviewPages();

    int Count() const { return count_; }
    const TPrintGeometry& Geometry() const { return layout_->Geometry; }
    const QPicture& Page(int index);
    // How many pages have been drawn so far.
    int DrawnPages() const { return static_cast<int>(drawn_.size()); }

private:
    TStringsPrinter& printer_;
    std::unique_ptr<TPrintLayout> layout_;
    QFont font_;
    int first_;
    int count_;
    std::map<int, std::unique_ptr<QPicture>> drawn_;
};

class TFormStringsPrinterPreview : public QDialog {
public:
    TFormStringsPrinterPreview(TStringsPrinter& printer, TPreviewPages& pages,
                               const TPrintLines& lines, QWidget* owner);

    int PageIndex() const { return pageIndex_; }
    void SetPageIndex(int index);
    TPreviewZoomMode ZoomMode() const { return zoomMode_; }
    void SetZoomMode(TPreviewZoomMode mode);

    TPreviewPages& Pages() const { return pages_; }
    QLabel* PageLabel() const { return pageLabel_; }
    QToolButton* FirstButton() const { return first_; }
    QToolButton* PriorButton() const { return prior_; }
    QToolButton* NextButton() const { return next_; }
    QToolButton* LastButton() const { return last_; }
    QLabel* Image() const { return image_; }
    QScrollArea* ScrollBox() const { return box_; }
    // Whether the page is larger than the box: then dragging it scrolls.
    bool NeedsScrolling() const;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void reject() override { done(kPreviewClosed); }

private:
    void DrawPage();
    void UpdateCursor();

    TStringsPrinter& printer_;
    TPreviewPages& pages_;
    const TPrintLines& lines_;
    TPrintGeometry geometry_;
    int pageIndex_ = 0;
    TPreviewZoomMode zoomMode_ = zmActualSize;
    QPoint downPoint_;
    QPoint downScroll_;
    bool dragging_ = false;
    bool shown_ = false;

    QLabel* pageLabel_;
    QToolButton* first_;
    QToolButton* prior_;
    QToolButton* next_;
    QToolButton* last_;
    QScrollArea* box_;
    QLabel* image_;
    QStatusBar* status_;
};

// Shows the preview of the pages modally, first page at actual size; its modal result.
int ShowPrintPreview(TStringsPrinter& printer, TPreviewPages& pages, const TPrintLines& lines);

// Prints the lines once with a copy of the printer's settings.
void PrintFromPreview(const TStringsPrinter& printer, const TPrintLines& lines, QWidget* owner);

}  // namespace tev::tools
