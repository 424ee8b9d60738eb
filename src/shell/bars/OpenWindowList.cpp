#include "shell/bars/OpenWindowList.h"

#include <unordered_map>

#include "foundation/PathHelpers.h"
#include "prefs/model/TextProcedures.h"
#include "shell/app/AppState.h"
#include "shell/app/OpenWindowLists.h"
#include "shell/window/EditorForm.h"
#include "shell/window/EditorWindows.h"

namespace tev::shell {

colouring::TTabInfo WindowTabInfo(TBasicEditorTevForm& window) {
    if (auto* form = dynamic_cast<TEditorForm*>(&window)) return form->FillTabInfo();
    colouring::TTabInfo info;
    const std::u16string& name = window.DocumentName();
    if (!name.empty()) info.DisplayName = foundation::WideExtractFileName(name);
    info.FileName = name;
    info.Handle = window.Id();
    info.Modified = window.MainEditorModified();
    info.UntitledNo = window.UntitledNumber();
    if (window.IsCompareWindow()) {
        info.Kind = colouring::kTabCompare;
        const std::vector<std::u16string> files = window.ComparedFileNames();
        if (!files.empty()) info.FileName = files[0];
        if (files.size() > 1) info.FileName2 = files[1];
    }
    return info;
}

void InstallTabCaptionServices() {
    colouring::SetTabCaptionServices(
        [](const colouring::TTabInfo& info) {
            const prefs::TSettingsVars& s = AppSettings();
            const auto* form = dynamic_cast<const TEditorForm*>(EditorWindowByHandle(info.Handle));
            const std::u16string& name = form ? form->FileName() : s.FFirstName;
            return prefs::MakeUntitledName(name, s.FIncFileNo ? info.UntitledNo : u"");
        },
        [](std::u16string_view text) { return prefs::ElideText(text, AppSettings().FTabByte); });
}

namespace {

// The windows of the list that are not closing, in its order.
std::vector<TBasicEditorTevForm*> ListedWindows() {
    std::vector<TBasicEditorTevForm*> listed;
    listed.reserve(TabInfoList().size());
    // The windows are looked up in one table: a search of them all for each entry made the
    // list cost the square of their number.
    std::unordered_map<platform::TWindowId, TBasicEditorTevForm*> windows;
    for (TBasicEditorTevForm* w : EditorWindows()) windows.emplace(w->Id(), w);
    for (const colouring::TTabInfo& entry : TabInfoList()) {
        const auto found =
            entry.Handle == platform::kNoWindow ? windows.end() : windows.find(entry.Handle);
        if (found == windows.end()) continue;
        TBasicEditorTevForm* w = found->second;
        if (!w->CloseRequested() && !w->ClosePosted()) listed.push_back(w);
    }
    return listed;
}

}  // namespace

std::vector<colouring::TTabInfo> OpenWindowList() {
    const std::vector<TBasicEditorTevForm*> windows = ListedWindows();
    std::vector<colouring::TTabInfo> list;
    list.reserve(windows.size());
    // Each window fills its entry afresh: names and flags change while the window is open.
    for (TBasicEditorTevForm* w : windows) list.push_back(WindowTabInfo(*w));
    return list;
}

int TabWindowCount() {
    // Counted without the entries: every window asks this whenever the list changes, and
    // filling every window's entry each time made opening many windows cost their square.
    return static_cast<int>(ListedWindows().size());
}

}  // namespace tev::shell
