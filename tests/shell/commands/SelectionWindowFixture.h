/*
 * Opens an editor window for each test and gives the tests short helpers to fill it, select in it,
 * run its actions and read the text back. SetText, Select and SelectAll each end by updating the
 * selection commands. Trigger depends on that, since it refuses a disabled action, so a test that
 * changes the selection directly has to make the update itself.
 */
#pragma once
// A shown editor window whose main editor the "整形" command tests fill and select.

#include <gtest/gtest.h>

#include <QAction>
#include <string>

#include "foundation/CharCode.h"
#include "shell/ShellFixture.h"
#include "shell/window/EditorForm.h"
#include "shell/window/SettleEditorForms.h"

namespace tev::test {

inline std::string Sjis(const std::u16string& text) {
    return foundation::WideToSJIS(text);
}

class SelectionWindowFixture : public ShellFixture {
protected:
    SelectionWindowFixture() {
        // The factory has to be set before NewEditorWindow, which is expected to return the form
        // made here.
        shell::SetEditorWindowFactory([] { return new shell::TEditorForm(); });
        w = dynamic_cast<shell::TEditorForm*>(shell::NewEditorWindow(nullptr, false));
        SettleEditorForms();
    }

    shell::TWindowEditor& E() { return *w->MainEditor(); }
    // Unmodified stream text with the caret at (row, col) and nothing to undo.
    void SetText(const std::string& text, int row = 0, int col = 0) {
        E().SetSelectionMode(false);
        E().AssignText(text);
        E().GetUndoObj().Clear();
        E().SetModified(false);
        E().SetRowCol(row, col);
        w->UpdateSelectionCommands();
    }
    void Select(int r1, int c1, int r2, int c2) {
        E().SetRowCol(r1, c1);
        E().StartSelection();
        E().SetRowCol(r2, c2);
        E().ExtendSelection();
        w->UpdateSelectionCommands();
    }
    void SelectAll() {
        E().SelectAll();
        w->UpdateSelectionCommands();
    }
    std::string Text() { return E().Lines().GetTextStr(); }
    // A failed assertion leaves only this helper, and the calling test runs on.
    void Trigger(const char* action) {
        QAction* a = w->Action(action);
        ASSERT_TRUE(a && a->isEnabled()) << action;
        a->trigger();
    }

    shell::TEditorForm* w = nullptr;
};

}  // namespace tev::test
