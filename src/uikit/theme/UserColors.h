#pragma once
// The user's editor colours in the dialogs. With FDialogComponentColor on, the text fields,
// lists and grids of a dialog show the background and text colour of the user's editor
// settings, so that a user who edits white on black also gets white-on-black dialogs; the
// small editors inside dialogs take the user's editor settings. The dialogs' edit pop-up
// menu is handed out on the same walk.

#include "platform/core/Graphics.h"

class QListWidget;
class QMenu;
class QWidget;

namespace tev::engine {
class TEditor;
class TEditorProp;
}  // namespace tev::engine

namespace tev::uikit {

class TKestoUnicodeStrGrid;

// The user's editor background and text colour with FDialogComponentColor on, else the
// system's window colours.
platform::TColor UserBackColor();
platform::TColor UserTextColor();

// ApplyUserColorsEx with FDialogComponentColor.
void ApplyUserColors(QWidget* form, QMenu* popupMenu);
// For every control of the form: text fields, spin boxes and combo boxes without a pop-up
// menu get `popupMenu`, and with `colorsOn` the user colours; grids get the user colours;
// editor controls give their ruler the user colours (text colour on background); other
// controls are left alone.
void ApplyUserColorsEx(QWidget* form, QMenu* popupMenu, bool colorsOn);
// The user colours (and with `useFontSize` the user's font size), then FitColumns(false).
void ApplyUserColorsToGrid(TKestoUnicodeStrGrid* grid, bool useFontSize);
// The user colours and font size; each item as high as the font's point size + 4, or as its
// text needs when that is more.
void ApplyUserColorsToListBox(QListWidget* list, bool useFontSize);
void ApplyUserColorsToCheckListBox(QListWidget* list, bool useFontSize);

// The settings' colour and font colour become the user colours; with FDialogComponentColor
// off the selection becomes the system's highlight colours.
void ApplyUserColorsToProp(engine::TEditorProp& prop);
// The user's editor settings (when there are any), then ApplyUserColorsToProp.
void AssignUserPropToProp(engine::TEditorProp& prop);
void ApplyUserPropToEditor(engine::TEditor& editor);
// The settings of a one-line editor in a dialog: the user's editor settings in its own
// colours, the menu font's size, nothing beside or above the text, no marks, no wrapping, no
// scroll bars, and neither returns nor tabs typed into it.
void ApplyOneRowEditorProp(engine::TEditor& editor);

}  // namespace tev::uikit
