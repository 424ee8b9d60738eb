/*
 * Answers questions about the system and the program from fixed values and from the platform
 * layer, whose native text is turned into UTF-16 on the way out. Paths and version texts are built
 * in steps: SettingsIniFileName passes the base name to ExeFolderIniName, which puts ExeFolder in
 * front, and VersionText passes the FileVersion value to VersionTextOf, which cuts it up. Only
 * THTMLHelp keeps anything between calls.
 */
#include "foundation/SystemHelpers.h"

#include "foundation/CharCode.h"
#include "foundation/PathHelpers.h"
#include "platform/core/NativeText.h"
#include "platform/core/ProgramFolders.h"
#include "platform/core/SystemInfo.h"
#include "platform/core/Trash.h"

namespace tev::foundation {
namespace {

using platform::NativeToWide;

constexpr std::u16string_view kFileVersion = u"2.0.0.0";
constexpr std::u16string_view kProductName = u"TevEditor";

}  // namespace

bool IsXPOrLater() {
    return true;
}

bool IsXPOrLaterNT() {
    return IsXPOrLater();
}

bool IsVistaOrLater() {
    return true;
}

bool IsWindows7OrLater() {
    return true;
}

std::string WindowsVersionText() {
    return WideToSJIS(NativeToWide(platform::OperatingSystemText()));
}

std::u16string ExeFolder() {
    return NativeToWide(platform::ExecutableFolder());
}

std::u16string ExeBaseFileName() {
    return std::u16string(kProductName);
}

std::u16string SettingsIniFileName() {
    return ExeFolderIniName(ExeBaseFileName());
}

// The folder and the name are joined without a separator, so this relies on ExeFolder ending in
// "/". An extension already in the name is replaced, not added to.
std::u16string ExeFolderIniName(std::u16string_view name) {
    return ExeFolder() + WideChangeFileExt(name, u".ini");
}

std::u16string MakerAppDataFolder() {
    return NativeToWide(platform::UserDataHome()) + u"/KestoSoft";
}

std::u16string SpecialFolderPath(int folder) {
    switch (folder) {
        case 0:
            return NativeToWide(platform::UserDirectory("DESKTOP"));
        case 5:
            return NativeToWide(platform::UserDirectory("DOCUMENTS"));
        case 26:
        case 28:
            return NativeToWide(platform::UserDataHome());
        case 37:
            return u"/usr/lib";
        case 38:
            return u"/usr/bin";
        default:
            return std::u16string();
    }
}

std::u16string ExeVersionValue(std::u16string_view name) {
    if (name == u"FileVersion" || name == u"ProductVersion") return std::u16string(kFileVersion);
    if (name == u"ProductName") return std::u16string(kProductName);
    return std::u16string();
}

std::u16string VersionText(bool beta) {
    return VersionTextOf(ExeVersionValue(u"FileVersion"), beta);
}

std::u16string VersionTextOf(std::u16string_view fileVersion, bool beta) {
    const auto dot = fileVersion.find_last_of(u'.');
    const std::u16string_view head =
        dot == std::u16string_view::npos ? std::u16string_view() : fileVersion.substr(0, dot);
    const std::u16string_view last =
        dot == std::u16string_view::npos ? fileVersion : fileVersion.substr(dot + 1);
    std::u16string out = u"r.";
    out += head;
    out += beta ? u" Beta " : u" Build ";
    out += last;
    return out;
}

std::u16string UserAndComputerText() {
    return u"USERNAME: " + NativeToWide(platform::UserLoginName()) + u"  PCNAME: " +
           NativeToWide(platform::MachineName());
}

bool ShowFileProperties(TMessageOwner, std::u16string_view) {
    return false;
}

// A missing file is answered before the trash is asked. Of the platform's result only ok is passed
// on, so a caller learns that the move failed but not why.
bool DeleteToRecycleBin(std::u16string_view fileName) {
    if (!FileExistsW(fileName)) return false;
    return platform::MoveToTrash(platform::WideToNative(fileName)).ok;
}

bool ShowHelpContents(std::u16string_view) {
    return false;
}

// The position is stored even though the answer stays false, so PopupX and PopupY change on a
// request that counts as unhandled.
bool THTMLHelp::HelpHandler(int command, std::intptr_t data) {
    constexpr int kSetPopupPos = 13;
    if (command == kSetPopupPos) {
        // Both coordinates come packed in one number, x in the low 16 bits and y in the next 16.
        // The cast to int16_t restores the sign: 0xFFF60014 gives x 20 and y -10, where a plain
        // mask would give y 65526.
        popupX_ = static_cast<std::int16_t>(data & 0xFFFF);
        popupY_ = static_cast<std::int16_t>((data >> 16) & 0xFFFF);
    }
    return false;
}

}  // namespace tev::foundation
