/*
 * Asks the user for a folder or for a save name, through a Qt file dialog or through an answer
 * function set beforehand. The two answer functions are process-wide statics: SetGrepDialogAnswers
 * replaces both at once, and each question tries its own one first, opening a dialog only when
 * that function is empty. A cancelled dialog and an empty selection look the same to the caller:
 * false for a folder, an empty string for a save name.
 */
#include "grep/window/GrepDialogs.h"

#include <QFileDialog>

#include "foundation/PathHelpers.h"
#include "platform/qt/QtText.h"
#include "uikit/forms/ModalRunner.h"
#include "uikit/forms/OpenLiteDialog.h"

namespace tev::grep {

namespace {

TFolderAnswer& FolderAnswer() {
    static TFolderAnswer answer;
    return answer;
}

TSaveAnswer& SaveAnswer() {
    static TSaveAnswer answer;
    return answer;
}

using platform::Q;

}  // namespace

void SetGrepDialogAnswers(TFolderAnswer folder, TSaveAnswer save) {
    FolderAnswer() = std::move(folder);
    SaveAnswer() = std::move(save);
}

bool TFolderDlg::Execute() {
    // Cleared first, so that a cancelled run does not leave the folder of an earlier one behind.
    FolderName.clear();
    std::u16string chosen;
    if (FolderAnswer()) {
        if (!FolderAnswer()(*this, chosen)) return false;
    } else {
        // Run as every dialog of the program runs, through the one modal runner.
        QFileDialog dialog(owner_, Q(Title), Q(Root));
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        uikit::SetUpFileDialog(dialog);
        if (uikit::ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        chosen = dialog.selectedFiles().front().toStdU16String();
    }
    if (chosen.empty()) return false;
    FolderName = std::move(chosen);
    return true;
}

std::u16string AskSaveFileName(QWidget* owner, std::u16string_view filter,
                               std::u16string_view defaultExt) {
    std::u16string name;
    if (SaveAnswer()) {
        name = SaveAnswer()(filter);
    } else {
        // "*.csv|CSVファイル" reads as Qt's "CSVファイル (*.csv)".
        const std::size_t bar = filter.find(u'|');
        // A filter without a bar goes to Qt unchanged.
        const QString qtFilter =
            bar == std::u16string_view::npos
                ? Q(filter)
                : Q(filter.substr(bar + 1)) + " (" + Q(filter.substr(0, bar)) + ")";
        QFileDialog dialog(owner, QString(), QString(), qtFilter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(Q(defaultExt));
        uikit::SetUpFileDialog(dialog);
        if (uikit::ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        name = dialog.selectedFiles().front().toStdU16String();
    }
    // Applies to names from either source. `defaultExt` comes without its dot: "hits" with "csv"
    // becomes "hits.csv".
    if (!name.empty() && foundation::WideExtractFileExt(name).empty())
        name += u"." + std::u16string(defaultExt);
    return name;
}

}  // namespace tev::grep
