// The grep window's hand-over of a hit and of the result list to the editor, always through
// the launcher of the program folder, which reaches the running editor or starts it.
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QTimer>
#include <filesystem>

#include "foundation/MessageTexts.h"
#include "foundation/ShellThreads.h"
#include "foundation/StringUtils.h"
#include "grep/window/FormGrep2005.h"
#include "grep/window/GrepExport.h"
#include "grep/window/GrepHandOver.h"
#include "grep/window/GrepResultGrid.h"
#include "platform/core/Activation.h"
#include "platform/core/FileAccess.h"
#include "platform/core/NativeText.h"
#include "platform/core/Process.h"
#include "platform/qt/UserActivation.h"
#include "uikit/controls/KestoSpTBXEditableComboBoxSJIS.h"
#include "uikit/controls/KestoTntEditableComboBox.h"

namespace tev::grep {

namespace {

// How often the window looks whether a launcher it started has ended.
constexpr int kLauncherPollMs = 50;

// Enter, or a key that types a character.
bool OpensHit(const QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return true;
    // Ctrl, Alt and Meta combinations are shortcuts and stay with the grid. Shift is not tested,
    // so capital letters still open the hit.
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString text = e->text();
    // Arrow and function keys carry no text. Tab (0x09), Escape (0x1B) and Delete (0x7F) can carry
    // a control character, which the range check keeps out.
    return !text.isEmpty() && text.at(0).unicode() >= 0x20 && text.at(0).unicode() != 0x7F;
}

// The error_code overload reports a failure instead of throwing, so a file that is already gone or
// cannot be deleted is passed over.
void RemoveFile(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

using foundation::DecimalW;

}  // namespace

// Sees the grid's key presses before the grid does. Returning true consumes the key; everything
// else goes on to the base class. Row 0 is the header, so a hit needs row 1 or higher.
bool TFormGrep2005::eventFilter(QObject* watched, QEvent* e) {
    if (watched == grid_ && e->type() == QEvent::KeyPress && OpensHit(static_cast<QKeyEvent*>(e)) &&
        grid_->HasResults() && grid_->Row() >= 1) {
        OpenHitInEditor();
        return true;
    }
    return QMainWindow::eventFilter(watched, e);
}

// Packs the current row, the search options and the read encoding into a single launcher argument,
// starts the launcher and leaves its process id to CheckPendingOutputs.
void TFormGrep2005::OpenHitInEditor() {
    if (!grid_->HasResults() || grid_->Row() < 1) return;
    TGotoHit hit;
    hit.FullPath = grid_->CurrentFullPath();
    // The search text and options come from the fields as they stand now, not from the texts kept
    // in runTexts_.
    hit.FindText = comboFind_->GetText();
    hit.Options.MatchCase = checkKubetu_->isChecked();
    hit.Options.WholeWord = checkWord_->isChecked();
    hit.Options.Regexp = checkRegexp_->isChecked();
    hit.Line = grid_->CurrentLine();
    hit.Column = grid_->CurrentColumn();
    hit.ReadEncodingIndex = comboEncodeFrom_->currentIndex();
    const std::optional<std::u16string> parameter = HitEditorParameter(hit);
    // Without a parameter for this hit nothing is started and the status keeps its text.
    if (!parameter) return;
    const std::string launcher = platform::WideToNative(editorExePath_);
    if (!IsMakerExecutable(editorExePath_)) {
        SetStatus(editorExePath_ + u"は存在しません。");
        return;
    }
    int pid = -1;
    std::string error;
    if (!platform::SpawnProcess({launcher, platform::WideToNative(*parameter)}, "", pid, &error,
                                platform::ActivationEnvironment(platform::UserActivationToken()))) {
        SetStatus(platform::NativeToWide(error));
        return;
    }
    // The empty file name means there is nothing to delete afterwards; the entry is still kept so
    // that a failing exit code reaches the status label.
    pendingOutputs_.push_back({pid, {}});
    CheckPendingOutputs();
}

// Writes the grid's lines, laid out for the chosen file type and the present conditions, to a
// UTF-16LE temporary file and passes its path with "/S=". Once the launcher runs, the
// pendingOutputs_ entry is responsible for deleting the file.
void TFormGrep2005::OutputResultsToEditor() {
    if (!grid_->HasResults()) return;
    TGrepConditions conditions;
    conditions.Folder = comboDir_->GetText();
    conditions.Find = comboFind_->GetText();
    conditions.Mask = comboFile_->GetText();
    conditions.SubFolders = checkSub_->isChecked();
    conditions.Options.MatchCase = checkKubetu_->isChecked();
    conditions.Options.WholeWord = checkWord_->isChecked();
    conditions.Options.Regexp = checkRegexp_->isChecked();
    std::vector<std::u16string> details;
    grid_->GetDetailLines(details);
    const std::vector<std::u16string> lines =
        ResultFileLines(comboFileType_->currentIndex(), conditions, runner_->HitFiles(), details);
    std::string file;
    if (const platform::TFileResult r =
            platform::WritePrivateTempFile("kgr", ".tmp", Utf16LeLines(lines), file);
        !r) {
        foundation::ShowOwnedMessage(static_cast<QWidget*>(this), platform::NativeToWide(r.message),
                                     foundation::mtError, foundation::mbOK);
        return;
    }
    const std::string launcher = platform::WideToNative(editorExePath_);
    // Tested after the file is written because both ways out need it: the launcher and the
    // desktop's own program.
    if (!IsMakerExecutable(editorExePath_)) {
        // The desktop's program for the file shows the list; the file stays for it.
        foundation::TExecExe::Create(platform::NativeToWide(file),
                                     platform::NativeToWide(platform::TemporaryFolder()), u"");
        return;
    }
    int pid = -1;
    std::string error;
    if (!platform::SpawnProcess({launcher, "/S=" + file}, "", pid, &error,
                                platform::ActivationEnvironment(platform::UserActivationToken()))) {
        // No launcher started, so no pending entry will ever delete this file; it has to go here.
        RemoveFile(file);
        SetStatus(platform::NativeToWide(error));
        return;
    }
    pendingOutputs_.push_back({pid, file});
    CheckPendingOutputs();
}

// Collects the launchers that have ended and keeps the timer running just as long as some remain.
// Called after each start and from each timer tick.
void TFormGrep2005::CheckPendingOutputs() {
    for (auto it = pendingOutputs_.begin(); it != pendingOutputs_.end();) {
        int status = 0;
        if (!platform::ProcessEnded(it->Pid, status)) {
            ++it;
            continue;
        }
        // The editor has read the file before the launcher could end.
        if (!it->File.empty()) RemoveFile(it->File);
        if (status != 0)
            SetStatus(editorExePath_ + u"がエラーで終了しました（終了コード " + DecimalW(status) +
                      u"）。");
        // erase returns the entry after the removed one, so this path must not advance the
        // iterator itself.
        it = pendingOutputs_.erase(it);
    }
    if (pendingOutputs_.empty()) {
        if (outputTimer_) outputTimer_->stop();
        return;
    }
    // Created at the first need and reused after that; the window is its parent and deletes it.
    if (!outputTimer_) {
        outputTimer_ = new QTimer(this);
        outputTimer_->setInterval(kLauncherPollMs);
        connect(outputTimer_, &QTimer::timeout, this, [this] { CheckPendingOutputs(); });
    }
    if (!outputTimer_->isActive()) outputTimer_->start();
}

// Waits for the launchers one after another, blocking the caller, and deletes their files. Unlike
// CheckPendingOutputs it does not look at exit codes.
void TFormGrep2005::EndPendingOutputs() {
    // The launcher's every wait is bounded; its file goes only once it has ended.
    for (const TPendingOutput& p : pendingOutputs_) {
        platform::WaitProcess(p.Pid);
        if (!p.File.empty()) RemoveFile(p.File);
    }
    pendingOutputs_.clear();
}

}  // namespace tev::grep
