#pragma once
// The file and folder questions of the grep window. They go through one small function
// each, so that the program's own open, save and folder dialogs can take their place, and
// tests can answer them.

#include <QString>
#include <functional>
#include <string>

class QWidget;

namespace tev::grep {

// The folder browser: Title, Root (the folder shown first) and, after Execute returned
// true, FolderName.
class TFolderDlg {
public:
    explicit TFolderDlg(QWidget* owner) : owner_(owner) {}

    std::u16string Title;
    std::u16string Root;
    std::u16string FolderName;

    bool Execute();

private:
    QWidget* owner_;
};

// Asks for a file to save to: `filter` as "*.csv|CSVファイル", the extension added to a
// name given without one. Empty when the user cancelled.
std::u16string AskSaveFileName(QWidget* owner, std::u16string_view filter,
                               std::u16string_view defaultExt);

// What tests answer instead of the dialogs; empty functions restore them.
using TFolderAnswer = std::function<bool(const TFolderDlg& dialog, std::u16string& folder)>;
using TSaveAnswer = std::function<std::u16string(std::u16string_view filter)>;
void SetGrepDialogAnswers(TFolderAnswer folder, TSaveAnswer save);

}  // namespace tev::grep
