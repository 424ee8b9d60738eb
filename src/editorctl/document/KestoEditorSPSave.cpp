// Saving in the document's encoding, and the lock on the file: the checks before anything is
// written, the bytes through the atomic writer, and the lock handed from the old file to the
// new one before the new one takes the name.

#include <utility>

#include "editorctl/document/KestoEditorSP.h"
#include "foundation/StringUtils.h"
#include "foundation/TextEncoding.h"
#include "foundation/TextStream.h"
#include "platform/core/FileAccess.h"
#include "platform/core/NativeText.h"
#include "platform/core/SafeFile.h"

namespace tev::editorctl {

namespace fnd = foundation;

namespace {

using foundation::kCrLfW;

// Two names of the same file, whatever links or relative parts lead to it.
bool SameFile(const std::u16string& a, const std::u16string& b) {
    return !a.empty() && !b.empty() &&
           platform::CanonicalPath(platform::WideToNative(a)) ==
               platform::CanonicalPath(platform::WideToNative(b));
}

}  // namespace

std::u16string NotLoadedSaveText() {
    return u"このファイルの内容は読み込まれていないため、上書き保存できません。";
}

std::u16string LostCharsSaveMessage(std::u16string_view FileName, std::int64_t Count) {
    const std::string n = std::to_string(Count);
    return std::u16string(FileName) + std::u16string(kCrLfW) + std::u16string(kCrLfW) +
           u"Shift-JISに変換できなかった" + std::u16string(n.begin(), n.end()) +
           u"個の文字が\"?\"になっています。" + std::u16string(kCrLfW) +
           u"上書き保存すると、ファイルの元の文字は失われます。" + std::u16string(kCrLfW) +
           std::u16string(kCrLfW) + fnd::AppMessageText(fnd::kMsgContinueQuestion);
}

bool TKestoEditorSP::MaySaveOver(const std::u16string& FileName) {
    if (Reading()) {
        // The text is not there yet.
        FErrorText = fnd::SaveFailedMessage(FileName, 0);
        FShortErrorText = fnd::AppMessageText(fnd::kMsgSaveFailed);
        return false;
    }
    if (!FExplicitSaveAs && SameFile(FileName, FUnboundFileName)) {
        // The text of a load that decoded nothing is not the file's.
        FShortErrorText = NotLoadedSaveText();
        FErrorText = FileName + std::u16string(kCrLfW) + std::u16string(kCrLfW) + FShortErrorText +
                     std::u16string(kCrLfW) + u"名前を付けて保存してください。";
        return false;
    }
    if (FLostCharCount > 0 && !FLossConfirmed && SameFile(FileName, this->FileName())) {
        if (fnd::MsgWarnYesCancel(FMessageOwner, LostCharsSaveMessage(FileName, FLostCharCount)) !=
            fnd::mrYes) {
            FShortErrorText = fnd::AppMessageText(fnd::kMsgSaveFailed);
            FErrorText =
                FileName + std::u16string(kCrLfW) + std::u16string(kCrLfW) + FShortErrorText;
            return false;
        }
        FLossConfirmed = true;
    }
    std::string target;
    if (platform::ResolveWriteTarget(platform::WideToNative(FileName), target) &&
        platform::LockedAgainstWriting(target, &FLock)) {
        FShortErrorText = fnd::AppMessageText(fnd::kMsgWriteLockedByOther);
        FErrorText = FileName + std::u16string(kCrLfW) + std::u16string(kCrLfW) + FShortErrorText +
                     std::u16string(kCrLfW) + fnd::AppMessageText(fnd::kMsgSaveFailed);
        return false;
    }
    return true;
}

bool TKestoEditorSP::SaveToFile(const std::u16string& FileName, TCharCode Code,
                                TLineBreakCode LineBreak, bool ExpandTabIndent,
                                bool TrimTrailingBlanks) {
    ClearErrorText();
    if (!MaySaveOver(FileName)) return false;
    PrepareTextForSave(ExpandTabIndent, TrimTrailingBlanks);
    // An undetermined code is written as Shift-JIS (the window has warned about it).
    if (Code == fnd::ccUnknown) Code = fnd::ccSJIS;
    std::string bytes;
    if (!EncodeForSave(FileName, Code, std::max(LineBreak, fnd::lbCRLF), false, bytes))
        return false;
    if (!CheckDiskSpace(FileName, static_cast<std::int64_t>(bytes.size()))) {
        SetNoDiskSpaceError(FileName);
        return false;
    }
    SaveStage(TSaveStage::BeforeWrite);
    const bool lock = FFileShareMode != fmShareDenyNone;
    platform::TLockedFile next;
    const bool written = WriteSavedBytes(FileName, bytes, [&](platform::TAtomicFile& file) {
        if (!lock) return;
        // The new file is held before it takes the name; the old one stays held until then.
        next = platform::TLockedFile(file.DuplicateDescriptor());
        next.LockShared();
    });
    if (!written) return false;
    SaveStage(TSaveStage::AfterRename);
    // The lock follows the document: to its file, or to the name it is saved under, not to
    // a copy written elsewhere.
    if (lock && (FExplicitSaveAs || SameFile(FileName, this->FileName()))) FLock = std::move(next);
    // The file holds what the text shows now: nothing more to lose, nothing unbound.
    if (FExplicitSaveAs || SameFile(FileName, this->FileName())) FLostCharCount = 0;
    if (SameFile(FileName, FUnboundFileName)) FUnboundFileName.clear();
    SaveStage(TSaveStage::AfterSave);
    return true;
}

bool TKestoEditorSP::SaveAs(const std::u16string& FileName, TCharCode Code,
                            TLineBreakCode LineBreak, bool ExpandTabIndent,
                            bool TrimTrailingBlanks) {
    FExplicitSaveAs = true;
    struct TReset {
        bool& flag;
        ~TReset() { flag = false; }
    } reset{FExplicitSaveAs};
    return TKestoEditors2::SaveAs(FileName, Code, LineBreak, ExpandTabIndent, TrimTrailingBlanks);
}

std::int64_t TKestoEditorSP::GetSaveByteCount(const TKestoEditorBase& Editor, fnd::TConvCode Code,
                                              TLineBreakCode LineBreak) {
    const std::string text =
        ConvertLineBreaksForSave(Editor.GetText(0), std::max(LineBreak, fnd::lbCRLF));
    const fnd::TConvertResult r =
        fnd::EncodeTextForSave(text, fnd::ConvCodeToCharCode(Code), Editor.JisSpelling());
    return r ? static_cast<std::int64_t>(r.text.size()) : 0;
}

}  // namespace tev::editorctl
