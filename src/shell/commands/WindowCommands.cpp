/*
 * Carries out commands that act on whole editor windows and wires them into a window's menus, tab
 * popup and status bar. State changes reach the other windows as posted messages, while closing
 * and dropping always on top are sent window by window. The tab commands take a list of window ids
 * from the tab bar, cut it relative to the popup's tab and hand the rest to CloseWindows. For
 * always on top, the window's "TopMost" property is the deciding state, and the action's check and
 * the status bar picture follow it. InstallWindowCommands looks up actions by name and uses them
 * at once, so they must exist before it runs.
 */
#include "shell/commands/WindowCommands.h"

#include <QAction>
#include <QLayout>
#include <QMenu>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

#include "platform/qt/FormHelpers.h"
#include "shell/app/FormHidden.h"
#include "shell/app/SharedProcedures.h"
#include "shell/bars/WindowBars.h"
#include "shell/window/EditorForm.h"
#include "shell/window/EditorHelpers.h"
#include "shell/window/EditorWindows.h"
#include "uikit/bars/StatusLabels.h"
#include "uikit/theme/ThemeStyles.h"

namespace tev::shell {
namespace {

// The picture is found again by this object name, so no pointer to it is kept;
// InstallWindowCommands gives it the same name.
constexpr const char* kImageStrong = "ImageStrong";

// Null in a window for which InstallWindowCommands made no picture, so ShowImageStrong tests the
// result.
QToolButton* ImageStrong(TBasicEditorForm& window) {
    return window.findChild<QToolButton*>(QString::fromLatin1(kImageStrong));
}

void ShowImageStrong(TBasicEditorForm& window, bool on) {
    if (QToolButton* image = ImageStrong(window)) image->setVisible(on);
}

// The state message to every other editor window that may take one, first to last, with
// this window as the requester that stays in front.
void PostStateToOthers(TBasicEditorForm& window, uikit::TAppMessageId msg) {
    for (TBasicEditorTevForm* w : EditorWindows())
        if (w != &window && CanMessageEditorWindow(w))
            uikit::PostAppMessage(w, uikit::Message(msg, window.Id()));
}

// The ids are copied out of the bar, so tabs that vanish while windows close do not disturb a loop
// over the list. Without tab bars the list is empty.
std::vector<platform::TWindowId> OpenWindowIds(const TBasicEditorForm& window) {
    std::vector<platform::TWindowId> ids;
    if (TWindowBars* bars = WindowBarsOf(&window))
        for (const colouring::TTabInfo& entry : bars->Entries()) ids.push_back(entry.Handle);
    return ids;
}

// Without tab bars this gives kNoWindow, which the three list functions turn into an empty list,
// so nothing is closed.
platform::TWindowId TabWindow(const TBasicEditorForm& window) {
    const TWindowBars* bars = WindowBarsOf(&window);
    return bars ? bars->TabTargetWindow() : platform::kNoWindow;
}

}  // namespace

void ExitAllCommand(TBasicEditorForm&) {
    if (TFormHidden* hidden = TFormHidden::Instance())
        uikit::PostAppMessage(hidden, uikit::Message(uikit::WM_TEV_CLOSE));
}

void AllMaxCommand(TBasicEditorForm& window) {
    window.showMaximized();
    PostStateToOthers(window, uikit::WM_TEV_MAXIMIZE);
}

void AllNormalCommand(TBasicEditorForm& window) {
    window.showNormal();
    PostStateToOthers(window, uikit::WM_TEV_RESTORE);
}

// This window comes last and takes the same message as the others instead of being minimised
// directly.
void AllMinCommand(TBasicEditorForm& window) {
    PostStateToOthers(window, uikit::WM_TEV_MINIMIZE);
    uikit::PostAppMessage(&window, uikit::Message(uikit::WM_TEV_MINIMIZE));
}

void CascadeCommand(TBasicEditorForm& window) {
    CascadeEditorWindows(&window);
}

// The 1 stacks the windows one above another; the 0 in TileVerticalCommand sets them side by side.
void TileHorizontalCommand(TBasicEditorForm& window) {
    TileEditorWindows(&window, 1);
}

void TileVerticalCommand(TBasicEditorForm& window) {
    TileEditorWindows(&window, 0);
}

void ToggleTopMost(TBasicEditorForm& window) {
    QAction* action = window.Action("ActionSetTopMost");
    // A menu click has turned the check already; a key or a message has not.
    const bool on = !window.property("TopMost").toBool();
    // The new state comes from the property, not from the check. With the property false, a menu
    // click has already set the check and a key has not; both give on = true, and setChecked(true)
    // brings the two cases together.
    window.setProperty("TopMost", on);
    action->setChecked(on);
    if (on) {
        platform::SetTopMost(window.Id());
        // The receivers answer with DropTopMost, which toggles only a window that is on top. That
        // toggle takes the off branch, which sends nothing, so the message does not bounce back.
        for (TBasicEditorTevForm* w : EditorWindows())
            if (w != &window && !w->Destroying())
                uikit::SendAppMessage(w, uikit::Message(uikit::WM_TEV_DROPTOPMOST));
    } else {
        platform::ClearTopMost(window.Id());
    }
    ShowImageStrong(window, on);
}

// The property is tested first because a bare toggle would put a normal window on top. The picture
// is hidden in either case.
void DropTopMost(TBasicEditorForm& window) {
    if (window.property("TopMost").toBool()) ToggleTopMost(window);
    ShowImageStrong(window, false);
}

// With the list 11, 12, 13 and the tab 12 the result is 13; for the last tab, 13, it is empty.
std::vector<platform::TWindowId> WindowsRightOf(const std::vector<platform::TWindowId>& list,
                                                platform::TWindowId tab) {
    const auto at = std::ranges::find(list, tab);
    // This test must come before at + 1, since stepping past end() is undefined.
    if (tab == platform::kNoWindow || at == list.end()) return {};
    return {at + 1, list.end()};
}

// The tab itself is left out: with 11, 12, 13 and the tab 12 the result is 11, and for the first
// tab it is empty.
std::vector<platform::TWindowId> WindowsLeftOf(const std::vector<platform::TWindowId>& list,
                                               platform::TWindowId tab) {
    const auto at = std::ranges::find(list, tab);
    if (tab == platform::kNoWindow || at == list.end()) return {};
    return {list.begin(), at};
}

std::vector<platform::TWindowId> WindowsOtherThan(const std::vector<platform::TWindowId>& list,
                                                  platform::TWindowId tab) {
    // A tab that is not in the list must give nothing here. Without this test no id would match
    // it, and the whole list would come back to be closed.
    if (tab == platform::kNoWindow || std::ranges::find(list, tab) == list.end()) return {};
    std::vector<platform::TWindowId> others;
    for (platform::TWindowId id : list)
        if (id != tab) others.push_back(id);
    return others;
}

void CloseTabsRight(TBasicEditorForm& window) {
    CloseWindows(WindowsRightOf(OpenWindowIds(window), TabWindow(window)), window);
}

void CloseTabsLeft(TBasicEditorForm& window) {
    CloseWindows(WindowsLeftOf(OpenWindowIds(window), TabWindow(window)), window);
}

void CloseOtherTabs(TBasicEditorForm& window) {
    CloseWindows(WindowsOtherThan(OpenWindowIds(window), TabWindow(window)), window);
}

void CloseWindows(const std::vector<platform::TWindowId>& windows, TBasicEditorForm&) {
    // The try stands inside the loop, so an exception from one window ends only that window's
    // turn.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        try {
            uikit::SendAppMessage(*it, uikit::Message(uikit::WM_TEV_CLOSE));
        } catch (const std::exception&) {
            // The next window is asked all the same.
        }
    }
    // Once after the loop rather than after each window; it also runs when the list was empty or a
    // window stayed open.
    RefreshTabBars();
}

void InstallWindowCommands(TBasicEditorForm& window) {
    // There is no help viewer on Linux: the README is the help.
    window.Action("ActionShowHelp")->setVisible(false);
    // A disabled action does not answer its shortcut either.
    window.Action("ActionShowHelp")->setEnabled(false);

    // The work waits in a callback until this menu is made, because the monitor entries are added
    // to the finished menu.
    window.WhenMenuMade("mnuAllWindows", [&window](QMenu& all) {
        all.addSeparator();
        platform::AddMonitorMenu(&all, nullptr);
        // The submenus are found by walking the menu's actions. QMenu::triggered reports the
        // chosen entry, whose data is the number HandleMonitorMenu takes.
        for (QAction* item : all.actions())
            if (item->menu() && item->menu() != &all)
                QObject::connect(item->menu(), &QMenu::triggered, &window, [&window](QAction* a) {
                    platform::HandleMonitorMenu(&window, a->data().toInt());
                });
    });

    // The tab popup offers every window's state too, after the encodings.
    if (TWindowBars* bars = WindowBarsOf(&window); bars && bars->TabPopup()) {
        QMenu* popup = bars->TabPopup();
        auto* states = new QMenu(QStringLiteral("すべての画面のコントロール(&A)"), popup);
        states->setObjectName(QStringLiteral("TBXSubmenuTabAllWindows"));
        // These are the window's own action objects, so the popup shares their handlers and their
        // enabled state.
        for (const char* name : {"ActionAllMax", "ActionAllNormal", "ActionAllMin"})
            states->addAction(window.Action(name));
        // The new submenu goes before the entry that follows mnuReOpen2: in A, mnuReOpen2, B it is
        // placed before B. The loop stops one short of the end because it reads items[i + 1]. If
        // mnuReOpen2 is last or absent, before stays null and insertMenu appends.
        QAction* before = nullptr;
        const QList<QAction*> items = popup->actions();
        for (int i = 0; i + 1 < items.size(); ++i)
            if (items[i]->menu() && items[i]->menu()->objectName() == QStringLiteral("mnuReOpen2"))
                before = items[i + 1];
        popup->insertMenu(before, states);
    }

    // The picture that shows always on top, beside the row and column; a click turns it off.
    // A window without a status bar (the compare window) gets none for it.
    if (auto* bar = window.findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        // The panel may be missing; the picture then becomes a permanent widget of the bar itself.
        QWidget* panel = bar->findChild<QWidget*>(QStringLiteral("TBXKestoStatusRowColPanel1"));
        auto* image = new QToolButton(panel ? panel : static_cast<QWidget*>(bar));
        image->setObjectName(QString::fromLatin1(kImageStrong));
        image->setAutoRaise(true);
        uikit::FitStatusButton(*image);
        uikit::SetStandardIcon(*image, QStyle::SP_TitleBarShadeButton);
        image->setToolTip(QStringLiteral("最前面表示中です。クリックで解除します。"));
        // Hidden explicitly, so that showing the window does not show it too; ToggleTopMost brings
        // it up.
        image->hide();
        if (panel && panel->layout())
            panel->layout()->addWidget(image);
        else
            bar->addPermanentWidget(image);
        QObject::connect(image, &QToolButton::clicked, &window, [&window] {
            // The check is tested first, so that a click can turn always on top off but not on.
            if (window.Action("ActionSetTopMost")->isChecked()) ToggleTopMost(window);
            ShowImageStrong(window, false);
        });
    }
}

}  // namespace tev::shell
