#include "shell/bars/OpenWindowList.h"

#include "foundation/PathHelpers.h"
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

std::vector<colouring::TTabInfo> OpenWindowList() {
    std::vector<colouring::TTabInfo> list;
    list.reserve(TabInfoList().size());
    // Each window fills its entry afresh: names and flags change while the window is open.
    for (const colouring::TTabInfo& entry : TabInfoList())
        if (TBasicEditorTevForm* w = EditorWindowByHandle(entry.Handle);
            w && !w->CloseRequested() && !w->ClosePosted())
            list.push_back(WindowTabInfo(*w));
    return list;
}

int TabWindowCount() {
    return static_cast<int>(OpenWindowList().size());
}

}  // namespace tev::shell
