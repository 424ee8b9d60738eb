#pragma once
// The fixed-phrase palette ("定型句挿入"): five phrases a tab, each shown in a read-only
// editor beside a button that has its editor window insert it (the palette stays open).
// It opens where it was last closed ("TeikeiLeft", "TeikeiTop"), else beside the caret,
// always inside the work area.

#include <QPointer>
#include <array>
#include <memory>

#include "platform/core/WindowId.h"
#include "tools/phrases/PhraseStore.h"
#include "uikit/forms/NeoSDIDialog.h"

class QPushButton;
class QTabBar;

namespace tev::editorctl {
class TKestoEditorsGeneralUse;
}
namespace tev::platform {
class TControlHost;
}

namespace tev::tools {

inline constexpr int kPalettePhraseRows = 5;

class TFormTeikeiIns : public uikit::TNeoSDIDialog {
public:
    // `ownerForm` is the dialog owner form of the editor window `window`; `caret` the screen
    // point of its editor's caret row; `workArea` that of the caret's screen. `store` must
    // outlive the palette.
    TFormTeikeiIns(QWidget* ownerForm, platform::TWindowId window, const IPhraseStore& store,
                   platform::TPoint caret, const platform::TRect& workArea);
    ~TFormTeikeiIns() override;

    QTabBar* SpTBXTabSet1() const { return tabs_; }
    // BtnTeikei1 to BtnTeikei5 and Editor1 to Editor5 (index 0 to 4).
    QPushButton* BtnTeikei(int index) const { return buttons_.at(static_cast<size_t>(index)); }
    editorctl::TKestoEditorsGeneralUse& PhraseEditor(int index) const;
    QPushButton* TBXButton1() const { return closeButton_; }
    platform::TWindowId Window() const { return window_; }

    // Shows the phrases of the active tab.
    void FillEditors();
    // A phrase button: the window inserts the phrase of that tag (1 to 5) on the active tab.
    void InsertPhrase(int tag);

protected:
    void done(int result) override;

private:
    platform::TWindowId window_;
    const IPhraseStore& store_;
    QTabBar* tabs_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    std::array<QPushButton*, kPalettePhraseRows> buttons_{};
    std::array<std::unique_ptr<editorctl::TKestoEditorsGeneralUse>, kPalettePhraseRows> editors_;
    bool positionSaved_ = false;
};

}  // namespace tev::tools
