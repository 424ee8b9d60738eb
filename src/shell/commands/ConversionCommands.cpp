/*
 * Rewrites selected text in place for the conversion and quoting commands. Most commands get the
 * active editor, go no further if it may not be written, and either compute the new text from the
 * selection or leave the change to the editor; AfterEdit follows the change. Text is handled as
 * Shift-JIS bytes, where a trail byte is 0x40 or above: blanks and line breaks can be looked for
 * byte by byte, but a two-byte character has to be found by stepping through whole characters.
 */
#include "shell/commands/ConversionCommands.h"

#include <exception>

#include "editorctl/base/KestoEditorBase.h"
#include "engine/document/EditorStrings.h"
#include "foundation/CharCode.h"
#include "foundation/StringUtils.h"
#include "platform/core/Cp932.h"
#include "platform/core/PairedCallGuard.h"
#include "prefs/model/EditorText.h"
#include "shell/commands/EditorCommands.h"
#include "shell/window/BasicEditorForm.h"

namespace tev::shell {
namespace {

using foundation::kFullWidthSpace;

using TLinesUpdate = platform::TUpdateGuard<engine::TEditorStrings>;

// The selection replaced by `convert` of it (a box as a box), the caret after the new text,
// as one update of the lines. Nothing without a selection or in an editor that may not change.
template <class TConvert>
void ReplaceSelection(TBasicEditorForm& window, TConvert&& convert) {
    TWindowEditor* editor = window.ActiveEditor();
    if (!editor || !IsEditorWritable(*editor) || editor->IsSelectionEmpty()) return;
    // Stays in force until the function returns, so it covers the conversion, the replacement and
    // AfterEdit.
    editorctl::TKestoEditorBase::THourGlassCursor hourGlass(*editor);
    const std::string old = editor->GetSelText();
    const std::string text = convert(*editor, old);
    // A conversion that changes nothing replaces nothing. The update ends with this block, before
    // AfterEdit runs.
    if (text != old) {
        TLinesUpdate update(editor->Lines());
        editor->ReplaceSelText(text);
    }
    AfterEdit(window);
}

// The six case, width and kana commands come through here and differ in `kind` alone.
void ConvertActive(TBasicEditorForm& window, foundation::TZenHanKind kind) {
    if (TWindowEditor* editor = window.ActiveEditor()) ConvertSelection(window, *editor, kind);
}

void Quote(TBasicEditorForm& window, char16_t quote) {
    TWindowEditor* editor = window.ActiveEditor();
    if (!editor || !IsEditorWritable(*editor)) return;
    // With nothing selected, the quote is doubled into an empty pair and turned into the Shift-JIS
    // text the editor takes.
    if (editor->IsSelectionEmpty())
        editor->SetSelText(foundation::WideToSJIS(std::u16string(2, quote)));
    else
        prefs::QuoteSelection(*editor, quote);
    AfterEdit(window);
}

// Each character of a Shift-JIS text with its byte length (a lead byte takes its trail).
template <class TEach>
void ForEachChar(std::string_view text, TEach&& each) {
    // The bytes 82 A0 41 are handed on as two pieces, 82 A0 and 41. A lead byte at the very end
    // counts as one byte, so no piece reaches past the text and the loop moves on in any case.
    for (size_t i = 0; i < text.size();) {
        const size_t n =
            platform::Cp932IsLeadByte(static_cast<std::uint8_t>(text[i])) && i + 1 < text.size()
                ? 2
                : 1;
        each(text.substr(i, n));
        i += n;
    }
}

}  // namespace

// Takes the editor as an argument, so it need not be the window's active one.
void ConvertSelection(TBasicEditorForm& window, editorctl::TKestoEditorBase& editor,
                      foundation::TZenHanKind kind) {
    if (!IsEditorWritable(editor) || editor.IsSelectionEmpty()) return;
    editorctl::TKestoEditorBase::THourGlassCursor hourGlass(editor);
    editorctl::TEditorViewPosition view;
    // Saved before anything changes, as replacing the selection may scroll the view or move the
    // caret.
    editor.SaveViewPosition(view);
    try {
        // Declared inside the try block, the update ends before the view is restored, also when
        // the conversion throws.
        TLinesUpdate update(editor.Lines());
        const std::string old = editor.GetSelText();
        const std::string text = foundation::ConvertZenHan(kind, old);
        if (text != old) editor.ReplaceSelText(text);
    } catch (const std::exception&) {
        // What was converted stays; the view is put back below.
    }
    editor.RestoreViewPosition(view, false);
    AfterEdit(window);
}

void UpperCaseCommand(TBasicEditorForm& window) {
    ConvertActive(window, foundation::zhUpperCase);
}
void LowerCaseCommand(TBasicEditorForm& window) {
    ConvertActive(window, foundation::zhLowerCase);
}
void FullWidthCommand(TBasicEditorForm& window) {
    ConvertActive(window, foundation::zhFullWidth);
}
void HalfWidthCommand(TBasicEditorForm& window) {
    ConvertActive(window, foundation::zhHalfWidth);
}
void KatakanaCommand(TBasicEditorForm& window) {
    ConvertActive(window, foundation::zhKatakana);
}
void HiraganaCommand(TBasicEditorForm& window) {
    ConvertActive(window, foundation::zhHiragana);
}

// Tab stops count from the start of a line, so `expand` gets one line at a time, without its
// break. "a\tb\r\nc" becomes the expanded "a\tb", then "\r\n", then the expanded "c".
std::string ExpandTabsByLine(std::string_view text,
                             const std::function<std::string(std::string_view)>& expand) {
    std::string out;
    out.reserve(text.size());
    size_t start = 0;
    // With "<=", a text ending in a line break gets one more pass for the empty line after it, and
    // an empty text calls `expand` once.
    while (start <= text.size()) {
        const size_t end = text.find('\n', start);
        const size_t stop = end == std::string_view::npos ? text.size() : end;
        // The line break stays as it is, CR included.
        const size_t body = stop > start && text[stop - 1] == '\r' ? stop - 1 : stop;
        out += expand(text.substr(start, body - start));
        out.append(text.substr(body, stop - body));
        if (end == std::string_view::npos) break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

// The length stays the same: three spaces become three tabs, whatever the tab width.
std::string SingleSpacesToTabs(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == ' ') c = '\t';
    return out;
}

std::string FullWidthSpacesToSpaces(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Goes by characters, not by a byte search: "メ" followed by "@" is 83 81 40, and its last two
    // bytes look like the full-width space 81 40.
    ForEachChar(text, [&](std::string_view c) {
        if (c == kFullWidthSpace)
            out += ' ';
        else
            out += c;
    });
    return out;
}

// Drops a space that follows a space already put out: "a   b" becomes "a b", and a run at the
// start keeps one. Tabs, full-width spaces and line breaks are copied and end a run.
std::string CollapseSpaces(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != ' ' || out.empty() || out.back() != ' ') out += c;
    return out;
}

void TabsToSpacesCommand(TBasicEditorForm& window) {
    // The editor lays out the line, so its own tab settings decide the number of spaces.
    ReplaceSelection(window, [](TWindowEditor& e, const std::string& text) {
        return ExpandTabsByLine(text, [&e](std::string_view line) { return e.ExpandTab(line); });
    });
}

void SpacesToTabsCommand(TBasicEditorForm& window) {
    ReplaceSelection(
        window, [](TWindowEditor&, const std::string& text) { return SingleSpacesToTabs(text); });
}

void FullWidthSpacesCommand(TBasicEditorForm& window) {
    ReplaceSelection(window, [](TWindowEditor&, const std::string& text) {
        return FullWidthSpacesToSpaces(text);
    });
}

void CollapseSpacesCommand(TBasicEditorForm& window) {
    ReplaceSelection(window,
                     [](TWindowEditor&, const std::string& text) { return CollapseSpaces(text); });
}

// This command and the next leave the whole change to the editor and do not look at the selection
// themselves; AfterEdit runs even if nothing was selected.
void SelectionTabsToSpacesCommand(TBasicEditorForm& window) {
    TWindowEditor* editor = window.ActiveEditor();
    if (!editor || !IsEditorWritable(*editor)) return;
    editor->ConvertTabsToSpaces();
    AfterEdit(window);
}

void SelectionSpacesToTabsCommand(TBasicEditorForm& window) {
    TWindowEditor* editor = window.ActiveEditor();
    if (!editor || !IsEditorWritable(*editor)) return;
    editor->ConvertSpacesToTabs();
    AfterEdit(window);
}

void SingleQuoteCommand(TBasicEditorForm& window) {
    Quote(window, u'\'');
}
void DoubleQuoteCommand(TBasicEditorForm& window) {
    Quote(window, u'"');
}

// Nothing is caught here, unlike in ConvertSelection: an exception ends the update on its way to
// the caller, and the view is not restored.
void ConvertCharWidthInEditor(TBasicEditorForm& window, editorctl::TKestoEditorBase& editor,
                              bool toFullWidth, const TWidthChoice& choice) {
    if (!IsEditorWritable(editor)) return;
    editorctl::TKestoEditorBase::THourGlassCursor hourGlass(editor);
    editorctl::TEditorViewPosition view;
    editor.SaveViewPosition(view);
    // The converted text stays selected: only the scroll position goes back.
    view.Row = view.Col = -1;
    {
        TLinesUpdate update(editor.Lines());
        ConvertSelectedCharacters(editor, toFullWidth, choice);
    }
    // Called after the inner block has closed the update, so the scroll position is set on the
    // finished lines.
    editor.RestoreViewPosition(view, false);
    AfterEdit(window);
}

}  // namespace tev::shell
