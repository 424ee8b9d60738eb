#pragma once
// The program's open and save dialogs. Each Execute builds Qt's own (non-native) file dialog,
// puts the program's panels into its layout (a bottom panel under the file-name and type
// rows, a right panel beside the whole dialog), runs it through the one modal runner and
// takes the panels out again before it goes, so that the panels live as long as the program.
//
// The dialog knows its owner only as a widget to be modal to. Operations on the dialog
// window (GetFolderPath, GotoFolder, the file-name text) act only while it is shown, and
// answer empty otherwise. While one file dialog runs it is the current one; one started
// from inside its events becomes current and hands back when it ends.

#include <QPointer>
#include <QSize>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "uikit/forms/BaseDialogForm.h"

#include <QFileDialog>

namespace tev::uikit {

// Qt's own file dialog as the program's dialogs run it: the owner is asked before the
// dialog confirms a file (not when the typed name is a folder to go into), told when it
// first shows, and told before it goes.
class TLiteFileDialog : public QFileDialog {
public:
    explicit TLiteFileDialog(QWidget* parent);
    ~TLiteFileDialog() override;
    std::function<bool()> CanClose;
    std::function<void()> FirstShown;
    std::function<void()> Going;

    void accept() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool TypedNameIsFolder() const;
    bool shown_ = false;
};

// The controls a dialog may hide (the file list is never hidden).
enum TApOpenDlgControl : unsigned {
    dcFolderCombo = 1u << 0,
    dcFolderLabel = 1u << 1,
    dcSelectionCtrl = 1u << 2,
    dcOkBtn = 1u << 3,
    dcCancelBtn = 1u << 4,
    dcFileName = 1u << 5,
    dcFileNameLabel = 1u << 6,
    dcFileType = 1u << 7,
    dcFileTypeLabel = 1u << 8,
    dcToolBar = 1u << 9,
};
inline constexpr unsigned kAllOpenDlgControls = (1u << 10) - 1;

class TApCustomOpenLiteDialogW : public ISharedFileDialog {
public:
    using TNotifyEvent = std::function<void(TApCustomOpenLiteDialogW& sender)>;
    using TCanCloseEvent = std::function<void(TApCustomOpenLiteDialogW& sender, bool& canClose)>;

    TApCustomOpenLiteDialogW();
    ~TApCustomOpenLiteDialogW() override;
    TApCustomOpenLiteDialogW(const TApCustomOpenLiteDialogW&) = delete;
    TApCustomOpenLiteDialogW& operator=(const TApCustomOpenLiteDialogW&) = delete;

    // Runs the dialog modally; true when the user confirmed. FileName, Files and
    // FilterIndex then hold the choice.
    virtual bool Execute();

    // The file dialog running now, if any.
    static TApCustomOpenLiteDialogW* Current();

    const std::u16string& Title() const { return title_; }
    void SetTitle(std::u16string_view title);
    // Pairs of display name and masks ("テキスト|*.txt;*.log|すべて|*.*").
    const std::u16string& Filter() const { return filter_; }
    void SetFilter(std::u16string_view filter) { filter_ = filter; }
    // 1-based; after Execute the filter the user left chosen.
    int FilterIndex() const { return filterIndex_; }
    void SetFilterIndex(int index) { filterIndex_ = index; }
    const std::u16string& InitialDir() const { return initialDir_; }
    const std::u16string& FileName() const { return fileName_; }
    // Every chosen name, in the dialog's order (one unless AllowMultiSelect).
    const std::vector<std::u16string>& Files() const { return files_; }
    bool AllowMultiSelect() const { return multiSelect_; }
    void SetAllowMultiSelect(bool on) { multiSelect_ = on; }
    // The user may size the dialog; its size is then kept from one run to the next.
    bool EnableSizing() const { return enableSizing_; }
    void SetEnableSizing(bool on) { enableSizing_ = on; }
    // The places (home, desktop, documents) beside the file list.
    bool PlacesBarVisible() const { return placesBarVisible_; }
    void SetPlacesBarVisible(bool on) { placesBarVisible_ = on; }
    unsigned VisibleControls() const { return visibleControls_; }
    void SetVisibleControls(unsigned controls);

    // The window the dialog is modal to; nullptr for none.
    void SetOwnerWindow(QWidget* owner) { owner_ = owner; }
    QWidget* OwnerWindow() const { return owner_; }
    // The program's panels; the dialog parents them only while it runs.
    void SetBottomPanel(QWidget* panel) { bottomPanel_ = panel; }
    void SetRightPanel(QWidget* panel) { rightPanel_ = panel; }
    QWidget* BottomPanel() const { return bottomPanel_; }
    QWidget* RightPanel() const { return rightPanel_; }
    // Places the dialog before it shows (centred on a form, on the screen...).
    std::function<void(QWidget& dialog)> PosParams;

    // The outer size the dialog keeps between runs (empty until the first run).
    QSize RememberedSize() const { return rememberedSize_; }

    // --- while shown ---
    QFileDialog* Dialog() const { return dialog_; }
    std::u16string GetFolderPath() const;
    std::u16string GetFileNameText() const;
    // The filter chosen now (1-based); FilterIndex before the dialog shows.
    int CurrentFilterIndex() const;
    void SetFileNameText(std::u16string_view text);
    // Changes to an existing folder, keeping the typed name; nothing for a missing one.
    void GotoFolder(std::u16string_view folder);

    // ISharedFileDialog: before a run, where it starts; during one, where it goes.
    void SetInitialDir(std::u16string_view folder) override;
    void SetFileName(std::u16string_view name) override;

    TNotifyEvent OnShow;
    TNotifyEvent OnClose;
    TNotifyEvent OnSelectionChange;  // the file under the cursor changed
    TNotifyEvent OnFolderChange;
    TNotifyEvent OnTypeChange;
    TNotifyEvent OnFilenameChange;  // the user edited the file-name field
    TNotifyEvent OnUpLevelNavigate;
    TNotifyEvent OnLastFolderNavigate;
    // Asked when the user confirms a file; false keeps the dialog open. A save dialog with
    // this event asks nothing itself: the event decides about an existing file.
    TCanCloseEvent OnCanClose;

    // The selection the dialog would report now (the file under the cursor).
    std::u16string CurrentSelection() const { return currentSelection_; }

protected:
    explicit TApCustomOpenLiteDialogW(bool save);

private:
    void DoShow();
    void DoClose();
    void DockPanels();
    void UndockPanels();
    void ApplyVisibleControls();
    bool AskCanClose();

    bool save_ = false;
    std::u16string title_;
    std::u16string filter_;
    int filterIndex_ = 1;
    std::u16string initialDir_;
    std::u16string fileName_;
    std::vector<std::u16string> files_;
    std::u16string currentSelection_;
    bool multiSelect_ = false;
    bool enableSizing_ = true;
    bool placesBarVisible_ = true;
    unsigned visibleControls_ = kAllOpenDlgControls;
    QPointer<QWidget> owner_;
    QPointer<QWidget> bottomPanel_;
    QPointer<QWidget> rightPanel_;
    QSize rememberedSize_;
    QPointer<QFileDialog> dialog_;
    TApCustomOpenLiteDialogW* previous_ = nullptr;
};

class TApCustomSaveLiteDialogW : public TApCustomOpenLiteDialogW {
public:
    TApCustomSaveLiteDialogW() : TApCustomOpenLiteDialogW(true) {}
};

class TUnicodeOpenLiteDialog : public TApCustomOpenLiteDialogW {};
class TUnicodeSaveLiteDialog : public TApCustomSaveLiteDialogW {};

// The left edges, in the dialog's coordinates, of its file-name field and of its label; the
// bottom panel lines its own labels and lists up under them. Nothing while not shown.
struct TOpenDialogControlLefts {
    int fileName = 0;
    int fileNameLabel = 0;
};
bool GetOpenDialogControlLefts(const TApCustomOpenLiteDialogW& dialog,
                               TOpenDialogControlLefts& lefts);

// The program's captions of Qt's dialog (Qt's own are English without its translations).
void ApplyJapaneseCaptions(QFileDialog& dialog, std::u16string_view acceptCaption);

// What every file dialog of the program needs: its lists (the folder's path, the file types)
// as narrow as a few words, however long the path or the masks, where a long one would make
// the dialog wider than a small screen; and the listed files' icons and types judged by their
// names (FileTypesByName), never by opening them.
void SetUpFileDialog(QFileDialog& dialog);

// The Qt name filters of a "name|mask|name|mask" filter: the masks shown after the name,
// separated by blanks; an odd last entry is left out.
QStringList NameFiltersOf(std::u16string_view filter);

}  // namespace tev::uikit
