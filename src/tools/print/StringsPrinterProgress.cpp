/*
 * Runs the small window that shows how far a print job has got and lets the user stop it.
 * ShowPrintProgress creates, centres and shows it without blocking; the rendering code then calls
 * Update between pieces of work and polls Cancelled. Update also processes pending events, and in
 * there a click or Esc sets cancelled_. Nothing here stops the work itself: the flag only takes
 * effect when the caller looks at it.
 */
#include "tools/print/StringsPrinterProgress.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <cmath>

#include "platform/core/Cp932.h"
#include "platform/qt/FontMap.h"

namespace tev::tools {

QFont PrintFormFont() {
    platform::TFont font;
    font.SetName(platform::Utf16ToCp932(u"ＭＳ Ｐゴシック"));
    font.SetHeight(-12);
    font.SetCharset(platform::SHIFTJIS_CHARSET);
    return platform::ToQFont(font);
}

void CentreOnScreen(QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // Half the spare space goes on each side: a 373 wide window in an area 1920 wide from 0 lands
    // at 773. Adding left and top keeps it on its own screen when that one does not start at 0.
    window.move(area.left() + (area.width() - window.width()) / 2,
                area.top() + (area.height() - window.height()) / 2);
}

int ProgressPercent(int maximum, int position) {
    if (maximum == 0) {
        maximum = 1;
        position = 1;
    }
    // The 100.0 makes the division a floating one: 2 of 3 gives 66.67, so 67.
    return static_cast<int>(std::lround(100.0 * position / maximum));
}

TFormStringsPrinterProgress::TFormStringsPrinterProgress(QWidget* owner)
    : QDialog(owner && owner->isWindow() ? owner : nullptr,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(QString::fromStdU16String(kPrintProgramName) + QStringLiteral(" - 処理中"));
    setFont(PrintFormFont());
    setFixedSize(373, 91);
    label_ = new QLabel(this);
    label_->setGeometry(16, 10, 341, 18);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 100);
    bar_->setTextVisible(false);
    bar_->setGeometry(16, 32, 341, 18);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setGeometry(146, 58, 81, 25);
    connect(cancel_, &QPushButton::clicked, this, [this] { cancelled_ = true; });
}

namespace {

// One clock shared by all progress windows; while it is empty, Update reads steady_clock.
TProgressClock& ProgressClock() {
    static TProgressClock clock;
    return clock;
}

}  // namespace

void SetProgressClock(TProgressClock clock) {
    ProgressClock() = std::move(clock);
}

void TFormStringsPrinterProgress::Update(std::u16string_view caption, int maximum, int position) {
    const auto now = ProgressClock() ? ProgressClock()() : std::chrono::steady_clock::now();
    // A call that comes too early is dropped whole, event processing included. With calls at 0, 60
    // and 120 ms, the second shows nothing and the third is measured from 0, since shownAt_ moves
    // only when something is shown.
    if (shownAt_ && now - *shownAt_ < kUpdateInterval) return;
    shownAt_ = now;
    label_->setText(QString::fromStdU16String(std::u16string(caption)));
    bar_->setValue(std::clamp(ProgressPercent(maximum, position), 0, 100));
    label_->repaint();
    bar_->repaint();
    // Delivers a waiting click on the button, so cancelled_ may have changed by the time Update
    // returns.
    QApplication::processEvents();
}

// QDialog::reject is not called, so the window stays up until its owner destroys it.
void TFormStringsPrinterProgress::reject() {
    // Esc or the window's close box cancel, as the button does.
    cancelled_ = true;
}

std::unique_ptr<TFormStringsPrinterProgress> ShowPrintProgress(std::u16string_view caption,
                                                               QWidget* owner) {
    auto form = std::make_unique<TFormStringsPrinterProgress>(owner);
    CentreOnScreen(*form);
    form->show();
    form->Update(caption, 1, 0);
    return form;
}

}  // namespace tev::tools
