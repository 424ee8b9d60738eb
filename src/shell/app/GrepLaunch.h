#pragma once
// The editor's side of the grep tool: the text of a grep request, the start of the grep
// program beside the editor, and the request sent over the socket of the grep window's
// process. The grep window reads a request like its command line, so the request's first
// item is the grep program itself.
//
// The editor remembers one grep process (`GrepWindow`, its process id): the one a reuse
// goes to. A started grep tool is detached, so it outlives the window and the editor.

#include <chrono>
#include <string>
#include <string_view>

namespace tev::editorctl {
class TKestoEditorBase;
}

namespace tev::shell {

// Joins the quoted items of a grep request.
inline constexpr std::u16string_view kGrepTextSeparator = u"*?\\?*";
// The grep program of the program folder.
inline constexpr std::u16string_view kGrepProgramName = u"TevGrep";
// The launcher the grep tool starts to hand hits back to the editor.
inline constexpr std::u16string_view kGrepLauncherName = u"TevEditor";
inline constexpr std::u16string_view kGrepOnlyItem = u"GREPONLY=";

// What a grep request is made of.
struct TGrepTextInputs {
    std::u16string GrepProgram;   // the first item, as a command line's program
    std::u16string FileName;      // the document's file; empty for an untitled document
    std::u16string SearchText;    // see GrepSearchText
    bool FileNameOption = false;  // the file itself rather than a mask of its extension
    bool GrepOnly = false;        // for a running grep window: search only
    bool SetHistory = false;      // FSetHistory: no "*.*" mask for a file without extension
};

// The request: every item in double quotes (a quote inside doubled), joined by
// kGrepTextSeparator: the program, the folder ("0" when untitled), the file name or "*" and
// the lower-case extension, the search text, "EXE=" and the launcher, and "GREPONLY=" for a
// reuse.
std::u16string BuildGrepText(const TGrepTextInputs& in);

// The search text of a request by FDefGrepFindString: 0 none, 1 the selection, 2 the
// selection or else the engine's word at the caret, 3 the selection or else the control's
// word at the caret (which it selects). Only what comes before a line break.
std::string GrepSearchText(editorctl::TKestoEditorBase& editor, int defGrepFindString);

// The grep program the commands start: the one beside the running program, unless another
// was set (an empty path puts that one back).
std::u16string GrepProgramPath();
void SetGrepProgramPath(std::u16string path);

// The process id of the grep window a reuse goes to; 0 for none.
long long& GrepWindow();

// How long a start waits for the grep window's socket to accept.
inline constexpr std::chrono::milliseconds kGrepStartWait{15000};

// Starts `program` (an absolute path) detached and waits, repainting, until the socket of
// its process accepts. The process id, or 0 with `error` saying why (missing, not
// startable, never accepting). With `remember` an accepting process becomes GrepWindow.
// `activation` is the user's activation of the request (platform/core/Activation.h): the
// grep window comes forward with it.
long long StartGrepProcess(const std::u16string& program, bool remember, std::u16string& error,
                           std::chrono::milliseconds wait = kGrepStartWait,
                           std::string_view activation = {});

// Whether the socket of GrepWindow's process accepts (the grep window still runs).
bool FindGrepWindow();

// Sends a request to the grep window of GrepWindow and waits for its answer; false when
// that window is gone or did not take it. The block is sized to the text, and carries the
// user's activation when there is one.
bool SendGrepText(const std::u16string& text, std::string_view activation = {});

// The message box text of a grep tool that could not be used.
std::u16string GrepStartErrorText(const std::u16string& program, const std::u16string& reason);

}  // namespace tev::shell
