#pragma once
// The dialog "拡張子別表示設定": one tab per display-settings entry, where the user names the
// entry, chooses its extensions, and gives it its own font, tab settings and wrapping or lets
// each of them follow the editor settings. Entries are edited in place and stored only by
// "適用" and "設定"; whatever way the dialog closes, the list is read back from the store, so
// that changes not applied are dropped.

#include <functional>

#include "prefs/model/ExtPrefs.h"
#include "uikit/forms/FormOwnedForm.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabBar;

namespace tev::prefs {

// What the dialog works on.
struct TSubPrefsContext {
    TExtPrefsList* list = nullptr;
    // What an entry follows where it has nothing of its own.
    std::function<TExtPrefsDefaults()> defaults;
    // Stores the list; false when it could not be stored.
    std::function<bool()> save;
    // Puts back the list as the store holds it.
    std::function<void()> reload;
};

class TSubPrefsForm : public uikit::TFormOwnedForm {
public:
    // An owned dialog of `window` that keeps the window busy while it is open.
    TSubPrefsForm(QWidget* window, TSubPrefsContext context);
    ~TSubPrefsForm() override;

    QTabBar* TabSet() const { return tabs_; }
    QLineEdit* NameEdit() const { return name_; }
    QComboBox* FontNameBox() const { return fontName_; }
    QSpinBox* FontSizeEdit() const { return fontSize_; }
    QCheckBox* ChkOrgFont() const { return orgFont_; }
    QSpinBox* TabWidthEdit() const { return tabWidth_; }
    QCheckBox* TabToSpaceCheck() const { return tabToSpace_; }
    QCheckBox* ChkOrgTab() const { return orgTab_; }
    QRadioButton* WrapRadio(int style) const;
    QSpinBox* WrapWidthEdit() const { return wrapWidth_; }
    QCheckBox* ChkOrgWrap() const { return orgWrap_; }
    QPlainTextEdit* ExtensionMemo() const { return extensions_; }
    QGroupBox* SavePanel() const { return savePanel_; }
    QCheckBox* ChkOrgSave() const { return orgSave_; }
    QPushButton* NewButton() const { return newButton_; }
    QPushButton* DeleteButton() const { return deleteButton_; }
    QPushButton* OkButton() const { return okButton_; }
    QPushButton* CancelButton() const { return cancelButton_; }
    QPushButton* ApplyButton() const { return applyButton_; }

    // The buttons' commands.
    void NewEntry();
    void DeleteEntry();
    void Apply();

protected:
    void closeEvent(QCloseEvent* e) override;
    void done(int result) override;

private:
    void Build();
    void AddTab(const std::string& viewName);
    TExtPrefsObj* EntryOf(int index) const;
    void ShowEntry(int index);
    void StoreEntry(int index);
    void TabChanged(int index);
    // The parts' controls are usable only where the entry has the part of its own.
    void EnableParts();
    // Once, however the dialog ends.
    void Reload();

    TSubPrefsContext context_;
    int shown_ = -1;  // the tab whose entry the controls show
    bool reloaded_ = false;

    QTabBar* tabs_ = nullptr;
    QLineEdit* name_ = nullptr;
    QComboBox* fontName_ = nullptr;
    QSpinBox* fontSize_ = nullptr;
    QCheckBox* orgFont_ = nullptr;
    QSpinBox* tabWidth_ = nullptr;
    QCheckBox* tabToSpace_ = nullptr;
    QCheckBox* orgTab_ = nullptr;
    QRadioButton* wrapNone_ = nullptr;
    QRadioButton* wrapWindow_ = nullptr;
    QRadioButton* wrapBytes_ = nullptr;
    QSpinBox* wrapWidth_ = nullptr;
    QCheckBox* orgWrap_ = nullptr;
    QPlainTextEdit* extensions_ = nullptr;
    QGroupBox* savePanel_ = nullptr;
    QCheckBox* delTabSpace_ = nullptr;
    QCheckBox* orgSave_ = nullptr;
    QPushButton* newButton_ = nullptr;
    QPushButton* deleteButton_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* applyButton_ = nullptr;
};

}  // namespace tev::prefs
