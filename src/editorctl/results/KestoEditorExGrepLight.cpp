#include "editorctl/results/KestoEditorExGrepLight.h"

#include <algorithm>

#include "foundation/StringUtils.h"

namespace tev::editorctl {

namespace {

// The hit row's mark: the first numbered bookmark, which stands on one row only.
constexpr int kHitMark = 0;

}  // namespace

void TKestoEditorExGrepLight::Initialize() {
    TKestoEditorEx::Initialize();
    SetOwnNumbering(true);
    SetFirstLineNumber(0);
    SetNoCurrentLineColor(true);
    SetAlwaysCaretHide(true);
    ExMarks().ParenMark().SetVisible(false);
    SetWordWrap(false);
    SetAutoWrap(false);
    SetReadOnly(true);
    SetRowMargin(0);
    SetHScrollMaxAuto(false);
    SetDrawHitUnderLine(true);
    ExMarks().FindMark().SetVisible(true);
    ExMarks().Hit().SetBkColor(platform::clRed);
    SetUsePreview(true);
}

void TKestoEditorExGrepLight::Loaded() {
    TKestoEditorEx::Loaded();
    ExMarks().ParenMark().SetVisible(false);
}

bool TKestoEditorExGrepLight::ShowFileAtLine(const std::u16string& FileName, int Line,
                                             TCharCode Code) {
    SetFirstLineNumber(0);
    if (FileName != this->FileName()) {
        if (!LoadFromFile(FileName, Code)) {
            const std::u16string full = ErrorText(), brief = ShortErrorText();
            Lines().Clear();
            SetFileName({});
            SetErrorTexts(full, brief);
            return false;
        }
    }
    Leftbar().SetColumn(foundation::DecimalDigits(RowCount()));
    FPGrepLine = Line;
    // A file shortened since the search still shows its last row as the hit.
    DeleteRowMarkRange(kHitMark, kHitMark);
    PutRowMark(std::clamp(Line, 0, std::max(0, RowCount() - 1)), kHitMark);
    GotoRowMark(kHitMark);
    return true;
}

}  // namespace tev::editorctl
