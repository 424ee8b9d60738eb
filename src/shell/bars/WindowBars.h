#pragma once
// The bars of an editor window: the main toolbar, the status bar with its labels, the tab bar
// that lists every open window with the window's own tab selected, the tab popup and the
// window list of "ウインドウ(&W)". The window attaches them once (AttachWindowBars) and calls
// RefreshWindowBars when its document, caret or state changes; everything else follows
// from the bars' own events and from WM_TEV_WINDOWLISTCHANGED (WindowListChanged).
//
// Nothing here acts while the window is closing or being destroyed, or while the program
// closes its windows.

#include <QHelpEvent>
#include <QObject>
#include <QPoint>
#include <string>
#include <vector>

#include "colouring/TabInfo.h"
#include "foundation/CharCode.h"
#include "platform/core/WindowId.h"

class QAction;
class QLabel;
class QMenu;
class QToolButton;
class QToolBar;
class QWidget;

namespace tev::uikit {
class TTBXImageTabSet;
class TTBXKestoToolStatusBar;
class TSpTBXKestoStatusLabel;
class TSpTBXKestoStatusGyoLabel;
class TSpTBXKestoStatusMessagenLabel;
class TOwnedHint;
}  // namespace tev::uikit

namespace tev::editorctl {
class TKestoEditorBase;
}

namespace tev::shell {

class TBasicEditorForm;
class TBasicEditorTevForm;

// --- what the labels show ---

inline constexpr std::u16string_view kLockOffText = u"　　　";
// "CAPS" or "NUM" while the key is toggled on, else three ideographic spaces.
std::u16string KeyLockText(std::u16string_view on, bool toggled);
// A newline name of exactly two characters gets a blank on each side.
std::u16string LineBreakLabelText(std::u16string_view name);
// Selected bytes in Shift-JIS and characters (a double-byte character once, CR LF not
// counted) of a Shift-JIS selection.
struct TSelectionCounts {
    long long bytes = 0;
    long long chars = 0;
};
TSelectionCounts CountSelection(std::string_view sjis);
// The encoding action checked for an editor's encoding; empty for none.
std::string_view EncodingActionName(foundation::TCharCode code);

// --- the tab bar's decisions ---

// The tab after (before) the selected one, wrapping; 0 for an invisible bar or fewer than
// two tabs.
int NextTabIndex(int selected, int count, bool visible);
int PrevTabIndex(int selected, int count, bool visible);
// What the tab popup offers for a window in that state.
struct TTabMenuState {
    bool close = false, maximize = false, minimize = false, normal = false;
};
TTabMenuState TabMenuStateFor(bool found, Qt::WindowStates state);

// The bars of one window; a child of the window, found with WindowBarsOf.
class TWindowBars : public QObject {
    Q_OBJECT
public:
    explicit TWindowBars(TBasicEditorForm& form);
    ~TWindowBars() override;

    TBasicEditorForm& Form() const { return form_; }
    uikit::TTBXImageTabSet* TabBar() const { return tabBar_; }
    uikit::TTBXKestoToolStatusBar* StatusBar() const { return statusBar_; }
    QToolBar* MainToolbar() const { return mainToolbar_; }
    QMenu* TabPopup() const { return tabPopup_; }
    // The status bar's window button and its popup, the open windows.
    QToolButton* WindowButton() const { return windowButton_; }
    QMenu* WindowPopup() const { return windowPopup_; }
    QLabel* Label(std::string_view name) const;
    uikit::TOwnedHint* CurrentHint() const { return hint_; }

    // --- status bar ---
    void SetStatusLabel(std::string_view label, const std::u16string& text,
                        const std::u16string& hint);
    // Each status item shown or hidden as the setting FStatusBtnList lists it.
    void LayoutStatusLabels();
    void ShowKeyLockState();
    void ShowInsertMode(bool overwrite);
    void ShowImeState();
    void ShowEncodingLabels();
    void ShowShareModeLabel();
    // The lock beside the row and column, shown exactly while the document is write-protected.
    void ShowReadOnlyImage(bool readOnly);
    void ShowSelectionCounts(editorctl::TKestoEditorBase& editor);
    void ShowFountainName(const std::u16string& name);
    void ShowCaretPosition(editorctl::TKestoEditorBase& editor);
    void CheckEncodingAction();
    void ShowExtPrefsName();
    void ShowStatusMessage(const std::u16string& text);
    void ShowTabBar();
    void HideTabBar(bool fromLink);

    // --- tab bar and window list ---
    // The tabs of the windows that changed made again from the open-window list; false when
    // none did.
    bool RebuildTabBar();
    // Every tab made again: the settings that captions and icons follow have changed.
    void TabSettingsChanged();
    void SelectOwnTab();
    void WindowListChanged();
    void UpdateWindowListCommands();
    void UpdateTabState();
    int GetTabImage(int index) const;
    int TabIndexAt(const QPoint& p) const;
    void SelectNextTab();
    void SelectPrevTab();
    void ActivateTabWindow(platform::TWindowId id);
    void TabChanged(int index);
    void TabMouseDown(QMouseEvent* e);
    void TabMouseMove(QMouseEvent* e);
    void TabMouseUp(QMouseEvent* e);
    // Opens the tab popup for the tab at `index` at the global point.
    void OpenTabPopup(int index, const QPoint& globalPos);
    void UpdateTabMenu();
    // Posts to the window whose tab the popup was opened on, while it exists.
    void PostToTabWindow(unsigned message);
    void UpdateFileActions(TBasicEditorTevForm* target);
    void ApplyTabColours();
    void BuildWindowMenu(QMenu* menu, int fixedCount);
    void BuildWindowPopup(QMenu* popup);
    QAction* NewWindowListItem(const colouring::TTabInfo& entry, QMenu* menu);
    // The hint over the tab bar: a compare or file hint for the tab under the mouse.
    bool ShowTabHint(const QPoint& globalPos, const QPoint& pos);

    // The entries the tab bar was last built from.
    const std::vector<colouring::TTabInfo>& Entries() const { return entries_; }
    int TabMenuIndex() const { return tabMenuIndex_; }
    platform::TWindowId TabTargetWindow() const { return tabTarget_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool Closing() const;
    void CreateStatusBar();
    void CreateTabBar();
    void CreateTabPopup();
    void UpdateTabSubmenus();
    void ConnectCommands();
    void AttachChangeHandler(bool on);

    TBasicEditorForm& form_;
    uikit::TTBXKestoToolStatusBar* statusBar_ = nullptr;
    uikit::TTBXImageTabSet* tabBar_ = nullptr;
    QToolBar* mainToolbar_ = nullptr;
    QMenu* tabPopup_ = nullptr;
    QToolButton* windowButton_ = nullptr;
    QMenu* windowPopup_ = nullptr;
    uikit::TSpTBXKestoStatusMessagenLabel* labelMessage_ = nullptr;
    std::vector<std::pair<std::string, QLabel*>> labels_;
    std::vector<colouring::TTabInfo> entries_;
    uikit::TOwnedHint* hint_ = nullptr;
    int tabMenuIndex_ = -1;
    platform::TWindowId tabTarget_ = platform::kNoWindow;
    int windowMenuFixed_ = -1;
    QPoint dragStart_;
    platform::TWindowId dragOwner_ = platform::kNoWindow;
    bool iconDragging_ = false;
    bool shownOnce_ = false;
    bool keyLockWaits_ = false;  // until the program's first paint
};

TWindowBars* WindowBarsOf(const QWidget* form);
// Makes the bars of a new window.
TWindowBars* AttachWindowBars(TBasicEditorForm& form);
// The status labels again from the window's document and active editor.
void RefreshWindowBars(TBasicEditorForm& form);
// The application's hint decision: false when no hint is to show.
bool DecideHintWindow(QWidget* control, const QPoint& globalPos, const QPoint& pos);

}  // namespace tev::shell
