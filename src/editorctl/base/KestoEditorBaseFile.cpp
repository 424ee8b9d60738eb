// Synchronous loading with encoding detection, the text as one string, and the steps before
// saving: line-break conversion, the free-space test, the check after writing and the error
// texts. Nothing here changes the working folder.

#include <exception>

#include "editorctl/base/KestoEditorBase.h"
#include "editorctl/document/TextFileLoad.h"
#include "engine/document/EditUndo.h"
#include "foundation/EncodingConvert.h"
#include "foundation/MessageTexts.h"
#include "foundation/PathHelpers.h"
#include "foundation/StringUtils.h"
#include "foundation/TextStream.h"
#include "platform/core/Cp932.h"
#include "platform/core/FileAccess.h"
#include "platform/core/NativeText.h"

namespace tev::editorctl {

namespace fnd = foundation;

namespace {

using foundation::kCrLf;
using foundation::kCrLfW;

bool IsBlankByte(char c) {
    return c == ' ' || c == '\t';
}

// The leading blanks (spaces and full-width spaces) include or are followed by a tab.
bool TabInIndent(std::string_view line) {
    // A tab behind the first other character does not count: " \tfoo" gives true, "a\tb" false.
    for (std::size_t i = 0; i < line.size();) {
        if (line[i] == '\t') return true;
        if (line[i] == ' ') {
            ++i;
        } else if (line.substr(i, 2) == "\x81\x40") {
            i += 2;
        } else {
            return false;
        }
    }
    return false;
}

bool EndsWithBlank(std::string_view line) {
    if (line.empty()) return false;
    if (IsBlankByte(line.back())) return true;
    // The byte 0x81 can also be the second half of a character. In 0x83 0x81 0x40 the last byte is
    // a plain "@", so the pair counts as a full-width space only where a character starts.
    return line.size() >= 2 && line.substr(line.size() - 2) == "\x81\x40" &&
           platform::Cp932IsCharStart(line, line.size() - 2);
}

// "/b/a.txt" gives "/b", "/a.txt" gives "/" and "a.txt" gives ".". Repeated calls end at "/" or
// ".", which the climb in CheckDiskSpace relies on.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

// GetSaveErrorText prefers a text that is already set, so one left from an earlier failure would
// be shown for the next.
void TKestoEditorBase::ClearErrorText() {
    FErrorText.clear();
    FShortErrorText.clear();
}

// ---- loading

std::string TKestoEditorBase::LoadFileToStream(const std::u16string& FileName, bool& Ok) {
    Ok = true;
    std::string bytes;
    const platform::TFileResult r =
        platform::ReadRegularFile(platform::WideToNative(FileName), bytes, kMaxLoadFileBytes);
    if (!r) {
        // A failed read gives back an empty string even if some bytes had arrived, so callers must
        // go by Ok: an empty file is empty too, but succeeds.
        Ok = false;
        bytes.clear();
        FErrorText = fnd::ReadFailedMessage(FileName, r.error);
        FShortErrorText = ReadFailedText();
    }
    return bytes;
}

// Reads, decodes and checks the line lengths before the control is touched, so a file refused by
// one of these steps leaves the old text, file name and encoding in place.
bool TKestoEditorBase::LoadFromFile(const std::u16string& FileName, TCharCode EncodingCode,
                                    std::int64_t MaxBytes) {
    ClearErrorText();
    try {
        bool ok = false;
        std::string bytes = LoadFileToStream(FileName, ok);
        if (!ok) {
            if (FErrorText.empty()) FErrorText = FShortErrorText = ReadFailedText();
            return false;
        }
        TTextLoadResult r =
            DecodeLoadedBytes(std::move(bytes), FileName,
                              {EncodingCode, MaxBytes, FDetectUtf7, FUsePreview, FNulltoSpace});
        if (!r.Ok) {
            FErrorText = std::move(r.ErrorText);
            FShortErrorText = std::move(r.ShortErrorText);
            return false;
        }
        // Every line counts, not only a text without line breaks: the rows cannot hold a
        // longer one.
        if (HasLineLongerThan(r.Text, kMaxLoadLineBytes)) {
            FErrorText = fnd::LineTooLongMessage(FileName, kMaxLoadLineBytes + 1);
            FShortErrorText = LineTooLongShortText();
            return false;
        }
        // From here on the load has succeeded, and the fields that describe the file are set to
        // match the new rows.
        AssignText(r.Text);
        FCharCode = r.CharCode;
        SetJisSpelling(r.Counts.SpellingToKeep());
        FDetectedCode = r.DetectedCode;
        FLineBreak = r.LineBreak;
        FFileName = FileName;
        FLineCountAfterLoad = Lines().Count();
        return true;
    } catch (const std::exception&) {
        if (FErrorText.empty()) FErrorText = FShortErrorText = ReadFailedText();
        return false;
    }
}

// Reads a file without touching the control's text, name or encoding; only the error texts change.
// The encoding is detected, and on failure Text is left empty.
bool TKestoEditorBase::ReadFileText(const std::u16string& FileName, std::u16string& Text) {
    ClearErrorText();
    Text.clear();
    bool ok = false;
    std::string bytes = LoadFileToStream(FileName, ok);
    if (!ok) return false;
    TTextLoadResult r =
        DecodeLoadedBytes(std::move(bytes), FileName, {fnd::ccAuto, 0, FDetectUtf7});
    if (!r.Ok) {
        FErrorText = std::move(r.ErrorText);
        FShortErrorText = std::move(r.ShortErrorText);
        return false;
    }
    Text = fnd::SJISToWide(r.Text);
    return true;
}

// ---- the text

std::string TKestoEditorBase::GetText(std::uint8_t) const {
    // The argument has no influence, so the Mode that WriteTextToStream passes on does not change
    // the text.
    return Lines().GetTextStr();
}

std::string TKestoEditorBase::GetLineBreakName() {
    return fnd::LineBreakShortName(FLineBreak);
}

std::u16string TKestoEditorBase::GetEncodingName() const {
    return fnd::CharCodeNameW(FCharCode, true);
}

void TKestoEditorBase::AssignText(std::string_view Text) {
    // The rows keep a text without a final line break without one, and every byte of it.
    Lines().SetWholeText(Text);
}

void TKestoEditorBase::SetTextKeepEnding(std::string_view Text) {
    // Asks about the rows in place now, so it has to come before AssignText. If they end without a
    // break, "b\r\n" is stored as "b"; if they end with one, the text is taken as given.
    if (!EndsWithLineBreak() && Text.ends_with(kCrLf)) Text.remove_suffix(2);
    AssignText(Text);
}

bool TKestoEditorBase::EndsWithLineBreak() const {
    const int n = RowCount();
    if (n == 0) return false;
    // A last row with any other attribute is closed by a break. An empty last row marked raEof
    // means the row before it ended in one, but as the only row it is simply an empty text.
    if (GetRowAttribute(n - 1) != engine::raEof) return true;
    return ListString(n - 1).empty() && n > 1;
}

std::string TKestoEditorBase::GetTextStream() const {
    std::string text = Lines().GetTextStr();
    // Gives the text a closing break when the rows have none; GetTextStreamExact leaves it out,
    // and TrimFinalLineBreak takes it off again.
    if (RowCount() > 0 && !EndsWithLineBreak()) text += kCrLf;
    return text;
}

std::string TKestoEditorBase::GetTextStreamExact() const {
    return Lines().GetTextStr();
}

platform::TStringList TKestoEditorBase::GetTextAsStringList() const {
    platform::TStringList list;
    try {
        list.SetText(GetTextStream());
    } catch (const std::exception&) {
        list.Clear();
    }
    return list;
}

void TKestoEditorBase::TrimFinalLineBreak(std::string& Stream) const {
    // A stream that consists of the break alone is left as it is.
    if (!EndsWithLineBreak() && Stream.size() > 2 && Stream.ends_with(kCrLf))
        Stream.resize(Stream.size() - 2);
}

// Changes the text in the editor, not a copy, and RewriteEveryLine makes it one undo step.
void TKestoEditorBase::PrepareTextForSave(bool TabsToSpaces, bool TrimTrailingBlanks) {
    if (!TabsToSpaces && !TrimTrailingBlanks) return;
    RewriteEveryLine([&](const std::string& line) {
        std::string rewritten = line;
        // A tab in the indentation sends the whole line through ExpandTab. Trimming follows, so a
        // line of tabs alone becomes empty when both options are on.
        if (TabsToSpaces && TabInIndent(rewritten)) rewritten = ExpandTab(rewritten);
        if (TrimTrailingBlanks && EndsWithBlank(rewritten))
            rewritten = fnd::TrimRightFullWidth(rewritten);
        return rewritten;
    });
}

// ---- saving

std::string TKestoEditorBase::ConvertLineBreaksForSave(std::string_view Text,
                                                       TLineBreakCode LineBreak) {
    if (LineBreak == fnd::lbCR || LineBreak == fnd::lbLF)
        return fnd::ConvertLineBreaksTo(Text, LineBreak);
    // Anything else counts as CR LF, which the rows already hold.
    return std::string(Text);
}

// Prepares the bytes but writes no file. Stream is replaced only on success; on failure it keeps
// its content and the error text is set.
bool TKestoEditorBase::WriteTextToStream(std::string& Stream, const std::u16string& FileName,
                                         TLineBreakCode LineBreak, std::uint8_t Mode) {
    try {
        std::string text = ConvertLineBreaksForSave(GetText(Mode), LineBreak);
        // The size is that of the converted text, which has one byte less per line break for CR or
        // LF.
        if (!CheckDiskSpace(FileName, static_cast<std::int64_t>(text.size()))) {
            SetNoDiskSpaceError(FileName);
            return false;
        }
        Stream = std::move(text);
        return true;
    } catch (const std::exception&) {
        FErrorText = GetSaveErrorText(FileName);
        return false;
    }
}

bool TKestoEditorBase::CheckDiskSpace(const std::u16string& FileName, std::int64_t Size) const {
    // The volume the name lies on: the nearest folder of its path that stands. A folder still
    // missing, a file in a folder's place or a loop of links is the write's to refuse, with
    // its own reason, not a lack of space.
    std::string target = platform::WideToNative(FileName);
    // The space that counts is where the data will land, so a link is followed to its target
    // first.
    if (std::string resolved; platform::ResolveWriteTarget(target, resolved)) target = resolved;
    std::string folder = FolderOf(target);
    for (platform::TFileStatus status;
         folder != "/" && folder != "." &&
         !(platform::GetFileStatus(folder, status) && status.isDirectory);)
        folder = FolderOf(folder);
    std::int64_t freeBytes = -1;
    // A query set on the control replaces both the network test and the system's own figure.
    if (FFreeSpaceQuery) {
        if (!FFreeSpaceQuery(folder, freeBytes)) return false;
    } else {
        // For a network volume the free space is not asked, and the write itself has to show
        // whether there is room.
        if (platform::IsOnNetworkVolume(folder)) return true;
        platform::TDiskSpace space;
        if (!platform::GetDiskSpace(folder, space)) return false;
        freeBytes = space.freeToCaller;
    }
    // Asks for twice the size: 600 bytes do not fit into 1000 free ones, as 600 is more than 500,
    // but they do into 1200. A negative figure counts as no space.
    return freeBytes >= 0 && Size <= freeBytes / 2;
}

bool TKestoEditorBase::CheckSaveTarget(const std::u16string& FileName) {
    platform::TFileStatus status;
    const bool exists =
        platform::GetFileStatus(platform::WideToNative(FileName), status) && status.isRegular;
    // An empty file is accepted only if the text is empty as well; otherwise the writing has
    // failed.
    const bool ok = exists && (RowCount() == 0 || GetTextLen() == 0 || status.size > 0);
    if (!ok) FErrorText = GetSaveErrorText(FileName);
    return ok;
}

std::u16string TKestoEditorBase::GetSaveErrorText(const std::u16string& FileName, int Error) const {
    // An earlier, more exact reason wins over the general message, and Error then plays no part in
    // the text.
    return FErrorText.empty() ? fnd::SaveFailedMessage(FileName, Error) : FErrorText;
}

void TKestoEditorBase::SetNoDiskSpaceError(const std::u16string& FileName) {
    // The short text is set first because the long one is built from it.
    FShortErrorText = NoDiskSpaceText();
    FErrorText = FileName + std::u16string(kCrLfW) + std::u16string(kCrLfW) + FShortErrorText +
                 std::u16string(kCrLfW) + fnd::AppMessageText(fnd::kMsgSaveFailed);
}

void TKestoEditorBase::SetSaveError(const std::u16string& FileName, int Error) {
    // The long text comes first here, since the short one falls back on it when there is no system
    // error number.
    FErrorText = GetSaveErrorText(FileName, Error);
    FShortErrorText =
        Error != 0 ? platform::NativeToWide(platform::SystemErrorText(Error)) : FErrorText;
}

}  // namespace tev::editorctl
