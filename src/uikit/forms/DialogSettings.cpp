/*
 * Holds one replaceable function and calls it at each request, so no copy of the settings is kept
 * here to go stale.
 */
#include "uikit/forms/DialogSettings.h"

namespace tev::uikit {
namespace {

std::function<TDialogSettings()>& Source() {
    static std::function<TDialogSettings()> source;
    return source;
}

}  // namespace

void SetDialogSettingsSource(std::function<TDialogSettings()> source) {
    Source() = std::move(source);
}

TDialogSettings DialogSettings() {
    return Source() ? Source()() : TDialogSettings{};
}

}  // namespace tev::uikit
