#pragma once
// "比較ファイル選択": the user ticks the editor window whose text is compared with the
// calling window's. The dialog sees the windows only through ICompareWindowHost, which the
// program's windows implement; with exactly one other window it compares at once.

#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/WindowId.h"
#include "tools/compare/KestoUnicodeCheckStrGrid.h"
#include "uikit/forms/FormOwnedForm.h"

class QLabel;
class QPushButton;
class QPlainTextEdit;

namespace tev::tools {

// One editor window the user may choose.
struct TCompareCandidate {
    platform::TWindowId id = platform::kNoWindow;
    std::u16string fileName;  // name part alone
    std::u16string folder;
};

class ICompareWindowHost {
public:
    // The editor windows that may take commands, except `caller`, in the order to list them.
    virtual std::vector<TCompareCandidate> CompareCandidates(platform::TWindowId caller) = 0;
    virtual bool EditorWindowExists(platform::TWindowId window) = 0;
    virtual bool EditorWindowLoading(platform::TWindowId window) = 0;
    // The first ten lines of the window's document, for the preview.
    virtual std::u16string FirstLinesText(platform::TWindowId window) = 0;
    // Opens the compare window: `first` on the left, `second` on the right.
    virtual void CompareWindows(platform::TWindowId first, platform::TWindowId second) = 0;

protected:
    ~ICompareWindowHost() = default;
};

class TDiffWindow : public uikit::TFormOwnedForm {
public:
    // For the editor window `caller` (the second text).
    TDiffWindow(QWidget* owner, platform::TWindowId caller, ICompareWindowHost& host);

    TKestoTBXCheckStrGridDiffW* Grid() const { return grid_; }
    QPushButton* StartButton() const { return start_; }
    std::u16string MessageText() const;
    std::u16string PreviewText() const;
    // The chosen window; kNoWindow until "比較開始" succeeded.
    platform::TWindowId Chosen() const { return chosen_; }

    // "比較開始".
    void StartCompare();

protected:
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;

private:
    void FillGrid();
    void AfterShow();
    void ShowPreview();
    platform::TWindowId RowWindow(int row) const;

    ICompareWindowHost& host_;
    platform::TWindowId caller_;
    platform::TWindowId chosen_ = platform::kNoWindow;
    TKestoTBXCheckStrGridDiffW* grid_ = nullptr;
    QPlainTextEdit* preview_ = nullptr;
    QLabel* labelMsg_ = nullptr;
    QPushButton* start_ = nullptr;
    bool filled_ = false;
};

}  // namespace tev::tools
