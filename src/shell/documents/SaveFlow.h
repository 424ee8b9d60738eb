#pragma once
// Writing a window's document to a file: the checks before the write (another window shows
// the target, the file changed on disk, the backup), the write itself by the editor control
// under the saving rule, and the editor's state afterwards. The window says what it knows
// through ISaveHost and keeps its own state in DocumentSaved; the user is asked through an
// IFlowPrompter.
//
// Nothing reaches the file unless every check passed: a failed backup stops the save unless
// the user agrees to go on without one, and a write that fails leaves the old file whole and
// the document modified under its old name, with the reason shown.

#include <string>
#include <string_view>

#include "foundation/CharCode.h"
#include "platform/core/SystemInfo.h"
#include "shell/documents/Backup.h"

namespace tev::editorctl {
class TKestoEditors2;
}
namespace tev::prefs {
struct TSettingsVars;
}

namespace tev::shell {

class IFlowPrompter;

struct TSaveRequest {
    std::u16string fileName;
    foundation::TCharCode code = foundation::ccSJIS;
    foundation::TLineBreakCode lineBreak = foundation::lbCRLF;
    bool tabToSpaces = false;  // FTabSP
    bool trimBlanks = false;   // the editor's TrimTrailingBlanks, or the dialog's choice
    bool saveAs = false;       // the user chose the name (Save As)
};

struct TSaveSettings {
    bool backup = false;  // FBackUpFile
    TBackupOptions backupOptions;

    static TSaveSettings FromSettings(const prefs::TSettingsVars& settings);
};

// What a save asks of its window.
class ISaveHost {
public:
    virtual ~ISaveHost() = default;
    // The editor whose text is written (the window's main editor).
    virtual editorctl::TKestoEditors2& SaveEditor() = 0;
    // The file the document came from or was last saved to; empty for an untitled document.
    virtual std::u16string DocumentFileName() const = 0;
    // The outside-change question before a save over the document's own file; true when the
    // user chose to read the file again instead, which the window has then done.
    virtual bool ReloadIfChangedOnDisk(bool saving) = 0;
    // Another window shows this file (a document or a compared file).
    virtual bool ShownInAnotherWindow(const std::u16string& fileName) const = 0;
    // The save succeeded: the window takes the name, encoding and line break.
    virtual void DocumentSaved(const TSaveRequest& request) = 0;
    // The time a backup name carries.
    virtual platform::TLocalDateTime Now() const { return platform::LocalDateTimeNow(); }
};

enum class TSaveOutcome {
    Saved,
    Reloaded,   // the file had changed on disk and the user read it again instead
    Cancelled,  // the user stopped it (after a failed backup, or before an in-place write)
    Refused,    // the window is busy, or another window shows the target
    Failed,     // the write failed; the reason was shown
};

// The message when Save As names a file that another window shows.
std::u16string ShownElsewhereSaveText(std::u16string_view fileName);

// The question before a file whose folder is closed to the user is written in place, its
// old content kept in `spare` meanwhile.
std::u16string InPlaceSaveQuestion(std::u16string_view fileName, const std::string& spare);

// Saves the document as the request says.
TSaveOutcome SaveDocumentFile(ISaveHost& host, IFlowPrompter& prompter, const TSaveRequest& request,
                              const TSaveSettings& settings);

}  // namespace tev::shell
