#pragma once
// The program's folder chooser: Qt's own file dialog in folder mode, with the instruction
// text above the folders. The callers preselect a remembered folder from OnShow with
// SetSelectionPath, and may keep the dialog open from OnCanClose.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>
#include <string_view>

class QFileDialog;

namespace tev::uikit {

class TKestoUnicodeFolderDialog {
public:
    using TNotifyEvent = std::function<void(TKestoUnicodeFolderDialog& sender)>;
    using TCanCloseEvent = std::function<void(TKestoUnicodeFolderDialog& sender, bool& canClose)>;

    TKestoUnicodeFolderDialog() = default;
    ~TKestoUnicodeFolderDialog();
    TKestoUnicodeFolderDialog(const TKestoUnicodeFolderDialog&) = delete;
    TKestoUnicodeFolderDialog& operator=(const TKestoUnicodeFolderDialog&) = delete;

    // Runs the chooser; true when a folder was chosen, which FolderPath then holds.
    bool Execute();

    // The instruction above the folders (at most 127 characters shown).
    const std::u16string& Text() const { return text_; }
    void SetText(std::u16string_view text) { text_ = text.substr(0, 127); }
    // The window caption (at most 254 characters).
    const std::u16string& Title() const { return title_; }
    void SetTitle(std::u16string_view title) { title_ = title.substr(0, 254); }
    // The folder the chooser starts in.
    const std::u16string& InitialDir() const { return initialDir_; }
    void SetInitialDir(std::u16string_view folder) { initialDir_ = folder; }
    const std::u16string& StatusText() const { return statusText_; }
    void SetStatusText(std::u16string_view text);
    // The window the chooser is modal to; nullptr for none.
    void SetParentForm(QWidget* form) { parentForm_ = form; }
    QWidget* ParentForm() const { return parentForm_; }
    // Places the chooser before it shows.
    std::function<void(QWidget& dialog)> PosParams;

    const std::u16string& FolderPath() const { return folderPath_; }
    const std::u16string& FolderDisplayName() const { return folderDisplayName_; }
    // While browsing, the folder selected at the moment.
    const std::u16string& CurrentSelection() const { return currentSelection_; }
    // While shown: selects the folder.
    void SetSelectionPath(std::u16string_view path);

    QFileDialog* Dialog() const { return dialog_; }

    TNotifyEvent OnShow;
    TNotifyEvent OnClose;
    TNotifyEvent OnSelectionChange;
    TCanCloseEvent OnCanClose;

private:
    bool AskCanClose();

    std::u16string text_;
    std::u16string title_;
    std::u16string initialDir_;
    std::u16string statusText_;
    std::u16string folderPath_;
    std::u16string folderDisplayName_;
    std::u16string currentSelection_;
    QPointer<QWidget> parentForm_;
    QPointer<QFileDialog> dialog_;
    TKestoUnicodeFolderDialog* previous_ = nullptr;
};

}  // namespace tev::uikit
