#pragma once
// The read-only preview of search results: it draws its own line numbers counted from the
// first row, shows no caret, no current line and no bracket marks, never wraps, keeps the
// horizontal range at the engine's full width, and shows hits underlined on a red
// background. The grep tool also shows a file in it at a hit's line.

#include <string>

#include "editorctl/search/KestoEditorEx.h"

namespace tev::editorctl {

class TKestoEditorExGrepLight : public TKestoEditorEx {
public:
    explicit TKestoEditorExGrepLight(TCreateKey key) : TKestoEditorEx(key) {}

    // The row of the current hit.
    int PGrepLine() const { return FPGrepLine; }
    void SetPGrepLine(int Value) { FPGrepLine = Value; }

    // Shows FileName (read in Code; loaded only when it is not the file shown already) with
    // row Line carrying bookmark 0 and the caret on it, scrolled to the middle when it was
    // out of view. A file that cannot be read leaves the editor empty and nameless, so that
    // the next call tries again; false then, with the error texts set.
    bool ShowFileAtLine(const std::u16string& FileName, int Line, TCharCode Code);

    // No even-line colour: every row on the control's colour.
    platform::TColor GetRowBkColor(int ARow) const override { return Color(); }
    // Stored forms may switch the bracket mark on; the preview never shows it.
    void Loaded() override;

protected:
    friend class engine::TEditor;
    void Initialize() override;

private:
    int FPGrepLine = 0;
};

}  // namespace tev::editorctl
