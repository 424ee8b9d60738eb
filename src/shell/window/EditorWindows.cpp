/*
 * Makes the editor windows and gives them their place, finds them again by file, id or usability,
 * arranges them on the screen, and decides which window takes a file that is to be opened. An open
 * request first tries the asking window if it is still empty, then looks for a window that already
 * shows the file, and last makes a new window, places it and shows it with its load pending.
 * Placement runs through the settings: the position and size of one window are stored there and
 * read back for the next. Creation needs the hidden form and a window factory set beforehand, and
 * the searches pass over windows that are being destroyed.
 */
#include "shell/window/EditorWindows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QShowEvent>
#include <algorithm>
#include <map>
#include <optional>

#include "foundation/PathHelpers.h"
#include "platform/core/FileAccess.h"
#include "platform/core/MemoryPages.h"
#include "platform/core/NativeText.h"
#include "platform/qt/FormHelpers.h"
#include "shell/app/AppState.h"
#include "shell/app/FormHidden.h"
#include "shell/app/MessageRouting.h"
#include "shell/app/OpenWindowLists.h"
#include "shell/bars/OpenWindowList.h"

namespace tev::shell {
namespace {

using platform::TPoint;
using platform::TRect;

// Holds the one factory behind a function, so that it is built on first use. It is empty until
// SetEditorWindowFactory fills it, and both creating functions return null while it is.
TEditorWindowFactory& Factory() {
    static TEditorWindowFactory factory;
    return factory;
}

TSameFileDialog& SameFileDialog() {
    static TSameFileDialog dialog;
    return dialog;
}

// Null for a null form as well as for one of another kind, so callers need a single test.
TBasicEditorTevForm* AsEditorWindow(TNoBasicForm* form) {
    return dynamic_cast<TBasicEditorTevForm*>(form);
}

// Holds a value just while a TSameFileBatch lives; its presence is the switch that turns caching
// on in Canonical. The std::less<> comparison lets a string view be looked up without building a
// string first.
std::optional<std::map<std::u16string, std::string, std::less<>>> batchCanonical;

// Resolves a file name to the form in which two spellings of one file compare equal. Inside a
// batch each spelling is resolved once and remembered, so a link or folder that changes during the
// batch goes unnoticed until the batch ends; outside one every call resolves the path anew.
std::string Canonical(std::u16string_view name) {
    if (batchCanonical) {
        if (const auto it = batchCanonical->find(name); it != batchCanonical->end())
            return it->second;
    }
    std::string canonical = platform::CanonicalPath(platform::WideToNative(name));
    if (batchCanonical) batchCanonical->emplace(std::u16string(name), canonical);
    return canonical;
}

// The remembered placement: position and size of the last active window for the first
// window, only its size for the others.
void PlaceLikeLastWindow(const TPlacementInput& in, TPlacement& out) {
    const prefs::TSettingsVars& s = *in.settings;
    // A position is set just for a first window that is no compare window; for the others it stays
    // unset, and ApplyPlacement then does not move them.
    if (in.firstEditorWindow && !in.isCompare) {
        foundation::TWindowRect rect;
        foundation::FitRectToMonitor(in.monitors, rect, s.ChildLeft, s.FMonitorNo, s.ChildWidth,
                                     s.ChildHeight, s.ChildTop, in.captionAndFrame);
        out.position = TPoint{rect.Left, rect.Top};
        out.size = TPoint{rect.Width, rect.Height};
    } else {
        out.size = TPoint{s.ChildWidth, s.ChildHeight};
    }
}

// The stored values may come from a hand-edited or imported settings file: a window far
// larger than the screen never finishes laying itself out, one off every monitor cannot be
// reached, and one below its minimum is laid out as if it were larger. The window goes, frame
// and all, on the monitor its corner is on, else the chosen one.
void KeepInWorkArea(const TPlacementInput& in, TPlacement& out) {
    // The size is raised to the minimum before the fitting, and to at least 1, so that a stored
    // zero or negative value cannot reach it.
    if (out.size)
        out.size = TPoint{std::max({out.size->X, in.minimum.X, 1}),
                          std::max({out.size->Y, in.minimum.Y, 1})};
    if (in.monitors.empty() || (!out.size && !out.position)) return;
    const platform::TMonitorInfo* monitor =
        &in.monitors[platform::ValidMonitorIndex(in.monitors, in.settings->FMonitorNo)];
    // A corner on some monitor's work area overrides the chosen monitor, so a window remembered on
    // a second screen is not pulled back to the first.
    if (out.position)
        for (const platform::TMonitorInfo& m : in.monitors)
            if (m.WorkareaRect.Contains(*out.position)) monitor = &m;
    const TRect& work = monitor->WorkareaRect;
    // The fitting needs a full rectangle, so a missing size counts as 1 by 1 and a missing corner
    // as the work area's own. Only the parts that were set are written back below; an unset part
    // stays unset.
    const TPoint size = out.size.value_or(TPoint{1, 1});
    const TPoint corner = out.position.value_or(TPoint{work.Left, work.Top});
    const TRect fit =
        platform::FitFrameInArea(corner.X, corner.Y, size.X, size.Y, in.frame, work, in.minimum);
    if (out.size) out.size = TPoint{fit.Width(), fit.Height()};
    if (out.position) out.position = TPoint{fit.Left, fit.Top};
}

// Settings value 1 is minimised and 2 maximised; anything else, a damaged value included, gives a
// normal window.
Qt::WindowState StateOf(int value) {
    return value == 1 ? Qt::WindowMinimized : value == 2 ? Qt::WindowMaximized : Qt::WindowNoState;
}

// With neither a fixed position nor a fixed size the window follows the last one, its state
// included. Once either is fixed, just the fixed parts are set, and the other part and the state
// keep the defaults of the placement.
void PlaceNewWindow(const TPlacementInput& in, TPlacement& out) {
    const prefs::TSettingsVars& s = *in.settings;
    if (!s.FFixIchi && !s.FFixSize) {
        PlaceLikeLastWindow(in, out);
        out.state = StateOf(s.ChildState);
        return;
    }
    // Without a monitor list the bounds are so wide (1 << 20 is 1048576) that an ordinary fixed
    // size passes the min below unchanged.
    const TRect work =
        in.monitors.empty()
            ? TRect{0, 0, 1 << 20, 1 << 20}
            : in.monitors[platform::ValidMonitorIndex(in.monitors, s.FMonitorNo)].WorkareaRect;
    if (s.FFixIchi)
        out.position = TPoint{std::max(work.Left, s.FichiYoko), std::max(work.Top, s.FIchiTate)};
    if (s.FFixSize)
        out.size =
            TPoint{std::min(work.Width(), s.FSizeYoko), std::min(work.Height(), s.FSizeTate)};
}

// Sets geometry and notes the state, but shows nothing: the state takes effect when ShowInState
// reads InitialState. A maximised window therefore has its normal size already when it is shown,
// and returns to it when restored.
void ApplyPlacement(TBasicEditorTevForm* window, const TPlacement& p) {
    if (p.ownTaskbarEntry) platform::ShowOnTaskbarParams(window);
    if (p.size) window->resize(p.size->X, p.size->Y);
    if (p.position) window->move(p.position->X, p.position->Y);
    window->InitialState = p.state;
}

void ShowInState(TBasicEditorTevForm* window) {
    switch (window->InitialState) {
        case Qt::WindowMaximized:
            window->showMaximized();
            break;
        case Qt::WindowMinimized:
            window->showMinimized();
            break;
        default:
            window->show();
            break;
    }
}

// The least size of a window, frame and all.
TPoint LeastFrameSize(TBasicEditorTevForm* w) {
    // The larger of the layout's hint and the set minimum counts, in each direction. Qt gives both
    // without the frame, so the margins are added to make the result comparable with tiles, which
    // are whole-window places.
    const platform::TFrameMargins frame = platform::FrameMarginsOf(w);
    const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
    return {least.width() + frame.Left + frame.Right, least.height() + frame.Top + frame.Bottom};
}

using TArrangement =
    std::function<std::vector<TRect>(TRect area, int count, TPoint least, int caption)>;

// Shared course of cascade and tile: restore the windows, measure them, ask `rects` for the
// places, then move, size and raise each in turn. `rects` must return at least one place per
// window, since places are read by the window's index.
void Arrange(TBasicEditorTevForm* window, const TArrangement& rects) {
    SendToAllEditorWindows(uikit::WM_TEV_RESTORE);
    std::vector<TBasicEditorTevForm*> windows = EditorWindows();
    if (windows.empty()) return;
    const platform::TMonitorList monitors = platform::ScreenMonitors();
    const TRect area =
        monitors.empty() ? TRect{0, 0, 1024, 768}
                         : monitors[platform::ValidMonitorIndex(monitors, AppSettings().FMonitorNo)]
                               .WorkareaRect;
    // The largest minimum and the tallest caption of all the windows go to the layout, so that a
    // tile that is big enough suits whichever window lands in it.
    TPoint least{0, 0};
    int caption = 0;
    for (TBasicEditorTevForm* w : windows) {
        const TPoint l = LeastFrameSize(w);
        least = {std::max(least.X, l.X), std::max(least.Y, l.Y)};
        caption = std::max(caption, platform::FrameMarginsOf(w).Top);
    }
    if (caption <= 0) caption = platform::CaptionAndFrameHeight(window);
    const std::vector<TRect> places = rects(area, static_cast<int>(windows.size()), least, caption);
    // Where windows overlap, the one asked from comes last: it is raised at the end, and the
    // last place covers no other window's caption.
    const auto overlapping = [&] {
        // The comparisons are strict, so tiles that only share an edge do not overlap: for 0 to
        // 500 beside 500 to 1000, the greater left edge 500 is not below the smaller right edge
        // 500.
        for (std::size_t i = 0; i < places.size(); ++i)
            for (std::size_t j = i + 1; j < places.size(); ++j)
                if (std::max(places[i].Left, places[j].Left) <
                        std::min(places[i].Right, places[j].Right) &&
                    std::max(places[i].Top, places[j].Top) <
                        std::min(places[i].Bottom, places[j].Bottom))
                    return true;
        return false;
    };
    // The rotation moves the one window to the end and keeps the order of the rest: A, B, C, D
    // asked from B becomes A, C, D, B. Without overlap the order stays, so a repeated tiling does
    // not shuffle the windows.
    if (const auto it = std::find(windows.begin(), windows.end(), window);
        it != windows.end() && overlapping())
        std::rotate(it, it + 1, windows.end());
    for (std::size_t i = 0; i < windows.size(); ++i) {
        // Each place is the whole window's, frame and all: the client is what is left inside.
        TBasicEditorTevForm* w = windows[i];
        const platform::TFrameMargins frame = platform::FrameMarginsOf(w);
        const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
        const TRect& place = places[i];
        const TRect fitted = platform::FitFrameInArea(
            place.Left, place.Top, place.Width() - frame.Left - frame.Right,
            place.Height() - frame.Top - frame.Bottom, frame, area,
            TPoint{least.width(), least.height()});
        // In Qt move places the frame's corner while resize sets the client's size, which is why
        // the margins were taken off the width and height but not off the position.
        w->move(fitted.Left, fitted.Top);
        w->resize(fitted.Width(), fitted.Height());
        w->raise();
    }
    BringWindowToFront(window, true);
}

}  // namespace

// --- making windows ---

void SetEditorWindowFactory(TEditorWindowFactory factory) {
    Factory() = std::move(factory);
}

// While no dialog is set, AskSameFileAction acts as if the setting for it were off and brings the
// existing window forward.
void SetSameFileDialog(TSameFileDialog dialog) {
    SameFileDialog() = std::move(dialog);
}

// Computes a placement from its input alone, without touching a window. A compare window to be
// maximised comes first; then a user-defined state of 1 or 2 takes the remembered place with that
// state, passing over the fixed position and size; all else goes to PlaceNewWindow. Whatever the
// branch, the result is brought inside the work area last.
TPlacement PlaceEditorWindow(const TPlacementInput& in) {
    const prefs::TSettingsVars& s = *in.settings;
    TPlacement out;
    out.ownTaskbarEntry = in.applicationTag == 9;
    if (in.isCompare && s.FDiffMax == 1) {
        // A size of its own too: where the desktop does not maximise, or when the user
        // restores it, the window still shows its panes.
        PlaceLikeLastWindow(in, out);
        out.state = Qt::WindowMaximized;
    } else if (!s.UserDefFlgEx || (s.FWindowState != 1 && s.FWindowState != 2))
        PlaceNewWindow(in, out);
    else {
        PlaceLikeLastWindow(in, out);
        out.state = StateOf(s.FWindowState);
    }
    KeepInWorkArea(in, out);
    return out;
}

void AdjustEditorWindowParams(TBasicEditorTevForm* window, bool isCompare) {
    TPlacementInput in;
    in.settings = &AppSettings();
    in.isCompare = isCompare;
    // The limit is one and not zero, so a new window that already stands in the form list still
    // counts as the first.
    in.firstEditorWindow = EditorWindowCount() <= 1;
    in.monitors = platform::ScreenMonitors();
    in.captionAndFrame = platform::CaptionAndFrameHeight(window);
    in.applicationTag = App().ApplicationTag;
    in.frame = platform::FrameMarginsOf(window);
    const QSize minimum = window->minimumSizeHint().expandedTo(window->minimumSize());
    in.minimum = TPoint{minimum.width(), minimum.height()};
    ApplyPlacement(window, PlaceEditorWindow(in));
    // Until the desktop has framed it, its frame is a guess.
    platform::KeepFrameInWorkAreaOnceFramed(window);
}

// Gives `count` places of three quarters of the area, each `step` further right and down, starting
// again at the corner before one would leave the area. In 1600 by 1200 with step 30 a place is
// 1200 by 900, the height leaves 300 / 30 = 10 steps, so room is 11 and the twelfth window is back
// at offset 0.
std::vector<TRect> CascadeRects(const TRect& area, int count, int step) {
    std::vector<TRect> rects;
    const int w = area.Width() * 3 / 4, h = area.Height() * 3 / 4;
    const int room = std::max(1, std::min((area.Width() - w) / std::max(step, 1),
                                          (area.Height() - h) / std::max(step, 1)) +
                                     1);
    for (int i = 0; i < count; ++i) {
        const int offset = (i % room) * step;
        rects.push_back(platform::Bounds(area.Left + offset, area.Top + offset, w, h));
    }
    return rects;
}

// Gives exactly `count` places, side by side first when `how` is 0 and one above another
// otherwise. It tries a near-square grid, looks for another grid when those tiles are below the
// least size, and stacks several windows in a tile when the grid has fewer tiles than windows.
std::vector<TRect> TileRects(const TRect& area, int count, int how, TPoint least, int caption) {
    std::vector<TRect> rects;
    if (count <= 0) return rects;
    // As square a grid as the count allows: columns first when side by side.
    int major = 1;
    while (major * major < count) ++major;
    const int minor = (count + major - 1) / major;
    int cols = how == 0 ? major : minor, rows = how == 0 ? minor : major;
    const int width = area.Width(), height = area.Height();
    const int leastW = std::max(least.X, 1), leastH = std::max(least.Y, 1);
    // Windows stacked in a tile of that height, each a caption below the one before.
    const auto stacked = [&](int tileH) {
        // A tile 350 high with a least height of 300 and a caption of 30 holds 1 + 50 / 30 = 2
        // windows. Without a caption height it holds one, which also avoids a division by zero.
        return caption > 0 && tileH >= leastH ? 1 + (tileH - leastH) / caption : 1;
    };
    if (width / cols < leastW || height / rows < leastH) {
        // The most columns and rows of the least size that take every window.
        const int fitCols = std::clamp(width / leastW, 1, count);
        const int fitRows = std::clamp(height / leastH, 1, count);
        int best = 0;
        // Fewer rows make taller tiles that can stack more windows, so lower row counts are tried
        // as well. The first grid that holds every window ends the search; failing that, the one
        // that holds most is kept. Eight windows of at least 400 by 300 on 1000 by 700 with
        // caption 30 get two columns and two rows, each tile 350 high and holding two.
        for (int c = std::min(cols, fitCols); c <= fitCols && best < count; ++c)
            for (int r = fitRows; r >= 1; --r) {
                const int holds = c * r * stacked(height / r);
                if (holds > best || (holds >= count && best < count)) {
                    best = holds;
                    cols = c;
                    rows = r;
                }
                if (holds >= count) break;
            }
    }
    if (cols * rows >= count) {
        // One window a tile: the grid keeps only the rows (or, one above another, the
        // columns) the windows fill, and the windows of the last share all its length, so
        // that no tile is left empty.
        if (how == 0)
            rows = (count + cols - 1) / cols;
        else
            cols = (count + rows - 1) / rows;
        const int lines = how == 0 ? rows : cols, perLine = how == 0 ? cols : rows;
        for (int line = 0; line < lines; ++line) {
            const int here = line < lines - 1 ? perLine : count - perLine * (lines - 1);
            for (int k = 0; k < here; ++k) {
                // Across the line k of here; along the grid the line's own share.
                const int c0 = how == 0 ? width * k / here : width * line / cols;
                const int c1 = how == 0 ? width * (k + 1) / here : width * (line + 1) / cols;
                const int r0 = how == 0 ? height * line / rows : height * k / here;
                const int r1 = how == 0 ? height * (line + 1) / rows : height * (k + 1) / here;
                rects.push_back(
                    TRect{area.Left + c0, area.Top + r0, area.Left + c1, area.Top + r1});
            }
        }
        return rects;
    }
    const int tiles = cols * rows;
    int next = 0;
    for (int t = 0; t < tiles && next < count; ++t) {
        // The tiles are filled in the reading direction of the layout: along the rows when side by
        // side, down the columns otherwise.
        const int c = how == 0 ? t % cols : t / rows;
        const int r = how == 0 ? t / cols : t % rows;
        const TRect tile{area.Left + width * c / cols, area.Top + height * r / rows,
                         area.Left + width * (c + 1) / cols, area.Top + height * (r + 1) / rows};
        // The windows of this tile: as even a share as the tiles allow.
        const int here = std::max(1, count / tiles + (t < count % tiles ? 1 : 0));
        const int steps = here - 1;
        // The step is a full caption where the tile has the room, and less where it has not, so
        // that the windows keep their least size. A tile 350 high with least height 300 and four
        // windows steps by 50 / 3 = 16 instead of a caption of 30.
        const int dy =
            steps > 0 ? std::max(0, std::min(caption, (tile.Height() - leastH) / steps)) : 0;
        const int dx =
            steps > 0 ? std::max(0, std::min(caption, (tile.Width() - leastW) / steps)) : 0;
        // Every window of the tile gives up the sum of the steps, so the last one ends at the
        // tile's edge. The lower bound is the least size, but not more than the tile itself.
        const int w = std::max(tile.Width() - steps * dx, std::min(leastW, tile.Width()));
        const int h = std::max(tile.Height() - steps * dy, std::min(leastH, tile.Height()));
        for (int j = 0; j < here && next < count; ++j, ++next)
            rects.push_back(platform::Bounds(tile.Left + j * dx, tile.Top + j * dy, w, h));
    }
    // More windows than the screen holds with their captions in sight: the rest go on the
    // first tiles again.
    for (std::size_t i = 0; next < count; ++next, ++i) rects.push_back(rects[i]);
    return rects;
}

// Writes the window's place into the settings that PlaceLikeLastWindow reads. The monitor is the
// one under the centre of the frame, or the primary one when the centre is on none, and it is
// stored for a maximised window too.
void RememberWindowPlacement(TBasicEditorTevForm* window) {
    prefs::TSettingsVars& s = AppSettings();
    const platform::TMonitorList monitors = platform::ScreenMonitors();
    const QPoint centre = window->frameGeometry().center();
    int monitor = platform::PrimaryMonitorNum(monitors);
    for (std::size_t i = 0; i < monitors.size(); ++i)
        if (monitors[i].BoundsRect.Contains(TPoint{centre.x(), centre.y()}))
            monitor = static_cast<int>(i);
    // A minimised window is stored as normal, so the next window does not open minimised because
    // of it.
    s.ChildState = window->isMaximized() ? 2 : 0;
    // A maximised or minimised window keeps the size it had when normal for the next one.
    if (!window->isMaximized() && !window->isMinimized()) {
        const QRect g = window->geometry();
        const TRect work = monitors.empty()
                               ? TRect{g.x(), g.y(), g.x(), g.y()}
                               : monitors[static_cast<std::size_t>(monitor)].WorkareaRect;
        s.ChildLeft = std::max(work.Left, g.x());
        s.ChildTop = std::max(work.Top, g.y());
        s.ChildWidth = g.width();
        s.ChildHeight = g.height();
    }
    s.FMonitorNo = monitor;
}

// Makes a window and gives it placement, pending document, number, name and tab entry, but does
// not show it; ShowEditorWindow must follow. Returns null when the hidden form is not ready, no
// factory is set or the factory yields nothing.
TBasicEditorTevForm* CreateEditorWindow(TBasicEditorTevForm* current, bool loadPending,
                                        const std::u16string& fileName,
                                        const TOpenRequest& options) {
    if (!IsHiddenFormReady() || !Factory()) return nullptr;
    // The new window takes the placement of the one it was asked from.
    if (current && CanMessageEditorWindow(current) && !current->IsCompareWindow())
        RememberWindowPlacement(current);
    platform::KeepHeapInLargePages();
    TBasicEditorTevForm* window = Factory()();
    if (!window) return nullptr;
    AdjustEditorWindowParams(window, window->IsCompareWindow());
    TOpenRequest request = options;
    // The file name argument replaces the one inside the options, which is how
    // OpenFileInEditorWindow passes on the long form of the path.
    request.fileName = fileName;
    window->SetPendingDocument(request, loadPending);
    window->SetUntitledNumber(NextUntitledNumber());
    // The default name goes in only if the name is still empty after the pending document was set.
    // The tab entry is made from the window afterwards, so this comes before it.
    if (window->DocumentName().empty()) window->SetDocumentName(AppSettings().FFirstName);
    AddTabInfo(WindowTabInfo(*window));
    // The next RefreshWindowList sees this mark, brings a window to the front and clears it.
    App().PendingWindowListChange = true;
    return window;
}

TBasicEditorTevForm* NewEditorWindow(TBasicEditorTevForm* current, bool bare) {
    TBasicEditorTevForm* window = nullptr;
    // A standard exception during creation ends as a null result. Showing the window is outside
    // the try, so an exception from there does reach the caller.
    try {
        window = bare ? CreateBareEditorWindow() : CreateEditorWindow(current, false, {});
    } catch (const std::exception&) {
        window = nullptr;
    }
    if (window) ShowEditorWindow(window);
    return window;
}

// Leaves out what CreateEditorWindow does about placement, pending document, untitled number and
// the window list mark; it sets just the default name and the tab entry.
TBasicEditorTevForm* CreateBareEditorWindow() {
    if (!IsHiddenFormReady() || !Factory()) return nullptr;
    TBasicEditorTevForm* window = Factory()();
    if (!window) return nullptr;
    if (window->DocumentName().empty()) window->SetDocumentName(AppSettings().FFirstName);
    AddTabInfo(WindowTabInfo(*window));
    return window;
}

void ShowEditorWindow(TBasicEditorTevForm* window) {
    if (!window) return;
    // The pending load is started before the window is first shown, so the order of these two
    // calls matters.
    window->StartQuietPendingLoad();
    ShowInState(window);
}

// --- finding windows ---

std::vector<TBasicEditorTevForm*> EditorWindows() {
    // The list is a snapshot of pointers that it does not own; a caller that lets windows close
    // while holding it must fetch it again.
    std::vector<TBasicEditorTevForm*> windows;
    for (TNoBasicForm* form : TNoBasicForm::Forms())
        if (auto* w = AsEditorWindow(form); w && !w->Destroying()) windows.push_back(w);
    return windows;
}

bool SameDocumentFile(std::u16string_view a, std::u16string_view b) {
    if (a.empty() || b.empty()) return false;
    // Equal spellings settle it without resolving a path. An empty name matches nothing, not even
    // another empty one.
    return a == b || Canonical(a) == Canonical(b);
}

TBasicEditorTevForm* EditorWindowByFileName(const std::u16string& name) {
    // The default name of untitled documents is no file, so it must not match a window.
    if (name.empty() || name == AppSettings().FFirstName) return nullptr;
    const std::string wanted = Canonical(name);
    auto same = [&](const std::u16string& other) {
        return !other.empty() && Canonical(other) == wanted;
    };
    // A compare window matches by any of its compared files. Other windows match by their document
    // unless it is untitled, by their second name, or by the file they are just opening, so that a
    // second request during a load finds the window too.
    for (TBasicEditorTevForm* w : EditorWindows()) {
        if (w->IsCompareWindow()) {
            for (const std::u16string& f : w->ComparedFileNames())
                if (same(f)) return w;
        } else if ((!w->IsUntitled() && same(w->DocumentName())) || same(w->SecondName()) ||
                   same(w->OpeningFileName())) {
            return w;
        }
    }
    return nullptr;
}

// Batches may nest. The outermost one creates the cache and alone drops it, so the end of an inner
// batch does not empty the cache for the code around it.
TSameFileBatch::TSameFileBatch() : outermost_(!batchCanonical) {
    if (outermost_) batchCanonical.emplace();
}

TSameFileBatch::~TSameFileBatch() {
    if (outermost_) batchCanonical.reset();
}

TBasicEditorTevForm* FirstEditorWindow() {
    const std::vector<TBasicEditorTevForm*> windows = EditorWindows();
    return windows.empty() ? nullptr : windows.front();
}

// Unlike FirstEditorWindow this takes a form of whatever kind, as long as it is not being
// destroyed.
TNoBasicForm* FirstNoBasicForm() {
    for (TNoBasicForm* form : TNoBasicForm::Forms())
        if (!form->Destroying()) return form;
    return nullptr;
}

TBasicEditorTevForm* FirstUsableEditorWindow() {
    for (TBasicEditorTevForm* w : EditorWindows())
        if (IsFormUsable(w)) return w;
    return nullptr;
}

TBasicEditorTevForm* EditorWindowByHandle(platform::TWindowId id) {
    // Ids that are negative when read as signed 64-bit numbers are refused before the lookup, as
    // is the value for no window.
    if (id == platform::kNoWindow || static_cast<std::int64_t>(id) < 0) return nullptr;
    TBasicEditorTevForm* w = AsEditorWindow(TNoBasicForm::FormWithId(id));
    return w && !w->Destroying() ? w : nullptr;
}

int EditorWindowCount() {
    return static_cast<int>(EditorWindows().size());
}

bool HasSeveralEditorWindows() {
    return EditorWindowCount() > 1;
}

// The common gate for creating, messaging and using windows: once the application is closing or
// the hidden form is going away, all of these refuse.
bool IsHiddenFormReady() {
    const TFormHidden* hidden = TFormHidden::Instance();
    return hidden && !hidden->Destroying() && !App().AppClosing;
}

// Stricter than IsFormUsable: it takes editor windows only, and refuses one whose close has been
// requested or posted even though it is still visible.
bool CanMessageEditorWindow(TNoBasicForm* form) {
    auto* w = AsEditorWindow(form);
    return w && IsHiddenFormReady() && !w->Destroying() && w->isVisible() && !w->CloseRequested() &&
           !w->ClosePosted();
}

bool IsFormUsable(TNoBasicForm* form) {
    return form && IsHiddenFormReady() && !form->Destroying() && form->isVisible();
}

// --- opening files ---

bool ReuseEmptyWindow(TBasicEditorTevForm* form) {
    // A compare window has no document of its own to give up for another.
    if (!IsFormUsable(form) || form->IsCompareWindow()) return false;
    // Empty text is not enough: a window that is loading, has a load pending or is asking about a
    // file would soon be filled, and would then hold two documents' worth of loading.
    const bool untouched = !form->Reused && !form->Loading && !form->AskingToOpen &&
                           !form->LoadPending() && form->IsUntitled() && form->MainEditorEmpty() &&
                           form->Tag == 0 && !form->MainEditorModified();
    // Set even when the answer is no, so a window is offered for reuse once: a second call refuses
    // it for as long as the mark stands.
    form->Reused = true;
    if (untouched) BringWindowToFront(form, true);
    return untouched;
}

// The result may be null, when the window cannot be reused and no new one could be made.
TBasicEditorTevForm* ReuseOrNewWindow(TBasicEditorTevForm* form) {
    return ReuseEmptyWindow(form) ? form : NewEditorWindow(form, false);
}

void OpenFileFromWindow(TBasicEditorTevForm* window, const std::u16string& name) {
    TOpenRequest request;
    request.fileName = name;
    OpenFileFromWindow(window, request);
}

void OpenFileFromWindow(TBasicEditorTevForm* window, const TOpenRequest& request) {
    // The placement is stored here because OpenFileInEditorWindow creates its window without a
    // current one, so CreateEditorWindow would not store it.
    if (window && CanMessageEditorWindow(window) && !window->IsCompareWindow())
        RememberWindowPlacement(window);
    if (window && ReuseEmptyWindow(window)) {
        window->LoadDocument(request);
        return;
    }
    OpenFileInEditorWindow(window, request, false);
}

void OpenFileInEditorWindow(TBasicEditorTevForm* requester, const std::u16string& name,
                            bool allowDuplicate) {
    TOpenRequest request;
    request.fileName = name;
    OpenFileInEditorWindow(requester, request, allowDuplicate);
}

void OpenFileInEditorWindow(TBasicEditorTevForm* requester, const TOpenRequest& request,
                            bool allowDuplicate) {
    const std::u16string& name = request.fileName;
    // Short path forms are expanded first, so that both the search and the new window work with
    // the long name.
    const std::u16string longName = foundation::ShortToLongPath(name);
    if (!allowDuplicate) {
        // Only answer 1 goes on to open the file; by then AskSameFileAction has emptied the window
        // that showed it.
        if (TBasicEditorTevForm* shower = EditorWindowByFileName(longName))
            if (AskSameFileAction(requester, shower, longName) != 1) return;
    }
    if (TBasicEditorTevForm* window = CreateEditorWindow(nullptr, true, longName, request))
        ShowEditorWindow(window);
}

// Returns 1 when the file may be opened again, 2 when the showing window was brought forward on
// the user's choice or because it is still reading, and 3 when nothing is to be opened, as when
// the dialog is off or saving was not settled.
int AskSameFileAction(TBasicEditorTevForm* requester, TBasicEditorTevForm* shower,
                      const std::u16string& name) {
    if (!AppSettings().FSameFileDialog || !SameFileDialog()) {
        BringWindowToFront(shower, true);
        return 3;
    }
    const int answer = SameFileDialog()(requester, shower, name);
    if (answer == 1 && (shower->Loading || shower->AskingToOpen)) {
        // The window is reading the file anew, or asking about it, already: emptied now, the
        // read would still fill it, beside the window the file is opened in again.
        BringWindowToFront(shower, true);
        return 2;
    }
    if (answer == 1) {
        // The document is cleared only after its changes are dealt with; when QuerySaveChanges
        // returns false it stays as it is and the opening is dropped.
        if (shower->MainEditorModified() && !shower->QuerySaveChanges()) return 3;
        shower->ClearDocumentForReload();
    } else if (answer == 2) {
        BringWindowToFront(shower, true);
    }
    return answer;
}

// A null or dying form is passed over, but with FNeoSDI set the tray icon is removed all the same.
void BringWindowToFront(TNoBasicForm* form, bool restore) {
    if (form && !form->Destroying()) {
        platform::ActivateForm(form, restore);
        form->show();
    }
    if (AppSettings().FNeoSDI)
        if (TFormHidden* hidden = TFormHidden::Instance()) hidden->RemoveTrayIcon();
}

void BringWindowHandleToFront(platform::TWindowId id, bool restore) {
    BringWindowToFront(dynamic_cast<TNoBasicForm*>(platform::FindFormByHandle(id)), restore);
}

void AfterEditorWindowClosed(platform::TWindowId id, bool suppress) {
    TFormHidden* hidden = TFormHidden::Instance();
    // A shutdown already under way returns here, so that closing the last windows does not start a
    // second one.
    if (!hidden || hidden->Quitting() || App().AppClosing || App().QuitRequested ||
        !IsHiddenFormReady())
        return;
    // The window system gives the focus back to the window the user came from.
    hidden->QuitIfNoWindows();
}

// A window comes to the front only after a creation marked the list as changed, or when forced;
// the message to all windows goes out either way.
void RefreshWindowList(TBasicEditorTevForm* window, bool force) {
    if (!IsHiddenFormReady()) return;
    if (App().PendingWindowListChange || force) {
        BringWindowToFront(window ? window : FirstUsableEditorWindow(), true);
        App().PendingWindowListChange = false;
    }
    PostToAllWindows(uikit::WM_TEV_WINDOWLISTCHANGED);
}

void CascadeEditorWindows(TBasicEditorTevForm* window) {
    // The step is at least 16, so that the windows stay visibly apart even when the caption height
    // is reported small or zero.
    const int step = std::max(platform::CaptionAndFrameHeight(window), 16);
    Arrange(window,
            [step](TRect area, int count, TPoint, int) { return CascadeRects(area, count, step); });
}

void TileEditorWindows(TBasicEditorTevForm* window, int how) {
    Arrange(window, [how](TRect area, int count, TPoint least, int caption) {
        return TileRects(area, count, how, least, caption);
    });
}

// Stops at the first modified main editor; compare windows are asked like the others.
bool AnyDocumentModified() {
    for (TBasicEditorTevForm* w : EditorWindows())
        if (w->MainEditorModified()) return true;
    return false;
}

}  // namespace tev::shell
