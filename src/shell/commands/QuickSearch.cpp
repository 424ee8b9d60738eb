/*
 * Runs the quick search: text from the toolbar box, the selection or the clipboard goes to
 * QuickFind, which sets plain downward search options on the window and editor, searches, and
 * brings the box, the find actions and the other pane into step. InstallQuickSearch has to run
 * once the toolbar exists, because the box and its start action are looked up by object name. An
 * event filter on the box handles Enter and refills the list from the find history. Text is held
 * as Shift-JIS for the editors and converted to Unicode for the box.
 */
#include "shell/commands/QuickSearch.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <optional>
#include <string>

#include "foundation/CharCode.h"
#include "foundation/MessageTexts.h"
#include "foundation/StringUtils.h"
#include "platform/qt/ControlHost.h"
#include "platform/qt/QtClipboard.h"
#include "shell/app/AppState.h"
#include "shell/commands/EditCommands.h"
#include "shell/commands/FindCommands.h"
#include "shell/commands/SharedFind.h"
#include "shell/window/BasicEditorForm.h"
#include "shell/window/EditorHelpers.h"
#include "uikit/controls/ShiftJisLineEdit.h"

namespace tev::shell {
namespace {

// Null when the window has no such box; the callers test for it, so the other searches work
// without the toolbar.
QComboBox* QuickSearchBox(TBasicEditorForm& window) {
    return window.findChild<QComboBox*>(QStringLiteral("TBXComboBoxISelect"));
}

QAction* QuickSearchStart(TBasicEditorForm& window) {
    return window.findChild<QAction*>(QStringLiteral("TBXItem15"));
}

// The box's text as the editors take typed text (the box holds no other).
std::string BoxText(TBasicEditorForm& window) {
    QComboBox* box = QuickSearchBox(window);
    return box ? foundation::InputToSJIS(box->currentText().toStdU16String()) : std::string();
}

// The caret comes back into view three rows above the bottom when the search left it out.
void ShowCaretAboveBottom(TQuickFindEditor& editor) {
    const int row = editor.Row();
    // A caret already in view leaves the scroll position alone.
    if (row >= editor.TopRow() && row < editor.TopRow() + editor.VisibleRows()) return;
    // With 30 visible rows and the caret on row 100 the top row becomes 74, so rows 74 to 103 show
    // and three lie below the caret. For row 10 the sum is negative and the top row is 0.
    editor.SetTopRow(std::max(0, row - editor.VisibleRows() + 4));
}

// Enter in the box searches and hands the focus to the editor; the list is refilled from the
// history whenever it opens.
class TQuickSearchFilter : public QObject {
public:
    // The box is the filter's parent, so the filter is deleted with it and its reference to the
    // box stays valid.
    TQuickSearchFilter(TBasicEditorForm& window, QComboBox& box)
        : QObject(&box), window_(window), box_(box) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(e);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                EnterPressed();
                // Enter is consumed here, so neither the box nor its line edit handles it as well.
                return true;
            }
            // F4 and Alt+Down open the list. The event goes on after the refill, so the box opens
            // with the new entries.
            if (key->key() == Qt::Key_F4 ||
                ((key->modifiers() & Qt::AltModifier) && key->key() == Qt::Key_Down))
                Refill(box_);
        } else if (e->type() == QEvent::MouseButtonPress && watched == &box_) {
            Refill(box_);
        }
        return false;
    }

private:
    void EnterPressed() {
        TQuickFindEditor* editor = window_.ActiveEditor();
        if (!editor) return;
        QuickFind(window_, *editor, BoxText(window_));
        // The caret is checked after the search has moved it, and after the focus change.
        FocusEditorIfPossible(editor);
        ShowCaretAboveBottom(*editor);
    }
    static void Refill(QComboBox& box) {
        // Clearing the list also clears the edit text, so what the user typed is kept here and put
        // back after the refill.
        const QString text = box.currentText();
        box.clear();
        box.addItems(QuickSearchList(LoadFindHistory()));
        box.setEditText(text);
    }

    TBasicEditorForm& window_;
    QComboBox& box_;
};

}  // namespace

bool QuickFind(TBasicEditorForm& window, TQuickFindEditor& editor, std::string_view text) {
    // Replaces all earlier options, so a choice made in the find dialog, such as another
    // direction, does not carry over into a quick search.
    window.SearchOptions = engine::SearchOptionBit(engine::sfrDown);
    window.ExSearchOptions = 0;
    window.FindText = std::string(text);
    window.FindTextTyped = std::string(text);
    SetFindSettings(editor, text, 0);
    const bool found = FindWithStoredSettings(window, &editor);
    if (QComboBox* box = QuickSearchBox(window))
        box->setEditText(QString::fromStdU16String(foundation::SJISToWide(window.FindText)));
    if (QAction* start = QuickSearchStart(window)) start->setEnabled(true);
    // Both are enabled whether or not anything was found, as the text is now set for a repeated
    // search.
    window.Action("ActionFindNext")->setEnabled(true);
    window.Action("ActionFindPrev")->setEnabled(true);
    // The other pane goes on with the same search.
    window.SyncSplitEditors(editor);
    return found;
}

void FindSelectionCommand(TBasicEditorForm& window) {
    TQuickFindEditor* editor = window.ActiveEditor();
    if (!editor || editor->IsLoading() || window.Loading) return;
    // The text is read before the selection is dropped.
    const std::string text = editor->GetSelText();
    editor->CleanSelection();
    QuickFind(window, *editor, text);
    // Of the commands here, this is the one that also shares its find settings.
    ShareFindSettings(window);
}

void FindClipboardCommand(TBasicEditorForm& window) {
    TQuickFindEditor* editor = window.ActiveEditor();
    platform::TControlHost* host = window.HostOf(editor);
    if (!editor || !host) return;
    std::optional<std::string> read;
    std::size_t leftOut = 0;
    try {
        // A named object, so that it lasts through the read on the next line and ends with the try
        // block.
        const platform::TClipboardReadFor reading{std::u16string(kFindClipboardCommandName)};
        read = host->Clipboard().Data(platform::CF_TEXT, &leftOut);
    } catch (const std::exception&) {
        // A clipboard that cannot be read holds no text.
    }
    // Another program's text that could not be read stops the command, as its notice says:
    // the find text stays as it was.
    if (!read && host->Clipboard().HasText()) return;
    // A clipboard without text gets this far and searches with an empty string.
    const std::string text = read.value_or(std::string());
    // Without the characters Shift-JIS cannot hold, the text would find other text.
    if (leftOut > 0) {
        foundation::MsgErrorAbort(&window, foundation::kFindTextNotSjisText);
        return;
    }
    QuickFind(window, *editor, text);
}

void QuickSearchStartCommand(TBasicEditorForm& window) {
    TQuickFindEditor* editor = window.ActiveEditor();
    if (!editor) return;
    try {
        FocusEditorIfPossible(editor);
    } catch (const std::exception&) {
        // The search runs without the focus.
    }
    QuickFind(window, *editor, BoxText(window));
}

QStringList QuickSearchList(const platform::TStringList& history) {
    QStringList list;
    for (int i = 0; i < history.Count(); ++i)
        list << QString::fromStdU16String(foundation::SJISToWide(history[i]));
    return list;
}

void InstallQuickSearch(TBasicEditorForm& window) {
    QComboBox* box = QuickSearchBox(window);
    QAction* start = QuickSearchStart(window);
    if (!box || !start) return;
    box->setEnabled(true);
    // Typed text is not added to the list by the box itself; its entries come from the history in
    // Refill.
    box->setInsertPolicy(QComboBox::NoInsert);
    auto* filter = new TQuickSearchFilter(window, *box);
    box->installEventFilter(filter);
    if (box->lineEdit()) {
        // Keys typed into an editable box arrive at its line edit, so the filter watches both.
        // Refill by mouse is limited to presses on the box itself, where the arrow is.
        box->lineEdit()->installEventFilter(filter);
        uikit::KeepShiftJisText(*box->lineEdit());
    }
    QObject::connect(box, &QComboBox::editTextChanged, start,
                     [start](const QString& text) { start->setEnabled(!text.isEmpty()); });
    // The window is the connection's context object, so the connection ends with it and the
    // captured reference is not used afterwards.
    QObject::connect(start, &QAction::triggered, &window,
                     [&window] { QuickSearchStartCommand(window); });
}

}  // namespace tev::shell
