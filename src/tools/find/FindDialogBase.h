#pragma once
// What the find, replace and search-all dialogs share: the owner window reached through
// IFindOwnerWindow, the target editor reached by its key (it may go while the dialog is
// open), the search fields with their history, the Oniguruma notice, and the posting of a
// request to the window.

#include <QPointer>
#include <string>
#include <vector>

#include "tools/find/FindOptions.h"
#include "tools/find/FindOwner.h"
#include "uikit/forms/SQLOwnedForm.h"
#include "uikit/messages/AppMessages.h"

class QCheckBox;
class QGridLayout;
class QLabel;
class QPushButton;

namespace tev::uikit {
class TKestoSpTBXEditableComboBoxSJIS;
}

namespace tev::tools {

// The dialogs' controls, named as their owners refer to them.
QString FindText(std::u16string_view text);
// A push button that leaves Enter to the dialog, which runs its main button only while it is
// enabled.
QPushButton* MakeFindButton(QWidget* parent, const char* name, std::u16string_view caption);
QCheckBox* MakeFindCheck(QWidget* parent, const char* name, std::u16string_view caption);

class TFindDialogBase : public uikit::TSQLOwnedForm {
public:
    // `window` is the owner editor window; it implements IFindOwnerWindow.
    TFindDialogBase(QWidget* window, TFindEditorKey editor, TFindDialogKind kind,
                    std::string registryBaseKey, const TFindDialogSettings& settings);
    ~TFindDialogBase() override;

    TFindEditorKey TargetKey() const { return Editor(); }
    QLabel* LabelOnig() const { return labelOnig_; }
    QCheckBox* chkMatchCase() const { return chkMatchCase_; }
    QCheckBox* chkWholeWord() const { return chkWholeWord_; }
    QCheckBox* chkRegExp() const { return chkRegExp_; }
    QCheckBox* ChkFindArea() const { return chkFindArea_; }
    QCheckBox* ChkFileAll() const { return chkFileAll_; }
    QCheckBox* chkNextForm() const { return chkNextForm_; }
    // The window tells of a changed selection: "選択領域のみ" follows it.
    virtual void UpdateAreaCheck() {}

protected:
    IFindOwnerWindow* Owner() const;
    // nullptr once the editor or the window has gone.
    editorctl::TKestoEditorBase* TargetEditor() const;
    bool TargetHasSelection() const;
    // More than one editor window and the window may go on to the next.
    bool NextFormAllowed() const;
    const std::string& RegistryBaseKey() const { return baseKey_; }
    const TFindDialogSettings& Settings() const { return settings_; }

    // The six check boxes both dialogs have, in a grid of two columns on `panel`.
    QGridLayout* MakeOptionChecks(QWidget* panel, std::u16string_view fileAllCaption);
    // Their stored state: the next editor only where it can be used, the area only with a
    // selection at opening.
    void ShowOptions(const TFindDialogOptions& options, bool hadSelection);
    void TakeOptions(TFindDialogOptions& options) const;
    // Case, regular expression, whole word and next editor.
    editorctl::TKestoExSearchOptions CheckedExOptions() const;

    // A search field in the dialogs' font, filled with `history`.
    uikit::TKestoSpTBXEditableComboBoxSJIS* MakeSearchCombo(
        const std::vector<std::u16string>& history);
    // The label with the Oniguruma notice when the target editor has the library bound;
    // hidden otherwise.
    QLabel* MakeOnigLabel();
    // Offers `text` as item 0 and the field's text, selected when the settings say so.
    void OfferText(uikit::TKestoSpTBXEditableComboBoxSJIS* combo, const std::u16string& text);
    // The field's text at the front of its list.
    void RememberText(uikit::TKestoSpTBXEditableComboBoxSJIS* combo);
    // False, after telling the user, when the pattern cannot be searched for.
    bool AcceptPattern(editorctl::TKestoExSearchOptions options, const std::string& pattern);
    // A field's text as Shift-JIS; false, after telling the user `refusal`, when some of its
    // characters have none (text the field was given and could not hold whole).
    bool TakeSearchText(const std::u16string& text, std::u16string_view refusal,
                        std::string& sjis);
    // The selection of the target editor becomes its search area, when there is one.
    void StoreSearchAreaOfTarget();
    // The dialog's stored options, read and written in the program's settings store.
    TFindDialogOptions LoadStoredOptions(TFindOptionsSection section) const;
    void SaveStoredOptions(TFindOptionsSection section, const TFindDialogOptions& options) const;
    // Writes the request into the window and posts `msg` with the target's key.
    void SendRequest(const TFindRequest& request, uikit::TAppMessageId msg);

    void keyPressEvent(QKeyEvent* e) override;
    // Escape in a text field closes the dialog, unless it closes the field's open list.
    bool eventFilter(QObject* watched, QEvent* e) override;
    // Enter that no control took; nothing by default.
    virtual void EnterPressed() {}

    QCheckBox* chkMatchCase_ = nullptr;
    QCheckBox* chkWholeWord_ = nullptr;
    QCheckBox* chkRegExp_ = nullptr;
    QCheckBox* chkFindArea_ = nullptr;
    QCheckBox* chkFileAll_ = nullptr;
    QCheckBox* chkNextForm_ = nullptr;

private:
    TFindDialogKind kind_;
    std::string baseKey_;
    TFindDialogSettings settings_;
    QLabel* labelOnig_ = nullptr;
};

}  // namespace tev::tools
