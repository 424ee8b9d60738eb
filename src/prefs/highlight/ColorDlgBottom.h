#pragma once
// The panel docked under the program's colour dialog: "標準エディタ背景色追加" makes the
// default editor background one of the dialog's custom colours. Qt's dialog offers no handle
// on its own "add to custom colours" button, so the colour goes into the first custom slot
// that still holds Qt's blank white (the last slot when none does) and becomes the dialog's
// current colour.

#include <QWidget>
#include <functional>

#include "platform/core/Graphics.h"

class QColorDialog;
class QPushButton;

namespace tev::prefs {

class TFormColorDlgBottom : public QWidget {
public:
    // `background` gives the default editor background when the button is pressed.
    TFormColorDlgBottom(QColorDialog& dialog, std::function<platform::TColor()> background);

    QPushButton* AddButton() const { return add_; }
    // The button's command.
    void AddDefaultBackground();

private:
    QColorDialog& dialog_;
    std::function<platform::TColor()> background_;
    QPushButton* add_ = nullptr;
};

// Docks the panel under a colour dialog (which then shows Qt's own widgets).
TFormColorDlgBottom* AttachColorDlgBottom(QColorDialog& dialog,
                                          std::function<platform::TColor()> background);

}  // namespace tev::prefs
