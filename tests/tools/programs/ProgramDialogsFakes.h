/*
 * Lets one object play three host interfaces at once, so a test fills in public fields as the
 * program's state, drives a dialog and then reads the other fields to see what the dialog asked
 * for. Queries answer from those fields, while store and apply calls write to them. Broadcasts
 * come in by another path, a handler set through a free function for as long as the object lives.
 */
#pragma once
// A stand-in for what the program-list, theme and status-bar dialogs ask of the program: it
// keeps the lists and settings in memory and records what the dialogs store and broadcast.

#include <QCoreApplication>
#include <QFileDialog>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/find/FindFakes.h"
#include "tools/programs/ProgramDialogsHost.h"
#include "uikit/forms/FolderDialog.h"
#include "uikit/messages/AppMessages.h"

namespace tev::tools::test {

// A base that makes the application before the fixture's widgets.
struct TAppFirst {
    TAppFirst() { EnsureFindApp(); }
};

class TFakeProgramHost final : public ILaunchListHost, public IThemeHost, public IStatusItemsHost {
public:
    TFakeProgramHost() {
        // The handler holds this, so the destructor has to clear it before the object goes. The
        // bool argument is not recorded.
        uikit::SetBroadcastHandler(
            [this](uikit::TAppMessageId msg, bool) { broadcasts.push_back(msg); });
    }
    ~TFakeProgramHost() { uikit::SetBroadcastHandler({}); }

    std::vector<std::u16string> LaunchList(TLaunchListKind kind) const override {
        const auto it = lists.find(kind);
        // A kind that was never stored reads as an empty list. find is used because operator[]
        // would insert an entry and cannot be called on a const map.
        return it == lists.end() ? std::vector<std::u16string>{} : it->second;
    }
    void StoreLaunchList(const std::vector<std::u16string>& list, TLaunchListKind kind) override {
        lists[kind] = list;
        ++storeCount;
    }
    void StoreHostsChecks(bool lmhost, bool hosts) override { hostsChecks = {lmhost, hosts}; }
    std::optional<std::u16string> RunFolderDialog(uikit::TKestoUnicodeFolderDialog& dialog,
                                                  QWidget*) override {
        // The dialog is not run, just asked for its start folder.
        folderStart = dialog.InitialDir();
        return folderAnswer;
    }
    std::optional<std::u16string> RunOpenDialog(QWidget*, std::u16string_view folder,
                                                std::u16string_view title) override {
        openStart = folder;
        openTitle = title;
        return fileAnswer;
    }

    std::string ThemeName() const override { return theme; }
    void ApplyTheme(const std::string& name) override {
        theme = name;
        applied.push_back(name);
    }

    QWidget* FirstEditorWindow() const override { return firstWindow; }
    void ApplyStatusItems(const std::vector<std::string>& names) override {
        statusItems.push_back(names);
    }

    std::map<TLaunchListKind, std::vector<std::u16string>> lists;
    int storeCount = 0;
    std::optional<std::pair<bool, bool>> hostsChecks;
    // Both are unset at first, so the two pickers answer as if cancelled until a test assigns a
    // path.
    std::optional<std::u16string> folderAnswer, fileAnswer;
    std::u16string folderStart, openStart, openTitle;
    std::string theme;
    std::vector<std::string> applied;
    QWidget* firstWindow = nullptr;
    std::vector<std::vector<std::string>> statusItems;
    std::vector<uikit::TAppMessageId> broadcasts;
};

}  // namespace tev::tools::test
