#pragma once
// The toolbar themes that the program draws with a style of its own ("Ruvev"), by name, and
// the application's style that follows the current theme.

#include <QStyle>
#include <string>
#include <string_view>
#include <vector>

class QAbstractButton;
class QLabel;
class QWidget;

namespace tev::uikit {

// The names of the themes drawn by a style of the program's own, for the theme choice.
std::vector<std::string> RegisteredThemeStyles();
bool IsRegisteredThemeStyle(std::string_view name);
// A new style for that theme; nullptr when no style is registered under the name.
QStyle* CreateThemeStyle(std::string_view name);
// The theme's style becomes the application's; a theme without a style of its own puts back
// the style the application began with. Nothing changes when the style already matches.
void ApplyThemeStyle(std::string_view name);
// A theme name as the settings keep it becomes the current theme, drawn by its style: a name
// that is not registered gives the desktop's own look; an empty one changes nothing.
void UseStoredTheme(std::string_view stored);

// The program's own picture of a write-protected document, shown as the standard pictures are:
// drawn in the theme's text colour, so that it stands out on the bars of every theme.
inline constexpr auto kLockPicture = static_cast<QStyle::StandardPixmap>(QStyle::SP_CustomBase + 1);

// The button (or label) shows the style's standard picture `which`, made anew when the theme
// changes: a picture taken once from the style would keep the look of the theme the window was
// made in.
void SetStandardIcon(QAbstractButton& button, QStyle::StandardPixmap which);
void SetStandardIcon(QLabel& label, QStyle::StandardPixmap which);

// The widget is a tool window of its form (a bar of controls beside the editors), which a theme
// of the program's own paints as it paints its toolbars; the desktop's look leaves it alone.
void MarkToolWindow(QWidget& widget);

// The application's style as it starts (the desktop's, or the one asked for on the command
// line), made to keep the standard pictures it draws for every window, such as a menu bar's or
// toolbar's overflow arrow, rather than read them again for each. Called once the application
// exists, before its first widget.
void KeepStandardIcons();

}  // namespace tev::uikit
