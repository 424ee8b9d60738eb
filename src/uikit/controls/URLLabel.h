#pragma once
// A label that shows a link: its colour follows the mouse over it and a press on it, and
// with Executable a press opens its caption with the desktop's handler. Only http, https,
// ftp and mailto URLs are opened; any other caption (a file, a program) is not.

#include <QLabel>
#include <functional>
#include <string>

#include "platform/core/Graphics.h"

namespace tev::uikit {

class TURLLabel : public QLabel {
public:
    explicit TURLLabel(QWidget* parent = nullptr);

    bool Executable() const { return executable_; }
    void SetExecutable(bool on) { executable_ = on; }
    bool HotTrack() const { return hotTrack_; }
    void SetHotTrack(bool on);
    platform::TColor HotColor() const { return hotColor_; }
    void SetHotColor(platform::TColor color);
    platform::TColor PushedColor() const { return pushedColor_; }
    void SetPushedColor(platform::TColor color);

    // The colour the text is shown in.
    platform::TColor FontColor() const { return fontColor_; }
    void SetFontColor(platform::TColor color);

    // Hands an openable URL to the desktop; by default on a worker, errors unreported.
    std::function<void(const std::string& url)> OpenUrl;

protected:
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool executable_ = false;
    bool hotTrack_ = true;
    platform::TColor hotColor_ = platform::clAqua;
    platform::TColor pushedColor_ = platform::clRed;
    platform::TColor fontColor_ = platform::clWindowText;
    platform::TColor enteredColor_ = platform::clWindowText;  // the colour before the mouse came
};

}  // namespace tev::uikit
