#pragma once
// The editor's double click: a web or mail address under the caret opens in the browser or
// the mail program when the settings ask for it; anything else is selected.
//
// Only http, https and ftp URLs and mail addresses are handed on, and never as a command
// text: a browser named by FDblClickBrowser is started with the URL as its one argument,
// otherwise the desktop opens the URL (a mail address as "mailto:").

#include <functional>
#include <string>

namespace tev::editorctl {
class TKestoEditorBase;
}

namespace tev::shell {

class TEditorForm;

// What the double click hands to the desktop.
struct TAddressLaunch {
    std::u16string program;  // empty: the desktop's handler opens the target
    std::u16string target;   // the URL, or "mailto:" and the address
};
// Starts the launch; tests record it instead.
using TAddressLauncher = std::function<void(const TAddressLaunch&)>;
void SetAddressLauncher(TAddressLauncher launcher);

void EditorDoubleClick(TEditorForm& window, editorctl::TKestoEditorBase& editor);

}  // namespace tev::shell
