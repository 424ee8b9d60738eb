/*
 * Keeps two process-wide lists, one of tab entries and one of compare windows, in function-local
 * statics made on first use. Changes to the tab entries ask the tab bars to rebuild; changes to
 * the compare list tell nobody.
 */
#include "shell/app/OpenWindowLists.h"

#include <algorithm>

#include "shell/app/SharedProcedures.h"

namespace tev::shell {
namespace {

std::vector<colouring::TTabInfo>& Tabs() {
    static std::vector<colouring::TTabInfo> list;
    return list;
}

std::vector<platform::TWindowId>& Compares() {
    static std::vector<platform::TWindowId> list;
    return list;
}

}  // namespace

void AddTabInfo(const colouring::TTabInfo& entry) {
    Tabs().push_back(entry);
    RefreshTabBars();
}

void RemoveTabInfo(platform::TWindowId window, bool quiet) {
    if (window == platform::kNoWindow) return;
    std::vector<colouring::TTabInfo>& list = Tabs();
    const auto last =
        std::ranges::find(list.rbegin(), list.rend(), window, &colouring::TTabInfo::Handle);
    if (last == list.rend()) return;
    // A reverse iterator's base() lies one past its element, hence the step first: for the last of
    // three entries base() is end(), and after std::next it is index 2.
    list.erase(std::next(last).base());
    if (!quiet) RefreshTabBars();
}

const std::vector<colouring::TTabInfo>& TabInfoList() {
    return Tabs();
}

void AddCompareWindow(platform::TWindowId window) {
    // Unlike the tab entries, a compare window is listed once however often it is added.
    if (std::ranges::find(Compares(), window) == Compares().end()) Compares().push_back(window);
}

void RemoveCompareWindow(platform::TWindowId window) {
    std::erase(Compares(), window);
}

const std::vector<platform::TWindowId>& CompareWindowList() {
    return Compares();
}

}  // namespace tev::shell
