#pragma once
// "しおり一覧": the rows of a document that carry a bookmark, with a preview of the text
// around the chosen one. A double click or Enter asks the window to go there: to the
// numbered bookmark (WM_TEV_GOTOBOOKMARK) or, for a simple bookmark, to its line
// (WM_TEV_GOTOLINE, kind 2). The list and the preview are taken when the dialog opens, so
// the dialog holds nothing of the editor afterwards.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "uikit/forms/FormOwnedForm.h"

class QCheckBox;

namespace tev::editorctl {
class TKestoEditorBase;
class TKestoEditorExGrep;
}  // namespace tev::editorctl
namespace tev::platform {
class TControlHost;
}
namespace tev::uikit {
class TKestoTBXUnicodeStrGrid;
}

namespace tev::shell {

// One listed row: its bookmark digit ("" for an unnumbered mark), its 1-based line, its text
// with tabs as four spaces, and the row it stands on.
struct TBookmarkListRow {
    std::u16string number;
    int line = 0;
    std::u16string text;
    int row = 0;
};
// The rows whose marks hold a bookmark: not only one of the marks 10 to 13 and 15, which
// other features use.
std::vector<TBookmarkListRow> BookmarkListRows(const editorctl::TKestoEditorBase& editor);

class TFormSearchShiori : public uikit::TFormOwnedForm {
public:
    // `editorKey` is what the window knows the editor by; `closeEach` starts "毎回閉じる".
    TFormSearchShiori(const editorctl::TKestoEditorBase& editor, std::uint64_t editorKey,
                      QWidget* window, bool closeEach);
    ~TFormSearchShiori() override;

    uikit::TKestoTBXUnicodeStrGrid* StringGrid1() const { return grid_; }
    editorctl::TKestoEditorExGrep& JMEMO() const { return *preview_; }
    QCheckBox* ChkFGrepClose() const { return chkClose_; }

    // The preview of the grid's row r (> 0).
    void StringGrid1SelectCell(int row);
    // The jump to the selected row.
    void StringGrid1DblClick();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    class TGrid;
    void Fill(const editorctl::TKestoEditorBase& editor);

    std::uint64_t editorKey_;
    std::vector<TBookmarkListRow> rows_;
    uikit::TKestoTBXUnicodeStrGrid* grid_ = nullptr;
    platform::TControlHost* previewHost_ = nullptr;
    std::unique_ptr<editorctl::TKestoEditorExGrep> preview_;
    QCheckBox* chkClose_ = nullptr;
};

}  // namespace tev::shell
