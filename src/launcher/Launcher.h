#pragma once
// The launcher TevEditor: a windowless program that hands its arguments to the running
// editor, starting the editor TevEditor2 of its own folder first when none runs. Launchers
// take turns through a lock of their own, so two of them never start two editors; every
// wait is bounded; and a launcher that could not hand its files over says so in one line on
// standard error and exits with 1, since it has no window to show a message in.

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/HandOver.h"

namespace tev::launcher {

// The running editor's instance and the launchers' turn.
inline constexpr const char* kEditorInstanceName = "TevEditor";
inline constexpr const char* kLauncherLockName = "TevEditorA";
inline constexpr const char* kEditorProgramName = "TevEditor2";
// The editor opens no window of its own; the files arrive by the hand-over.
inline constexpr const char* kSilentSwitch = "/SILENT";
// Follows every item of a hand-over text.
inline constexpr std::string_view kItemSeparator = "*?\\?*";

struct TLauncherContext {
    std::vector<std::string> arguments;  // the command line after the program, native bytes
    std::string programFolder;           // where TevEditor2 is, with a final "/"
    std::string currentFolder;           // relative names are taken against it
    // The user's activation the launcher was started with (platform/core/Activation.h): it
    // goes with the hand-over and to an editor the launcher starts, so that the window that
    // shows the files comes forward.
    std::string activation;
    platform::THandOverTiming timing;
    // How long the launcher stays after handing arguments over: the grep tool deletes a
    // handed-over result file only once the launcher has ended.
    std::chrono::milliseconds lingerAfterHandOver{2000};
    std::ostream* errors = nullptr;
};

// The whole run; the process's exit code.
int LauncherMain(const TLauncherContext& context);

// The arguments joined by one blank: a name with blanks that came as several arguments
// is whole again.
std::string GetRawArgumentText(const std::vector<std::string>& arguments);
// One existing file named by the whole raw text, made absolute; or a three-character switch
// ("/S=") followed by an existing file. Nothing when the text names no file.
std::optional<std::string> ResolveArgumentFile(const std::vector<std::string>& arguments,
                                               const std::string& currentFolder);
// Every argument followed by the item separator; a relative name is made absolute, since
// the editor runs in a folder of its own.
std::string BuildArgumentText(const std::vector<std::string>& arguments,
                              const std::string& currentFolder);

}  // namespace tev::launcher
