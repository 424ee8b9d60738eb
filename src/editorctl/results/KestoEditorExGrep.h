#pragma once
// The result list of a search: a preview whose header rows (the rows naming a file, marked
// with row mark bit 0) are painted in the style of the toolbar theme around it - the
// toolbar colour, an item frame unless the theme has the classic look, and the tokens as
// theme captions. A double click selects the word under the pointer after the owner's
// handler jumped to the hit.

#include "editorctl/results/KestoEditorExGrepLight.h"
#include "editorctl/results/ToolbarTheme.h"

namespace tev::editorctl {

class TKestoEditorExGrep : public TKestoEditorExGrepLight {
public:
    explicit TKestoEditorExGrep(TCreateKey key) : TKestoEditorExGrepLight(key) {}

    // The theme the header rows follow (not owned; nullptr: the classic look).
    IToolbarTheme& ToolbarTheme() const {
        return FTheme ? *FTheme : TClassicToolbarTheme::Instance();
    }
    void SetToolbarTheme(IToolbarTheme* Theme);
    // A row naming a file, painted in the theme's style while UsePreview is on.
    bool IsHeaderRow(int ARow) const;

    void MouseDoubleClick(const platform::TMouseEvent& e) override;
    void PaintRow(const TRect& ARect, int X, bool Selected, int ARow, const std::string& Text,
                  int Y) override;
    void PaintTextRun(const TRect& ARect, int X, TColor Color, int Row, const std::string& Text,
                      int Y) override;
    // The gutters' strips of the corner take the toolbar's themed background, so the list
    // sits among toolbars; their edges stay as every editor draws them.
    void PaintCorner() override;

private:
    void PaintHeaderRow(const TRect& ARect, int X, int ARow, const std::string& Text, int Y);

    IToolbarTheme* FTheme = nullptr;
};

}  // namespace tev::editorctl
