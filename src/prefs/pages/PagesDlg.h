#pragma once
// The settings dialog "エディタ設定": the program-wide settings and the user's editor
// properties on pages, with a preview editor that shows the display settings as they are
// changed. "適用" and "設定" check the input, store every page, save and read the settings
// back and tell every window; "デフォルトに戻す" returns to the built-in settings. The
// program has one such dialog at a time. What belongs to the shell (the colour dialog with
// its shared custom colours, the clipboard and file-age watchers, the user fountains, the
// caret history, the broadcast) is reached through hooks the shell sets; an unset hook does
// nothing.

#include <QRect>
#include <QSize>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Graphics.h"
#include "prefs/pages/PrefPages.h"
#include "uikit/forms/FormOwnedForm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tev::colouring {
class TFountain;
}
namespace tev::editorctl {
class TKestoEditorExProp;
class TKestoEditorSP;
}  // namespace tev::editorctl
namespace tev::platform {
class TControlHost;
}
namespace tev::uikit {
class TKestoUnicodeFolderDialog;
class TApCustomOpenLiteDialogW;
}  // namespace tev::uikit

namespace tev::prefs {

class TPreferences;

struct TPagesHooks {
    // The colour dialog over the settings dialog; true with the chosen colour.
    std::function<bool(QWidget* form, platform::TColor& colour)> ExecuteColorDialog;
    // The colour dialog's custom colours into the settings.
    std::function<void()> SaveUserColors;
    // Whether the clipboard is watched now; start or stop the watch.
    std::function<bool()> ClipboardWatching;
    std::function<void(bool on)> SetClipboardWatch;
    // Places the folder chooser over the form, as the program places its folder dialogs.
    std::function<void(uikit::TKestoUnicodeFolderDialog& dialog, QWidget* form)>
        PositionFolderDialog;
    std::function<void(uikit::TApCustomOpenLiteDialogW& dialog, QWidget* form)> PositionOpenDialog;
    // Starts or stops the file-age watcher as FWatch says.
    std::function<void()> ApplyFileAgeWatch;
    // Reads the user fountains again from the keyword folder.
    std::function<void()> LoadUserFountains;
    // Lets the in-memory caret history go.
    std::function<void()> ReleaseCaretHistory;
    // Tooltips in the program's colours.
    std::function<void()> ApplyHintStyle;
    // Every editor window re-applies the settings (WM_TEV_SETTINGSCHANGED).
    std::function<void()> SettingsChanged;
    // The fountain the preview colours with (the loader's SQL fountain).
    std::function<colouring::TFountain*()> PreviewFountain;
};

// The client size the dialog asks for at least; its pages scroll where a smaller one cuts
// them. A page is this much narrower than the dialog (the frames of two tab controls).
inline constexpr int kPagesDlgWidth = 820;
inline constexpr int kPagesDlgHeight = 700;
inline constexpr int kPageChrome = 32;

// Where the dialog goes, as its client rectangle: the size it asks for, no larger than the
// work area leaves with the window's decoration (`caption` above, `border` on the other
// sides), centred on the owner's frame (on the work area without one) and moved wholly into
// the work area.
QRect PlaceSettingsDialog(QSize wanted, const QRect& ownerFrame, const QRect& workArea, int caption,
                          int border);

class TPagesDlg : public uikit::TFormOwnedForm, private IPrefPagesHost {
public:
    // An owned dialog of `window` that keeps the window busy while it is open.
    TPagesDlg(QWidget* window, platform::TWindowId editor, TPreferences& prefs, TPagesHooks hooks);
    ~TPagesDlg() override;

    // The open settings dialog, nullptr when none is open.
    static TPagesDlg* Instance();

    QTabWidget* PageControl1() const { return pageControl_; }
    QTabWidget* SpTBXTabControl1() const { return editorPages_; }
    QLabel* PanelErrorMsg() const { return errorMsg_; }
    QPushButton* BtnDefault() const { return defaultBtn_; }
    QPushButton* OKBtn() const { return okBtn_; }
    QPushButton* CancelBtn() const { return cancelBtn_; }
    QPushButton* SetPrefsBtn() const { return applyBtn_; }
    QWidget* PreviewPanel() const { return previewPanel_; }
    editorctl::TKestoEditorSP& EditorEx1() const { return *preview_; }
    // The control of a setting (its object name), nullptr when the pages have none.
    QWidget* Control(std::string_view name) const { return pages_->Control(name); }
    TPrefPages& Pages() const { return *pages_; }
    bool Filled() const { return pages_->Filled(); }

    // Fills the controls now, as the dialog does once it is shown.
    void LoadFromSettings();
    // The first failed check's message is shown; false then.
    bool ValidateInput();
    // "適用": false when the input was refused.
    bool ApplySettings();
    // "デフォルトに戻す" (asks first).
    void ResetToDefaults();
    // The buttons of "検索・置換履歴のクリア": 0 find, 1 replace, 2 files, 3 folders.
    void ClearHistory(int which) override;
    bool IsPreviewPage() const;
    // The notice shown after a valid input, empty for none.
    std::u16string RestartNotice() const;

protected:
    bool event(QEvent* e) override;
    void setVisible(bool visible) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void done(int result) override;

private:
    // IPrefPagesHost
    TPreferences& Prefs() override { return prefs_; }
    editorctl::TKestoEditorExProp& Work() override { return *work_; }
    void PreviewChanged() override;
    bool ChooseColour(platform::TColor& colour) override;
    void ChooseFolder(QLineEdit& edit, const QString& prompt) override;
    void ChooseProgram(QLineEdit& edit, bool converter) override;
    void ShowStatus(const QString& text) override;
    QRect OwnerGeometry() const override;
    QRect VirtualScreen() const override;
    bool ClipboardWatching() const override;
    void SetClipboardWatch(bool on) override;

    void Build();
    void SaveToSettings();
    // Every window takes the stored settings.
    void AnnounceSettingsChanged();
    void ResetExtraDefaults();
    void AfterStore();
    void SetButtonsActive(bool on);
    void EndOnce();

    TPreferences& prefs_;
    TPagesHooks hooks_;
    std::unique_ptr<editorctl::TKestoEditorExProp> work_;
    std::unique_ptr<TPrefPages> pages_;
    std::unique_ptr<editorctl::TKestoEditorSP> preview_;
    QTabWidget* pageControl_ = nullptr;
    QTabWidget* editorPages_ = nullptr;
    QWidget* previewPanel_ = nullptr;
    platform::TControlHost* previewHost_ = nullptr;
    QLabel* errorMsg_ = nullptr;
    QPushButton* defaultBtn_ = nullptr;
    QPushButton* okBtn_ = nullptr;
    QPushButton* cancelBtn_ = nullptr;
    QPushButton* applyBtn_ = nullptr;
    bool busy_ = false;
    bool ended_ = false;
    bool placed_ = false;
};

}  // namespace tev::prefs
