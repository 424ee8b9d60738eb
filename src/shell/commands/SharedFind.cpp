/*
 * Carries a find from one editor window to the others through a single store. ShareFindSettings
 * notes the sending window and writes text and options into the store; the store's change event
 * then calls TakeSharedFindSettings, which applies them to the other windows that can take
 * commands. The sender's id is kept beside the store so that it is left out of the round.
 */
#include "shell/commands/SharedFind.h"

#include <QComboBox>
#include <memory>

#include "editorctl/search/FindStoreComponent.h"
#include "engine/settings/StoreComponent.h"
#include "foundation/CharCode.h"
#include "shell/app/AppState.h"
#include "shell/app/FormHidden.h"
#include "shell/commands/FindCommands.h"
#include "shell/window/EditorForm.h"

namespace tev::shell {
namespace {

struct TSharedFind {
    std::unique_ptr<editorctl::TFindStoreComponent> store;
    platform::TWindowId source = platform::kNoWindow;
};

// The store is created on first use with its event already connected. The event must not fire
// before this initialisation is over, as its handler calls Shared() again.
TSharedFind& Shared() {
    static TSharedFind shared = [] {
        TSharedFind s;
        s.store = engine::CreateComponent<editorctl::TFindStoreComponent>();
        s.store->OnFindStringChange = [](platform::TPersistent*) { TakeSharedFindSettings(); };
        return s;
    }();
    return shared;
}

void TakeInto(TBasicEditorForm& window, const editorctl::TFindStoreComponent& store) {
    // The fields are set before the try block and the box is filled after it, so both get the new
    // text even when the editors refuse the find.
    window.FindText = store.FindString();
    window.FindTextTyped = store.FindString();
    window.ExSearchOptions = store.ExSearchOptions();
    window.SearchOptions = store.SearchOptions();
    try {
        SetFindSettingsOnWindow(window, window.FindText, window.ExSearchOptions);
        ShowFindMarks(window, true);
        window.AddFindHistory(window.FindTextTyped);
    } catch (const std::exception&) {
        // A window whose editors cannot take the find keeps what it had.
    }
    // The box is looked up by its object name, and a window without one is skipped. The find text
    // is held as Shift_JIS bytes and has to be widened for Qt.
    if (auto* box = window.findChild<QComboBox*>(QStringLiteral("TBXComboBoxISelect")))
        box->setEditText(QString::fromStdU16String(foundation::SJISToWide(window.FindText)));
}

}  // namespace

void ShareFindSettings(TBasicEditorForm& window) {
    if (!AppSettings().FShareSearch) return;
    TSharedFind& shared = Shared();
    // Must come before SetSearch: the store's event can run the whole round inside that call, and
    // it compares each window with this id.
    shared.source = window.Id();
    shared.store->SetSearch(window.FindText,
                            static_cast<editorctl::TFindSearchOptions>(window.SearchOptions),
                            window.ExSearchOptions);
}

void TakeSharedFindSettings() {
    TSharedFind& shared = Shared();
    for (TBasicEditorTevForm* form : EditorWindows()) {
        // Asked again for every window, so the round stops as soon as the hidden form is no longer
        // ready.
        if (!IsHiddenFormReady()) return;
        auto* window = dynamic_cast<TBasicEditorForm*>(form);
        if (!window || window->Id() == shared.source || !CanMessageEditorWindow(window)) continue;
        TakeInto(*window, *shared.store);
    }
}

}  // namespace tev::shell
