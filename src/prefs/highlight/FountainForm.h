#pragma once
// The dialog "強調表示設定" of the built-in fountains: the word lists, extensions and own
// colours of each language on its tab, the common colours every language takes, the
// bracket-match settings, and a live preview of the HTML colours. "適用" and "設定" store
// everything into the fountains and the settings and tell every editor window;
// "デフォルトに戻す" puts the built-in colouring back. The dialog reaches the program only
// through the hooks of its context.

#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "colouring/FountainLoader.h"
#include "prefs/model/FountainColors.h"
#include "prefs/model/SettingsVars.h"
#include "uikit/forms/FormOwnedForm.h"

class QCheckBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace tev::colouring {
class TKestoHTMLFountain;
}
namespace tev::editorctl {
class TKestoEditorsGeneralUse;
}
namespace tev::engine {
class TEditorProp;
}
namespace tev::platform {
class TControlHost;
}
namespace tev::uikit {
class TCuteButton;
}

namespace tev::prefs {

struct TFountainFormContext {
    TSettingsVars* vars = nullptr;
    // The program's loader, which a reset replaces.
    std::function<colouring::TFountainLoader*()> loader;
    // Stores these settings from vars at once; throws when they cannot be stored.
    std::function<void(std::span<const std::string_view> names)> writeSettings;
    // A new loader with the built-in colouring (the windows are told).
    std::function<void()> resetLoader;
    // The user fountains take the new common colours.
    std::function<void()> applyUserFountains;
    // Every editor window applies its colours again.
    std::function<void()> colorsChanged;
    // The colour dialog over the form; true with `color` chosen.
    std::function<bool(QWidget* form, platform::TColor& color)> chooseColor;
    // The dialog closes (the custom colours are stored).
    std::function<void()> closed;
    // The editor settings the preview shows the HTML sample with.
    const engine::TEditorProp* userProp = nullptr;
};

class TFormFountain : public uikit::TFormOwnedForm {
public:
    TFormFountain(QWidget* window, TFountainFormContext context);
    ~TFormFountain() override;

    // ---- what tests and the settings dialog reach
    QTabWidget* GroupTabs() const { return groups_; }
    QPushButton* DefaultButton() const { return defaultButton_; }
    QPushButton* OkButton() const { return okButton_; }
    QPushButton* CancelButton() const { return cancelButton_; }
    QPushButton* ApplyButton() const { return applyButton_; }
    QLabel* StatusLabel() const { return status_; }
    uikit::TCuteButton* CommonButton(TCommon which) const;
    QCheckBox* CommonBox(TCommon which) const;
    QCheckBox* KakkoBox() const { return kakko_; }
    uikit::TCuteButton* KakkoColorButton() const { return kakkoColor_; }
    QCheckBox* KakkoBoldBox() const { return kakkoBold_; }
    QCheckBox* ParenCommentBox() const { return parenComment_; }
    uikit::TCuteButton* CobolColorButton() const { return cobolColor_; }
    // The memo, colour button, bold box or switch of a fountain's property; nullptr when the
    // tab has none.
    QPlainTextEdit* Memo(colouring::TFountainType type, std::string_view list) const;
    uikit::TCuteButton* ColourButton(colouring::TFountainType type, std::string_view colour) const;
    QCheckBox* BoldBox(colouring::TFountainType type, std::string_view colour) const;
    QCheckBox* Switch(colouring::TFountainType type, std::string_view property) const;
    colouring::TKestoHTMLFountain* PreviewFountain() const { return preview_.get(); }
    editorctl::TKestoEditorsGeneralUse* PreviewEditor() const { return previewEditor_.get(); }

    // Fills the controls from the fountains (once the dialog is showing).
    void FillControls();
    // "適用": false when the store failed, which the dialog has shown.
    bool StoreColors();
    // "デフォルトに戻す", after the user agreed.
    void ResetColors();

protected:
    QMenu* EditPopupMenu() const override { return editMenu_; }
    void showEvent(QShowEvent* e) override;
    void done(int result) override;

private:
    struct TColourControl {
        const TFountainTab* Tab;
        const TColourField* Field;
        uikit::TCuteButton* Button;
        QCheckBox* Bold;
    };
    struct TMemoControl {
        const TFountainTab* Tab;
        const TMemoField* Field;
        QPlainTextEdit* Memo;
    };
    struct TSwitchControl {
        const TFountainTab* Tab;
        const TSwitchField* Field;
        QCheckBox* Box;
    };

    void Build();
    QWidget* BuildTab(const TFountainTab& tab);
    QWidget* BuildCommonPanel();
    QWidget* BuildPreview();
    uikit::TCuteButton* NewColourButton(std::function<void()> changed = {});
    void ChooseColour(uikit::TCuteButton* button);
    // The HTML tab's colours reach the preview's fountain at once.
    void UpdatePreview();
    void StoreInto(colouring::TFountainLoader& loader);

    TFountainFormContext context_;
    QMenu* editMenu_ = nullptr;
    bool filled_ = false;
    bool closedOnce_ = false;

    QTabWidget* groups_ = nullptr;
    QPushButton* defaultButton_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* applyButton_ = nullptr;
    QLabel* status_ = nullptr;
    std::array<uikit::TCuteButton*, kCommonCount> commonButtons_{};
    std::array<QCheckBox*, kCommonCount> commonBoxes_{};
    QCheckBox* kakko_ = nullptr;
    uikit::TCuteButton* kakkoColor_ = nullptr;
    QCheckBox* kakkoBold_ = nullptr;
    QCheckBox* parenComment_ = nullptr;
    uikit::TCuteButton* cobolColor_ = nullptr;
    std::vector<TColourControl> colours_;
    std::vector<TMemoControl> memos_;
    std::vector<TSwitchControl> switches_;

    std::unique_ptr<colouring::TKestoHTMLFountain> preview_;
    platform::TControlHost* previewHost_ = nullptr;
    std::unique_ptr<editorctl::TKestoEditorsGeneralUse> previewEditor_;
};

}  // namespace tev::prefs
