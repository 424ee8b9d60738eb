#pragma once
// The program's shared open and save dialogs with their two panels, the runs of the open and
// the save dialog for a window, and where the common dialogs go relative to a window.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/CharCode.h"
#include "platform/core/StringList.h"
#include "uikit/forms/OpenLiteDialog.h"

class QDialog;

namespace tev::uikit {
class TKestoUnicodeFolderDialog;
}

namespace tev::shell {

class TDialogEditor;
class TFormDialog;
class TBackupDialog;

// Centres the dialog on the form when FAsPossibleCenter is on and there is a form; else the
// dialog goes where Qt puts it, or with `screenCentre` in the middle of the form's (or the
// primary) screen.
void PositionCommonDialog(QWidget& dialog, QWidget* form, bool screenCentre = false);
void PositionOpenSaveDialog(uikit::TApCustomOpenLiteDialogW& dialog, QWidget* form);
void PositionSaveDialog(uikit::TApCustomOpenLiteDialogW& dialog, QWidget* form);
void PositionPrintDialog(QDialog& dialog, QWidget* window);
void PositionColorDialog(QDialog& dialog, QWidget* form);
void PositionFolderDialog(uikit::TKestoUnicodeFolderDialog& dialog, QWidget* form);

// The dialogs and panels live as long as the program; the panels move into whichever dialog
// runs. The first use also makes them the dialogs the panels' places point at.
struct TSharedFileDialogs {
    uikit::TUnicodeOpenLiteDialog open;
    uikit::TUnicodeSaveLiteDialog save;
    uikit::TUnicodeSaveLiteDialog backup;
    TDialogEditor* dialogEditor = nullptr;
    TFormDialog* formDialog = nullptr;
    TBackupDialog* backupPanel = nullptr;  // the backup dialog's places
};
TSharedFileDialogs& SharedFileDialogs();

struct TOpenDialogAnswer {
    std::vector<std::u16string> names;
    foundation::TConvCode code = foundation::cvAuto;
    bool readOnly = false;
};
// The open dialog for a window, starting in `folder` when that exists; nothing on Cancel.
std::optional<TOpenDialogAnswer> RunOpenDialog(QWidget* window, std::u16string_view folder);

// What a command's open dialog asks besides the folder; unset fields take the open command's.
struct TOpenDialogOptions {
    std::u16string title = u"ファイルを開く";
    std::optional<std::u16string> filter{};  // "name|mask|..."
    std::optional<int> filterIndex{};
    bool multiSelect = true;
};
std::optional<TOpenDialogAnswer> RunOpenDialog(QWidget* window, std::u16string_view folder,
                                               const TOpenDialogOptions& options);

// A file dialog of a command is open over the window: drops on it are refused meanwhile.
bool BusyInFileDialog(const QWidget* window);
// Marks the window busy while it lives (nested dialogs count).
class TFileDialogBusy {
public:
    explicit TFileDialogBusy(QWidget* window);
    ~TFileDialogBusy();
    TFileDialogBusy(const TFileDialogBusy&) = delete;
    TFileDialogBusy& operator=(const TFileDialogBusy&) = delete;

private:
    QPointer<QWidget> window_;
};

struct TSaveDialogQuestion {
    std::u16string title = u"名前を付けて保存";
    std::u16string folder;
    std::u16string proposedName;
    std::u16string filter;  // "name|mask|..."
    int filterIndex = 1;
    foundation::TConvCode code = foundation::cvSJIS;
    foundation::TLineBreakCode lineBreak = foundation::lbCRLF;
    // The first line of the document as a file name, for the toolbar.
    std::function<std::string()> firstLineName;
    // The extension (lower-case, no dot) that the filter of a 1-based index gives a name; "*"
    // or empty for none. Unset: no filter gives one.
    std::function<std::u16string(int index)> filterMask;
};
// The filter of a save dialog from a list of type pairs, the type of `extension` chosen
// (SaveFilterFor), with each type's extension for names typed without one.
void SetSaveFilter(TSaveDialogQuestion& question, std::u16string_view extension,
                   const platform::TWideStringList& pairs);

struct TSaveDialogAnswer {
    std::u16string name;
    int filterIndex = 1;
    foundation::TConvCode code = foundation::cvSJIS;
    foundation::TLineBreakCode lineBreak = foundation::lbCRLF;
    bool tabToSpaces = false;
    bool defaultExtension = false;
};
// The save dialog for a window; nothing on Cancel. The name is the one written: completed
// with the chosen type's extension (or the default one), and, when that file exists,
// confirmed by the user before the dialog closed. Picking another type renames the typed
// name to that type's extension.
std::optional<TSaveDialogAnswer> RunSaveDialog(QWidget* window,
                                               const TSaveDialogQuestion& question);
// The manual backup's save dialog: the places panel alone, the name confirmed and renamed
// by type as in the save dialog. Only `name` and `filterIndex` of the answer are set.
std::optional<TSaveDialogAnswer> RunBackupDialog(QWidget* window,
                                                 const TSaveDialogQuestion& question);

}  // namespace tev::shell
