#pragma once
// The pieces the text-tool dialogs share: texts as QString, their push buttons and the row
// of buttons under a dialog, and a titled panel that lays its controls out below its caption.

#include <QString>
#include <string_view>
#include "platform/qt/QtText.h"

class QBoxLayout;
class QHBoxLayout;
class QWidget;

namespace tev::uikit {
class TSpTBXKestoButton;
class TSpTBXKestoPrefsPanel;
class TTBXKestoNumberEdit;
}  // namespace tev::uikit

namespace tev::tools {

using platform::Q;

// A dialog button named `name`; the main button is the one Enter runs while it is enabled.
uikit::TSpTBXKestoButton* MakeDialogButton(QWidget* dialog, const char* name,
                                           std::u16string_view caption, bool main);
// The buttons right-aligned in one row.
QHBoxLayout* ButtonRow(QWidget* first, QWidget* second);
// A framed panel with its caption bar; its controls go into `content` (vertical).
uikit::TSpTBXKestoPrefsPanel* MakeTitledPanel(QWidget* parent, std::u16string_view caption,
                                              QBoxLayout*& content);
// The count edit "NumberEdit1" of the position dialogs: 0 to 2000.
uikit::TTBXKestoNumberEdit* MakeCountEdit(QWidget* parent);

}  // namespace tev::tools
