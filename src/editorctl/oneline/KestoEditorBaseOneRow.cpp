/*
 * Narrows the general editor to a single line of text. Typed keys and pastes are filtered before
 * they reach the text; whatever else brings in a break is cut afterwards, when DoChange calls
 * KeepFirstLine. The vertical position is held the same way, by putting the top row back after it
 * moved.
 */
#include "editorctl/oneline/KestoEditorBaseOneRow.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/PairedCallGuard.h"
#include "platform/ui/KeyboardState.h"

namespace tev::editorctl {

namespace {

constexpr std::uint16_t kEnter = 13;
constexpr std::uint16_t kEscape = 27;

std::string_view FirstLine(std::string_view text) {
    return text.substr(0, text.find_first_of("\r\n"));
}

}  // namespace

TKestoEditorBaseOneRow::TKestoEditorBaseOneRow(TCreateKey key) : TEditor(key) {}

void TKestoEditorBaseOneRow::Initialize() {
    TEditor::Initialize();
    SetWantReturns(false);
    SetWantTabs(false);
    SetWordWrap(false);
    SetFountain(nullptr);
}

void TKestoEditorBaseOneRow::PasteFromClipboard() {
    if (ReadOnly() || !Surface()) return;
    const platform::IClipboard& clipboard = Surface()->Clipboard();
    if (!clipboard.HasText()) return;
    std::size_t leftOut = 0;
    // A text that could not be read leaves the selection as it was.
    const std::optional<std::string> read = clipboard.Data(platform::CF_TEXT, &leftOut);
    if (!read) return;
    const std::string& text = *read;
    // Cut at a NUL first, then at the line break, so nothing behind either is pasted.
    const std::string upToZero = text.substr(0, text.find('\0'));
    const std::string_view line = FirstLine(upToZero);
    SetSelTextBuf(line);
    SetModified(true);
    InputRefused(leftOut, platform::TInputWay::Given, line.empty());
}

void TKestoEditorBaseOneRow::Char(const platform::TCharEvent& e) {
    if (e.CharCode != kEnter && e.CharCode != kEscape) {
        TEditor::Char(e);
        return;
    }
    // Enter and Esc are dropped during a drag or while the left button is down, before the event
    // handler hears of them.
    if (DragState() != 0 || platform::IsKeyDown(platform::VK_LBUTTON)) return;
    std::uint16_t key = e.CharCode;
    if (OnKeyPress) OnKeyPress(this, key);
    if (key != kEscape || ReadOnly()) return;
    Lines().Clear();
    SetModified(true);
}

void TKestoEditorBaseOneRow::MouseDoubleClick(const platform::TMouseEvent& e) {
    TEditor::MouseDoubleClick(e);
    SelectWordFromCaret();
}

void TKestoEditorBaseOneRow::DoChange() {
    TEditor::DoChange();
    KeepFirstLine();
}

bool TKestoEditorBaseOneRow::KeepFirstLine() {
    // A single row that ends with a break opens a second one too.
    const int n = RowCount();
    // Setting the text below can raise DoChange again; the flag stops that nested call from
    // trimming a second time.
    if (FTrimming || n == 0 || (n == 1 && GetRowAttribute(0) == engine::raEof)) return false;
    platform::TScopedValue<bool> trimming(FTrimming, true);
    const std::string text = Lines().GetTextStr();
    const std::string_view first = FirstLine(text);
    // The caret keeps its column if the remaining line reaches that far: column 9 on a line of 5
    // bytes becomes 5.
    const int col = std::min(Col(), static_cast<int>(first.size()));
    Lines().SetTextStr(first);
    SetRowCol(0, col);
    return true;
}

void TKestoEditorBaseOneRow::DoTopRowChange() {
    // Calls the base version explicitly, since this class overrides ScrollToRow to do nothing.
    if (TopRow() != 0) TEditor::ScrollToRow(0);
    TEditor::DoTopRowChange();
}

}  // namespace tev::editorctl
