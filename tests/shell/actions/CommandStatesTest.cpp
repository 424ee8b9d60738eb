// The rules that enable and show an editor window's commands.

#include "shell/actions/CommandStates.h"

#include <gtest/gtest.h>

#include <map>

#include "foundation/CharCode.h"

using namespace tev::shell;

namespace {

using TStateMap = std::map<std::pair<std::string, TCommandState::TKind>, bool>;

// Indexes the states by action and kind together, so an action's Enabled and Visible decisions
// stay apart. If a rule lists the same pair twice, the later value replaces the earlier one.
TStateMap Collect(const TCommandStates& states) {
    TStateMap map;
    for (const TCommandState& s : states) map[{std::string(s.action), s.kind}] = s.value;
    return map;
}

// Kinds for the table below: an E row asks whether a command is enabled, a V row whether it is
// shown.
constexpr auto E = TCommandState::Enabled;
constexpr auto V = TCommandState::Visible;

}  // namespace

// Calls each rule as a plain function on made-up inputs and checks one decision of its result,
// without a window or a real clipboard. A row names its rule because one action can be decided in
// several places: ActionGyoDelete comes from both EditorCommandStates and CaretRowCommandStates,
// while ActionComment is enabled by EditorCommandStates and shown by SortAndCommentCommandStates.
TEST(CommandStatesTest, EachRuleDecidesItsCommandsFromTheEditorTheWindowAndTheClipboard) {
    // The untouched defaults stand for an untitled, unmodified, writable document with no
    // selection, an empty clipboard and the caret on no row. Changing a default in TCommandInputs
    // changes what the rows with none test.
    TCommandInputs none;
    TCommandInputs sel;
    sel.hasSelection = true;
    sel.focusInEditor = true;
    // Differs from sel in readOnly alone, so the paired rows show what that flag decides: copy
    // stays enabled, cut goes off.
    TCommandInputs selReadOnly = sel;
    selReadOnly.readOnly = true;
    TCommandInputs lines = sel;
    // Both line break flags together stand for a selection of several lines. With neither set, as
    // in sel, duplicate removal and sorting are expected to be off.
    lines.selectionHasCrLf = lines.selectionHasLf = true;
    TCommandInputs oneLineClip;
    oneLineClip.focusInEditor = true;
    oneLineClip.clipboardHasText = true;
    TCommandInputs multiLineClip = oneLineClip;
    // A CR in the text is one way to enable box paste, the box format in boxClip the other.
    // boxClip leaves the CR flag unset, so its row shows that the format is enough by itself.
    multiLineClip.clipboardTextHasCr = true;
    TCommandInputs boxClip = oneLineClip;
    boxClip.clipboardHasBoxFormat = true;
    // Starts from multiLineClip, where paste and box paste are both allowed, so readOnly is what
    // turns them off.
    TCommandInputs clipReadOnly = multiLineClip;
    clipReadOnly.readOnly = true;
    TCommandInputs undoable;
    // One input serves the undo and the save rows. Its read-only copy then parts them: undo goes
    // off, while saving the modified text stays possible.
    undoable.canUndo = undoable.modified = true;
    TCommandInputs undoableReadOnly = undoable;
    undoableReadOnly.readOnly = true;
    TCommandInputs named;
    named.hasDocumentName = true;
    TCommandInputs namedBusy = named;
    // The name is still there, so the refusal of ActionShiteiOpen in this input's row comes from
    // the open dialog.
    namedBusy.ownedDialogOpen = true;
    TCommandInputs sql;
    sql.sqlHighlighter = true;
    // With the highlighter and one line the comment command is expected to be shown; sqlEmpty
    // takes the line away again, and its row expects a hidden command.
    sql.lineCount = 1;
    TCommandInputs sqlEmpty = sql;
    sqlEmpty.lineCount = 0;
    TCommandInputs onRow;
    // False, as in none, is the caret after the final line break, where there is no row to delete,
    // copy or mark.
    onRow.caretOnRow = true;
    TCommandInputs onRowReadOnly = onRow;
    // Separates commands that change the row from those that don't: deletion goes off, the simple
    // bookmark stays.
    onRowReadOnly.readOnly = true;

    using Rule = TCommandStates (*)(const TCommandInputs&);
    // One expectation: after rule has run on in, the state for action and kind must equal want.
    // The text in what only labels a failure.
    struct Case {
        const char* what;
        // A plain pointer to a function of TCommandInputs. A rule with other parameters, such as
        // ConversionCommandStates with its bool, doesn't fit and has a test of its own.
        Rule rule;
        TCommandInputs in;
        std::string action;
        TCommandState::TKind kind;
        bool want;
    } cases[] = {
        {"no selection: no copy", SelectionCommandStates, none, "ActionCopy", E, false},
        {"no selection: no cut", SelectionCommandStates, none, "ActionCut", E, false},
        {"no selection: no conversion", SelectionCommandStates, none, "ActionUpper", E, false},
        {"selection: copy", SelectionCommandStates, sel, "ActionCopy", E, true},
        {"selection: cut", SelectionCommandStates, sel, "ActionCut", E, true},
        {"selection: popup cut shown", SelectionCommandStates, sel, "ActionPopCut", V, true},
        {"selection: delete", SelectionCommandStates, sel, "ActionSelDelete", E, true},
        {"selection, no printer: no print", SelectionCommandStates, sel, "ActionPrintSelect", E,
         false},
        {"read-only: copy stays", SelectionCommandStates, selReadOnly, "ActionCopy", E, true},
        {"read-only: no cut", SelectionCommandStates, selReadOnly, "ActionCut", E, false},
        {"read-only: popup cut hidden", SelectionCommandStates, selReadOnly, "ActionPopCut", V,
         false},
        {"read-only: no delete", SelectionCommandStates, selReadOnly, "ActionSelDelete", E, false},
        {"read-only: no conversion", SelectionCommandStates, selReadOnly, "ActionZenkaku", E,
         false},
        {"one line: no duplicate removal", SelectionCommandStates, sel, "ActionDelDup", E, false},
        {"lines: duplicate removal", SelectionCommandStates, lines, "ActionDelDup", E, true},
        {"empty clipboard: no paste", ClipboardCommandStates, none, "ActionPaste", E, false},
        {"empty clipboard: no quoted paste", ClipboardCommandStates, none, "ActionInyoPaste", E,
         false},
        {"empty clipboard: no line-end paste", ClipboardCommandStates, none, "ActionConcatiGyoEndT",
         E, false},
        {"one line: paste", ClipboardCommandStates, oneLineClip, "ActionPaste", E, true},
        {"one line: line-end paste", ClipboardCommandStates, oneLineClip, "ActionConcatiGyoEndO", E,
         true},
        {"one line: no box paste", ClipboardCommandStates, oneLineClip, "ActionKukei", E, false},
        {"one line: popup box paste hidden", ClipboardCommandStates, oneLineClip, "ActionPopKukei",
         V, false},
        {"a CR: box paste", ClipboardCommandStates, multiLineClip, "ActionKukei", E, true},
        {"the box format: box paste", ClipboardCommandStates, boxClip, "ActionKukei", E, true},
        {"read-only: no paste", ClipboardCommandStates, clipReadOnly, "ActionPaste", E, false},
        {"read-only: no box paste", ClipboardCommandStates, clipReadOnly, "ActionKukei", E, false},
        {"read-only: popup paste hidden", ClipboardCommandStates, clipReadOnly, "ActionPopPaste", V,
         false},
        {"nothing to undo", EditorCommandStates, none, "ActionUndo", E, false},
        {"unmodified: no save", EditorCommandStates, none, "ActionFileSave", E, false},
        {"undo", EditorCommandStates, undoable, "ActionUndo", E, true},
        {"undo all", EditorCommandStates, undoable, "ActionAllUndo", E, true},
        {"modified: save", EditorCommandStates, undoable, "ActionFileSave", E, true},
        {"read-only: no undo", EditorCommandStates, undoableReadOnly, "ActionUndo", E, false},
        {"read-only, modified: save stays", EditorCommandStates, undoableReadOnly, "ActionFileSave",
         E, true},
        {"untitled: nothing opens from its folder", EditorCommandStates, none, "ActionShiteiOpen",
         E, false},
        {"named: opens from its folder", EditorCommandStates, named, "ActionShiteiOpen", E, true},
        {"named, busy with a dialog: does not", EditorCommandStates, namedBusy, "ActionShiteiOpen",
         E, false},
        {"untitled: no backup", EditorCommandStates, none, "ActionBackupFileSave", E, false},
        {"named: backup", EditorCommandStates, named, "ActionBackupFileSaveToolbar", E, true},
        {"untitled: no desktop handler", EditorCommandStates, none, "ActionOpenFileExec", E, false},
        {"writable: indent", EditorCommandStates, none, "ActionMenuIndent", E, true},
        {"read-only: no exchange with the clipboard", EditorCommandStates, undoableReadOnly,
         "ActionExchangeSeltextAndClipboard", E, false},
        {"read-only: no blank deletion", EditorCommandStates, undoableReadOnly,
         "ActionDeleteTabSpaceFromCaretNext", E, false},
        {"read-only: no comment", EditorCommandStates, undoableReadOnly, "ActionComment", E, false},
        {"SQL with a line: comment shown", SortAndCommentCommandStates, sql, "ActionComment", V,
         true},
        {"SQL without lines: comment hidden", SortAndCommentCommandStates, sqlEmpty,
         "ActionUnComment", V, false},
        {"another highlighter: comment hidden", SortAndCommentCommandStates, none, "ActionComment",
         V, false},
        {"on a row: row deletion", EditorCommandStates, onRow, "ActionGyoDelete", E, true},
        {"after the final line break: no row to delete", EditorCommandStates, none,
         "ActionGyoDelete", E, false},
        {"caret onto a row: row deletion", CaretRowCommandStates, onRow, "ActionGyoDelete", E,
         true},
        {"caret onto a read-only row: no deletion", CaretRowCommandStates, onRowReadOnly,
         "ActionGyoDelete", E, false},
        {"caret onto a read-only row: simple bookmark", CaretRowCommandStates, onRowReadOnly,
         "ActionNoNumShiori", E, true},
        {"caret after the final line break: no row to copy", CaretRowCommandStates, none,
         "ActionGyoCopy", E, false},
        {"caret after the final line break: no simple bookmark", CaretRowCommandStates, none,
         "ActionNoNumShiori", E, false},
        {"lines selected: sort", SortAndCommentCommandStates, lines, "ActionSort2", E, true},
        {"one line selected: no sort", SortAndCommentCommandStates, sel, "ActionSort", E, false},
    };
    for (const Case& c : cases) {
        const TStateMap states = Collect(c.rule(c.in));
        const auto it = states.find({c.action, c.kind});
        // A command the rule leaves out must not pass for a disabled one, so absence fails with
        // its own message. The assertion also protects the use of it below, and it ends the whole
        // test, leaving later rows unchecked.
        ASSERT_NE(it, states.end()) << c.what << ": the rule does not decide " << c.action;
        EXPECT_EQ(it->second, c.want) << c.what;
    }
}

TEST(CommandStatesTest, TheConversionsGoOnAndOffTogether) {
    for (const bool on : {true, false}) {
        const TStateMap states = Collect(ConversionCommandStates(on));
        // Presence is checked by name first, since the loop over the values would also pass on an
        // empty result.
        for (const char* action : {"ActionUpper", "ActionKata", "ActionSort2", "ActionDeleteCRLF",
                                   "ActionWraptoCRLF", "ActionZenkaku"})
            EXPECT_TRUE(states.contains({action, E})) << action;
        // Goes over all returned states, including actions not named above, so a single command
        // that ignores the flag is caught.
        for (const auto& [key, value] : states) EXPECT_EQ(value, on) << key.first;
    }
}

// The limit counts Shift_JIS bytes: one for each Latin letter or digit here, two for each Japanese
// character. 0123456789 is exactly ten and stays uncut, 0123456789AB has twelve and is cut to ten
// with dots added. 日本語の文字列 has fourteen, and its first five characters fill the ten.
TEST(CommandStatesTest, TheQuickSearchCaptionShowsTenBytesOfTheSelectionInWholeCharacters) {
    using tev::foundation::WideToSJIS;
    struct Case {
        std::u16string selected, want;
    } cases[] = {
        {u"SELECT", u"SELECT でいきなり検索"},
        {u"0123456789", u"0123456789 でいきなり検索"},
        {u"0123456789AB", u"0123456789... でいきなり検索"},
        {u"日本語の文字列", u"日本語の文... でいきなり検索"},
        // The sixth character would end at byte 11: it stays out whole.
        {u"a日本語の文字列", u"a日本語の... でいきなり検索"},
    };
    // The selection goes in as Shift_JIS, the encoding whose bytes are counted, and the caption
    // comes back as UTF-16.
    for (const Case& c : cases) EXPECT_EQ(QuickSearchCaption(WideToSJIS(c.selected)), c.want);
}
