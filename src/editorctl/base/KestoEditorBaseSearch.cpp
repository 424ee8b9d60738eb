// The frame of search and replace: the search text and options, the hits of a logical line,
// find next and previous row by row, the whole-text search for patterns over line ends, the
// replace loops, the hit display, hit tests and the painting of hits. Matching itself is the
// matcher's.

#include <exception>

#include "editorctl/base/KestoEditorBase.h"
#include "editorctl/regex/RegExpScanner.h"
#include "engine/editor/RowPainter.h"
#include "platform/core/Cp932.h"
#include "platform/core/NativeText.h"
#include "platform/core/StringList.h"

namespace tev::editorctl {

namespace {

constexpr std::string_view kCrLf = "\r\n";

// A replacement text as it is pasted: without its final line break unless kept.
std::string_view AsPasted(std::string_view text, bool keepFinalBreak) {
    if (!keepFinalBreak && text.ends_with('\n')) text.remove_suffix(text.ends_with(kCrLf) ? 2 : 1);
    return text;
}

}  // namespace

// ---- search text, options, matcher

void TKestoEditorBase::SetFindString(std::string_view Value) {
    if (Value == FFindString) return;
    FFindString = Value;
    FMatcherStale = true;
    RefreshFindMarks();
}

void TKestoEditorBase::SetSearchOptions(TKestoExSearchOptions Value) {
    const TKestoExSearchOptions options = FMatcher->NormalizeOptions(Value);
    if (options == FExSearchOptions) return;
    FExSearchOptions = options;
    FMatcherStale = true;
    RefreshFindMarks();
}

void TKestoEditorBase::RefreshFindMarks() {
    if (FExMarks->FindMark().Visible() && Showing()) Surface()->InvalidateAll();
}

ISearchMatcher& TKestoEditorBase::Matcher() {
    if (FMatcherStale) {
        // A refused pattern stays refused by the matcher's Find, so it is not compiled
        // again for every row painted.
        FMatcherStale = false;
        FMatcher->SetPattern(FFindString, FExSearchOptions);
    }
    return *FMatcher;
}

void TKestoEditorBase::SetSearchError(const std::exception& e) {
    FSearchErrorText = platform::NativeToWide(e.what());
}

// ---- lines and offsets

int TKestoEditorBase::FirstRowOfLine(int Row) const {
    if (Row < 0 || Row >= RowCount()) return Row;
    while (Row > 0 && GetRowAttribute(Row - 1) == engine::raWrapped) --Row;
    return Row;
}

int TKestoEditorBase::LastRowOfLine(int Row) const {
    if (Row < 0 || Row >= RowCount()) return Row;
    while (Row < RowCount() - 1 && GetRowAttribute(Row) == engine::raWrapped) ++Row;
    return Row;
}

std::string TKestoEditorBase::GetLineOfRow(int Row) const {
    std::string buffer;
    return std::string(LineOfRow(Row, buffer));
}

std::string_view TKestoEditorBase::LineOfRow(int Row, std::string& Buffer,
                                             std::string_view Extra) const {
    Buffer.clear();
    if (Row < 0 || Row >= RowCount()) return Buffer;
    const int first = FirstRowOfLine(Row), last = LastRowOfLine(Row);
    if (first == last && Extra.empty()) return ListString(first);
    for (int r = first; r <= last; ++r) Buffer += ListString(r);
    Buffer += Extra;
    return Buffer;
}

int TKestoEditorBase::LineByteOffset(int Row, int Col) const {
    return LineOffsetOf(FirstRowOfLine(Row), Row, Col);
}

// ---- hits

int TKestoEditorBase::CollectHits(const ISearchMatcher& matcher, std::string_view Line,
                                  std::vector<TSearchInfo>& List) {
    List.clear();
    std::string buffer;
    const std::string_view text = matcher.Prepare(Line, buffer);
    std::size_t from = 0, base = 0;
    TSearchMatch m;
    while (from <= text.size() && matcher.Find(text, from, base, m)) {
        base = m.Start;
        if (m.Length == 0) {
            // An empty match is no hit; the search goes on after its character.
            if (m.Start >= text.size()) break;
            from = m.Start + platform::Cp932CharLength(text, m.Start);
            continue;
        }
        TSearchInfo hit;
        hit.Start = static_cast<int>(m.Start) + 1;
        hit.Length = static_cast<int>(m.Length);
        hit.Text = Line.substr(m.Start, m.Length);
        hit.Captures = std::move(m.Captures);
        List.push_back(std::move(hit));
        from = m.Start + m.Length;
    }
    return static_cast<int>(List.size());
}

bool TKestoEditorBase::FindHitInText(std::string_view Text, std::size_t From, TSearchInfo& Hit) {
    const ISearchMatcher& matcher = Matcher();
    std::string buffer;
    const std::string_view text = matcher.Prepare(Text, buffer);
    TSearchMatch m;
    for (std::size_t from = From; from <= text.size() && matcher.Find(text, from, From, m);) {
        if (m.Length > 0) {
            Hit.Start = static_cast<int>(m.Start) + 1;
            Hit.Length = static_cast<int>(m.Length);
            Hit.Text = Text.substr(m.Start, m.Length);
            Hit.Captures = std::move(m.Captures);
            return true;
        }
        if (m.Start >= text.size()) break;
        from = m.Start + platform::Cp932CharLength(text, m.Start);
    }
    return false;
}

int TKestoEditorBase::CollectRowHits(int Row) {
    if (FFindString.empty()) {
        FHits.clear();
        return 0;
    }
    std::string buffer;
    return CollectHits(Matcher(), LineOfRow(Row, buffer), FHits);
}

int TKestoEditorBase::CollectHighlightHits(int) {
    FHighlightHits.clear();
    return 0;
}

void TKestoEditorBase::ClearHits() {
    FHits.clear();
}

int TKestoEditorBase::FindInString(std::string_view Text, int& MatchLength) {
    MatchLength = 0;
    TSearchInfo hit;
    if (FFindString.empty() || !FindHitInText(Text, 0, hit)) return 0;
    if (FoundHitLimit() > 0 && hit.Length > FoundHitLimit()) return 0;
    MatchLength = hit.Length;
    return hit.Start;
}

int TKestoEditorBase::FindInStringBackward(std::string_view Text, int& MatchLength) {
    MatchLength = 0;
    if (FFindString.empty()) return 0;
    std::vector<TSearchInfo> hits;
    if (CollectHits(Matcher(), Text, hits) == 0) return 0;
    const TSearchInfo& last = hits.back();
    if (FoundHitLimit() > 0 && last.Length > FoundHitLimit()) return 0;
    MatchLength = last.Length;
    return last.Start;
}

bool TKestoEditorBase::IsSingleLinePattern(std::string_view) {
    FPatternUnsearchable = false;
    return Matcher().SingleLine();
}

// ---- find next and previous

void TKestoEditorBase::ShowHitAt(int Row, const TSearchInfo& Hit, bool CaretToStart) {
    const int first = FirstRowOfLine(Row);
    FCurrentHit = Hit;
    CleanSelection();
    SetRowColFromOffset(first, Hit.Start - 1);
    HitSelect(Hit.Length);
    if (CaretToStart && HitStyle() != engine::hsCaret) SetRowColFromOffset(first, Hit.Start - 1);
}

bool TKestoEditorBase::FindNext() {
    const int n = RowCount();
    int row = Row();
    if (row >= n) return false;
    // Hits starting at or after the caret; with a block caret the hit under it is passed.
    int offset = LineByteOffset(row, Col());
    if (HitStyle() == engine::hsCaret) offset += HitLength();
    const bool unwrapped = !WordWrap();
    while (row < n) {
        CollectRowHits(row);
        for (const TSearchInfo& hit : FHits) {
            if (hit.Start - 1 < offset) continue;
            if (unwrapped && hit.Start > kMaxHitStart) break;
            const TSearchInfo found = hit;
            ShowHitAt(row, found, false);
            return true;
        }
        row = LastRowOfLine(row) + 1;
        offset = 0;
    }
    return false;
}

bool TKestoEditorBase::FindPrev() {
    int row = std::min(Row(), RowCount());
    int offset = row < RowCount() ? LineByteOffset(row, Col()) : 0;
    if (!WordWrap()) offset = std::min(offset, kMaxHitStart);
    for (;;) {
        CollectRowHits(row);
        for (auto it = FHits.rbegin(); it != FHits.rend(); ++it) {
            if (it->Start - 1 >= offset) continue;
            const TSearchInfo found = *it;
            ShowHitAt(row, found, true);
            return true;
        }
        row = FirstRowOfLine(row) - 1;
        if (row < 0) return false;
        offset = static_cast<int>(GetLineOfRow(row).size()) + 2;
    }
}

bool TKestoEditorBase::ReportingFind(const std::function<bool()>& Find) {
    ClearSearchError();
    try {
        return Find();
    } catch (const ERegExpParser& e) {
        SetSearchError(e);
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

bool TKestoEditorBase::FindNextPattern(std::string_view Pattern) {
    return ReportingFind([&] {
        const bool found =
            IsSingleLinePattern(Pattern) ? FindNext() : !FPatternUnsearchable && FindNextInText();
        if (!found || HitLength() == 0) return false;
        ConfirmHit();
        return true;
    });
}

bool TKestoEditorBase::FindPrevPattern(std::string_view Pattern) {
    return ReportingFind([&] {
        const bool found =
            IsSingleLinePattern(Pattern) ? FindPrev() : !FPatternUnsearchable && FindPrevInText();
        if (!found || HitLength() == 0) return false;
        ConfirmHit();
        return true;
    });
}

bool TKestoEditorBase::FindNextInText() {
    return StepToNextHitInText(true);
}

bool TKestoEditorBase::StepToNextHitInText(bool Limited) {
    engine::TCaretHideGuard hide(this);
    const int offset = GetSelStart() + HitLength();
    const std::string text = Lines().GetTextStr();
    if (offset < 0 || static_cast<std::size_t>(offset) > text.size()) return false;
    TSearchInfo hit;
    if (!FindHitInText(text, static_cast<std::size_t>(offset), hit)) return false;
    if (Limited && FoundHitLimit() > 0 && hit.Length > FoundHitLimit()) return false;
    if (HandleAllocated() && !Focused()) Surface()->SetFocus();
    SetSelStart(hit.Start - 1);
    HitSelect(hit.Length);
    FCurrentHit = std::move(hit);
    return true;
}

bool TKestoEditorBase::FindPrevInText() {
    engine::TCaretHideGuard hide(this);
    if (GetSelectedOrHit()) HitSelect(0);
    const int caret = GetSelStart();
    const std::string text = Lines().GetTextStr();
    // Only the text before the caret, also when the caret continues a wrapped line.
    const std::string_view before =
        std::string_view(text).substr(0, std::clamp<std::size_t>(caret, 0, text.size()));
    int length = 0;
    const int position = FindInStringBackward(before, length);
    if (position <= 0 || length == 0) return false;
    if (HandleAllocated() && !Focused()) Surface()->SetFocus();
    SetSelStart(position - 1);
    HitSelect(length);
    FCurrentHit = {position, length, std::string(before.substr(position - 1, length)), {}};
    return true;
}

// ---- replacing

std::string TKestoEditorBase::PrepareReplacement(std::string_view Text) {
    return std::string(Text);
}

std::string TKestoEditorBase::ReplacementForHit(std::string_view Prepared, const TSearchInfo&) {
    return std::string(Prepared);
}

std::string TKestoEditorBase::BuildReplaceText(std::string_view Text) {
    return ReplacementForHit(PrepareReplacement(Text), FCurrentHit);
}

std::string TKestoEditorBase::SpliceHits(std::string_view Text,
                                         const std::vector<TSearchInfo>& Hits,
                                         std::string_view Prepared) {
    std::string out;
    out.reserve(Text.size());
    std::size_t copied = 0;
    for (const TSearchInfo& hit : Hits) {
        const auto start = static_cast<std::size_t>(hit.Start - 1);
        out.append(Text.substr(copied, start - copied));
        out += ReplacementForHit(Prepared, hit);
        copied = std::min(Text.size(), start + static_cast<std::size_t>(hit.Length));
    }
    out.append(Text.substr(copied));
    return out;
}

int TKestoEditorBase::ReplaceInString(std::string_view Replacement, std::string_view Text,
                                      std::string& Result) {
    Result.clear();
    if (FPatternUnsearchable || FFindString.empty()) return 0;
    // The matcher sees the whole text, so an anchor holds only where lines really start;
    // and a replace takes every hit, whatever its length.
    std::vector<TSearchInfo> hits;
    if (CollectHits(Matcher(), Text, hits) == 0) return 0;
    Result = SpliceHits(Text, hits, Replacement);
    return static_cast<int>(hits.size());
}

int TKestoEditorBase::ReplaceInStringLines(std::string_view Replacement, std::string_view Text,
                                           std::string& Result) {
    platform::TStringList lines;
    lines.SetText(Text);
    Result.clear();
    int count = 0;
    std::string replaced;
    for (int i = 0; i < lines.Count(); ++i) {
        const std::string& line = lines[i];
        const int n = ReplaceInString(Replacement, line, replaced);
        Result += n > 0 ? replaced : line;
        Result += kCrLf;
        count += n;
    }
    return count;
}

void TKestoEditorBase::PasteReplacement(std::string_view Text, bool KeepFinalBreak) {
    // Box selections are replaced as stream text until the box paste takes them.
    SetSelTextBuf(AsPasted(Text, KeepFinalBreak));
}

bool TKestoEditorBase::ReplaceSelection(std::string_view Replacement) {
    try {
        const std::string with = BuildReplaceText(Replacement);
        SetSelLength(HitLength());
        if (GetSelected()) SetSelTextBuf(with);
        CleanSelection();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TKestoEditorBase::ReplaceWholeText(std::string Replaced) {
    // Hits replaced by themselves leave the text as it was, and unmodified.
    if (Replaced == Lines().GetTextStr()) return;
    TEditorViewPosition view;
    SaveViewPosition(view);
    CleanSelection();
    List().ReplaceRows(0, RowCount(), Replaced);
    RestoreViewPosition(view, false);
}

int TKestoEditorBase::FastReplaceAll(std::string_view Replacement, bool, bool WholeText) {
    ClearSearchError();
    try {
        const std::string with = PrepareReplacement(Replacement);
        const bool singleLine = IsSingleLinePattern(FFindString);
        if (!singleLine && FPatternUnsearchable) return 0;
        const std::string text = Lines().GetTextStr();
        const std::size_t start =
            WholeText ? 0 : std::clamp<std::size_t>(GetSelStart() + HitLength(), 0, text.size());
        std::string result;
        const std::string_view source = std::string_view(text).substr(start);
        const int count = singleLine ? ReplaceInStringLines(with, source, result)
                                     : ReplaceInString(with, source, result);
        if (count == 0) return 0;
        std::string replaced = text.substr(0, start) + result;
        // Replaced line by line, every line ends with CR LF; the text keeps having, or not
        // having, a final line break.
        if (singleLine && !EndsWithLineBreak() && replaced.ends_with(kCrLf))
            replaced.resize(replaced.size() - 2);
        ReplaceWholeText(std::move(replaced));
        return count;
    } catch (const ERegExpParser& e) {
        SetSearchError(e);
        return 0;
    }
}

int TKestoEditorBase::ReplaceAll(std::string_view Replacement, bool, bool FromTop) {
    ClearSearchError();
    FPatternUnsearchable = false;
    int count = 0;
    try {
        const std::string with = PrepareReplacement(Replacement);
        const bool singleLine = IsSingleLinePattern(FFindString);
        if (!singleLine && FPatternUnsearchable) return 0;
        // Every replacement of the run undoes as one step.
        engine::TUndoGroup group(GetUndoObj());
        if (FromTop) {
            SetRowCol(0, 0);
            SetSelStart(0);
        }
        for (;;) {
            const bool found = singleLine ? FindNext() : StepToNextHitInText(false);
            if (!found || HitLength() == 0) break;
            SetSelLength(HitLength());
            if (!GetSelected()) {
                CleanSelection();
                ++count;
                break;
            }
            const std::string replacement = ReplacementForHit(with, FCurrentHit);
            if (GetSelText() != replacement) SetSelTextBuf(replacement);
            CleanSelection();
            ++count;
        }
    } catch (const ERegExpParser& e) {
        // What was replaced stays, as one undo step; the window says why it stopped.
        SetSearchError(e);
    }
    return count;
}

int TKestoEditorBase::ReplaceInSelection(std::string_view Replacement) {
    ClearSearchError();
    try {
        const std::string with = PrepareReplacement(Replacement);
        const std::string selected = GetSelText();
        const bool keepBreak = selected.ends_with('\n');
        std::string result;
        const int count = IsSingleLinePattern(FFindString)
                              ? ReplaceInStringLines(with, selected, result)
                              : ReplaceInString(with, selected, result);
        if (count > 0 && AsPasted(result, keepBreak) != selected)
            PasteReplacement(result, keepBreak);
        return count;
    } catch (const ERegExpParser& e) {
        SetSearchError(e);
        return 0;
    }
}

// ---- hit tests

bool TKestoEditorBase::IsInFindHit(int Row, int Col) {
    if (!FExMarks->FindMark().Visible() || !(FDrawHitColor || FDrawHitUnderLine)) return false;
    try {
        const int position = LineByteOffset(Row, Col) + 1;
        CollectRowHits(Row);
        for (const TSearchInfo& hit : FHits)
            if (hit.Start <= position && position < hit.Start + hit.Length) return true;
    } catch (const std::exception&) {
    }
    return false;
}

bool TKestoEditorBase::IsInHighlightHit(int Row, int Col) {
    if (!FHighlightVisible || FHighlightWord.empty()) return false;
    try {
        const int position = LineByteOffset(Row, Col) + 1;
        CollectHighlightHits(Row);
        for (const TSearchInfo& hit : FHighlightHits)
            if (hit.Start <= position && position < hit.Start + hit.Length) return true;
    } catch (const std::exception&) {
    }
    return false;
}

// ---- painting hits

void TKestoEditorBase::PaintHits(const TRect& ARect, int X, bool Selected, int ARow,
                                 const std::string& Text, int Y) {
    const bool marks = FExMarks->FindMark().Visible() && (FDrawHitColor || FDrawHitUnderLine);
    const bool highlight = FHighlightVisible && !FHighlightWord.empty() && !Selected;
    if ((!marks && !highlight) || ARow < 0 || ARow >= RowCount() || ColWidth() <= 0) return;
    try {
        const std::string& raw = ListString(ARow);
        const int rowStart = LineByteOffset(ARow, 0);
        const int rowEnd = rowStart + static_cast<int>(raw.size());
        const int cw = ColWidth();
        // Each hit clipped to the row, as a column span of the painted (tab-expanded) text.
        auto paint = [&](const std::vector<TSearchInfo>& hits, auto&& draw) {
            for (const TSearchInfo& hit : hits) {
                const int s = std::max(hit.Start - 1, rowStart);
                const int e = std::min(hit.Start - 1 + hit.Length, rowEnd);
                if (s >= e) continue;
                const std::string_view row(raw);
                const int c1 =
                    ExpandTabLengthOf(row.substr(0, static_cast<std::size_t>(s - rowStart)));
                const int c2 =
                    ExpandTabLengthOf(row.substr(0, static_cast<std::size_t>(e - rowStart)));
                const int x1 = std::max(X + c1 * cw, ARect.Left);
                const int x2 = std::min(X + c2 * cw, ARect.Right);
                if (x1 >= x2) continue;
                draw(c1, c2, x1, x2);
            }
        };
        if (marks) {
            CollectRowHits(ARow);
            const std::vector<TSearchInfo> hits = FHits;
            paint(hits, [&](int c1, int c2, int x1, int x2) {
                if (FDrawHitColor && !Selected) {
                    DrawHitText(
                        {x1, ARect.Top, x2, ARect.Bottom}, X + c1 * cw,
                        std::string_view(Text).substr(std::min<std::size_t>(c1, Text.size()),
                                                      static_cast<std::size_t>(c2 - c1)),
                        Y, FExMarks->Hit());
                }
                if (FDrawHitUnderLine) DrawHitUnderLine(x1, x2, Y + FontHeight() - 1);
            });
        }
        if (highlight && CollectHighlightHits(ARow) > 0) {
            const std::vector<TSearchInfo> hits = FHighlightHits;
            TFountainColor& colors = FExMarks->SyntaxWordMark();
            if (colors.Color() == platform::clNone || colors.BkColor() == platform::clNone)
                FExMarks->SetSyntaxWordMarkDefaults();
            paint(hits, [&](int c1, int c2, int x1, int x2) {
                DrawHitText({x1, ARect.Top, x2, ARect.Bottom}, X + c1 * cw,
                            std::string_view(Text).substr(std::min<std::size_t>(c1, Text.size()),
                                                          static_cast<std::size_t>(c2 - c1)),
                            Y, colors);
            });
        }
    } catch (const std::exception&) {
        // The row stays painted without its hits.
    }
}

void TKestoEditorBase::DrawHitText(const TRect& ARect, int X, std::string_view Text, int Y,
                                   const TFountainColor& Colors) {
    if (!Showing()) return;
    platform::ICanvas& canvas = Canvas();
    canvas.SetFont(Font());
    canvas.SetFontStyle(Colors.Style());
    canvas.SetFontColor(engine::ResolveColor(Colors.Color(), Font().Color()));
    canvas.SetBrushStyle(platform::TBrushStyle::bsSolid);
    canvas.SetBrushColor(engine::ResolveColor(Colors.BkColor(), Color()));
    canvas.ExtTextOut(X, Y, platform::ETO_OPAQUE | platform::ETO_CLIPPED, &ARect, Text, ColWidth());
}

void TKestoEditorBase::DrawHitUnderLine(int X1, int X2, int Y) {
    if (!Showing()) return;
    platform::ICanvas& canvas = Canvas();
    canvas.SetPenColor(engine::ResolveColor(FExMarks->FindMark().Color(), Font().Color()));
    canvas.MoveTo(X1, Y);
    canvas.LineTo(X2, Y);
}

}  // namespace tev::editorctl
