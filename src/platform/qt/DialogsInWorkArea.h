#pragma once
// Every dialog of the program lies within the work area of its screen, frame and all, wherever
// it was placed: as it is shown, from a guess of the frame the desktop will give it, and again
// once the desktop has framed it. A dialog larger than the work area is cut to it (never below
// its minimum size, which each dialog keeps within a small screen's by scrolling or wrapping
// what cannot shrink). Main windows have placements of their own and are left alone.

#include <QSize>

class QWidget;

namespace tev::platform {

// The largest client area a window can have within the work area of its screen with the frame
// the desktop gives it (or, before it is framed, the frame of the program's other windows).
QSize LargestClientSize(const QWidget& window);

// Watches the application's dialogs from now on; calling it again changes nothing. Needs the
// application.
void KeepDialogsInWorkArea();

}  // namespace tev::platform
