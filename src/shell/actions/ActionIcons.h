#pragma once
// The picture of each command that a menu or the toolbar shows: the desktop's icon theme by
// its freedesktop name first, else the program's own icon installed beside it (the "icons"
// folder of the program folder).

#include <QIcon>
#include <span>
#include <string_view>

namespace tev::shell {

struct TActionIconDef {
    std::string_view Action;
    const char* ThemeName;  // freedesktop icon name; nullptr: none fits
    const char* OwnIcon;    // file name of the program's own icon, without ".svg"
};

// Every command's row; commands without a picture (hidden, or no command) have none.
std::span<const TActionIconDef> ActionIconTable();

// The icon of that action; a null icon for an action without a row.
QIcon ActionIcon(std::string_view action);

// The program's own icon of that name, from the "icons" folder beside the program.
QIcon OwnIcon(const char* name);

// Lists the "icons" folder, and finds out whether the system draws its pictures, on a worker:
// the first window's icons then wait for neither. Called once the application exists; the
// icons look for themselves when it was not.
void LookAtOwnIconsAhead();

}  // namespace tev::shell
