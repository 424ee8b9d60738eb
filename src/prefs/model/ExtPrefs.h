#pragma once
// Display settings by file extension: an entry names the extensions it serves and has its
// own font, tab settings, wrapping and save option, or follows the user's editor settings in
// each of them. The entries live in one list, are kept in the settings database (one
// component stream per entry under SUBPREFS) and in settings files, and are applied to an
// editor when a document of theirs is shown.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/settings/StoreComponent.h"

namespace tev::platform {
class TRegistryStore;
}
namespace tev::engine {
class TEditor;
class TEditorProp;
}  // namespace tev::engine

namespace tev::prefs {

// The store section of the entries, in the settings database and in settings files.
inline constexpr std::string_view kExtPrefsSection = "SUBPREFS";

// What an entry sets on an editor control beyond the engine editor's own settings. The
// control chain's base answers the wrapping and the scroll bars itself; the compare view and
// the save option come from the controls above it. A plain engine editor has none of these.
class IExtPrefsControl {
public:
    virtual ~IExtPrefsControl() = default;
    // A compare view keeps its own wrapping, and what an entry sets after it.
    virtual bool IsCompareView() const { return false; }
    // Wrapping at the window's edge.
    virtual void SetAutoWrap(bool on) {}
    // Chooses the scroll bars for the wrap mode.
    virtual void UpdateScrollBars() {}
    // Trailing tabs and blanks go when the document is saved.
    virtual void SetTrimTrailingBlanks(bool on) {}
};

// The editor settings an entry follows where it has none of its own.
struct TExtPrefsDefaults {
    const engine::TEditorProp* userProp = nullptr;  // the user's editor settings
    bool autoWrap = false;                          // FAutoWrap: wrapping is at the window edge
    int wrapBytes = 100;                            // FShiteiByte: else at this width
    bool trimTrailingBlanks = false;                // the save's program-wide option
};

enum TExtWrapStyle : int { ewNone = 0, ewBytes = 1, ewWindow = 2 };

class TExtPrefsObj : public engine::TFileExtComponent {
public:
    static const platform::TPropertyTable& ClassProperties();
    const platform::TPropertyTable& Properties() const override { return ClassProperties(); }
    std::unique_ptr<platform::TPersistent> CreateNew() const override {
        return engine::CreateComponent<TExtPrefsObj>();
    }

    // The entry's display name (Shift-JIS).
    const std::string& ViewName() const { return viewName_; }
    void SetViewName(const std::string& v) { viewName_ = v; }
    bool OrgFont() const { return orgFont_; }
    void SetOrgFont(bool v) { orgFont_ = v; }
    const std::string& FontName() const { return fontName_; }
    void SetFontName(const std::string& v) { fontName_ = v; }
    int FontSize() const { return fontSize_; }
    void SetFontSize(int v) { fontSize_ = v; }
    bool OrgTab() const { return orgTab_; }
    void SetOrgTab(bool v) { orgTab_ = v; }
    int TabSpaceCount() const { return tabSpaceCount_; }
    void SetTabSpaceCount(int v) { tabSpaceCount_ = v; }
    // Kept in the stream for its layout only: the tab indent follows TabToSpace.
    bool TabIndent() const { return false; }
    void SetTabIndent(bool) {}
    bool TabToSpace() const { return tabToSpace_; }
    void SetTabToSpace(bool v) { tabToSpace_ = v; }
    bool OrgWrap() const { return orgWrap_; }
    void SetOrgWrap(bool v) { orgWrap_ = v; }
    int WrapStyle() const { return wrapStyle_; }
    void SetWrapStyle(int v) { wrapStyle_ = v; }
    int WrapBytes() const { return wrapBytes_; }
    void SetWrapBytes(int v) { wrapBytes_ = v; }
    bool OrgSave() const { return orgSave_; }
    void SetOrgSave(bool v) { orgSave_ = v; }
    bool DelTabSpace() const { return delTabSpace_; }
    void SetDelTabSpace(bool v) { delTabSpace_ = v; }

    // Applies the entry to an editor: font, tabs, then (not for a compare view) wrapping,
    // scroll bars and the save option, each the entry's own or the defaults'. A failure
    // leaves the editor as far as it got. Without `control` an editor control of the chain
    // gets its wrapping at the window edge and its scroll bars by itself.
    void AssignTo(engine::TEditor& editor, const TExtPrefsDefaults& defaults,
                  IExtPrefsControl* control = nullptr) const;

private:
    void ApplyTo(engine::TEditor& editor, const TExtPrefsDefaults& defaults,
                 IExtPrefsControl* control) const;

    std::string viewName_;
    bool orgFont_ = false;
    std::string fontName_;
    int fontSize_ = 0;
    bool orgTab_ = false;
    int tabSpaceCount_ = 4;
    bool tabToSpace_ = false;
    bool orgWrap_ = false;
    int wrapStyle_ = ewNone;
    int wrapBytes_ = 100;
    bool orgSave_ = false;
    bool delTabSpace_ = false;
};

// An entry that gives an editor the user's editor settings ("標準"), named "DEFExtPrefsObj".
std::unique_ptr<TExtPrefsObj> DefaultExtPrefs(const TExtPrefsDefaults& defaults);

// The program's entries, in the order the user made them.
class TExtPrefsList {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    bool Empty() const { return items_.empty(); }
    TExtPrefsObj& Items(int index) { return *items_.at(static_cast<std::size_t>(index)); }
    const TExtPrefsObj& Items(int index) const {
        return *items_.at(static_cast<std::size_t>(index));
    }

    // The component name of the next entry: "USER" + the list's count + "ExtPrefsObj", or
    // the next number after it that no entry bears.
    std::string NewExtPrefsName() const;
    // A new entry, named so, appended.
    TExtPrefsObj& Add();
    void Delete(int index);
    void Clear();
    // The first entry that serves the file's extension; -1 when none does.
    int IndexOfFile(std::u16string_view fileName) const;

    // Replaces the list by the entries of the settings database. An entry whose stream makes
    // no sense is left out.
    void Load(platform::TRegistryStore& store);
    // Replaces the stored entries by the list's, all at once; false when the database could
    // not be written (what was stored stays).
    bool Save(platform::TRegistryStore& store) const;

    // The entries as hexadecimal streams in section SUBPREFS of a settings file, in place of
    // what the section held; false when the file could not be written.
    bool WriteIni(std::u16string_view fileName) const;
    // What is wrong with the entries of a settings file (their names), empty when each of
    // them reads.
    std::u16string CheckIni(std::u16string_view fileName) const;
    // Replaces the list by the entries of a settings file, renamed by the count rule.
    void ReadIni(std::u16string_view fileName);

private:
    std::vector<std::unique_ptr<TExtPrefsObj>> items_;
};

}  // namespace tev::prefs
