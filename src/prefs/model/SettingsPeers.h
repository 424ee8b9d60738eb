#pragma once
// What loading, saving, export and import of the settings ask of the parts of the program
// that keep settings of their own: the fountain loader (stored fountains and extension
// lists), the per-extension settings, the toolbar customiser, the key-macro recorder, the
// print settings and the theme list. Every operation has a sound default (nothing stored,
// nothing to check), so the settings work before those parts exist and in tests.

#include <string>
#include <string_view>

namespace tev::prefs {

class ISettingsPeers {
public:
    virtual ~ISettingsPeers() = default;

    // The step of every load that makes the single fountain loader, after the highlight
    // values are known; a loader made before stays, with the fountains the windows draw with.
    virtual void CreateFountainLoader() {}
    // The number of the primary monitor, the default of FMonitorNo.
    virtual int PrimaryMonitorNum() const { return 0; }
    // Whether the toolbar theme pack offers a theme of that name.
    virtual bool IsKnownTheme(std::string_view name) const { return !name.empty(); }

    // The key-macro recorder's last macro as its stream, and the stream loaded at start.
    virtual std::string KeyMacroStream() const { return {}; }
    virtual void KeyMacroLoaded(const std::string& stream) {}
    // The print settings read from their own store.
    virtual void ReadPrintSettings() {}

    // Export: each part writes its sections into the settings file.
    virtual void WriteToolbarLayout(std::u16string_view fileName) {}
    virtual void WriteFountains(std::u16string_view fileName) {}
    virtual void WriteExtPrefs(std::u16string_view fileName) {}
    // Import, in two steps: first every part checks what it would read (a text naming the
    // problem, empty when there is none), and only when every part agrees does each read
    // and store its sections.
    virtual std::u16string CheckImport(std::u16string_view fileName) const { return {}; }
    virtual void ReadToolbarLayout(std::u16string_view fileName) {}
    virtual void ReadFountains(std::u16string_view fileName) {}
    virtual void ReadExtPrefs(std::u16string_view fileName) {}
};

}  // namespace tev::prefs
