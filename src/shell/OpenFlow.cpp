/*
 * Settles, before a document is loaded, whether it may be opened or read again and on which terms.
 * The open path starts from a snapshot of the settings, picks the encoding, then tests the path,
 * the kind of file, write access and size in that order; go is set only once all of them have
 * passed. Questions and notices go through the prompter handed in, and nothing is remembered
 * between calls.
 */
#include "shell/OpenFlow.h"

#include "foundation/MessageTexts.h"
#include "platform/core/FileAccess.h"
#include "platform/core/NativeText.h"
#include "prefs/model/SettingsVars.h"
#include "shell/FlowPrompter.h"

namespace tev::shell {

namespace fnd = tev::foundation;

namespace {

constexpr int kShareDenyNone = 0x40;

std::u16string Text(int id) {
    return std::u16string(fnd::AppMessageTexts[id]);
}

}  // namespace

TOpenSettings TOpenSettings::FromSettings(const prefs::TSettingsVars& settings, int maxReadSizeMB) {
    TOpenSettings s;
    s.openDefMoji = settings.FOpenDefMoji;
    s.shareMode = settings.ShareMode;
    s.nulToSpace = settings.FReadNullChange;
    s.maxReadSizeMB = maxReadSizeMB;
    return s;
}

// The configured name counts only for an automatic request that need not stay automatic. A name
// whose lookup throws a std::exception gives ccAuto, so a bad setting does not stop the open.
fnd::TCharCode OpenEncoding(fnd::TCharCode requested, bool keepAutomatic,
                            std::string_view openDefMoji) {
    if (requested != fnd::ccAuto || keepAutomatic) return requested;
    try {
        return fnd::ConvCodeToCharCode(fnd::CharCodeFromName(openDefMoji));
    } catch (const std::exception&) {
        return fnd::ccAuto;
    }
}

std::int64_t SizeInMegabytes(std::int64_t bytes) {
    return bytes / 1024 / 1024;
}

// Whole megabytes are compared, and the limit itself counts as large: with a limit of 10, 10485759
// bytes give 9 and are not large, 10485760 give 10 and are.
bool IsLargeForOpen(std::int64_t bytes, int maxReadSizeMB) {
    return SizeInMegabytes(bytes) >= maxReadSizeMB;
}

TOpenPlan PlanDocumentOpen(std::u16string_view fileName, int loadMode, bool keepAutomatic,
                           fnd::TCharCode code, bool readOnly, const TOpenSettings& settings,
                           IFlowPrompter& prompter) {
    TOpenPlan plan;
    plan.fileName = fileName;
    plan.code = OpenEncoding(code, keepAutomatic, settings.openDefMoji);
    plan.loadMode = loadMode;
    plan.readOnly = readOnly;
    plan.shareMode = settings.shareMode;
    plan.nulToSpace = settings.nulToSpace;

    const std::string path = platform::WideToNative(fileName);
    platform::TFileStatus status;
    if (fileName.empty() || !platform::GetFileStatus(path, status) || status.isDirectory) {
        // A missing file or a folder is reported in the plan's message instead of through the
        // prompter, which leaves the showing to the caller.
        plan.message = std::u16string(fileName) + u"\r\n" + Text(fnd::kMsgFileNotFound);
        return plan;
    }
    const auto refuse = [&] {
        prompter.ShowError(std::u16string(fileName) + u"\r\n" + Text(fnd::kMsgReadLockedByOther) +
                           u"\r\n" + Text(fnd::kMsgLoadingStopped));
        return plan;
    };
    // A FIFO or a device would block the reader or change as it is read.
    if (!status.isRegular) return refuse();

    const auto openReadOnly = [&] {
        plan.readOnly = true;
        // Tells a read-only state found here from one the caller asked for.
        plan.foundReadOnly = true;
        plan.shareMode = kShareDenyNone;
    };
    if (status.attributes & platform::faReadOnly) {
        openReadOnly();
    } else {
        switch (platform::ProbeOpenMode(path)) {
            case 0:
                if (loadMode == kLoadTemporary) plan.shareMode = kShareDenyNone;
                break;
            case 1:
                prompter.ShowInfo(std::u16string(fileName) + u"\r\n" +
                                  Text(fnd::kMsgWriteLockedByOther) + u"\r\n" +
                                  Text(fnd::kMsgLoadReadOnlyUnlocked));
                openReadOnly();
                break;
            default:
                return refuse();
        }
    }

    // Asked last, so that a file refused above never raises the size question; a cancel returns
    // the plan without go.
    if (IsLargeForOpen(status.size, settings.maxReadSizeMB) &&
        !prompter.AskYesCancel(std::u16string(fileName) +
                               fnd::LargeFileMessage(SizeInMegabytes(status.size))))
        return plan;
    plan.go = true;
    return plan;
}

bool MayReloadDocument(std::u16string_view fileName, bool modified, IFlowPrompter& prompter) {
    platform::TFileStatus status;
    if (fileName.empty() || !platform::GetFileStatus(platform::WideToNative(fileName), status) ||
        status.isDirectory) {
        prompter.ShowError(std::u16string(fileName) + u"\r\n\r\n" + Text(fnd::kMsgFileNotFound));
        return false;
    }
    // The question comes only with unsaved changes; an unmodified document goes straight on.
    return !modified || prompter.AskYesCancel(std::u16string(fileName) + u"\r\n\r\n" +
                                              Text(fnd::kMsgDiscardAndReloadQuestion));
}

}  // namespace tev::shell
