#pragma once
// The running system and program: version tests, the program's folder and files, the
// user's special folders, the version and About texts, and the shell services the windows
// call. Windows version tests answer as the newest supported system. The Properties sheet
// and HTML Help have no counterpart here: those calls do nothing and answer "not available"
// (false).

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/MessageTexts.h"

namespace tev::foundation {

bool IsXPOrLater();
bool IsXPOrLaterNT();
bool IsVistaOrLater();
bool IsWindows7OrLater();
// The operating system's name and release (Shift-JIS bytes); empty when unknown.
std::string WindowsVersionText();

// The program folder with a final "/".
std::u16string ExeFolder();
// The programs' common base name, "TevEditor".
std::u16string ExeBaseFileName();
// ExeFolder + "TevEditor.ini".
std::u16string SettingsIniFileName();
// ExeFolder + `name` with the extension ".ini".
std::u16string ExeFolderIniName(std::u16string_view name);
// The user's data folder for the program's files: $XDG_DATA_HOME/KestoSoft.
std::u16string MakerAppDataFolder();

// The folders of the special-folder numbers the program uses: 0 desktop, 5 documents,
// 26 and 28 the user's data folder, 37 the system's libraries, 38 its programs; empty for
// any other number.
std::u16string SpecialFolderPath(int folder);

// A value of the program's version information ("FileVersion", "ProductVersion",
// "ProductName"); empty for any other name.
std::u16string ExeVersionValue(std::u16string_view name);
// "r." + the file version without its last number + " Build " (" Beta " when beta) + the
// last number: "r.2.0.0 Build 0".
std::u16string VersionText(bool beta);
std::u16string VersionTextOf(std::u16string_view fileVersion, bool beta);
// "USERNAME: " + the login name + "  PCNAME: " + the machine's name.
std::u16string UserAndComputerText();

// Not available: false.
bool ShowFileProperties(TMessageOwner owner, std::u16string_view fileName);
// Moves an existing file to the user's trash; a missing file, a file on another volume and
// every other failure leave it where it is. True when it was moved.
bool DeleteToRecycleBin(std::u16string_view fileName);
// Not available: false.
bool ShowHelpContents(std::u16string_view helpFile);

// The help component of the application. Without HTML Help no request is handled, so the
// application's own help (none) stays in charge; only the pop-up position is kept.
class THTMLHelp {
public:
    bool AutoInstall() const { return autoInstall_; }
    void SetAutoInstall(bool v) { autoInstall_ = v; }
    void Loaded() {}
    // True when the request was handled.
    bool HelpHandler(int command, std::intptr_t data);
    int PopupX() const { return popupX_; }
    int PopupY() const { return popupY_; }

private:
    bool autoInstall_ = true;
    int popupX_ = 0;
    int popupY_ = 0;
};

}  // namespace tev::foundation
