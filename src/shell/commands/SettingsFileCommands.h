#pragma once
// The "編集" menu's commands that move settings between the program and an ini file: the
// whole settings ("設定をファイルに書出(&W)", "設定ファイルの読込(&R)") and the favourites file
// ("お気に入りなど書出", "お気に入りなど読込").

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace tev::shell {

class TBasicEditorForm;

void WriteToIniCommand(TBasicEditorForm& window);
void ReadFromIniCommand(TBasicEditorForm& window);
void FavoriteToIniCommand(TBasicEditorForm& window);
void FavoriteFromIniCommand(TBasicEditorForm& window);

// What the commands ask the user for; the answer is the chosen file, nothing when cancelled.
struct TIniFileQuestion {
    bool save = false;
    std::u16string title;
    std::u16string filter;  // "name|mask|..."
    std::u16string fileName;
    std::u16string folder;
};
using TIniFileAsker =
    std::function<std::optional<std::u16string>(QWidget* window, const TIniFileQuestion&)>;
// Replaces the shared open and save dialogs (tests play the user); empty puts them back.
void SetIniFileAsker(TIniFileAsker asker);

}  // namespace tev::shell
