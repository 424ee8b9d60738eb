/*
 * Decides whether and how a document is read into an editor control, and what the window does once
 * the read has ended. PlanDocumentOpen checks the file and fills a TOpenPlan, StartDocumentLoad
 * hands that plan to the control, and LoadDocument chains the two. After the read, LoadFinishOf
 * turns the control's state into a TLoadFinish, and AnswerLoadReport turns that into a follow-up
 * action. Questions and errors go through the IFlowPrompter passed in, which lets a silent
 * prompter run the same checks as a rehearsal. The exception is a missing file, whose reason is
 * left in the plan for the caller.
 */
#include "shell/documents/OpenFlow.h"

#include "editorctl/document/KestoEditorSP.h"
#include "foundation/MessageTexts.h"
#include "foundation/PathHelpers.h"
#include "platform/core/FileAccess.h"
#include "platform/core/NativeText.h"
#include "platform/core/ProgramFolders.h"
#include "platform/core/SafeFile.h"
#include "prefs/model/RecentLists.h"
#include "prefs/model/SettingsVars.h"
#include "shell/documents/FlowPrompter.h"

namespace tev::shell {

namespace fnd = tev::foundation;

namespace {

constexpr int kShareDenyNone = 0x40;

using foundation::AppMessageText;

constexpr std::u16string_view kNotRegularFileText = u"通常のファイルではないため、読み込めません。";

}  // namespace

TOpenSettings TOpenSettings::FromSettings(const prefs::TSettingsVars& settings, int maxReadSizeMB) {
    TOpenSettings s;
    s.openDefMoji = settings.FOpenDefMoji;
    s.shareMode = settings.ShareMode;
    s.maxReadSizeMB = maxReadSizeMB;
    s.maxWrapSizeMB = settings.FMaxWrapSize;
    s.nulToSpace = settings.FReadNullChange;
    return s;
}

// Only an automatic request is replaced by the setting; an encoding named by the caller passes
// through untouched. If the lookup of the setting's name throws, the load falls back to detection,
// so a bad setting does not stop a document from opening.
fnd::TCharCode OpenEncoding(fnd::TCharCode requested, bool keepAutomatic,
                            std::string_view openDefMoji) {
    if (requested != fnd::ccAuto || keepAutomatic) return requested;
    try {
        return fnd::ConvCodeToCharCode(fnd::CharCodeFromName(openDefMoji));
    } catch (const std::exception&) {
        return fnd::ccAuto;
    }
}

// Both divisions round down, so 10485759 bytes, one short of 10 MB, count as 9.
std::int64_t SizeInMegabytes(std::int64_t bytes) {
    return bytes / 1024 / 1024;
}

// The limit itself already counts as large: with a limit of 10, a file of 10485760 bytes asks and
// one a byte smaller does not. A limit of 0 makes even an empty file ask.
bool IsLargeForOpen(std::int64_t bytes, int maxReadSizeMB) {
    return SizeInMegabytes(bytes) >= maxReadSizeMB;
}

// Each failed check returns early with `go` still false; it becomes true only after the last one.
// The order matters: the kind of file is settled before the probe opens it, and the size question
// comes last so that nobody is asked about a file that would be refused anyway.
TOpenPlan PlanDocumentOpen(std::u16string_view fileName, int loadMode, bool keepAutomatic,
                           fnd::TCharCode code, bool readOnly, const TOpenSettings& settings,
                           IFlowPrompter& prompter) {
    TOpenPlan plan;
    plan.fileName = fileName;
    plan.code = OpenEncoding(code, keepAutomatic, settings.openDefMoji);
    plan.loadMode = loadMode;
    plan.readOnly = readOnly;
    plan.shareMode = settings.shareMode;

    const std::string path = platform::WideToNative(fileName);
    platform::TFileStatus status;
    // Nothing is shown here. A caller that only watches the prompter would miss this case, so it
    // has to look at `go` as well.
    if (fileName.empty() || !platform::GetFileStatus(path, status) || status.isDirectory) {
        plan.message = std::u16string(fileName) + u"\r\n" + NoDocumentReason(fileName);
        return plan;
    }
    // Shows the error at once and leaves `message` empty, so the caller does not tell the user a
    // second time.
    const auto refuse = [&](std::u16string_view why) {
        prompter.ShowError(std::u16string(fileName) + u"\r\n" + std::u16string(why) + u"\r\n" +
                           AppMessageText(fnd::kMsgLoadingStopped));
        return plan;
    };
    // A FIFO or a device would block the reader or change as it is read.
    if (!status.isRegular) return refuse(kNotRegularFileText);

    // `foundReadOnly` keeps a file that may not be written apart from a document the caller merely
    // asked to open read-only. The share mode from the settings is overridden, since a document
    // that will not be written back has no need to keep other writers out.
    const auto openReadOnly = [&] {
        plan.readOnly = true;
        plan.foundReadOnly = true;
        plan.shareMode = kShareDenyNone;
    };
    // The attribute is looked at before the probe, so a file marked read-only opens without the
    // notice about another program's lock.
    if (status.attributes & platform::faReadOnly) {
        openReadOnly();
    } else {
        switch (platform::ProbeOpenMode(path)) {
            case 0:
                // A normal or unlisted document keeps the share mode from the settings here.
                if (loadMode == kLoadTemporary) plan.shareMode = kShareDenyNone;
                break;
            case 1:
                prompter.ShowInfo(std::u16string(fileName) + u"\r\n" +
                                  AppMessageText(fnd::kMsgWriteLockedByOther) + u"\r\n" +
                                  AppMessageText(fnd::kMsgLoadReadOnlyUnlocked));
                openReadOnly();
                break;
            default:
                return refuse(AppMessageText(fnd::kMsgReadLockedByOther));
        }
    }

    // Recorded before the question, so the plan carries the size even when the user declines.
    // Declining leaves both `go` false and `message` empty, as there is nothing more to tell.
    plan.bytes = status.size;
    if (IsLargeForOpen(status.size, settings.maxReadSizeMB) &&
        !prompter.AskYesCancel(std::u16string(fileName) +
                               fnd::LargeFileMessage(SizeInMegabytes(status.size))))
        return plan;
    plan.go = true;
    return plan;
}

bool StartDocumentLoad(editorctl::TKestoEditorSP& editor, const TOpenPlan& plan,
                       const TOpenSettings& settings, IFlowPrompter& prompter) {
    // The planning step has already reported its reason or left it in `message`, so a refused plan
    // ends here without another box.
    if (!plan.go) return false;
    // A killed save's hidden copy would otherwise stay as long as the file is not saved again.
    platform::RemoveDeadWritersTemporaries(platform::WideToNative(plan.fileName));
    // Must come before LoadFromFile: a yes puts the old content back into the file, and the
    // control has to read that content, not the damaged one.
    OfferKeptOldContents(plan.fileName, prompter);
    bool started = false;
    try {
        // These three are set before LoadFromFile because the read runs in the background once it
        // has started.
        editor.SetFileShareMode(plan.shareMode);
        editor.SetNulltoSpace(settings.nulToSpace);
        editor.SetLargeFileMB(settings.maxWrapSizeMB);
        started = editor.LoadFromFile(plan.fileName, plan.code);
    } catch (const std::exception&) {
        // An exception is treated like a plain refusal by the control, so both end in the same
        // error box below.
        started = false;
    }
    if (!started) {
        std::u16string reason = editor.ErrorText();
        // The control's own reason is preferred; the general text keeps the box from being empty
        // when it gives none.
        if (reason.empty())
            reason = plan.fileName + u"\r\n" + AppMessageText(fnd::kMsgLoadingStopped);
        prompter.ShowError(reason);
    }
    return started;
}

std::string KeptCopiesFolder() {
    return platform::UserCacheHome() + "/Kesto";
}

void SetKeptOldContentsAside(std::u16string_view fileName, IFlowPrompter& prompter) {
    const std::string path = platform::WideToNative(fileName);
    const std::string cache = KeptCopiesFolder();
    for (const std::string& copy : platform::OrphanedOldCopies(path, cache)) {
        std::string movedTo;
        const platform::TFileResult r = platform::MoveOldCopy(copy, cache, movedTo);
        if (!r) {
            prompter.ShowError(std::u16string(fileName) + u"\r\n" +
                               platform::NativeToWide(r.message));
            // A copy that could not be moved does not keep the remaining ones from being tried.
            continue;
        }
        prompter.ShowInfo(std::u16string(fileName) +
                          u"\r\n\r\nこのファイルの以前の上書き保存が途中で中断されていました。"
                          u"\r\n保存前の内容を「" +
                          platform::NativeToWide(movedTo) + u"」に移しました。");
    }
}

void OfferKeptOldContents(std::u16string_view fileName, IFlowPrompter& prompter) {
    const std::string path = platform::WideToNative(fileName);
    const std::string cache = KeptCopiesFolder();
    for (const std::string& copy : platform::OrphanedOldCopies(path, cache)) {
        const std::u16string question =
            std::u16string(fileName) +
            u"\r\n\r\nこのファイルの上書き保存が途中で中断されたため、内容が壊れている可能性があり"
            u"ます。\r\n保存前の内容が「" +
            platform::NativeToWide(copy) +
            u"」に残っています。\r\n\r\n保存前の内容に戻しますか？\r\n[キャンセル]を選ぶと、"
            u"ファイルはそのままにして、保存前の内容を「" +
            platform::NativeToWide(cache) + u"」に移します。";
        // Stays empty when the user chooses to restore, since only MoveOldCopy is given it. The
        // branches below rely on this: a successful restore says nothing, and a successful move
        // names the new place.
        std::string movedTo;
        const platform::TFileResult r = prompter.AskYesCancel(question)
                                            ? platform::RestoreOldCopy(copy, path)
                                            : platform::MoveOldCopy(copy, cache, movedTo);
        if (!r)
            prompter.ShowError(std::u16string(fileName) + u"\r\n" +
                               platform::NativeToWide(r.message));
        else if (!movedTo.empty())
            prompter.ShowInfo(u"保存前の内容を「" + platform::NativeToWide(movedTo) +
                              u"」に移しました。");
    }
}

namespace {

// Notes that something would have been said or asked, and answers no.
class TListeningPrompter : public IFlowPrompter {
public:
    bool AskYesCancel(std::u16string_view) override { return Said(); }
    void ShowError(std::u16string_view) override { Said(); }
    void ShowInfo(std::u16string_view) override { Said(); }
    std::optional<fnd::TCharCode> ChooseEncoding(const TEncodingQuestion&) override {
        Said();
        return std::nullopt;
    }
    bool spoke = false;

private:
    // The false returned here is the "no" of AskYesCancel, so a rehearsed plan stops at the size
    // question. `spoke` is not reset, so each rehearsal needs a listener of its own.
    bool Said() {
        spoke = true;
        return false;
    }
};

}  // namespace

// Three conditions are needed because each catches a different case. A missing file leaves the
// listener silent but `go` false; a file locked against writing leaves `go` true but makes the
// listener speak; and leftover old copies are offered only by StartDocumentLoad, which is not run
// here, so they are looked for separately.
bool OpensWithoutQuestions(std::u16string_view fileName, int loadMode, fnd::TCharCode code,
                           bool readOnly, const TOpenSettings& settings) {
    TListeningPrompter listener;
    const TOpenPlan plan =
        PlanDocumentOpen(fileName, loadMode, false, code, readOnly, settings, listener);
    return plan.go && !listener.spoke &&
           platform::OrphanedOldCopies(platform::WideToNative(fileName), KeptCopiesFolder())
               .empty();
}

void AddToRecentLists(prefs::TSettingsVars& settings, std::u16string_view fileName) {
    if (fileName.empty()) return;
    prefs::AddRecentFolder(settings.RecentDirs,
                           fnd::WideExcludeTrailingBackslash(fnd::WideExtractFilePath(fileName)));
    prefs::AddRecentDocument(settings.RecentDocs, fileName);
}

TLoadStart LoadDocument(editorctl::TKestoEditorSP& editor, IFlowPrompter& prompter,
                        prefs::TSettingsVars& settings, int maxReadSizeMB,
                        std::u16string_view fileName, int loadMode, bool keepAutomatic,
                        fnd::TCharCode code, bool readOnly) {
    // One snapshot of the settings serves both steps, so the checks and the load work from the
    // same values.
    const TOpenSettings openSettings = TOpenSettings::FromSettings(settings, maxReadSizeMB);
    TLoadStart start;
    start.plan =
        PlanDocumentOpen(fileName, loadMode, keepAutomatic, code, readOnly, openSettings, prompter);
    start.started = StartDocumentLoad(editor, start.plan, openSettings, prompter);
    // Entered when the read has started, not when it has ended. Temporary and unlisted documents
    // stay out of the lists.
    if (start.started && loadMode == kLoadNormal) AddToRecentLists(settings, fileName);
    return start;
}

TLoadFinish LoadFinishOf(const editorctl::TKestoEditorSP& editor, bool readOnly) {
    TLoadFinish f;
    f.readOnly = readOnly;
    f.text = editor.ErrorText();
    // Failure is settled first, and the question then keeps its default values, as a failed load
    // asks nothing.
    if (!editor.ReadSucceeded()) {
        f.report = TLoadReport::Failed;
        return f;
    }
    TEncodingQuestion& q = f.question;
    switch (editor.ReadMessageKind()) {
        case editorctl::kReadMessageConvertFailed:
            f.report = TLoadReport::ChooseEncoding;
            q.kind = TEncodingQuestionKind::ReopenAnother;
            q.detected = editor.DetectedCode();
            q.requested = editor.RequestedCharCode();
            break;
        case editorctl::kReadMessageDetectUnsure:
            f.report = TLoadReport::ChooseBetweenTwo;
            q.kind = TEncodingQuestionKind::ChooseBetweenTwo;
            q.code1 = editor.CandidateCode1;
            q.code2 = editor.CandidateCode2;
            q.text1 = editor.CandidatePreview1;
            q.text2 = editor.CandidatePreview2;
            break;
        case editorctl::kReadMessageNotSjis:
            f.report = TLoadReport::Notice;
            // Overrides the window's flag, so the document becomes read-only even if it was opened
            // for editing.
            f.readOnly = true;
            break;
        default:
            // The general warning is consulted only when none of the specific kinds above applied.
            if (editor.ReadWarning()) f.report = TLoadReport::Notice;
            break;
    }
    q.fileName = editor.ReadFileName();
    q.reportText = f.text;
    return f;
}

TLoadFollowUp AnswerLoadReport(const TLoadFinish& finish, IFlowPrompter& prompter) {
    TLoadFollowUp next;
    switch (finish.report) {
        case TLoadReport::None:
            break;
        case TLoadReport::Failed:
            prompter.ShowError(finish.text);
            next.action = TLoadFollowUp::Reset;
            break;
        case TLoadReport::ChooseEncoding:
        case TLoadReport::ChooseBetweenTwo:
            // An empty answer means the user cancelled. `next.code` has a meaning only together
            // with Reload.
            if (const std::optional<fnd::TCharCode> code =
                    prompter.ChooseEncoding(finish.question)) {
                next.action = TLoadFollowUp::Reload;
                next.code = *code;
            } else {
                next.action = TLoadFollowUp::Reset;
            }
            break;
        case TLoadReport::Notice:
            if (!finish.text.empty()) prompter.ShowInfo(finish.text);
            break;
    }
    return next;
}

bool MayReloadDocument(std::u16string_view fileName, bool modified, IFlowPrompter& prompter) {
    platform::TFileStatus status;
    // Checked before the question about edits, so the user is not asked to give them up for a file
    // that cannot be read again.
    if (fileName.empty() || !platform::GetFileStatus(platform::WideToNative(fileName), status) ||
        status.isDirectory) {
        prompter.ShowError(std::u16string(fileName) + u"\r\n\r\n" + NoDocumentReason(fileName));
        return false;
    }
    return !modified || prompter.AskYesCancel(std::u16string(fileName) + u"\r\n\r\n" +
                                              AppMessageText(fnd::kMsgDiscardAndReloadQuestion));
}

}  // namespace tev::shell
