#pragma once
// The names of a save: which way the save command goes (over the document's file or through
// Save As), the name Save As proposes, the save dialog's filter for a file's extension and
// the extension a typed name gets, and the manual backup's proposed name.

#include <string>
#include <string_view>

#include "foundation/CharCode.h"
#include "platform/core/StringList.h"
#include "platform/core/SystemInfo.h"

namespace tev::engine {
class TEditor;
}

namespace tev::shell {

class IFlowPrompter;

enum class TSaveRoute { Cancel, OverDocument, SaveAs };

// The save command's way: a document whose encoding could not be told, or one opened
// read-only, asks first and on Yes goes through Save As; an untitled or temporary document
// (no document name) always does.
TSaveRoute DecideSaveRoute(foundation::TCharCode code, bool readOnly,
                           std::u16string_view documentName, std::u16string_view fileName,
                           IFlowPrompter& prompter);

// The first line of the text as a file name (Shift-JIS): characters no file name may hold
// removed, blanks trimmed, at most 128 bytes of whole characters; never "." or "..".
std::string FirstLineAsFileName(const engine::TEditor& editor);
// The name proposed for an untitled document: its first line when FFileInt is 1 and that
// gives a name, else FSaveName.
std::u16string DefaultSaveName(const engine::TEditor& editor, int fileInt,
                               std::u16string_view saveName);

struct TProposedNameInputs {
    std::u16string given;         // the name passed in, usually the document name
    std::u16string fileName;      // the window's FileName
    std::u16string documentName;  // the window's DocumentName
    std::u16string untitledName;  // FFirstName
    std::u16string defaultName;   // DefaultSaveName of the main editor
    bool addExtension = false;    // FBoolExtention
    std::u16string extension;     // FStrExtention
};
// The file-name part that Save As proposes.
std::u16string ProposedSaveName(const TProposedNameInputs& in);

// The save dialog's filter for an extension: the pairs (display name, mask) of the list,
// the 1-based index of the first pair whose mask holds the extension's mask, and, when none
// does, an added pair "その他(*.ext)" that the index then names.
struct TSaveFilter {
    std::u16string filter;
    int index = 0;
    std::u16string extraExtension;  // the extension of the added pair, lower-case, no dot
};
TSaveFilter SaveFilterFor(std::u16string_view extension, const platform::TWideStringList& pairs);
// The extension (lower-case, without the dot) of the first mask of filter `index`; the
// added pair's extension for its index; empty beyond the list.
std::u16string SaveFilterMask(int index, const platform::TWideStringList& pairs,
                              std::u16string_view extraExtension);
// A name without extension gets the filter's extension when it names one (no "*"), else
// the default extension when the box is checked.
std::u16string AddDefaultExtension(std::u16string_view fullName, bool boxChecked,
                                   std::u16string_view mask, std::u16string_view defaultExtension);
// The name a save dialog writes: the typed name in the dialog's folder (a typed full path
// as it stands), completed by AddDefaultExtension.
std::u16string FinalSaveName(std::u16string_view folder, std::u16string_view typed, bool boxChecked,
                             std::u16string_view mask, std::u16string_view defaultExtension);
// The typed name after the user picked the type of `mask`: the type's extension in place of
// its own; for a type without one ("*" or none) the default extension when `addExtension`,
// else no extension.
std::u16string NameForSaveType(std::u16string_view typed, std::u16string_view mask,
                               bool addExtension, std::u16string_view defaultExtension);

// The manual backup's folder and proposed name: choice 0 puts today's date into the name
// ("a_20240305.txt" in the file's folder), choice 1 keeps the name in a folder named after
// today beside the file ("<folder>/20240305/a.txt").
struct TManualBackupTarget {
    std::u16string folder;
    std::u16string name;
};
TManualBackupTarget ManualBackupTarget(std::u16string_view fileName, int choice,
                                       const platform::TLocalDateTime& today);

}  // namespace tev::shell
