/*
 * Sets the editor's default marks, paints the wrap line and frame over the base class's output,
 * saves the text and removes duplicate lines. A save encodes the whole text first, then checks the
 * disk space, and only then writes through TAtomicFile, so text that cannot be encoded never
 * reaches the disk. A step that fails leaves its message in the error texts and returns false.
 * WrapLineX gives the wrap line's position both to a full paint and to the redraw of a single row,
 * which keeps the two in line.
 */
#include "editorctl/document/KestoEditors2.h"

#include "editorctl/document/TextFileLoad.h"
#include "foundation/MessageTexts.h"
#include "foundation/StringUtils.h"
#include "foundation/TextEncoding.h"
#include "foundation/TextStream.h"
#include "platform/core/FileAccess.h"
#include "platform/core/NativeText.h"
#include "platform/core/SafeFile.h"

namespace tev::editorctl {

namespace fnd = foundation;

namespace {

using foundation::kCrLfW;
constexpr std::uint16_t kBookmarkMarks = 0x01FE;  // row marks 1 to 8

// The text before the n-th (1 or 2) separator, or the whole text without that many.
std::string_view BeforeSeparator(std::string_view line, char separator, int n) {
    // For "a,b,c" and n = 2 the commas are at 1 and 3, and the result is "a,b". A line "a,b" has
    // only one comma and comes back whole, so both give the same key. The result is a view into
    // line and must not outlive it.
    std::size_t at = std::string_view::npos, from = 0;
    for (int i = 0; i < n; ++i) {
        at = line.find(separator, from);
        if (at == std::string_view::npos) return line;
        from = at + 1;
    }
    return line.substr(0, at);
}

// Makes each run of spaces one space, so columns padded to different widths compare equal: "a   b"
// becomes "a b". A leading run also shrinks to one space and does not vanish.
std::string SqueezeSpaces(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    for (char c : line)
        if (c != ' ' || out.empty() || out.back() != ' ') out += c;
    return out;
}

// The part of a line that decides whether it repeats an earlier one. The separators are
// ASCII below 0x40, so they are never the trail byte of a double-byte character.
std::string DuplicateKey(std::string_view line, int mode) {
    switch (mode) {
        case dkBeforeFirstComma:
        case dkBeforeSecondComma:
            return std::string(BeforeSeparator(line, ',', mode == dkBeforeFirstComma ? 1 : 2));
        case dkBeforeFirstTab:
        case dkBeforeSecondTab:
            return std::string(BeforeSeparator(line, '\t', mode == dkBeforeFirstTab ? 1 : 2));
        case dkBeforeFirstSpace:
        case dkBeforeSecondSpace:
            // BeforeSeparator returns a view into the temporary squeezed string; the copy is made
            // before that temporary dies.
            return std::string(
                BeforeSeparator(SqueezeSpaces(line), ' ', mode == dkBeforeFirstSpace ? 1 : 2));
        // Any other mode compares the whole line.
        default:
            return std::string(line);
    }
}

}  // namespace

void TKestoEditors2::Initialize() {
    // The base class goes first, so that the settings below stand over its own.
    TKestoEditorEx::Initialize();
    TKestoEditorExMarks& marks = ExMarks();
    SetKakkoColor(0x0000FF);
    SetKakko(true);
    SetKakkoBold(true);
    marks.DBSpaceMark().SetColor(0xC0C0C0);
    marks.DBSpaceMark().SetVisible(true);
    marks.FindMark().SetColor(0x0000FF);
    marks.FindMark().SetVisible(true);
    marks.TabMark().SetColor(0xC0C0C0);
    marks.TabMark().SetVisible(true);
    for (engine::TEditorMark* mark :
         {&Marks().EofMark(), &Marks().HideMark(), &Marks().RetMark(), &Marks().WrapMark()}) {
        mark->SetColor(0xC0C0C0);
        mark->SetVisible(true);
    }
    Marks().Underline().SetColor(0x800080);
    Marks().Underline().SetVisible(true);
    SetUndoListMax(1024);
}

// ---- properties

void TKestoEditors2::SetWrapColor(TColor Value) {
    if (Value == FWrapColor) return;
    FWrapColor = Value;
    // The colour shows only while the wrap line is on, so otherwise no repaint is needed. Without
    // a window there is nothing to invalidate.
    if (FWrapMode && HandleAllocated()) Surface()->InvalidateAll();
}

void TKestoEditors2::SetWrapMode(bool Value) {
    if (Value == FWrapMode) return;
    FWrapMode = Value;
    if (HandleAllocated()) Surface()->InvalidateAll();
}

void TKestoEditors2::SetFrameView(bool Value) {
    if (Value == FFrameView) return;
    FFrameView = Value;
    if (Showing()) Surface()->InvalidateAll();
}

// ---- painting

platform::TColor TKestoEditors2::GetRowBkColor(int ARow) const {
    const engine::TEditorMark& even = ExMarks().EvenLine();
    const bool evenLine = Leftbar().ZeroBase() ? ARow % 2 == 0 : ARow % 2 == 1;
    return even.Visible() && evenLine ? even.Color() : Color();
}

// Returns -1 when there is no line to draw. With the text starting at 40, 80 columns of 8 pixels
// and no scrolling, x is 40 + 640 = 680; scrolled by 700 it would be -20, left of the text, and so
// -1.
int TKestoEditors2::WrapLineX() const {
    if (!WordWrap() || !FWrapMode || ColWidth() <= 0) return -1;
    const int x = GetTextLeft() + WrapOption().WrapByte() * ColWidth() - HorzOffset();
    return x < GetTextLeft() ? -1 : x;
}

void TKestoEditors2::DrawWrapLine(platform::ICanvas& canvas, int Top, int Bottom) {
    const int x = WrapLineX();
    if (x < 0 || Top >= Bottom) return;
    canvas.SetPenColor(FWrapColor);
    canvas.MoveTo(x, Top);
    canvas.LineTo(x, Bottom);
}

void TKestoEditors2::DrawFrame(platform::ICanvas& canvas) {
    // An etched edge: a sunken outer ring around a raised inner one.
    const platform::TSize size = Surface()->ClientSize();
    // The last visible pixel is one less than the size.
    const int r = size.Width - 1, b = size.Height - 1;
    auto ring = [&](int inset, TColor topLeft, TColor bottomRight) {
        canvas.SetPenColor(topLeft);
        canvas.MoveTo(inset, b - inset);
        canvas.LineTo(inset, inset);
        canvas.LineTo(r - inset, inset);
        canvas.SetPenColor(bottomRight);
        canvas.MoveTo(r - inset, inset);
        canvas.LineTo(r - inset, b - inset);
        canvas.LineTo(inset - 1, b - inset);
    };
    ring(0, platform::clGray, platform::clWhite);
    ring(1, platform::clWhite, platform::clGray);
}

void TKestoEditors2::Paint(platform::ICanvas& canvas, const TRect& clip) {
    // The order is the stacking: text first, then the wrap line down to the window's bottom, past
    // the last row too, and the frame on top.
    TKestoEditorEx::Paint(canvas, clip);
    if (!Showing()) return;
    DrawWrapLine(canvas, GetTopMargin(), Surface()->ClientSize().Height);
    if (FFrameView) DrawFrame(canvas);
}

void TKestoEditors2::DoDrawLine(const TRect& ARect, int X, int State, int ARow,
                                const std::string& Text, int Y) {
    TKestoEditorEx::DoDrawLine(ARect, X, State, ARow, Text, Y);
    // Drawing a row paints over its piece of the wrap line, so that piece is put back here,
    // limited to the row's height and only if the line crosses the rectangle.
    const int x = WrapLineX();
    if (x >= ARect.Left && x < ARect.Right) DrawWrapLine(Canvas(), ARect.Top, ARect.Bottom);
}

void TKestoEditors2::DrawUnderline(int ARow) {
    if (!WordWrap()) {
        TKestoEditorEx::DrawUnderline(ARow);
        return;
    }
    // With word wrap on, the underline gives way to a selection.
    if (!Showing() || !Marks().Underline().Visible() || !IsSelectionEmpty()) return;
    const int y = UnderlineY(ARow);
    // The same sum as in WrapLineX, which cannot be used here: it gives -1 while the wrap line is
    // switched off, and the underline ends at the wrap column either way.
    const int right = GetTextLeft() + WrapOption().WrapByte() * ColWidth() - HorzOffset();
    // The underline ends at the wrap column, and is not drawn when that lies out of view.
    if (y < 0 || right < GetTextLeft()) return;
    // Keeps the caret hidden until the function returns, so that drawing and caret do not disturb
    // each other.
    engine::TCaretHideGuard hide(this);
    platform::ICanvas& canvas = Canvas();
    const TColor color = Marks().Underline().Color();
    // clNone stands for the font's colour.
    canvas.SetPenColor(color == platform::clNone ? Font().Color() : color);
    canvas.MoveTo(GetTextLeft(), y);
    canvas.LineTo(right, y);
}

// ---- saving

bool TKestoEditors2::EncodeForSave(const std::u16string& FileName, TCharCode Code,
                                   TLineBreakCode LineBreak, bool ExpandTabs, std::string& Bytes) {
    // Only builds the bytes and touches no file. Bytes is assigned on success alone; a refusal
    // fills both error texts.
    if (!fnd::HasTextWriter(Code)) {
        FShortErrorText = fnd::AppMessageText(fnd::kMsgCodeUndetermined);
        FErrorText = FileName + std::u16string(kCrLfW) + std::u16string(kCrLfW) + FShortErrorText +
                     std::u16string(kCrLfW) + fnd::AppMessageText(fnd::kMsgSaveFailed);
        return false;
    }
    std::string text;
    if (ExpandTabs) {
        const std::vector<std::string> lines = Lines().WriteStrings();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Breaks go between the lines only, so a final one has to be added after the loop. A
            // text that ends without a break does not gain one.
            if (i > 0) text += "\r\n";
            text += ExpandTab(lines[i]);
        }
        if (EndsWithLineBreak()) text += "\r\n";
    } else {
        text = GetText(0);
    }
    text = ConvertLineBreaksForSave(text, LineBreak);
    fnd::TConvertResult r = fnd::EncodeTextForSave(text, Code, JisSpelling());
    // A single character that cannot be converted refuses the whole save, even though the
    // conversion itself returned a result.
    if (!r || r.counts.bad != 0 || r.counts.unmappable != 0) {
        // Writing "?" for what the code cannot hold would lose text without a word; the user
        // is told which character it is, and where, to change it. Lines are counted in the
        // text as the editor holds it, whatever breaks the file would get.
        FShortErrorText =
            fnd::CharCodeNameW(Code, false) + u"で文字コードの変換ができない文字を含んでいます。";
        // Stays empty if no such character is found, and the message then goes without that line.
        std::u16string first;
        if (const std::optional<fnd::TUnwritableChar> c =
                fnd::FirstUnwritableChar(GetText(0), Code, JisSpelling()))
            first = fnd::UnwritableCharText(Code, c->line, c->bytes) + std::u16string(kCrLfW);
        FErrorText = FileName + std::u16string(kCrLfW) + std::u16string(kCrLfW) + FShortErrorText +
                     std::u16string(kCrLfW) + first + fnd::AppMessageText(fnd::kMsgSaveFailed);
        return false;
    }
    Bytes = std::move(r.text);
    return true;
}

bool TKestoEditors2::SaveToFileEncoded(const std::u16string& FileName, TCharCode Code,
                                       TLineBreakCode LineBreak, bool ExpandTabs) {
    ClearErrorText();
    std::string bytes;
    if (!EncodeForSave(FileName, Code, LineBreak, ExpandTabs, bytes)) return false;
    // Needs the encoded size, so it can come only after the encoding.
    if (!CheckDiskSpace(FileName, static_cast<std::int64_t>(bytes.size()))) {
        SetNoDiskSpaceError(FileName);
        return false;
    }
    return WriteSavedBytes(FileName, bytes);
}

bool TKestoEditors2::WriteSavedBytes(
    const std::u16string& FileName, std::string_view Bytes,
    const std::function<void(platform::TAtomicFile&)>& BeforeCommit) {
    const std::string path = platform::WideToNative(FileName);
    platform::TAtomicFile file;
    // Has to be set before Begin, which starts the write.
    file.SetSpareFolder(FSaveSpareFolder);
    platform::TFileResult written = file.Begin(path);
    // Each step runs only if the one before succeeded, so written ends up holding the first
    // failure.
    if (written) written = file.Write(Bytes);
    if (written) {
        // Called when all bytes are written but the file does not yet have its final name.
        // TKestoEditorSP uses this moment to lock the new file. The callback may be empty.
        if (BeforeCommit) BeforeCommit(file);
        written = file.Commit();
    }
    if (!written) {
        // Has to come before the search below, which looks for the short text set here inside the
        // writer's message.
        SetSaveError(FileName, written.error);
        // What the writer says names the step that failed (and a kept copy, if any). Where it
        // gives the system's reason as well, it stands in the place of that reason, which
        // would else be said twice.
        const std::u16string said = platform::NativeToWide(written.message);
        if (written.error != 0 && said.find(FShortErrorText) != std::u16string::npos)
            FErrorText = FileName + std::u16string(kCrLfW) + std::u16string(kCrLfW) + said +
                         std::u16string(kCrLfW);
        else
            FErrorText += std::u16string(kCrLfW) + said;
        return false;
    }
    // What is on the disk now must be every byte that was encoded.
    platform::TFileStatus status;
    // Asks about the target the writer reports, not FileName. Only the size is compared, not the
    // contents.
    if (!platform::GetFileStatus(file.Target(), status) ||
        status.size != static_cast<std::int64_t>(Bytes.size())) {
        SetSaveError(FileName, 0);
        return false;
    }
    return true;
}

// The unnamed last parameter, for trimming trailing blanks, has no effect at this level;
// TKestoEditorSP::SaveToFile handles it through PrepareTextForSave.
bool TKestoEditors2::SaveToFile(const std::u16string& FileName, TCharCode Code,
                                TLineBreakCode LineBreak, bool ExpandTabIndent, bool) {
    ClearErrorText();
    return SaveToFileEncoded(FileName, Code, LineBreak, ExpandTabIndent);
}

bool TKestoEditors2::SaveAs(const std::u16string& FileName, TCharCode Code,
                            TLineBreakCode LineBreak, bool ExpandTabIndent,
                            bool TrimTrailingBlanks) {
    // The name changes only after a successful save. While SaveToFile runs, FileName() still gives
    // the old name, and after a failure the document keeps it.
    if (!SaveToFile(FileName, Code, LineBreak, ExpandTabIndent, TrimTrailingBlanks)) return false;
    SetFileName(FileName);
    return true;
}

std::string TKestoEditors2::SaveToMemoryStream(std::string_view Text) const {
    platform::TStringList lines;
    lines.SetText(Text);
    std::string joined;
    // Every line gets a break, the last one too: "a" and "b" give "a\r\nb\r\n". If the encoding
    // fails, the result is an empty string.
    for (int i = 0; i < lines.Count(); ++i) joined.append(lines[i]).append("\r\n");
    fnd::TConvertResult r = fnd::EncodeTextForSave(joined, CharCode(), JisSpelling());
    return r ? std::move(r.text) : std::string();
}

// ---- duplicate lines and row marks

void TKestoEditors2::DeleteDuplicateLines(int KeyMode, bool CaseSensitive) {
    // Does nothing without a selection, while SelectionMode() is on, or within a single row, where
    // no line can repeat another.
    if (!GetSelected() || SelectionMode() || SelStartRow() == SelEndRow()) return;
    THourGlassCursor hourGlass(*this);

    platform::TStringList lines;
    GetSelStrings(lines);
    // A selection that ends at a line start holds that line's break, not a line more.
    const bool endsAtLineStart = lines.Count() > 1 && lines[lines.Count() - 1].empty();
    // Selecting the full lines "a" and "b" yields "a", "b" and an empty third entry; count is then
    // 2, so that the empty entry is not taken for a line.
    const int count = lines.Count() - (endsAtLineStart ? 1 : 0);
    platform::TStringList seen;
    // Case handling and sorting are set while the list is empty, since both decide where Find
    // looks and Add inserts.
    seen.SetCaseSensitive(CaseSensitive);
    seen.SetSorted(true);
    std::string kept;
    int keptCount = 0;
    for (int i = 0; i < count; ++i) {
        const std::string key = DuplicateKey(lines[i], KeyMode);
        int index = 0;
        // The first line with a key stays and later ones go. The sorted list holds only keys; kept
        // grows in the text's own order. The lines "b", "a", "b" leave "b" and "a".
        if (seen.Find(key, index)) continue;
        seen.Add(key);
        if (keptCount++ > 0) kept += "\r\n";
        kept += lines[i];
    }
    // No duplicate: the text stays as it is, unmodified.
    if (keptCount == count) return;
    // Puts back the break left out of count; without it the line after the selection would join
    // the last kept one.
    if (endsAtLineStart) kept += "\r\n";
    SetSelTextBuf(kept);
}

void TKestoEditors2::ClearBookmarks() {
    RemoveRowMarks(kBookmarkMarks);
}

// Clears just the one mark bit numbered kErrorLineMark.
void TKestoEditors2::ClearAllRowMarks() {
    RemoveRowMarks(static_cast<std::uint16_t>(1u << kErrorLineMark));
}

}  // namespace tev::editorctl
