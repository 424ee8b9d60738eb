// The text commands the windows call on an editor control: smart indentation while typing,
// tab and space conversions of the selection and of the whole text, the selection as lines
// and sorting them, line-wise caret moves and deletions, words at the caret and the mouse,
// row marks and bookmarks, undoing everything, the box clipboard and the selection tests.

#include <algorithm>
#include <string>

#include "editorctl/base/KestoEditorBase.h"
#include "engine/document/EditUndo.h"
#include "engine/editor/EditorResources.h"
#include "foundation/StringUtils.h"
#include "platform/core/Cp932.h"
#include "platform/ui/KeyboardState.h"

namespace tev::editorctl {

namespace {

namespace fnd = foundation;

using foundation::kCrLf;
using foundation::kFullWidthSpace;

// Trailing spaces of each tab-width block, from the end of the last whole block back to
// the first, become one tab.
std::string SpacesToTabs(std::string line, int tab) {
    // A remainder shorter than one block is left alone, and the blocks go from right to left so
    // that a replacement does not shift the ones still to come. With tab 4, "ab  cdef  g" has 11
    // bytes: the block ending at 8 has no trailing space, the one ending at 4 becomes "ab\t",
    // which gives "ab\tcdef  g".
    const int length = static_cast<int>(line.size());
    for (int end = length - length % tab; end >= tab; end -= tab) {
        int i = end;
        while (i > end - tab && line[static_cast<std::size_t>(i - 1)] == ' ') --i;
        // The scan stops at the block's start, so a block of spaces alone becomes exactly one tab,
        // and a single trailing space is enough to make one.
        if (i < end)
            line.replace(static_cast<std::size_t>(i), static_cast<std::size_t>(end - i), "\t");
    }
    return line;
}

// The leading blanks (spaces, control characters, full-width spaces) of a line as tabs, a
// partial step rounded up to a whole one.
std::string IndentToTabs(const std::string& line, int tab) {
    int width = 0;
    std::size_t i = 0;
    while (i < line.size()) {
        const auto b = static_cast<unsigned char>(line[i]);
        // compare() cuts the range at the end of the line, so a lone first byte there does not
        // match and the index cannot run past the text.
        if (line.compare(i, 2, kFullWidthSpace) == 0) {
            width += 2;
            i += 2;
        } else if (b == '\t') {
            // A tab fills up to the next stop instead of adding a full step: with tab 4, width 2
            // becomes 4 and width 4 becomes 8.
            width += tab - width % tab;
            ++i;
        } else if (b <= ' ') {
            ++width;
            ++i;
        } else {
            break;
        }
    }
    // Without leading blanks the line comes back byte for byte, which RewriteEveryLine counts as
    // unchanged.
    if (i == 0) return line;
    // With tab 4, a width of 5 gives two tabs and a width of 8 also gives two.
    const int tabs = width / tab + (width % tab > 0 ? 1 : 0);
    return std::string(static_cast<std::size_t>(tabs), '\t') + line.substr(i);
}

// The selected bytes of each covered row of a stream selection, in order.
template <class TAdd>
void ForEachSelectedRowPiece(const TEditor& editor, TAdd add) {
    const int first = editor.SelStartRow(), last = editor.SelEndRow();
    for (int r = first; r <= last && r < editor.RowCount(); ++r) {
        // The last row is passed on even when it is left out of the text, because GetSelectedLines
        // waits for that row to close its final entry.
        if (r != last && editor.RowLeftOutOfText(r)) continue;
        const std::string& text = editor.ListString(r);
        const int from = r == first ? editor.SelStartIndex() : 0;
        // SelEndIndex is the index of the last selected byte, hence the + 1. A selection ending at
        // a row start has -1 there, which gives 0 and so an empty piece for that row.
        const int to = r == last ? editor.SelEndIndex() + 1 : static_cast<int>(text.size());
        const int begin = std::clamp(from, 0, static_cast<int>(text.size()));
        const int end = std::clamp(to, begin, static_cast<int>(text.size()));
        add(r, text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
    }
}

}  // namespace

// FShown keeps whether there was a surface at the start, so the destructor puts back only a cursor
// that was really changed.
TKestoEditorBase::THourGlassCursor::THourGlassCursor(TKestoEditorBase& Editor)
    : FEditor(Editor), FShown(Editor.HandleAllocated()) {
    if (FShown) FEditor.Surface()->SetCursor(platform::crHourGlass);
}

// The handle is tested again because it may have gone while the work ran.
TKestoEditorBase::THourGlassCursor::~THourGlassCursor() {
    if (FShown && FEditor.HandleAllocated())
        FEditor.Surface()->SetCursor(FEditor.Caret().Cursors().DefaultCursor());
}

// ---- smart indentation

bool TKestoEditorBase::SmartIndentActive() const {
    const engine::TFountainBase* fountain = ActiveFountain();
    return !ReadOnly() && !FUsePreview && FSmartIndent && Caret().AutoIndent() && fountain &&
           fountain->CanSmartIndent();
}

// A closing brace is swallowed here only when ClosingBraceStep has put it into the text itself; in
// the other cases the key goes on to the engine. For Enter, the text before the caret must be read
// before TEditor::Char breaks the line.
void TKestoEditorBase::Char(const platform::TCharEvent& e) {
    if (e.CharCode == '}' && SmartIndentActive() && ClosingBraceStep()) return;
    if (e.CharCode == '\r' && SmartIndentActive() &&
        !(platform::KeyboardShiftState() &
          (platform::ssShift | platform::ssCtrl | platform::ssAlt))) {
        // The indent step follows the engine's line break with its own indentation.
        const std::string line = GetLineOfRow(Row());
        // A negative offset is taken as 0, since the cast to an unsigned size would turn it into a
        // huge one.
        const std::size_t caret =
            static_cast<std::size_t>(std::max(0, LineByteOffset(Row(), Col())));
        // Blanks between the brace and the caret do not matter: "if (x) {  " with the caret at its
        // end still asks for the extra indent step.
        if (fnd::TrimRightFullWidth(std::string_view(line).substr(0, caret)).ends_with('{'))
            PostToSelf([](TKestoEditorBase& self) { self.InsertTabMessage(); });
    }
    TEditor::Char(e);
}

// This runs from a posted call, after the key that asked for it, so the read-only state is tested
// again here.
void TKestoEditorBase::InsertTabMessage() {
    if (ReadOnly()) return;
    CleanSelection();
    const int tab = std::max(1, Caret().TabSpaceCount());
    InsertTypedText(Caret().TabIndent() ? std::string("\t")
                                        : std::string(static_cast<std::size_t>(tab), ' '));
}

// Puts the typed brace one indent step to the left, but only on a blank line for which an open
// brace stands somewhere above. False means that nothing was changed and that Char has to type the
// brace in the usual way.
bool TKestoEditorBase::ClosingBraceStep() {
    engine::TEditorScreenStrings& list = List();
    if (ReadOnly() || list.Count() == 0) return false;
    // The caret's line may be wrapped over several rows; all of them are replaced together below.
    const int first = FirstRowOfLine(Row()), last = LastRowOfLine(Row());
    std::string line = GetLineOfRow(Row());
    if (line.find_first_not_of(" \t") != std::string::npos) return false;
    // Depth starts at 1 for the brace being typed. Reading upwards over "}", "b {" and "a {" it
    // goes to 2, 1 and 0, so "a {" is the match.
    int depth = 1;
    bool open = false;
    // Each step goes to the row before the line's first row, so a wrapped line is read once and as
    // a whole.
    for (int r = first; r >= 0 && !open; r = FirstRowOfLine(r) - 1) {
        const std::string text = GetLineOfRow(r);
        // The second byte of a double-byte character can have the value of a brace, and character
        // borders can only be told from the left. The single-byte positions are therefore
        // collected forwards and then walked backwards, nearest brace first.
        std::vector<std::size_t> singles;
        for (std::size_t i = 0; i < text.size(); i += platform::Cp932CharLength(text, i))
            if (platform::Cp932CharLength(text, i) == 1) singles.push_back(i);
        for (auto it = singles.rbegin(); it != singles.rend(); ++it) {
            if (text[*it] == '}') ++depth;
            if (text[*it] == '{' && --depth == 0) {
                open = true;
                break;
            }
        }
    }
    if (!open) return false;
    const int tab = std::max(1, Caret().TabSpaceCount());
    // Takes off one step: up to tab characters, or fewer when a tab is met, which ends the step.
    // With tab 4, eight spaces become four, two tabs become one, and a tab followed by two spaces
    // becomes nothing.
    for (int n = 0; n < tab && !line.empty(); ++n) {
        const char c = line.back();
        if (c == '{' || c == '}') break;
        line.pop_back();
        if (c == '\t') break;
    }
    line += '}';
    // Measured before the line break is added, so that the caret lands right behind the brace.
    const std::size_t length = line.size();
    if (list.GetRowAttribute(last) == engine::raCrlf) line += kCrLf;
    list.ReplaceRows(first, last - first + 1, line);
    SetRowColFromOffset(first, static_cast<int>(length));
    return true;
}

// ---- tab and space conversions

void TKestoEditorBase::ConvertSelectedLines(
    const std::function<std::string(const std::string&)>& Convert) {
    // Replaces the selection by its converted lines, for stream and box selections alike. Convert
    // gets each line without its break.
    if (ReadOnly() || !GetSelected()) return;
    THourGlassCursor hourGlass(*this);
    try {
        const int start = GetSelStart();
        const std::string selected = GetSelText();
        platform::TStringList lines;
        lines.SetText(selected);
        std::string text;
        for (int i = 0; i < lines.Count(); ++i) {
            text += Convert(lines[i]);
            text += kCrLf;
        }
        // The mode is read before the paste, as it decides afterwards whether the selection is set
        // again.
        const bool box = SelectionMode();
        // A stream keeps its final line break only when the selection had one.
        if (!box && !selected.ends_with('\n') && text.size() >= 2) text.resize(text.size() - 2);
        // When the conversion changes nothing, no edit is made and the selection stays.
        if (text == selected) return;
        {
            platform::TUpdateGuard<engine::TEditorStrings> update(Lines());
            PasteReplacement(text, true);
        }
        if (box) return;
        // The start offset was taken before the paste and the length comes from the new text, so
        // the converted text ends up selected even though its size differs.
        SetSelStart(start);
        SetSelLength(static_cast<int>(text.size()));
    } catch (const std::exception&) {
        // The selection stays as it was.
    }
}

void TKestoEditorBase::ConvertSpacesToTabs() {
    const int tab = std::max(1, Caret().TabSpaceCount());
    ConvertSelectedLines([tab](const std::string& line) { return SpacesToTabs(line, tab); });
}

void TKestoEditorBase::ConvertTabsToSpaces() {
    ConvertSelectedLines([this](const std::string& line) { return ExpandTab(line); });
}

// Runs Rewrite over each line, not each row, and replaces only the lines it changes. The result is
// the number of changed lines; with none, the view, the selection and the undo list are left
// alone.
int TKestoEditorBase::RewriteEveryLine(
    const std::function<std::string(const std::string&)>& Rewrite) {
    int changedLines = 0;
    THourGlassCursor hourGlass(*this);
    try {
        engine::TEditorScreenStrings& list = List();
        TEditorViewPosition view;
        std::unique_ptr<platform::TUpdateGuard<engine::TEditorStrings>> update;
        std::unique_ptr<engine::TUndoGroup> group;
        for (int row = 0; row < list.Count();) {
            const int last = LastRowOfLine(row);
            const std::string line = GetLineOfRow(row);
            std::string rewritten = Rewrite(line);
            if (rewritten == line) {
                row = last + 1;
                continue;
            }
            if (changedLines++ == 0) {
                // The first change opens one undo step and one repaint for all of them.
                SaveViewPosition(view);
                CleanSelection();
                update = std::make_unique<platform::TUpdateGuard<engine::TEditorStrings>>(Lines());
                group = std::make_unique<engine::TUndoGroup>(GetUndoObj());
            }
            const int before = list.Count();
            // Rewrite sees the line without its break, so the break is put back here; a last line
            // without one stays without.
            if (list.GetRowAttribute(last) == engine::raCrlf) rewritten += kCrLf;
            list.ReplaceRows(row, last - row + 1, rewritten);
            // A rewritten line may wrap into more or fewer rows. If rows 3 and 4 of 10 become
            // three rows, the count is 11 and the next line starts at row 6.
            row = last + 1 + (list.Count() - before);
        }
        // The undo group closes before the update guard, and both before the view is restored.
        // After an exception the destructors keep the same order, as the group is declared last.
        group.reset();
        update.reset();
        if (changedLines > 0) RestoreViewPosition(view, false);
    } catch (const std::exception&) {
        // The lines rewritten so far stay.
    }
    return changedLines;
}

// Count only decides whether the number of changed lines is returned; the text is converted either
// way.
int TKestoEditorBase::ConvertTabsToSpacesEveryLine(bool Count) {
    if (ReadOnly()) return 0;
    const int n = RewriteEveryLine([this](const std::string& line) { return ExpandTab(line); });
    return Count ? n : 0;
}

// As above, Count affects the result and not the work. Blanks behind the first other character of
// a line are not touched.
int TKestoEditorBase::ConvertSpaceIndentToTabs(bool Count) {
    if (ReadOnly()) return 0;
    const int tab = std::max(1, Caret().TabSpaceCount());
    const int n =
        RewriteEveryLine([tab](const std::string& line) { return IndentToTabs(line, tab); });
    return Count ? n : 0;
}

// ---- the selection as lines

void TKestoEditorBase::GetSelectedLines(platform::TStringList& List) {
    // Gives whole lines: the rows of a wrapped line are joined into one entry, unlike
    // GetSelectedLinesOf, which adds one entry per row. A box selection is split at the breaks of
    // its own text instead.
    List.Clear();
    if (!GetSelected()) return;
    try {
        if (SelectionMode()) {
            List.SetText(GetSelText());
            return;
        }
        std::string line;
        ForEachSelectedRowPiece(*this, [&](int r, const std::string& piece) {
            line += piece;
            // An entry is closed at a row that does not wrap or at the selection's last row. "abc"
            // wrapped into "def" gives one entry "abcdef"; a selection ending at a row start after
            // a line break gives a final empty entry.
            if (r == SelEndRow() || GetRowAttribute(r) != engine::raWrapped) {
                List.Add(line);
                line.clear();
            }
        });
    } catch (const std::exception&) {
        // The lines copied so far stay.
    }
}

void TKestoEditorBase::GetSelectedLinesOf(const TEditor& Editor, platform::TStringList& List) {
    List.Clear();
    if (!Editor.GetSelected()) return;
    try {
        if (Editor.SelectionMode()) {
            Editor.GetSelStrings(List);
            return;
        }
        ForEachSelectedRowPiece(Editor, [&](int, const std::string& piece) { List.Add(piece); });
    } catch (const std::exception&) {
        // The rows copied so far stay.
    }
}

void TKestoEditorBase::GetSelLines(platform::TStringList& Strings) {
    GetSelStrings(Strings);
}

// Breaks go between the entries only, so a caller who wants a final break adds an empty last
// entry, as SortSelectedLines does. ForceStream has the text inserted as a stream even in box
// mode.
void TKestoEditorBase::SetSelLines(const platform::TStringList& List, bool ForceStream) {
    if (ReadOnly()) return;
    std::string text;
    for (int i = 0; i < List.Count(); ++i) {
        if (i > 0) text += kCrLf;
        text += List[i];
    }
    if (SelectionMode() && !ForceStream)
        PasteReplacement(text, true);
    else
        SetSelText(text);
}

// Rows 2 to 5 count as four, or as three when the selection stops before the first byte of row 5.
int TKestoEditorBase::GetSelRowCount() const {
    if (!GetSelected()) return 0;
    // A selection ending at a row's start does not reach into that row.
    return SelEndRow() - SelStartRow() + (SelEndIndex() >= 0 ? 1 : 0);
}

void TKestoEditorBase::SortSelectedLines(bool Ascending) {
    if (ReadOnly() || !GetSelected()) return;
    platform::TStringList list;
    list.SetCaseSensitive(false);
    list.SetDuplicates(platform::TDuplicates::dupAccept);
    GetSelectedLines(list);
    // A stream selection ending at a row start keeps its final line break where it is: the
    // empty entry after it stays last. Past the text's final line break there is no row to
    // give that entry.
    bool finalBreak = false;
    if (!SelectionMode() && SelEndIndex() < 0) {
        finalBreak = SelectionTakesFinalBreak();
        // The empty entry has to go before sorting, or it would come first. "b", "a", "" is sorted
        // as "a", "b" and gets its empty entry back, so the text again ends in a break.
        if (!finalBreak && list.Count() > 0 && list[list.Count() - 1].empty()) {
            list.Delete(list.Count() - 1);
            finalBreak = true;
        }
    }
    list.Sort();
    platform::TStringList ordered;
    // Descending order is the ascending result read backwards.
    for (int i = 0; i < list.Count(); ++i) ordered.Add(list[Ascending ? i : list.Count() - 1 - i]);
    if (finalBreak) ordered.Add("");
    platform::TUpdateGuard<engine::TEditorStrings> update(Lines());
    // The group makes the deletion and the insertion a single undo step.
    engine::TUndoGroup group(GetUndoObj());
    // A box's rows are sorted inside its columns; the rest of each row stays.
    if (SelectionMode()) {
        SetSelLines(ordered);
        return;
    }
    DeleteSelection();
    SetSelLines(ordered, true);
}

// ---- line commands

void TKestoEditorBase::GotoLineStart() {
    if (RowCount() == 0) return;
    SetRowCol(FirstRowOfLine(Row()), 0);
}

// The end is the byte length of the line's last row, so the caret stops before the line break.
void TKestoEditorBase::GotoLineEnd() {
    if (RowCount() == 0) return;
    const int last = LastRowOfLine(Row());
    SetRowColFromOffset(last, static_cast<int>(ListString(last).size()));
}

int TKestoEditorBase::CaretToSelStart() {
    const int start = GetSelStart();
    // The caret moves from the selection's start; a move alone would keep the selection,
    // whose start the next reading would take for the caret's place.
    if (GetSelected()) SetSelStart(start);
    return start;
}

// The line start's offset is found by moving the caret there, so the old place has to be read
// first. With the caret at 12 and the line start at 10, two bytes go. At the line start nothing is
// deleted.
void TKestoEditorBase::DeleteToLineStart() {
    if (ReadOnly() || RowCount() == 0) return;
    platform::TUpdateGuard<engine::TEditorStrings> update(Lines());
    const int start = CaretToSelStart();
    GotoLineStart();
    const int lineStart = GetSelStart();
    if (start <= lineStart) return;
    SetSelLength(start - lineStart);
    SetSelText("");
}

void TKestoEditorBase::DeleteToLineEnd() {
    if (ReadOnly() || RowCount() == 0) return;
    const int start = CaretToSelStart();
    GotoLineEnd();
    const int end = GetSelStart();
    // The caret is brought back before the length is tested, so it also stays in place when there
    // is nothing to delete.
    SetSelStart(start);
    if (end <= start) return;
    SetSelLength(end - start);
    SetSelText("");
}

void TKestoEditorBase::DeleteCaretRow() {
    if (!ReadOnly() && RowCount() > 0) DeleteRow(Row());
}

void TKestoEditorBase::SelectCaretRow() {
    if (RowCount() > 0) SelectRows(Row());
}

// A row that ends in a line break is selected without it; a row without one, such as the text's
// last, keeps its full selection.
void TKestoEditorBase::SelectCaretRowText() {
    SelectCaretRow();
    if (!GetSelected()) return;
    const std::string text = GetSelText();
    if (text.ends_with(kCrLf)) SetSelLength(static_cast<int>(text.size()) - 2);
}

// Works on the caret's row, not on the whole wrapped line. The row's text up to the caret is
// selected and written back without its trailing blanks, so "foo  " before the caret becomes
// "foo".
void TKestoEditorBase::DeleteBlanksBeforeCaret() {
    if (ReadOnly() || RowCount() == 0) return;
    const int start = CaretToSelStart();
    SetRowCol(Row(), 0);
    const int rowStart = GetSelStart();
    if (start <= rowStart) return;
    SetSelLength(start - rowStart);
    const std::string text = GetSelText();
    const std::string trimmed = fnd::TrimRightFullWidth(text);
    // No blanks: the text stays untouched and unmodified, the caret where it was.
    if (trimmed == text) {
        SetSelStart(start);
        return;
    }
    SetSelText(trimmed);
}

void TKestoEditorBase::DeleteBlanksAfterCaret() {
    if (ReadOnly() || RowCount() == 0) return;
    const int start = CaretToSelStart();
    SetRowColFromOffset(Row(), static_cast<int>(ListString(Row()).size()));
    const int end = GetSelStart();
    SetSelStart(start);
    if (end <= start) return;
    SetSelLength(end - start);
    const std::string text = GetSelText();
    const std::string trimmed = fnd::TrimLeftFullWidth(text);
    if (trimmed != text) SetSelText(trimmed);
    // Puts the caret back at its old place and drops the selection, whether or not blanks were
    // removed.
    SetSelStart(start);
}

// The free caret goes with the mode: on for a box, and as the caller says when the box mode ends.
// A call that does not change the mode leaves the caret setting alone too.
void TKestoEditorBase::SetBoxSelectMode(bool On, bool FreeCaretWhenOff) {
    if (SelectionMode() == On) return;
    SetSelectionMode(On);
    Caret().SetFreeCaret(On || FreeCaretWhenOff);
}

void TKestoEditorBase::GotoLineColumn(int Row, int Col) {
    if (Row < 0 || Row >= RowCount() || Col < 0) return;
    if (Row == this->Row() && Col == this->Col()) return;
    if (WordWrap() || AutoWrap()) {
        // The column counts over the rows of the line.
        const int last = LastRowOfLine(Row);
        // With rows 80 columns wide, column 100 becomes column 20 of the next row. The last row
        // takes whatever is left, even beyond its width.
        while (Row < last && Col >= ExpandTabLength(Row)) {
            Col -= ExpandTabLength(Row);
            ++Row;
        }
    }
    const std::string attributes = RowAttributes(Row);
    // A column beyond the attributes is used as it is. Otherwise '5' steps back once, and a run of
    // '3' is left to its left side unless the caret may stand in tabs: with '3' at columns 2 and
    // 3, column 3 becomes 1.
    if (Col < static_cast<int>(attributes.size())) {
        if (attributes[static_cast<std::size_t>(Col)] == '5' && Col > 0) --Col;
        if (!Caret().InTab())
            while (Col > 0 && attributes[static_cast<std::size_t>(Col)] == '3') --Col;
    }
    SetRowCol(Row, Col);
}

// Col comes in as a byte position counted from 1 and goes out as a column counted from 0 with tabs
// expanded. For arguments out of range both stay as they are.
void TKestoEditorBase::LineColToRowCol(int& Row, int& Col) const {
    if (Row < 0 || Row >= RowCount() || Col < 1) return;
    if (!WordWrap()) {
        const std::string& text = ListString(Row);
        Col = ExpandTabLengthOf(
            std::string_view(text).substr(0, std::min<std::size_t>(Col - 1, text.size())));
        return;
    }
    const int first = FirstRowOfLine(Row), last = LastRowOfLine(Row);
    int remaining = Col - 1, row = first;
    // A position right at a row's end belongs to the start of the next row. With rows of 10 and 6
    // bytes, Col 11 leaves 10 bytes to go and ends as column 0 of the second row.
    while (row < last && remaining >= static_cast<int>(ListString(row).size())) {
        remaining -= static_cast<int>(ListString(row).size());
        ++row;
    }
    const std::string& text = ListString(row);
    Row = row;
    Col = ExpandTabLengthOf(
        std::string_view(text).substr(0, std::min<std::size_t>(remaining, text.size())));
}

void TKestoEditorBase::CenterCaretRow() {
    if (!HandleAllocated()) return;
    // With the caret in row 100 and 40 visible rows, the top row becomes 80. Near the start of the
    // text the top row is held at 0.
    if (RowCount() >= TopRow() + VisibleRows() / 2)
        SetTopRow(std::clamp(Row() - VisibleRows() / 2, 0, RowCount()));
}

void TKestoEditorBase::FocusAndRevealCaret() {
    if (HandleAllocated()) Surface()->SetFocus();
    // Puts the caret near the lower edge with two rows below it: row 100 with 40 visible rows
    // gives top row 63, so rows 63 to 102 show.
    SetTopRow(std::max(0, Row() - VisibleRows() + 3));
}

// ---- words

bool TKestoEditorBase::SelectWordAtCaret() {
    SelectWordFromCaret();
    auto quoteOrNothing = [this] {
        if (!GetSelected()) return true;
        const std::string text = GetSelText();
        return text == "\"" || text == "'";
    };
    // While there is no word, or only a quotation mark, the search moves left through the caret's
    // row and tries again.
    while (quoteOrNothing()) {
        const int offset = GetSelStart();
        if (offset <= 0) break;
        const int row = Row();
        CleanSelection();
        SetSelStart(offset - 1);
        // If a step of one byte leaves the caret where it was, as it may within a double-byte
        // character, two bytes are tried.
        if (GetSelStart() == offset && offset >= 2) SetSelStart(offset - 2);
        // Leaving the row or failing to move ends the search; without this a caret that cannot
        // move would keep the loop running.
        if (Row() != row || GetSelStart() == offset) break;
        SelectWordFromCaret();
    }
    return GetSelected();
}

std::string TKestoEditorBase::GetWordAtCaret() {
    // The word stays selected afterwards, so the call also changes the caret and the selection.
    return SelectWordAtCaret() ? GetSelText() : std::string();
}

bool TKestoEditorBase::SelectWordAtMouse() {
    if (!HandleAllocated()) return false;
    SelectWordFromPos(Surface()->CursorPos());
    return GetSelected();
}

// ---- row marks

void TKestoEditorBase::DeleteRowMarkRange(int First, int Last) {
    // Marks are the bits 0 to 15 of a row's mask, so the range is cut to these. Marks 2 to 4 give
    // the mask 0x1C; a First above Last gives no bits and removes nothing.
    std::uint16_t bits = 0;
    for (int mark = std::max(First, 0); mark <= std::min(Last, 15); ++mark)
        bits = static_cast<std::uint16_t>(bits | (1u << mark));
    if (bits) RemoveRowMarks(bits);
}

// Rebuilds the table that BookmarkRow reads; that table is only as current as the last call.
// Bookmarks are the marks 0 to 9. One set on several rows keeps the lowest of them in the text,
// and one set nowhere keeps -1.
void TKestoEditorBase::UpdateBookmarkRows() {
    std::fill(std::begin(FBookmarkRows), std::end(FBookmarkRows), -1);
    for (int row = 0; row < RowCount(); ++row) {
        const std::uint16_t marks = GetRowMarks(row);
        for (int b = 0; b < 10; ++b)
            if (marks & (1u << b)) FBookmarkRows[b] = row;
    }
}

int TKestoEditorBase::BookmarkRow(int Bookmark) const {
    return Bookmark >= 0 && Bookmark < 10 ? FBookmarkRows[Bookmark] : -1;
}

// Unlike BookmarkRow this reads the rows themselves, and it takes all 16 marks.
int TKestoEditorBase::FindFirstRowMark(int Mark) const {
    if (Mark < 0 || Mark > 15) return -1;
    for (int row = 0; row < RowCount(); ++row)
        if (GetRowMarks(row) & (1u << Mark)) return row;
    return -1;
}

// Tests From itself first, which is why the callers pass the row next to the caret's. There is no
// wrap-around: without a mark in that direction the caret stays.
void TKestoEditorBase::StepToRowMark(int From, int Step) {
    for (int row = From; row >= 0 && row < RowCount(); row += Step) {
        if (GetRowMarks(row) & (1u << kNavigationMark)) {
            SetRowCol(row, 0);
            return;
        }
    }
}

void TKestoEditorBase::GotoNextRowMark() {
    StepToRowMark(Row() + 1, 1);
}

void TKestoEditorBase::GotoPrevRowMark() {
    StepToRowMark(Row() - 1, -1);
}

void TKestoEditorBase::UndoAll() {
    THourGlassCursor hourGlass(*this);
    platform::TUpdateGuard<engine::TEditorStrings> update(Lines());
    while (CanUndo()) Undo();
}

// ---- clipboard and selection tests

void TKestoEditorBase::CopyToClipboard() {
    // Only a box selection needs the extra formats; the other cases are left to the engine.
    if (!SelectionMode() || !GetSelected() || !HandleAllocated()) {
        TEditor::CopyToClipboard();
        return;
    }
    // Both box markers, so that either kind of reader pastes a box.
    Surface()->Clipboard().SetText(
        GetSelText(), ClipboardSpelling(),
        {engine::kBoxClipboardFormat, engine::kColumnSelectClipboardFormat});
}

platform::TJisSpelling TKestoEditorBase::ClipboardSpelling() const {
    return foundation::IsUnicodeCharCode(FCharCode) ? FJisSpelling : 0;
}

void TKestoEditorBase::JisTwinsArrived(const platform::TJisTwinsMet& met) {
    if (ReadOnly() || !foundation::IsUnicodeCharCode(FCharCode) || met.Met() == 0) return;
    // A twin not settled yet that the text holds was spelt as FJisSpelling says (its file,
    // or a paste, brought it so); the others take the form the first of them came in.
    if (const foundation::TJisSpelling open = met.Met() & ~FJisTwinsSettled) {
        foundation::TJisSpelling held = 0;
        Lines().List().ReadRows(0, [&](std::string_view row, engine::TRowAttribute) {
            held |= platform::Cp932TwinsHeld(row, open & ~held);
            // False once each open twin has been found, as further rows could add nothing.
            return (held & open) != open;
        });
        const foundation::TJisSpelling fresh = open & ~held;
        // Only the fresh bits change. With open 0b011 and held 0b001, bit 1 is taken from
        // jisTableFirst and bit 0 keeps the spelling it had.
        FJisSpelling = static_cast<foundation::TJisSpelling>((FJisSpelling & ~fresh) |
                                                             (met.jisTableFirst & fresh));
        FJisTwinsSettled |= open;
    }
    // The twins that came in the form FJisSpelling does not use. As fresh ones were set just
    // above, such a twin shows up here only when it came in both forms.
    const auto otherwise =
        static_cast<foundation::TJisSpelling>((met.jisTable & ~FJisSpelling) |
                                              (met.codePage & FJisSpelling));
    if (otherwise != 0 && OnRespeltInput) OnRespeltInput(this);
}

bool TKestoEditorBase::IsInSelection(int ARow, int ACol) const {
    if (!GetSelected() || ARow < SelStartRow() || ARow > SelEndRow()) return false;
    if (SelectionMode()) return TEditor::IsInSelection(ARow, ACol);
    // In a stream the place right behind a row's last column still counts as selected on the first
    // and the middle rows, while the end column does not. From row 3, column 4 to row 5, column 2,
    // (3,4) and (5,1) are inside, (3,3) and (5,2) outside.
    const int width = ExpandTabLength(ARow);
    if (ARow == SelStartRow() && (ACol < SelStartCol() || ACol > width)) return false;
    if (ARow == SelEndRow() && ACol >= SelEndCol()) return false;
    if (ARow > SelStartRow() && ARow < SelEndRow() && ACol > width) return false;
    return true;
}

bool TKestoEditorBase::CanStartSelectionDrag(platform::TShiftState Shift, int Flags, int X) const {
    // It is the caret's place that must lie in the selection; X only rules out the area left of
    // the text.
    if ((Shift & platform::ssShift) || Caret().SelDragMode() == engine::dmAutomatic ||
        !CanSelMove() || X < GetTextLeft() || !IsInSelection(Row(), Col()))
        return false;
    return (Flags & 1) == 0;
}

}  // namespace tev::editorctl
