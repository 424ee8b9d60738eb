#pragma once
// How the desktop tells a program's windows apart: the desktop entry they belong to (its file
// name, which Wayland compositors take as the application id), the class of their X windows
// (which the entry names as StartupWMClass, so docks and task bars group the windows under the
// entry) and the icon shown beside them.

class QGuiApplication;
class QIcon;

namespace tev::platform {

enum class TDesktopProgram { Editor, Grep };

// The X window class and the desktop entry's file name (without ".desktop") of a program.
const char* DesktopWindowClass(TDesktopProgram program);
const char* DesktopEntryName(TDesktopProgram program);

// Sets them on the application before its first window is shown, and the program's icon once
// that window has painted.
void SetDesktopIdentity(QGuiApplication& app, TDesktopProgram program);

// The program's icon, for its windows, its tray icon and its about box. On X each window
// without an icon of its own carries it as pixels laid out once for all of them; the
// application's icon stays unset there.
void SetProgramIcon(const QIcon& icon);
QIcon ProgramIcon();

}  // namespace tev::platform
