#pragma once
// The settings dialog of the ten fixed phrases ("定型句の設定"): one editor a tab, "保存"
// stores them and closes, "キャンセル" (and Esc) closes without storing. However it closes,
// every editor window is told to rebuild its phrase commands. A store that fails keeps the
// dialog open with the edits, after telling the user why.

#include <array>
#include <memory>

#include "tools/phrases/PhraseStore.h"
#include "uikit/forms/FormOwnedForm.h"

class QPushButton;
class QTabWidget;
class QToolButton;

namespace tev::editorctl {
class TKestoEditorsGeneralUse;
}
namespace tev::platform {
class TControlHost;
}

namespace tev::engine {
class TEditor;
}

namespace tev::tools {

// The phrase editors of both dialogs: the user's editor settings without anything beside or
// above the text, no wrapping, and the given scroll bars (an engine::TScrollStyle).
void ApplyPhraseEditorProp(engine::TEditor& editor, int scrollBars);

class TFormSQL : public uikit::TFormOwnedForm {
public:
    // `window` is the editor window that opened it; `store` must outlive the dialog.
    TFormSQL(QWidget* window, platform::TWindowId editor, IPhraseStore& store);
    ~TFormSQL() override;

    QTabWidget* PageControl1() const { return pageControl_; }
    // Editor1 to Editor10 (index 0 to 9).
    editorctl::TKestoEditorsGeneralUse& PhraseEditor(int index) const;
    QPushButton* SpeedButton1() const { return saveButton_; }
    QPushButton* SpeedButton2() const { return cancelButton_; }
    QToolButton* HelpButton() const { return helpButton_; }

    // Fills the editors with the program's phrases.
    void FillEditors();
    // "保存": true when stored (the dialog then closes).
    bool Save();
    void ShowKeywordHelp();

protected:
    void done(int result) override;
    // The edit commands act on the editor of the active tab; Delete is left to the editor.
    void AfterCreate() override;
    void showEvent(QShowEvent* e) override;

private:
    // A vertical scroll bar only while the text has more rows than fit.
    void FitScrollBars(editorctl::TKestoEditorsGeneralUse& editor);

    IPhraseStore& store_;
    QTabWidget* pageControl_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QToolButton* helpButton_ = nullptr;
    std::array<platform::TControlHost*, kFixedPhraseCount> hosts_{};
    std::array<std::unique_ptr<editorctl::TKestoEditorsGeneralUse>, kFixedPhraseCount> editors_;
    bool announced_ = false;
};

}  // namespace tev::tools
