/*
 * Works out names for saving without touching a file: the route of a save command, the proposed
 * name, the dialog's filter and the name finally written. DecideSaveRoute comes first; on the Save
 * As route ProposedSaveName supplies the name, with DefaultSaveName as its fallback. SaveFilterFor
 * and SaveFilterMask share one numbering of filters, 1-based with an added filter after the last
 * pair, so both must get the same pair list. The mask that SaveFilterMask returns is what
 * AddDefaultExtension and NameForSaveType take. The functions keep no state; only DecideSaveRoute
 * talks to the user.
 */
#include "shell/documents/SaveNames.h"

#include <algorithm>
#include <cstdio>

#include "engine/editor/Editor.h"
#include "foundation/MessageTexts.h"
#include "foundation/PathHelpers.h"
#include "foundation/StringUtils.h"
#include "platform/core/Cp932.h"
#include "prefs/model/TextProcedures.h"
#include "shell/documents/FlowPrompter.h"

namespace tev::shell {

namespace fnd = tev::foundation;

namespace {

constexpr std::size_t kFirstLineNameBytes = 128;

using foundation::AppMessageText;

std::u16string Lower(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& c : out) c = fnd::WideLowerChar(c);
    return out;
}

// "*.ext" for an extension with or without its dot.
std::u16string ExtensionMask(std::u16string_view extension) {
    // The result begins with "*." whatever comes in: "TXT" and ".txt" both give "*.txt", and an
    // empty extension gives "*.". SaveFilterFor relies on this when it cuts off the first two
    // characters.
    std::u16string mask = Lower(extension);
    if (mask.empty() || mask[0] != u'.') mask.insert(0, 1, u'.');
    if (mask[0] != u'*') mask.insert(0, 1, u'*');
    return mask;
}

std::u16string WithDot(std::u16string_view extension) {
    if (!extension.empty() && extension[0] == u'.') return std::u16string(extension);
    return u"." + std::u16string(extension);
}

}  // namespace

TSaveRoute DecideSaveRoute(fnd::TCharCode code, bool readOnly, std::u16string_view documentName,
                           std::u16string_view fileName, IFlowPrompter& prompter) {
    // Both questions can come up in one save, the encoding first, and refusing either one cancels.
    // A Yes to either rules out writing over the document, even when it has a name.
    bool askedYes = false;
    if (code == fnd::ccUnknown) {
        if (!prompter.AskYesCancel(fnd::UndeterminedCodeSaveMessage())) return TSaveRoute::Cancel;
        askedYes = true;
    }
    if (readOnly) {
        if (!prompter.AskYesCancel(std::u16string(fileName) + u"\r\n" +
                                   AppMessageText(fnd::kMsgOpenInNoOverwrite) + u"\r\n" +
                                   AppMessageText(fnd::kMsgSaveAsQuestion)))
            return TSaveRoute::Cancel;
        askedYes = true;
    }
    return !documentName.empty() && !askedYes ? TSaveRoute::OverDocument : TSaveRoute::SaveAs;
}

std::string FirstLineAsFileName(const engine::TEditor& editor) {
    if (editor.Lines().Count() <= 0) return {};
    const std::string name =
        fnd::TrimFullWidth(fnd::RemoveInvalidFileNameChars(editor.Lines().Get(0)));
    // `end` moves by whole characters, so a two-byte character is not split: with 127 bytes taken,
    // a two-byte one would make 129 and the loop stops at 127.
    std::size_t end = 0;
    while (end < name.size()) {
        const std::size_t len = platform::Cp932CharLength(name, end);
        if (end + len > kFirstLineNameBytes) break;
        end += len;
    }
    // Trimmed a second time because the cut can fall just after a blank inside the line. "." and
    // ".." name folders, so they become empty, which makes DefaultSaveName fall back to its saved
    // name.
    std::string cut = fnd::TrimFullWidth(name.substr(0, end));
    if (cut == "." || cut == "..") cut.clear();
    return cut;
}

std::u16string DefaultSaveName(const engine::TEditor& editor, int fileInt,
                               std::u16string_view saveName) {
    if (fileInt == 1) {
        const std::string first = FirstLineAsFileName(editor);
        if (!first.empty()) return fnd::SJISToWide(first);
    }
    return std::u16string(saveName);
}

std::u16string ProposedSaveName(const TProposedNameInputs& in) {
    std::u16string name = in.given;
    // The window's file name counts only when the document has no name of its own and the file
    // name is not the untitled one; otherwise the default name fills the gap.
    if (name.empty() && !in.fileName.empty() && in.documentName.empty() &&
        in.fileName != in.untitledName)
        name = in.fileName;
    if (name.empty()) name = in.defaultName;
    // The path goes first, so only the file-name part is tested for an extension: "a" may become
    // "a.txt", while "a.log" stays.
    name = fnd::WideExtractFileName(name);
    if (!name.empty() && fnd::WideExtractFileExt(name).empty() && in.addExtension &&
        !in.extension.empty())
        name += WithDot(in.extension);
    return name;
}

TSaveFilter SaveFilterFor(std::u16string_view extension, const platform::TWideStringList& pairs) {
    TSaveFilter f;
    const std::u16string mask = ExtensionMask(extension);
    const int pairCount = pairs.Count() / 2;
    f.filter = prefs::OpenDialogFilter(pairs);
    // The list alternates display name and mask, so pair i has its mask at 2 * i + 1. The loop
    // ends at the first match, and index 0 afterwards means none was found.
    for (int i = 0; i < pairCount && f.index == 0; ++i)
        if (Lower(pairs[2 * i + 1]).find(mask) != std::u16string::npos) f.index = i + 1;
    if (f.index == 0) {
        f.filter += u"|その他(" + mask + u")|" + mask;
        f.extraExtension = mask.substr(2);
        f.index = pairCount + 1;
    }
    return f;
}

std::u16string SaveFilterMask(int index, const platform::TWideStringList& pairs,
                              std::u16string_view extraExtension) {
    const int pairCount = pairs.Count() / 2;
    // The added filter has no pair in the list, so its number is answered before the range check.
    // For the others the mask stands at 2 * index - 1: filter 1 reads item 1, and "*.TXT;*.log"
    // there gives "txt".
    if (index == pairCount + 1) return std::u16string(extraExtension);
    if (index < 1 || index > pairCount) return {};
    std::u16string first = pairs[2 * index - 1];
    first = first.substr(0, first.find(u';'));
    const std::size_t dot = first.find_last_of(u'.');
    return Lower(dot == std::u16string::npos ? first : first.substr(dot + 1));
}

std::u16string AddDefaultExtension(std::u16string_view fullName, bool boxChecked,
                                   std::u16string_view mask, std::u16string_view defaultExtension) {
    std::u16string name(fullName);
    if (!fnd::WideExtractFileExt(fnd::WideExtractFileName(name)).empty()) return name;
    // The chosen filter's extension wins and ignores the box: "a" with mask "txt" becomes "a.txt"
    // even when it is unchecked. A "*" mask or an empty one leaves the decision to the box.
    if (!mask.empty() && mask.find(u'*') == std::u16string_view::npos) return name + WithDot(mask);
    if (boxChecked && !defaultExtension.empty()) name += WithDot(defaultExtension);
    return name;
}

std::u16string FinalSaveName(std::u16string_view folder, std::u16string_view typed, bool boxChecked,
                             std::u16string_view mask, std::u16string_view defaultExtension) {
    const std::u16string full =
        fnd::IsAbsolutePathW(typed)
            ? std::u16string(typed)
            : fnd::WideIncludeTrailingBackslash(folder) + std::u16string(typed);
    return AddDefaultExtension(full, boxChecked, mask, defaultExtension);
}

std::u16string NameForSaveType(std::u16string_view typed, std::u16string_view mask,
                               bool addExtension, std::u16string_view defaultExtension) {
    // An empty name stays empty, so picking a type does not produce a bare ".txt". Otherwise
    // "a.txt" becomes "a.log" for mask "log", and "a" for "*" with no default to add.
    if (typed.empty()) return {};
    if (!mask.empty() && mask != u"*") return fnd::WideChangeFileExt(typed, WithDot(mask));
    if (addExtension && !defaultExtension.empty())
        return fnd::WideChangeFileExt(typed, WithDot(defaultExtension));
    return fnd::WideChangeFileExt(typed, u"");
}

TManualBackupTarget ManualBackupTarget(std::u16string_view fileName, int choice,
                                       const platform::TLocalDateTime& today) {
    char date[16];
    // The remainders hold the parts to four, two and two digits, so the text is the eight
    // characters that the next line copies.
    std::snprintf(date, sizeof date, "%04d%02d%02d", today.Year % 10000, today.Month % 100,
                  today.Day % 100);
    const std::u16string stamp(date, date + 8);
    const std::u16string folder = fnd::WideExtractFilePath(fileName);
    const std::u16string name = fnd::WideExtractFileName(fileName);
    // The stamp is appended straight to the folder, which therefore has to end in its separator.
    // Any choice other than 1 gets the dated name: "a.b.txt" becomes "a.b_20240305.txt", as only
    // the last extension is set aside.
    if (choice == 1) return {folder + stamp, name};
    const std::u16string ext = fnd::WideExtractFileExt(name);
    return {folder, name.substr(0, name.size() - ext.size()) + u"_" + stamp + ext};
}

}  // namespace tev::shell
