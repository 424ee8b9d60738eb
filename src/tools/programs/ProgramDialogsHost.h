#pragma once
// What the program-list, theme and status-bar dialogs ask of the program. The settings and
// the windows live above the tools, so the editor program implements these over its
// settings, its hidden form and its windows; a test answers them itself.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace tev::uikit {
class TKestoUnicodeFolderDialog;
}

namespace tev::tools {

// The four lists of the launch-list dialog, by the number that names its mode.
enum TLaunchListKind : int {
    llExternalFiles = 0,    // FGFILE: "name=file name=path" entries
    llFavoriteFolders = 1,  // the favourite-folder list
    llFavoriteFiles = 2,    // the favourite-file list
    llOtherPrograms = 3,    // FOtherProcessList: program paths
};

class ILaunchListHost {
public:
    // The stored entries of a list.
    virtual std::vector<std::u16string> LaunchList(TLaunchListKind kind) const = 0;
    // Replaces a list by `list` and writes it to the settings store (folders without a
    // trailing "/").
    virtual void StoreLaunchList(const std::vector<std::u16string>& list, TLaunchListKind kind) = 0;
    // The settings FLmhosts and FHosts, written to the settings store.
    virtual void StoreHostsChecks(bool lmhost, bool hosts) = 0;
    // Runs the folder chooser over `form`, the always-on-top window stepping back meanwhile;
    // the chosen folder, or nothing on Cancel.
    virtual std::optional<std::u16string> RunFolderDialog(uikit::TKestoUnicodeFolderDialog& dialog,
                                                          QWidget* form) = 0;
    // The program's open dialog over `form`, starting in `folder`; the chosen file, or
    // nothing on Cancel.
    virtual std::optional<std::u16string> RunOpenDialog(QWidget* form, std::u16string_view folder,
                                                        std::u16string_view title) = 0;

protected:
    ~ILaunchListHost() = default;
};

class IThemeHost {
public:
    // FThemeString.
    virtual std::string ThemeName() const = 0;
    // FThemeString becomes `name`, is written to the settings store and every editor window
    // takes the theme.
    virtual void ApplyTheme(const std::string& name) = 0;

protected:
    ~IThemeHost() = default;
};

class IStatusItemsHost {
public:
    // The first editor window, whose status bar the dialog shows; nullptr without one.
    virtual QWidget* FirstEditorWindow() const = 0;
    // FStatusBtnList becomes the names, is written to the settings store, and every window
    // rebuilds its status bar.
    virtual void ApplyStatusItems(const std::vector<std::string>& names) = 0;

protected:
    ~IStatusItemsHost() = default;
};

}  // namespace tev::tools
