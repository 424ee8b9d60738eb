#pragma once
// The bottom panel of the open and save dialogs: the encoding and line-end choices, the save
// options, the file-name toolbar of the save dialog, and a preview of the selected file in
// the chosen encoding. One panel serves both dialogs; the dialogs' set-up switches it
// between open mode (nine encodings, automatic detection last) and save mode (eight).

#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/CharCode.h"
#include "platform/core/SystemInfo.h"
#include "uikit/forms/BaseDialogForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QWidget;
class QAction;

namespace tev::editorctl {
class TKestoEditorsGeneralUse;
}
namespace tev::platform {
class TControlHost;
}
namespace tev::uikit {
class TApCustomOpenLiteDialogW;
}

namespace tev::shell {

// The encoding list of the panel: eight encodings, and in the open dialog "自動判別" ninth.
int DialogEncodingCount(bool openMode);
// The encoding of an entry; Shift-JIS for an entry beyond the list.
foundation::TConvCode DialogEncodingCodeAt(int index, bool openMode);
// The entry of an encoding; Shift-JIS's for one the list does not hold.
int DialogEncodingIndexOf(foundation::TConvCode code, bool openMode);

// "yyyymmdd", or with the time "yyyymmddhhmmsszzz".
std::u16string DateStamp(const platform::TLocalDateTime& time, bool withTime);
// The name `stem` with the extension of `fileNameText`.
std::u16string NameWithStem(std::u16string_view fileNameText, std::u16string_view stem);
// `fileNameText` without its extension, "_", `suffix`, and the extension again.
std::u16string NameWithSuffix(std::u16string_view fileNameText, std::u16string_view suffix);

class TDialogEditor : public uikit::TFormBaseDialog {
public:
    explicit TDialogEditor(QWidget* parent = nullptr);
    ~TDialogEditor() override;

    // The dialog the panel serves now; its file-name field and selection are the panel's.
    void SetHostDialog(uikit::TApCustomOpenLiteDialogW* dialog) { host_ = dialog; }
    uikit::TApCustomOpenLiteDialogW* HostDialog() const { return host_; }

    bool OpenMode() const { return openMode_; }
    // Open mode: the line-end row, the default-extension box and the toolbar hide, and the
    // read-only box shows unchecked; save mode the other way round.
    void SetOpenMode(bool on);
    foundation::TConvCode EncodingCode() const { return encodingCode_; }
    // Refills the encoding list for the mode and selects the code's entry.
    void SetEncodingCode(foundation::TConvCode code);
    foundation::TLineBreakCode LineBreakCode() const { return lineBreakCode_; }
    void SetLineBreakCode(foundation::TLineBreakCode code);
    bool ReadOnlyChecked() const;
    bool TabToSpacesChecked() const;
    bool DefaultExtensionChecked() const;
    void SetDefaultExtensionChecked(bool on);

    // Lines the labels and lists up under the dialog's file-name label and field.
    void FormShow();
    void MojiCChange(int index);
    void RCChange(int index);
    // The dialog's selection changed: the message goes and the preview follows.
    void DialogSelectionChanged();
    // The file to preview ("" for none); a symbolic link gives its target, with a note.
    std::u16string SelectedFileName();
    void ShowPreview();
    void SetPreviewEnabled(bool on);
    void ClearPreview();
    void SetSaveFileName(std::u16string_view name);
    void ReplaceNameStem(std::u16string_view stem);
    void AppendToNameStem(std::u16string_view suffix);
    // Shows the text in the message line, the preview emptied.
    void ShowMessageText(std::u16string_view text);

    // The toolbar actions (ActionSetDate, ActionSetDateTime, ActionSet1Gyome,
    // ActionSetDatePlus, ActionSetDateTimeplus).
    QAction* Action(const char* name) const;
    // The time of the date actions.
    std::function<platform::TLocalDateTime()> Clock = platform::LocalDateTimeNow;
    // The first line of the document being saved as a file name ("" for none).
    std::function<std::string()> FirstLineName;

    void FolderDropped(std::u16string_view folder) override;

    QLabel* LabelMojiCode() const { return labelMojiCode_; }
    QLabel* LabelCR() const { return labelCR_; }
    QLabel* LabelMessage() const { return labelMessage_; }
    QComboBox* EncodingCombo() const { return cmb_; }
    editorctl::TKestoEditorsGeneralUse& Preview() const { return *memo_; }

protected:
    void wheelEvent(QWheelEvent* e) override;

private:
    void PreparePreviewEditor();
    void FillEncodingCombo();
    QAction* AddToolAction(const char* name, std::u16string_view caption,
                           std::function<void()> run);

    uikit::TApCustomOpenLiteDialogW* host_ = nullptr;
    bool openMode_ = true;
    foundation::TConvCode encodingCode_ = foundation::cvSJIS;
    foundation::TLineBreakCode lineBreakCode_ = foundation::lbCRLF;
    bool previewPrepared_ = false;
    bool filling_ = false;

    QWidget* panel1_ = nullptr;
    QWidget* panelFileNameToolbar_ = nullptr;
    QLabel* label1_ = nullptr;
    QLabel* label2_ = nullptr;
    QComboBox* cmb_ = nullptr;
    QComboBox* cmb2_ = nullptr;
    QCheckBox* checkBox1_ = nullptr;
    QCheckBox* checkBox2_ = nullptr;
    QCheckBox* checkBox3_ = nullptr;
    QCheckBox* chkDefExt_ = nullptr;
    QLabel* labelMojiCode_ = nullptr;
    QLabel* labelCR_ = nullptr;
    QLabel* labelMessage_ = nullptr;
    platform::TControlHost* memoHost_ = nullptr;
    std::unique_ptr<editorctl::TKestoEditorsGeneralUse> memo_;
};

}  // namespace tev::shell
