/*
 * Opens, sizes and closes the second editor of a window, which shows the same rows as the main
 * one. CreateSplitEditor measures the panel, creates the editor, copies settings, shares the row
 * list, sets the splitter sizes, then lines up the scroll positions and copies the view.
 * CloseSplitEditor undoes this and hands position and focus back to the main editor. Dragging a
 * pane to nothing only posts a message. The split_ pointer tells throughout whether a split is
 * open.
 */
#include "shell/window/SplitView.h"

#include <QAction>

#include "editorctl/settings/KestoEditorExProp.h"
#include "engine/settings/StoreComponent.h"
#include "platform/qt/ControlHost.h"
#include "shell/app/AppState.h"
#include "shell/app/FormHidden.h"
#include "shell/window/EditorForm.h"
#include "shell/window/EditorHelpers.h"
#include "uikit/bars/KestoSplitter.h"
#include "uikit/controls/PopupMenu.h"

namespace tev::shell {
namespace {

// The split command names what it will do next.
void UpdateSplitCommand(QAction* action, bool split) {
    if (!action) return;
    const QString caption =
        split ? QStringLiteral("エディタの分割解除(&G)") : QStringLiteral("エディタの分割(&G)");
    action->setChecked(split);
    action->setText(caption);
    action->setToolTip(caption);
}

}  // namespace

int SplitEditorClientExtent(bool stacked, int panelExtent) {
    // A stacked panel of 400 gives 400 / 2 - 20 = 180; side by side, 408 gives (408 - 8) / 2 =
    // 200. A stacked panel of 30 would give -5, which becomes 0, the value CreateSplitEditor takes
    // as not laid out yet.
    const int extent = stacked ? panelExtent / 2 - 20 : (panelExtent - kSplitterExtent) / 2;
    return std::max(0, extent);
}

void CopyEditorView(editorctl::TKestoEditorSP& main, editorctl::TKestoEditorSP& second) {
    second.SetAutoWrap(main.AutoWrap());
    second.SetCobolColor(main.CobolColor());
    second.SetCobolMode(main.CobolMode());
    second.SetScrollBars(main.ScrollBars());
    second.SetImageDigits(main.ImageDigits());
    second.SetImageMarks(main.ImageMarks());
    second.SetWrapMode(main.WrapMode());
    second.SetWrapColor(main.WrapColor());
    second.SetKakko(main.Kakko());
    second.SetKakkoColor(main.KakkoColor());
    second.SetKakkoBold(main.KakkoBold());
    // The undo limit comes from the settings, not from the main editor like the values around it.
    second.SetUndoListMax(AppSettings().FUndoMax);
    second.SetDrawHitUnderLine(main.DrawHitUnderLine());
    second.SetDrawHitColor(main.DrawHitColor());
    second.SetParenComment(main.ParenComment());
    CopyVerticalLine(main, second);
    // With no highlight word in the main editor, the second one keeps its own word and visibility.
    if (!main.HighlightWord().empty()) {
        second.SetHighlightWord(main.HighlightWord());
        second.SetHighlightWordVisible(main.HighlightWordVisible());
    }
    second.SetFileName(main.FileName());
    second.SetCanTripleClick(main.CanTripleClick());
    second.SetGuideLinesVisible(main.GuideLinesVisible());
    second.SetRulerClickGuideLines(main.RulerClickGuideLines());
    second.SetRowMargin(main.RowMargin());
    second.SetCopyIndent(main.CopyIndent());
    second.SetSmartHome(main.SmartHome());
    second.SetSmartIndent(main.SmartIndent());
    second.SetScrollPastEnd(main.ScrollPastEnd());
    second.SetReconvertEnabled(main.ReconvertEnabled());
    second.SetSpaceIndentMode(main.SpaceIndentMode());
    second.SetSkipEmptyRowIndent(main.SkipEmptyRowIndent());
    second.SetReadOnly(main.ReadOnly());
}

void FollowMainWrap(editorctl::TKestoEditorSP& main, editorctl::TKestoEditorSP& second) {
    second.SetAutoWrap(main.AutoWrap());
    // The row list, and with it word wrap and its width, is shared already.
    if (second.WordWrap() != main.WordWrap()) second.SetWordWrap(main.WordWrap());
    second.UpdateScrollBars();
}

// --- the window's split view ---

void TEditorForm::PrepareSplitEditor(TWindowEditor& main, TWindowEditor& second) {
    // Auto-wrap goes off before the settings are passed on; CopyEditorView gives it the main
    // editor's value at the end of the set-up.
    second.SetAutoWrap(false);
    // The settings pass through a holder, as between any two editors.
    auto prop = engine::CreateComponent<editorctl::TKestoEditorExProp>();
    prop->Assign(main);
    prop->AssignTo(second);
    second.SetFountain(main.Fountain());
    ConnectEditorEvents(&second, true);
}

void TEditorForm::CreateSplitEditor() {
    if (split_) return;
    const bool stacked = AppSettings().FSpritJoge;
    panelEditor_->setOrientation(stacked ? Qt::Vertical : Qt::Horizontal);
    panelEditor_->setHandleWidth(kSplitterExtent);
    // Measured before the second editor takes its share.
    const int panelExtent = stacked ? panelEditor_->height() : panelEditor_->width();
    split_ = CreateEditor(splitHost_);
    // The counter is not reset when a split closes, so a later split gets a different key from an
    // earlier one; 0 stands for no split.
    splitKey_ = ++lastSplitKey_;
    // Above the main editor, or on its left.
    panelEditor_->insertWidget(0, splitHost_);
    PrepareSplitEditor(*main_, *split_);
    // Both editors work on one row list from here on, so the row numbers used for scrolling below
    // mean the same rows in each.
    split_->ShareRowList(main_.get());
    uikit::SetPopupMenu(splitHost_, editorPopup_);
    splitHost_->show();

    const int client = SplitEditorClientExtent(stacked, panelExtent);
    auto clientOf = [&](const platform::TControlHost* host) {
        const platform::TSize size = host->ClientSize();
        return stacked ? size.Height : size.Width;
    };
    auto place = [&](int outer) {
        // The first size is the second editor's, since its host was inserted at index 0; the main
        // editor gets what remains after the splitter.
        panelEditor_->setSizes({outer, std::max(0, panelExtent - outer - kSplitterExtent)});
    };
    if (client == 0) {
        // A panel not laid out yet: halves, once it has a size.
        panelEditor_->setSizes({1, 1});
    } else {
        place(client);
        // The frame and scroll bars are outside the client area: once more with their room.
        const int frame =
            (stacked ? splitHost_->height() : splitHost_->width()) - clientOf(splitHost_);
        // With a panel of 408 and a client extent of 200, a frame of 4 turns the sizes from 200
        // and 200 into 204 and 196.
        if (frame > 0) place(client + frame);
    }

    if (stacked) {
        // The lower pane carries on where the upper one ends: with top row 100 and 20 visible
        // rows, the main editor moves to row 120. This has to follow the sizing, because
        // VisibleRows depends on the pane's height.
        const int top = main_->TopRow();
        split_->SetTopRow(top);
        main_->SetTopRow(top + split_->VisibleRows());
        split_->SetRowCol(split_->TopRow(), 0);
    } else {
        // Side by side, the second editor runs no callback when its top row or column changes.
        split_->OnTopColChange = nullptr;
        split_->OnTopRowChange = nullptr;
    }
    CopyEditorView(*main_, *split_);
    UpdateSplitCommand(Action("ActionSeparateWindow"), true);
}

void TEditorForm::CloseSplitEditor() {
    if (!split_) return;
    // Read before the teardown, which replaces lastFocused_ and deletes the host.
    const bool hadFocus = splitHost_->hasFocus() || lastFocused_ == split_.get();
    if (hadFocus) {
        // The user was working in the second editor, so the main one takes over its top row and
        // caret before that editor is gone.
        main_->SetTopRow(split_->TopRow());
        GoToRowCol(*main_, split_->Row(), split_->Col(), false);
    }
    ConnectEditorEvents(split_.get(), false);
    // Has to come before the reset, or lastFocused_ would point to a destroyed editor.
    if (lastFocused_ == split_.get()) lastFocused_ = main_.get();
    split_.reset();
    splitKey_ = 0;
    // The host goes after its editor, and the member is cleared in the same step, so no dangling
    // pointer is left for the next split.
    delete std::exchange(splitHost_, nullptr);
    mainHost_->show();
    if (hadFocus) FocusMainEditor();
    UpdateSplitCommand(Action("ActionSeparateWindow"), false);
}

void TEditorForm::SplitterMoved() {
    if (!split_) return;
    // A pane dragged down to nothing closes the split.
    const QList<int> sizes = panelEditor_->sizes();
    // A collapsed pane has size 0, whichever of the two it is. Posting the message lets this call
    // return before anything acts on it, so the panes are not destroyed in the middle of a drag.
    if (sizes.contains(0))
        uikit::PostAppMessage(this, uikit::Message(uikit::WM_TEV_SPLITCOLLAPSED));
}

}  // namespace tev::shell
