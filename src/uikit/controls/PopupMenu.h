#pragma once
// The pop-up menu a control shows on a right click in place of the platform's own one.

class QMenu;
class QWidget;

namespace tev::uikit {

// nullptr when the control shows the platform's menu (or the given one has gone).
QMenu* PopupMenu(const QWidget* control);
// nullptr puts the platform's menu back.
void SetPopupMenu(QWidget* control, QMenu* menu);

// Whether a menu offers something: one of its visible items is enabled, or leads to a
// submenu that offers something.
bool OffersAnything(const QMenu& menu);

}  // namespace tev::uikit
