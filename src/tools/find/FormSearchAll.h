#pragma once
// The search-all list ("このファイルをGrep"): every line of the target editor's document that
// matches a pattern, one grid row per hit (or per line with "重複行除く"), a preview of the
// document around the chosen line, and a jump request (WM_TEV_GOTOLINE) to the window on a
// double click or Enter. The document is searched in a hidden copy, so it never changes.

#include <memory>
#include <string>
#include <vector>

#include "tools/find/FindDialogBase.h"

class QCheckBox;
class QMenu;
class QPushButton;

namespace tev::editorctl {
class TKestoEditorExGrep;
class TKestoEditorExGrepLight;
}  // namespace tev::editorctl
namespace tev::platform {
class TControlHost;
}
namespace tev::uikit {
class TKestoTBXUnicodeStrGrid;
}

namespace tev::tools {

// One row of the list: the 1-based line number and the line, tabs shown as four blanks.
struct TSearchAllRow {
    int Line = 0;
    std::u16string Text;
};

// The hits of the editor's find string, line by line from the top; with
// `oneRowPerLine` a line with several hits gives one row. A pattern the editor cannot
// search ends the list where it stood.
std::vector<TSearchAllRow> CollectSearchAllRows(editorctl::TKestoEditorBase& editor,
                                                bool oneRowPerLine);

class TFormSearchAll : public TFindDialogBase {
public:
    static TFormSearchAll* CreateFor(QWidget* window, TFindEditorKey editor,
                                     const std::vector<std::u16string>& findHistory,
                                     const std::u16string& initialText, std::string registryBaseKey,
                                     const TFindDialogSettings& settings = {});
    ~TFormSearchAll() override;

    uikit::TKestoSpTBXEditableComboBoxSJIS* ComboBox1() const { return combo_; }
    QCheckBox* CheckBoxKubetu() const { return chkCase_; }
    QCheckBox* CheckBoxWord() const { return chkWord_; }
    QCheckBox* CheckBoxRegexp() const { return chkRegexp_; }
    QCheckBox* ChkDelDupSearchAll() const { return chkDelDup_; }
    QCheckBox* ChkFGrepClose() const { return chkClose_; }
    QPushButton* SpeedButton1() const { return btnSearch_; }
    uikit::TKestoTBXUnicodeStrGrid* StringGrid1() const;
    editorctl::TKestoEditorExGrep* JMemo() const { return memo_.get(); }
    editorctl::TKestoEditorExGrepLight* SearchEditor1() const { return searchEditor_.get(); }
    QMenu* ListPopup() const { return popup_; }

    void SpeedButton1Click();
    // The preview shows the grid row's line (rows after the header).
    void ShowPreview(int row);
    // Asks the window to go to the grid row's line; nothing for the header.
    void JumpToRow(int row);

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void EnterPressed() override;

private:
    class TResultGrid;
    TFormSearchAll(QWidget* window, TFindEditorKey editor,
                   const std::vector<std::u16string>& findHistory, std::u16string initialText,
                   std::string registryBaseKey, const TFindDialogSettings& settings);
    void BuildForm(const std::vector<std::u16string>& findHistory);
    void FitColumns();
    void UpdatePopup();

    std::u16string initialText_;
    bool shown_ = false;
    int lastPreviewRow_ = -1;
    uikit::TKestoSpTBXEditableComboBoxSJIS* combo_ = nullptr;
    QCheckBox* chkCase_ = nullptr;
    QCheckBox* chkWord_ = nullptr;
    QCheckBox* chkRegexp_ = nullptr;
    QCheckBox* chkDelDup_ = nullptr;
    QCheckBox* chkClose_ = nullptr;
    QPushButton* btnSearch_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
    TResultGrid* grid_ = nullptr;
    platform::TControlHost* memoHost_ = nullptr;
    std::unique_ptr<editorctl::TKestoEditorExGrep> memo_;
    std::unique_ptr<editorctl::TKestoEditorExGrepLight> searchEditor_;
    QMenu* popup_ = nullptr;
    QAction* actCopy_ = nullptr;
    QAction* actCopyToFind_ = nullptr;
};

}  // namespace tev::tools
