#pragma once
// The management of the editor windows (BasicEditorTevForm.h): creating and placing windows,
// finding a window by its file or id, deciding whether a window may take commands, bringing windows
// to the front, the question when a file is opened twice, and arranging the windows. Files are told
// apart by their canonical path (links, "..", "//" resolved), letter case counting.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/CharCode.h"
#include "foundation/WindowHelpers.h"
#include "platform/core/Geometry.h"
#include "platform/core/Monitors.h"
#include "prefs/model/SettingsVars.h"
#include "shell/app/CommandLine.h"
#include "shell/window/BasicEditorTevForm.h"

namespace tev::shell {

// How new editor windows are made; set once at start-up (the program's editor window, or a
// test's).
using TEditorWindowFactory = std::function<TBasicEditorTevForm*()>;
void SetEditorWindowFactory(TEditorWindowFactory factory);

// What the same-file question answers: 1 close the open document and open the file again,
// 2 bring the open window to the front, 3 nothing.
using TSameFileDialog = std::function<int(TBasicEditorTevForm* requester,
                                          TBasicEditorTevForm* shower, const std::u16string& name)>;
void SetSameFileDialog(TSameFileDialog dialog);

// Where a new window goes.
struct TPlacementInput {
    const prefs::TSettingsVars* settings = nullptr;
    bool isCompare = false;
    bool firstEditorWindow = false;  // no editor window exists yet
    platform::TMonitorList monitors;
    int captionAndFrame = 0;
    int applicationTag = 9;
    // The frame the desktop puts around the window, which must fit the work area too, and
    // the smallest client area the window can have.
    platform::TFrameMargins frame;
    platform::TPoint minimum;
};
struct TPlacement {
    std::optional<platform::TPoint> position;  // else the system's
    std::optional<platform::TPoint> size;      // width, height
    Qt::WindowState state = Qt::WindowNoState;
    bool ownTaskbarEntry = false;
};
// Stored and fixed sizes are kept within what the window can be: at least its minimum, and,
// with its frame, within the work area of its monitor.
TPlacement PlaceEditorWindow(const TPlacementInput& input);
void AdjustEditorWindowParams(TBasicEditorTevForm* window, bool isCompare);

// The rectangles of `count` windows cascaded or tiled (0 side by side, 1 one above another) in
// a work area.
std::vector<platform::TRect> CascadeRects(const platform::TRect& area, int count, int step);
// Tiles are the squarest grid of the count while each holds `least` (a window's smallest
// size, frame and all). Where the area cannot hold that grid, the grid takes the most columns
// and rows of that size that hold every window, and a tile with more than one window stacks
// them each `caption` lower than the one before (and as far right, where the tile is wider
// than least), so every caption stays in sight above the windows after it. While the grid
// holds one window a tile, it keeps only the rows (one above another: the columns) that the
// windows fill, and the windows of the last one share its whole width (height): the windows
// cover the area.
std::vector<platform::TRect> TileRects(const platform::TRect& area, int count, int how,
                                       platform::TPoint least = {}, int caption = 0);

// The next window opens where this one stands, in its state.
void RememberWindowPlacement(TBasicEditorTevForm* window);
// `options` gives the pending document's encoding and read-only choice.
TBasicEditorTevForm* CreateEditorWindow(TBasicEditorTevForm* current, bool loadPending,
                                        const std::u16string& fileName,
                                        const TOpenRequest& options = {});
TBasicEditorTevForm* NewEditorWindow(TBasicEditorTevForm* current, bool bare);
// Shows a window made by CreateEditorWindow as its placement says (normal, minimised,
// maximised).
void ShowEditorWindow(TBasicEditorTevForm* window);
TBasicEditorTevForm* CreateBareEditorWindow();

// The editor windows in the screen's form order, those being destroyed left out.
std::vector<TBasicEditorTevForm*> EditorWindows();
TBasicEditorTevForm* EditorWindowByFileName(const std::u16string& name);
TBasicEditorTevForm* FirstEditorWindow();
TNoBasicForm* FirstNoBasicForm();
TBasicEditorTevForm* FirstUsableEditorWindow();
TBasicEditorTevForm* EditorWindowByHandle(platform::TWindowId id);
int EditorWindowCount();
bool HasSeveralEditorWindows();
bool CanMessageEditorWindow(TNoBasicForm* form);
bool IsFormUsable(TNoBasicForm* form);
bool IsHiddenFormReady();

// The same file, by canonical path.
bool SameDocumentFile(std::u16string_view a, std::u16string_view b);

// While one lives, each name is made canonical once: files opened many at once are each
// compared with every window already open.
class TSameFileBatch {
public:
    TSameFileBatch();
    ~TSameFileBatch();
    TSameFileBatch(const TSameFileBatch&) = delete;
    TSameFileBatch& operator=(const TSameFileBatch&) = delete;

private:
    bool outermost_;
};

bool ReuseEmptyWindow(TBasicEditorTevForm* form);
TBasicEditorTevForm* ReuseOrNewWindow(TBasicEditorTevForm* form);
void OpenFileFromWindow(TBasicEditorTevForm* window, const std::u16string& name);
// The same with the encoding and read-only choice of the request.
void OpenFileFromWindow(TBasicEditorTevForm* window, const TOpenRequest& request);
void OpenFileInEditorWindow(TBasicEditorTevForm* requester, const std::u16string& name,
                            bool allowDuplicate);
void OpenFileInEditorWindow(TBasicEditorTevForm* requester, const TOpenRequest& request,
                            bool allowDuplicate);
int AskSameFileAction(TBasicEditorTevForm* requester, TBasicEditorTevForm* shower,
                      const std::u16string& name);
void BringWindowToFront(TNoBasicForm* form, bool restore);
void BringWindowHandleToFront(platform::TWindowId id, bool restore);
void AfterEditorWindowClosed(platform::TWindowId id, bool suppress);
void RefreshWindowList(TBasicEditorTevForm* window, bool force);
void CascadeEditorWindows(TBasicEditorTevForm* window);
void TileEditorWindows(TBasicEditorTevForm* window, int how);
bool AnyDocumentModified();

}  // namespace tev::shell
