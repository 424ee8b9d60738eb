#pragma once
// The decisions of opening a document: which encoding a load asks for, the checks before a
// load starts (the file exists, others let it be written or at least read, its size), the
// check before a document is read again, and what a finished load has to report. The
// window starts the load and shows the results; the user is asked through an IFlowPrompter.

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/CharCode.h"
#include "foundation/MessageTexts.h"
#include "shell/documents/EncodingChoice.h"

namespace tev::editorctl {
class TKestoEditorSP;
}
namespace tev::prefs {
struct TSettingsVars;
}

namespace tev::shell {

class IFlowPrompter;

// How a document is opened: a normal document, a temporary one (a handed-over result list),
// or a named one kept out of the recent lists.
inline constexpr int kLoadNormal = 0;
inline constexpr int kLoadTemporary = 1;
inline constexpr int kLoadUnlisted = 2;

struct TOpenSettings {
    std::string openDefMoji;  // FOpenDefMoji: the default open encoding's name
    int shareMode = 0x40;     // ShareMode: 0x20 holds the file against writers, 0x40 not
    int maxReadSizeMB = 0;    // MaxReadSize of the user's editor settings: larger files ask
    int maxWrapSizeMB = 3;    // FMaxWrapSize: larger files load with wrapping off
    bool nulToSpace = true;   // FReadNullChange: NUL characters read become spaces

    static TOpenSettings FromSettings(const prefs::TSettingsVars& settings, int maxReadSizeMB);
};

// The encoding a load asks for: automatic detection becomes the default open encoding
// (which may itself be automatic; an unknown name gives Shift-JIS) unless `keepAutomatic`
// (a reload that asked for detection).
foundation::TCharCode OpenEncoding(foundation::TCharCode requested, bool keepAutomatic,
                                   std::string_view openDefMoji);

// The size in whole megabytes.
std::int64_t SizeInMegabytes(std::int64_t bytes);
// A file of that many megabytes or more asks before it is read.
bool IsLargeForOpen(std::int64_t bytes, int maxReadSizeMB);

struct TOpenPlan {
    bool go = false;  // the load may start
    std::u16string fileName;
    foundation::TCharCode code = foundation::ccAuto;
    int loadMode = kLoadNormal;
    bool readOnly = false;       // the document opens read-only
    bool foundReadOnly = false;  // the file may not be written: read-only after the load too
    int shareMode = 0x40;
    std::int64_t bytes = 0;  // the file's size when it was looked at
    // Why the load does not start, for the caller to show; empty when a box told it already
    // or the user chose not to go on.
    std::u16string message;
};

// The checks before a load, in order: the file exists (else only the message); a file the
// user may not write, or that another program keeps from writers, opens read-only without
// holding it (the second after a notice); one that cannot be read at all, or is no regular
// file, is refused with an error; a file of MaxReadSize megabytes or more asks first.
// A temporary document never holds its file.
TOpenPlan PlanDocumentOpen(std::u16string_view fileName, int loadMode, bool keepAutomatic,
                           foundation::TCharCode code, bool readOnly, const TOpenSettings& settings,
                           IFlowPrompter& prompter);

// What in-place saves of the file cut off in the middle left: for each complete copy of the
// old content, the user restores it into the file or keeps the file as it is and has the
// copy moved to the user's cache folder. Nothing is removed before the answer.
// The user's cache folder, where old contents are kept when not beside their file.
std::string KeptCopiesFolder();
void OfferKeptOldContents(std::u16string_view fileName, IFlowPrompter& prompter);
// The same copies met when the file is about to be saved: the save replaces the content
// anyway, so each copy is moved to the user's cache folder and the user told where.
void SetKeptOldContentsAside(std::u16string_view fileName, IFlowPrompter& prompter);

// Hands a planned file to the window's editor control, which reads it in the background
// and tells the end with OnReadEnd; false, with the control's reason shown, when the read
// did not start.
bool StartDocumentLoad(editorctl::TKestoEditorSP& editor, const TOpenPlan& plan,
                       const TOpenSettings& settings, IFlowPrompter& prompter);

// Whether the checks of an open and the start of its load would go ahead without a word to
// the user, so that a window may start reading before it is shown. Asks nothing itself.
bool OpensWithoutQuestions(std::u16string_view fileName, int loadMode, foundation::TCharCode code,
                           bool readOnly, const TOpenSettings& settings);

// Why a name opens no document.
using foundation::NoDocumentReason;

// A file and its folder go first into the recent documents and folders.
void AddToRecentLists(prefs::TSettingsVars& settings, std::u16string_view fileName);

// The whole start of an open in a window's editor: the checks, the load handed to the
// control, and for a normal document the recent lists. The plan tells the window how the
// document opens (read-only, load mode); `started` whether OnReadEnd will come.
struct TLoadStart {
    bool started = false;
    TOpenPlan plan;
};
TLoadStart LoadDocument(editorctl::TKestoEditorSP& editor, IFlowPrompter& prompter,
                        prefs::TSettingsVars& settings, int maxReadSizeMB,
                        std::u16string_view fileName, int loadMode, bool keepAutomatic,
                        foundation::TCharCode code, bool readOnly);

// What a finished load leaves for the window to do.
enum class TLoadReport {
    None,
    Failed,            // nothing was loaded: the reason, then an empty untitled window
    ChooseEncoding,    // nothing could be decoded: the user picks another encoding
    ChooseBetweenTwo,  // Shift-JIS or UTF-8 could not be told apart: the user picks one
    Notice,            // loaded with something to tell (characters lost, wrapping off)
};
struct TLoadFinish {
    TLoadReport report = TLoadReport::None;
    bool readOnly = false;  // lost characters leave the document read-only
    std::u16string text;    // the control's report or reason
    // For the two encoding choices: what the user is asked.
    TEncodingQuestion question;
};
// Reads the outcome off the control once OnReadEnd came; `readOnly` is the window's flag.
TLoadFinish LoadFinishOf(const editorctl::TKestoEditorSP& editor, bool readOnly);

// What the window does once the user has seen or answered a finished load's report.
struct TLoadFollowUp {
    enum TAction {
        Keep,    // the document stays as loaded
        Reset,   // an empty untitled window: nothing usable was loaded, or the choice was
                 // cancelled (the text left by an encoding question does not stand for the file)
        Reload,  // read the file again in `code`, keeping automatic detection automatic
    };
    TAction action = Keep;
    foundation::TCharCode code = foundation::ccAuto;
};
// Shows a failure or a notice, or asks the encoding question.
TLoadFollowUp AnswerLoadReport(const TLoadFinish& finish, IFlowPrompter& prompter);

// The checks before the document is read again from its file: the file must exist (else an
// error), and a modified document drops its edits only when the user agrees.
bool MayReloadDocument(std::u16string_view fileName, bool modified, IFlowPrompter& prompter);

}  // namespace tev::shell
