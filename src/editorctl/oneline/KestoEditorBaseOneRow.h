#pragma once
// The editor control of one row that the search fields of the windows and dialogs use, so
// that they take Shift-JIS text as the editors do. It keeps exactly one line: Enter adds
// nothing, Esc empties it, a paste takes only the clipboard's first line, and any line break
// that still reaches the text (a drop, an input method, a program's SetSelText) is cut off
// with everything after it. It never scrolls vertically.

#include "engine/editor/Editor.h"

namespace tev::editorctl {

class TKestoEditorBaseOneRow : public engine::TEditor {
public:
    explicit TKestoEditorBaseOneRow(TCreateKey key);

    // Inserts the clipboard text up to its first line break over the selection.
    void PasteFromClipboard() override;
    // Enter is swallowed and Esc empties the text, after the key-press event had its say.
    void Char(const platform::TCharEvent& e) override;
    void MouseWheel(const platform::TWheelEvent& e) override {}
    void MouseDoubleClick(const platform::TMouseEvent& e) override;
    void DoChange() override;
    void DoTopRowChange() override;
    void ScrollToRow(int Value) override {}

protected:
    friend class engine::TEditor;
    void Initialize() override;

private:
    // Cuts the text at its first line break; true when it did.
    bool KeepFirstLine();
    bool FTrimming = false;
};

// The one-row editor inside a composite control (the Shift-JIS combo box).
class TKestoEditorBaseOneRowInternal : public TKestoEditorBaseOneRow {
public:
    explicit TKestoEditorBaseOneRowInternal(TCreateKey key) : TKestoEditorBaseOneRow(key) {}
};

}  // namespace tev::editorctl
