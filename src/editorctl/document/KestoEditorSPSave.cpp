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

std::u16string LostCharsSaveMessage(std::u16string_view FileName, std::int64_t Count,
                                    std::int64_t Undecodable, TCharCode ReadCode) {
    const auto number = [](std::int64_t n) {
        const std::string s = std::to_string(n);
        return std::u16string(s.begin(), s.end());
    };
    const std::u16string crlf(kCrLfW);
    const std::int64_t chars = Count - Undecodable;
    std::u16string text = std::u16string(FileName) + crlf + crlf;
    if (chars > 0)
        text += u"Shift-JISに変換できなかった" + number(chars) +
                u"個の文字が\"?\"になっています。" + crlf;
    // Such bytes never were characters: nothing was "converted" from them.
    if (Undecodable > 0)
        text += fnd::CharCodeNameW(ReadCode, false) + u"の文字として読めなかったバイトが、" +
                number(Undecodable) + u"か所で\"?\"になっています。" + crlf;
    const std::u16string_view lost = chars == 0         ? u"バイト"
                                     : Undecodable == 0 ? u"文字"
                                                        : u"文字とバイト";
    return text + u"上書き保存すると、ファイルの元の" + std::u16string(lost) + u"は失われます。" +
           crlf + crlf + fnd::AppMessageText(fnd::kMsgContinueQuestion);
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
        if (fnd::MsgWarnYesCancel(FMessageOwner,
                                  LostCharsSaveMessage(FileName, FLostCharCount, FUndecodableCount,
                                                       CharCode())) != fnd::mrYes) {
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
    if (FExplicitSaveAs || SameFile(FileName, this->FileName())) ForgetLoss();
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
