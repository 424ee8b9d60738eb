#pragma once
// Documents dragged into and out of an editor window.
//
// Inward: files dropped on an editor (its control reports them) or on any other part of the
// window open by their names, as they stand; pictures are skipped, and many files ask first.
// Nothing is taken while a file dialog of the window is open, and a drag that dwells over the
// window for a second brings it to the front once.
//
// Outward: the document icon of the menu bar (and a tab dragged off the tab bar) drags a copy
// of the document, written before the drag starts to a private folder of the user's cache,
// as a file the receiving file manager copies. The folder under the cursor cannot be learnt,
// so the drag always makes a copy; the copies go when the program ends, since the receiver
// may still read them after the drag has returned. No editor window, of this program or
// another of its runs, takes such a drag: a copy opened as a document would take the user's
// edits with it when it goes.

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QDrag;
class QMimeData;
class QWidget;

namespace tev::editorctl {
class TKestoEditorSP;
}

namespace tev::shell {

class TEditorForm;

// The mime format that marks a drag of a window's document icon; it holds the window id.
inline constexpr char kIconDragFormat[] = "application/x-tevEditor-icon-drag";

// The dropped names that open: all but pictures (".JPG", ".JPEG", ".GIF", any letter case).
std::vector<std::u16string> DroppedFilesToOpen(const std::vector<std::u16string>& names);
// Opens dropped files: past FDropFileCount files the user is asked first.
void OpenDroppedFileList(TEditorForm& window, const std::vector<std::u16string>& names);
// The handler of the file drops on the editors and the window: the files open once the
// drag has returned.
void EditorDropFiles(TEditorForm& window, const std::vector<std::u16string>& names);
// The local files a drop's data names (text/uri-list).
std::vector<std::u16string> DroppedFileNames(const QMimeData& data);

// The delay before a selection drag starts, by the setting FUSerDragTime.
int SelectionDragDelay(int setting);
void StartDelayedSelectionDrag(TEditorForm& window, editorctl::TKestoEditorSP& editor);

// The drop target of the window's other areas, the editors' drop events and the document
// icon; called once when the window is made, and for each editor it makes later.
void InstallDocumentDrop(TEditorForm& window);
void ConnectEditorDrop(TEditorForm& window, editorctl::TKestoEditorSP& editor);

// Where a dragged copy's name comes from for an untitled document; nothing cancels. Tests
// answer instead of the input box.
using TCopyNameQuery = std::function<std::optional<std::u16string>(TEditorForm& window,
                                                                   const std::u16string& proposed)>;
void SetCopyNameQuery(TCopyNameQuery query);
// Writes the document as it would be saved into a new private folder of the user's cache;
// the copy's path, or empty when cancelled or failed (a failure is shown).
std::u16string WriteDocumentCopyForDrag(TEditorForm& window);
// The drag data of a copy: its URL and the mark of the window's own drag.
QMimeData* DocumentDragData(TEditorForm& window, const std::u16string& copy);
// Drags a copy of the window's document from `source` (the icon, or the tab bar for a tab).
void DragDocumentOut(TEditorForm& window, QWidget* source);
// Runs the drag in place of the desktop's drag loop (tests move it over windows themselves);
// empty puts the desktop's loop back.
using TDragRunner = std::function<void(QDrag& drag)>;
void SetDragRunner(TDragRunner runner);
// The folder the copies of this run go to; empty before the first.
std::string DragCopyFolder();
// Removes the copies; the program's end calls it.
void RemoveDragCopies();

}  // namespace tev::shell
