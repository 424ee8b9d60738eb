#pragma once
// Windows, forms and monitors over Qt: stable window ids, bringing forms to the front, the
// stay-on-top state, a form's own taskbar entry, the monitors from QScreen, moving forms
// between them and the monitor entries of a window's menu. The placement arithmetic itself
// is in platform/core/Monitors.h.

#include <functional>
#include <string>

#include "platform/core/Monitors.h"
#include "platform/core/WindowId.h"

class QAction;
class QMenu;
class QObject;
class QWidget;

namespace tev::platform {

// The id of a widget's window, given on first request and never reused.
TWindowId WindowIdOf(QWidget* widget);
// The application's top-level form with that id, or nullptr.
QWidget* FindFormByHandle(TWindowId id);

// Raises and activates the window; false when there is none or it is not shown. While a
// request that carried the user's activation is handled, the window is activated with it
// (UserActivation.h).
bool ForceForegroundWindow(QWidget* window);
// ForceForegroundWindow; with `restore` a minimised window is restored as well.
bool ActivateWindow(QWidget* window, bool restore);
inline bool ActivateForm(QWidget* form, bool restore) {
    return ActivateWindow(form, restore);
}
void RestoreAndForeground(QWidget* window);
// A modal form that is shown.
bool IsShowingModalForm(const QWidget* form);
// The application's modal form that is shown, the one whose answer is awaited first;
// nullptr when none is.
QWidget* ShowingModalForm();
// Brings the application's showing modal form to the front, the window it belongs to first;
// true when there was one.
bool ActivateModalForm();
// Runs `then` once no modal form of the application is shown (at once when none is), so that
// what must not come over a dialog waits for it; never after `context` has gone.
void AfterModalForms(QObject* context, std::function<void()> then);

bool IsTopMostWindow(TWindowId id);
// Puts an application form into or out of the stay-on-top band without moving or sizing it;
// ids of other windows are left alone.
void SetTopMost(TWindowId id);
void ClearTopMost(TWindowId id);

// Gives a tool window its own taskbar entry (call before the form is shown).
void ShowOnTaskbarParams(QWidget* form);
inline constexpr int SC_MINIMIZE = 0xF020;
inline constexpr int SC_RESTORE = 0xF120;
// SC_MINIMIZE and SC_RESTORE act on the window itself; true when handled.
bool HandleTaskbarSysCommand(int command, QWidget* window);

// Monitors in the order the windowing system lists its screens.
TMonitorList ScreenMonitors();
// The height of a window's caption plus its frame: the form's own decoration when it is
// shown with one, else the style's.
int CaptionAndFrameHeight(const QWidget* form = nullptr);
bool HasMultipleMonitors();
int PrimaryMonitorNum();
int ValidMonitorIndex(int index);
bool PointOnMonitor(int x, int y);
int MonitorWorkWidth(int index);
int MonitorWorkHeight(int index);
int FormMonitorWorkWidth(const QWidget* form);
int FormMonitorWorkHeight(const QWidget* form);

// The frame the desktop puts around a window: the form's own once it has one, else that of
// another framed window of the program (the desktop frames them alike), else the style's
// guess of a title bar and borders.
TFrameMargins FrameMarginsOf(const QWidget* form);
// A normal window whose frame juts out of the work area of its screen is moved, and cut where
// it is larger, to lie within it (never below its minimum size); true when the desktop has
// framed it, so that its frame is known.
bool KeepFrameInWorkArea(QWidget* form);
// For a window placed before it is shown, from a guess of its frame: KeepFrameInWorkArea once
// the desktop has framed it, whenever it is shown, moved or sized until then, and for a
// moment at most, so that the user's own moves are left alone.
void KeepFrameInWorkAreaOnceFramed(QWidget* form);

// Moves the form into the work area of monitor ValidMonitorIndex(index); returns that index.
int MakeFullyVisibleOn(QWidget* form, int index);
// Centres a message form on its owner when the owner is on a monitor, else on the screen.
void PositionMessageForm(QWidget* messageForm, const QWidget* owner);
// Makes the form fully visible on the monitor, in its normal state for the move.
void MoveFormToMonitor(QWidget* form, int monitor);
void MoveFormToPrimary(QWidget* form);
// The form and every form it owns.
void MoveFormsToPrimary(QWidget* form);

// With several monitors, inserts before `before` (appends when nullptr) the pop-up
// "指定モニターに表示" with "プライマリモニタ", a separator and "モニタ 0" ... (at most eight),
// then a separator. Each entry carries its command (30, 31 ...) as its data. Returns the
// pop-up, or nullptr when nothing was added.
QMenu* AddMonitorMenu(QMenu* menu, QAction* before);
QMenu* AddMonitorMenu(QMenu* menu, QAction* before, int monitorCount);
inline QMenu* AddMonitorMenuAnsi(QMenu* menu, QAction* before) {
    return AddMonitorMenu(menu, before);
}
// 30 moves the form and its owned forms to the primary monitor, 31-38 the form to monitor
// 0-7; false for any other command.
bool HandleMonitorMenu(QWidget* form, int command);

}  // namespace tev::platform
