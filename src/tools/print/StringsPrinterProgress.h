#pragma once
// The window shown while the print engine renders: what it does, how far it is, and a
// "Cancel" button that the engine sees at its next row.

#include <QDialog>
#include <QFont>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "tools/print/PrintCanvas.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace tev::tools {

// The program's base name that the print windows put in their captions.
inline constexpr const char16_t* kPrintProgramName = u"TevEditor";

// The font of the print windows: "ＭＳ Ｐゴシック" at height -12, as installed here.
QFont PrintFormFont();
// Moves a window to the middle of its screen's work area.
void CentreOnScreen(QWidget& window);

// round(position / maximum x 100); a maximum of 0 counts as a full bar.
int ProgressPercent(int maximum, int position);

// The clock the progress window reads; an empty function puts the system's back.
using TProgressClock = std::function<std::chrono::steady_clock::time_point()>;
void SetProgressClock(TProgressClock clock);

// The window shows a new state, and lets the user's clicks through, at most every 100 ms:
// the engine may report every row.
class TFormStringsPrinterProgress : public QDialog, public IPrintProgress {
public:
    static constexpr std::chrono::milliseconds kUpdateInterval{100};

    explicit TFormStringsPrinterProgress(QWidget* owner);

    void Update(std::u16string_view caption, int maximum, int position) override;
    bool Cancelled() const override { return cancelled_; }

    QLabel* Label() const { return label_; }
    QProgressBar* ProgressBar() const { return bar_; }
    QPushButton* CancelButton() const { return cancel_; }

protected:
    void reject() override;

private:
    QLabel* label_;
    QProgressBar* bar_;
    QPushButton* cancel_;
    bool cancelled_ = false;
    std::optional<std::chrono::steady_clock::time_point> shownAt_;
};

// Shows the progress window modeless at position 0.
std::unique_ptr<TFormStringsPrinterProgress> ShowPrintProgress(std::u16string_view caption,
                                                               QWidget* owner);

}  // namespace tev::tools
