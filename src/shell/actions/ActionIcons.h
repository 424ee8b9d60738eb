#pragma once
// The picture of each command that a menu or the toolbar shows: the desktop's icon theme by
// its freedesktop name first, else the program's own icon installed beside it (the "icons"
// folder of the program folder).

#include <QIcon>
#include <QImage>
#include <QSize>
#include <QString>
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
// icons look for themselves when it was not. The own icons of `firstShown` (action names, as
// the first window's toolbar lists them) are drawn at `size` on another worker meanwhile, on a
// screen that shows one pixel a point; the window's first paint takes them from there.
void LookAtOwnIconsAhead(std::span<const std::string_view> firstShown = {}, QSize size = {});

// The picture of the own icon `file` at `size` (at one pixel a point) as the icon draws it;
// null when it cannot be read. Safe off the window's thread.
QImage DrawOwnIconAhead(const QString& file, QSize size);

// The own icon `file`, made when first drawn; `drawn` (DrawOwnIconAhead at `size`) stands for
// it wherever the picture asked for is the one drawn ahead.
QIcon OwnIconDrawnAhead(const QString& file, QImage drawn, QSize size);

}  // namespace tev::shell
