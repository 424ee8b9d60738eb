#pragma once
// The editor window's command that opens the settings dialog "エディタ設定", and what the
// dialog reaches of the program through the shell.

#include <functional>

namespace tev::shell {

class TBasicEditorForm;
class TNoBasicForm;

// Opens "エディタ設定" as an owned dialog of the window. The program has one at a time:
// from any window, an open one comes to the front instead.
void PrefsCommand(TBasicEditorForm& window);
void ShowPrefsDialog(TNoBasicForm* window);

// Starts or stops the file-age watcher as the settings say, once the watcher is there;
// until it is set, a change of "ファイル更新のチェック" takes effect at the next start.
std::function<void()>& FileAgeWatchApplier();

}  // namespace tev::shell
