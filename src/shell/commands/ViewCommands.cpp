/*
 * Changes how the window's editors show their text: blanks, wrapping, brackets, guide lines,
 * highlighting, and focus and scrolling in a split view. The toggling commands read the checked
 * state of their QAction, so the action must have its new state before the command runs. Commands
 * for the second editor do nothing when the view is not split.
 */
#include "shell/commands/ViewCommands.h"

#include <QAction>
#include <vector>

#include "colouring/FountainLoader.h"
#include "colouring/languages/KestoHTMLFountain.h"
#include "colouring/languages/SQLFountain3.h"
#include "colouring/languages/TextFountain.h"
#include "editorctl/settings/KestoEditorExProp.h"
#include "platform/core/PairedCallGuard.h"
#include "shell/app/AppState.h"
#include "shell/app/FormHidden.h"
#include "shell/window/EditorForm.h"
#include "shell/window/EditorHelpers.h"
#include "shell/window/Highlighter.h"
#include "shell/window/SplitView.h"

namespace tev::shell {
namespace {

using engine::TEditorMark;

// The mark shown in the temporary colour, or as the user's settings have it.
void SetTemporaryMark(TEditorMark& mark, const TEditorMark* user, bool temporary) {
    // With temporary off and no user settings at hand, as when the hidden form is missing, the
    // mark is left as it is.
    if (temporary) {
        mark.SetVisible(true);
        mark.SetColor(AppSettings().FSplSpaceColor);
    } else if (user) {
        mark.SetVisible(user->Visible());
        mark.SetColor(user->Color());
    }
}

// The editor of a split view that is not the active one.
TWindowEditor* OtherEditor(TBasicEditorForm& window) {
    // Without a split there is no other editor, and callers must expect null. Whenever the active
    // editor is not the main one, the main one is the answer.
    if (!window.HasSplitEditor()) return nullptr;
    return window.ActiveEditor() == window.MainEditor() ? window.SplitEditor()
                                                        : window.MainEditor();
}

}  // namespace

void ShowBlanksTemporarily(editorctl::TKestoEditorBase& editor, bool on) {
    editorctl::TEditorViewPosition view;
    // Changing the marks can move the view, so the position is saved first and put back only after
    // the update guard's block has closed.
    editor.SaveViewPosition(view);
    {
        const platform::TUpdateGuard<engine::TEditorStrings> update(editor.Lines());
        TFormHidden* hidden = TFormHidden::Instance();
        const editorctl::TKestoEditorExMarks* user =
            hidden ? &hidden->Prefs().UserProp().ExMarks() : nullptr;
        editorctl::TKestoEditorExMarks& marks = editor.ExMarks();
        // The value is a sum of 4 for the double-byte space, 2 for the space and 1 for the tab,
        // taken apart from the largest down. With 5, the first test holds and leaves 1, so the
        // space is skipped and the tab is marked; with 6, the first two hold and leave 0, so the
        // tab is not. When on is false, every test fails and all three marks return to the user's
        // settings.
        int m = AppSettings().FSplSpaceValue;
        const bool wide = on && m > 3;
        if (wide) m -= 4;
        SetTemporaryMark(marks.DBSpaceMark(), user ? &user->DBSpaceMark() : nullptr, wide);
        const bool space = on && m > 1;
        if (space) m -= 2;
        SetTemporaryMark(marks.SpaceMark(), user ? &user->SpaceMark() : nullptr, space);
        SetTemporaryMark(marks.TabMark(), user ? &user->TabMark() : nullptr, on && m > 0);
    }
    editor.RestoreViewPosition(view, false);
    editor.Refresh();
}

void WrapNoneCommand(TBasicEditorForm& window) {
    TWindowEditor& main = *window.MainEditor();
    // Lives to the end of the command, so the busy cursor also covers the second editor's
    // wrapping.
    const editorctl::TKestoEditorBase::THourGlassCursor busy(main);
    main.SetAutoWrap(false);
    main.SetWordWrap(false);
    main.UpdateScrollBars();
    // The second editor copies the wrapping from the main one, so this must come after the main
    // editor has its new state.
    if (TWindowEditor* second = window.SplitEditor()) FollowMainWrap(main, *second);
}

void WrapAutoCommand(TBasicEditorForm& window) {
    TWindowEditor& main = *window.MainEditor();
    const editorctl::TKestoEditorBase::THourGlassCursor busy(main);
    main.SetAutoWrap(true);
    if (TWindowEditor* second = window.SplitEditor()) FollowMainWrap(main, *second);
}

void ShowSpaceCommand(TBasicEditorForm& window) {
    QAction* action = window.Action("ActionShowSpace");
    for (TWindowEditor* editor : window.Editors())
        ShowBlanksTemporarily(*editor, action->isChecked());
}

void ShowKakkoCommand(TBasicEditorForm& window) {
    QAction* action = window.Action("ActionShowKakko");
    TWindowEditor& main = *window.MainEditor();
    main.SetKakko(action->isChecked());
    main.SetKakkoColor(AppSettings().FKakkoColor);
    main.SetKakkoBold(AppSettings().FKakkoBold);
    main.Refresh();
}

void VerticalLineCommand(TBasicEditorForm& window) {
    QAction* action = window.Action("ActionVirticalLine");
    for (TWindowEditor* editor : window.Editors())
        editor->SetGuideLinesVisible(action->isChecked());
}

void GoKakkoCommand(TBasicEditorForm& window) {
    TWindowEditor* editor = window.ActiveEditor();
    // Looking for the matching bracket waits until the text is complete: while the editor is
    // loading, the command does nothing.
    if (editor && !editor->IsLoading()) editor->GotoMatchingParen();
}

void StrongCommand(TBasicEditorForm& window) {
    window.ToggleHighlighting();
}

void FixStrCommand(TBasicEditorForm& window) {
    colouring::TFountainLoader* loader = ProgramFountainLoader();
    if (!loader) return;
    colouring::TSQLFountain3& sql = loader->GetSQLFountain();
    TWindowEditor* main = window.MainEditor();
    // Compared by address: the command applies only while the main editor uses the loader's own
    // SQL highlighter.
    if (main->Fountain() != &sql) return;
    QAction* action = window.Action("ActionFixStr");
    // Away and back, so that the editors parse their text anew.
    const std::vector<TWindowEditor*> editors = window.Editors();
    // All editors leave the SQL highlighter before it is changed, so none of them uses it while
    // its delimiter setting and brackets are being replaced. Setting the same highlighter again
    // without this detour might not make them parse anew.
    for (TWindowEditor* editor : editors) editor->SetFountain(&loader->GetTextFountain());
    try {
        // The brackets are updated after the delimiter setting, which they are to reflect. If
        // either call throws, the loop below still runs, so no editor is left with the plain text
        // highlighter.
        sql.SetDelimitter(action->isChecked());
        sql.UpdateBrackets();
    } catch (const std::exception&) {
        // The editors get the SQL highlighter back all the same.
    }
    for (TWindowEditor* editor : editors) editor->SetFountain(&sql);
}

// The split editor is the upper one of the two and the main editor the lower.
void UpperEditorCommand(TBasicEditorForm& window) {
    if (TWindowEditor* second = window.SplitEditor()) FocusEditorIfPossible(second);
}

void DownerEditorCommand(TBasicEditorForm& window) {
    // Without a split the focus stays where it is, although the main editor exists.
    if (window.HasSplitEditor()) FocusEditorIfPossible(window.MainEditor());
}

void OtherEditorToTopScrollCommand(TBasicEditorForm& window) {
    // Scrolls by one row without moving the focus, so the user can go on typing in the active
    // editor.
    if (TWindowEditor* other = OtherEditor(window)) other->SetTopRow(other->TopRow() - 1);
}

void OtherEditorToBottomScrollCommand(TBasicEditorForm& window) {
    if (TWindowEditor* other = OtherEditor(window)) other->SetTopRow(other->TopRow() + 1);
}

}  // namespace tev::shell
