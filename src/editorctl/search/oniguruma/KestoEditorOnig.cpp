/*
 * Puts Oniguruma behind the editor control's find, highlight and replace operations. Initialize
 * decides once whether the library serves the control; if not, row hits, finding and replacing
 * fall back to TKestoEditorAWK. When bound, hits within one logical line come from
 * CollectOnigRowHits, while a pattern over line ends runs on joined lines in StepToNextHitInText
 * and FindPrevOverLines, which show their hit through SelectLinesHit. Replacement text has its
 * escapes expanded first and its group references filled in for each hit.
 */
#include "editorctl/search/oniguruma/KestoEditorOnig.h"

#include <algorithm>

#include "editorctl/regex/RegExpScanner.h"
#include "editorctl/search/oniguruma/OnigSearchMatcher.h"
#include "editorctl/search/oniguruma/OnigurumaBinding.h"
#include "editorctl/search/oniguruma/OnigurumaSearch.h"
#include "foundation/StringUtils.h"
#include "platform/core/Cp932.h"

namespace tev::editorctl {

namespace {

using foundation::kCrLf;

// Counts pairs without overlap: the search resumes behind both bytes of the pair just found.
std::size_t CountCrLf(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = text.find(kCrLf); at != std::string_view::npos;
         at = text.find(kCrLf, at + 2))
        ++count;
    return count;
}

}  // namespace

TKestoEditorOnig::TKestoEditorOnig(TCreateKey key) : TKestoEditorAWK(key) {}

TKestoEditorOnig::~TKestoEditorOnig() = default;

void TKestoEditorOnig::Initialize() {
    // Settled before the frame asks for its matcher, and kept for the control's life.
    FLibrary = &OnigurumaLibrary();
    FBound = FLibrary->Bound();
    // The highlight text has a matcher of its own, so compiling it leaves the search pattern
    // alone.
    if (FBound) FHighlightMatcher = std::make_unique<TOnigSearchMatcher>(*FLibrary);
    TKestoEditorAWK::Initialize();
}

const TOnigurumaLibrary& TKestoEditorOnig::OnigurumaLibrary() const {
    return TOnigurumaLibrary::Get();
}

std::unique_ptr<ISearchMatcher> TKestoEditorOnig::CreateSearchMatcher() {
    if (!FBound) return TKestoEditorAWK::CreateSearchMatcher();
    auto matcher = std::make_unique<TOnigSearchMatcher>(*FLibrary);
    // Ownership goes to the caller with the return; this raw pointer is kept for the calls that
    // need TOnigSearchMatcher itself, and is valid only while the caller keeps the matcher.
    FOnigMatcher = matcher.get();
    return matcher;
}

std::string TKestoEditorOnig::OnigVersion() const {
    return FBound ? FLibrary->Version() : std::string();
}

std::string TKestoEditorOnig::OnigNotice() const {
    return FBound ? FLibrary->Copyright() : std::string();
}

void TKestoEditorOnig::SetFindLineFeedCount(int Value) {
    if (Value > 0) FFindLineFeedCount = Value;
}

int TKestoEditorOnig::FoundHitLimit() const {
    return FBound ? 0 : TKestoEditorAWK::FoundHitLimit();
}

bool TKestoEditorOnig::IsMultiLinePattern() const {
    // The answer is kept until the pattern serial changes, as it is asked for with every row and
    // every find. The initial state pairs serial 0 with false.
    if (FMultiLineSerial != PatternSerial()) {
        FMultiLine = OnigPatternSpansLines(FindString(), HasExOption(ExSearchOptions(), keRegexp));
        FMultiLineSerial = PatternSerial();
    }
    return FMultiLine;
}

int TKestoEditorOnig::LinesSearched() const {
    // A literal spans as many lines as it holds, whatever the setting.
    int lines = FFindLineFeedCount;
    if (!HasExOption(ExSearchOptions(), keRegexp)) {
        const std::string& text = FindString();
        // A CR LF is counted once as LF and once as CR, so the pairs are taken off again. "a", CR
        // LF, "b", LF, "c" gives 2 + 1 - 1 = 2 breaks and needs 3 lines; the default setting of 5
        // still wins. With 6 breaks the result is 7.
        const auto breaks = std::count(text.begin(), text.end(), '\n') +
                            std::count(text.begin(), text.end(), '\r') -
                            static_cast<std::ptrdiff_t>(CountCrLf(text));
        lines = std::max(lines, static_cast<int>(breaks) + 1);
    }
    return lines;
}

bool TKestoEditorOnig::IsSingleLinePattern(std::string_view Pattern) {
    if (!FBound) return TKestoEditorAWK::IsSingleLinePattern(Pattern);
    SetPatternUnsearchable(false);
    // When bound, the Pattern argument is not read: the answer is about the current FindString().
    return !IsMultiLinePattern();
}

// ---- lines

std::string TKestoEditorOnig::GetLinesText(int Row, int Extra) const {
    if (Extra < 0) {
        for (int i = 0; i < -Extra && Row > 0; ++i) Row = FirstRowOfLine(Row) - 1;
        Extra = -Extra;
    }
    std::string text;
    for (int k = 0; k <= Extra && Row >= 0 && Row < RowCount(); ++k) {
        text += GetLineOfRow(Row);
        const int last = LastRowOfLine(Row);
        if (GetRowAttribute(last) != engine::raEof) text += kCrLf;
        // Wrapped rows of one logical line are stepped over together, since GetLineOfRow has
        // already given the whole line.
        Row = last + 1;
    }
    return text;
}

bool TKestoEditorOnig::LinesHitInSearchArea(int Row, std::size_t Start, std::size_t Length) const {
    if (!HasExOption(ExSearchOptions(), keSelectAreaSearch)) return true;
    // Byte Offset of the lines joined from Row's, as a byte of one logical line.
    const auto inArea = [&](std::size_t offset) {
        // Walks down the lines, taking each line's bytes and its two break bytes off the offset.
        // With lines "ab" and "cde", offset 5 passes the first line (2 + 2 bytes) and becomes
        // offset 1 of the second, the "d"; offset 3 is the LF and stays with the first line.
        for (int line = FirstRowOfLine(Row);;) {
            const int last = LastRowOfLine(line);
            std::size_t size = 0;
            for (int r = line; r <= last; ++r) size += ListString(r).size();
            // The last line takes whatever offset is left, which ends the walk.
            if (offset < size + kCrLf.size() || last + 1 >= RowCount())
                return IsInSearchAreaAt(line, static_cast<int>(offset));
            offset -= size + kCrLf.size();
            line = last + 1;
        }
    };
    // A hit counts when it starts or ends inside the area.
    return inArea(Start) || inArea(Start + Length - 1);
}

// ---- hits

int TKestoEditorOnig::CollectRowHits(int Row) {
    if (!FBound) return TKestoEditorAWK::CollectRowHits(Row);
    return CollectOnigRowHits(Row, true);
}

int TKestoEditorOnig::CollectOnigRowHits(int Row, bool Filed) {
    std::vector<TSearchInfo>& hits = HitList();
    hits.clear();
    // Hits over line ends do not belong to a row list; they are shown as a selection by
    // SelectLinesHit.
    if (FindString().empty() || IsMultiLinePattern()) return SetRowHits(hits);
    const bool inArea = HasExOption(ExSearchOptions(), keSelectAreaSearch);
    std::span<const TRowHit> filed;
    if (Filed && FiledRowHits(Row, filed)) {
        if (!inArea) return SetRowHits(filed);
        // Filed hits are copied only when the search area must drop some of them; they carry no
        // captures.
        for (const TRowHit& hit : filed) hits.push_back({hit.Start, hit.Length, {}});
    } else {
        CollectHits(Matcher(), LineOfRow(Row, FLineText), hits, !Filed);
    }
    if (inArea)
        std::erase_if(hits, [&](const TSearchInfo& hit) {
            // Hit.Start counts from 1, while offsets in the joined lines count from 0.
            return !LinesHitInSearchArea(Row, static_cast<std::size_t>(hit.Start - 1),
                                         static_cast<std::size_t>(hit.Length));
        });
    return SetRowHits(hits);
}

int TKestoEditorOnig::CollectHighlightHits(int Row) {
    std::vector<TSearchInfo>& hits = HighlightHitList();
    hits.clear();
    if (!FBound || HighlightWord().empty()) return 0;
    try {
        // Compiled again only when the highlight text changes, not for each row. Both fields are
        // set before SetPattern because it may throw: a refused text is then not compiled again
        // for the next row, as the matcher remembers the refusal and its Find throws it anew.
        if (!FHighlightReady || FHighlightPattern != HighlightWord()) {
            FHighlightPattern = HighlightWord();
            FHighlightReady = true;
            FHighlightMatcher->SetPattern(FHighlightPattern, ExOption(keWholeWord));
        }
        // A local buffer, so that FLineText, used for the row hits, is not overwritten.
        std::string buffer;
        return CollectHits(*FHighlightMatcher, LineOfRow(Row, buffer), hits);
    } catch (const ERegExpParser&) {
        hits.clear();
        return 0;
    }
}

// ---- finding

bool TKestoEditorOnig::FindNext() {
    if (FBound && IsMultiLinePattern()) return StepToNextHitInText(true);
    return TKestoEditorAWK::FindNext();
}

bool TKestoEditorOnig::FindPrev() {
    if (FBound && IsMultiLinePattern()) return FindPrevOverLines();
    return TKestoEditorAWK::FindPrev();
}

bool TKestoEditorOnig::FindNextPattern(std::string_view Pattern) {
    if (!FBound) return TKestoEditorAWK::FindNextPattern(Pattern);
    // When bound, Pattern is not read; the step goes by the find string already set.
    return ReportingFind([this] { return FindNext(); });
}

bool TKestoEditorOnig::FindPrevPattern(std::string_view Pattern) {
    if (!FBound) return TKestoEditorAWK::FindPrevPattern(Pattern);
    return ReportingFind([this] { return FindPrev(); });
}

void TKestoEditorOnig::SelectLinesHit(int Row, const TSearchMatch& Match, std::string_view Text) {
    // A hit over line ends is shown as a normal selection.
    CleanSelection();
    // Match.Start is a byte offset from the start of Row's logical line and may lie several lines
    // below it.
    SetRowColFromOffset(Row, static_cast<int>(Match.Start));
    SetSelLength(static_cast<int>(Match.Length));
    SetHitLength(static_cast<int>(Match.Length));
    (void)Text;
    // The stored hit counts from 1, hence the + 1. Its captures are kept with it, so that a later
    // ReplaceSelection can fill in the groups.
    SetCurrentHit(
        {static_cast<int>(Match.Start) + 1, static_cast<int>(Match.Length), Match.Captures});
}

bool TKestoEditorOnig::StepToNextHitInText(bool Limited) {
    if (!FBound) return TKestoEditorAWK::StepToNextHitInText(Limited);
    engine::TCaretHideGuard hide(this);
    // Called for its effect, before FOnigMatcher is used: that pointer is null until
    // CreateSearchMatcher has run.
    Matcher();
    int row = Row();
    std::size_t offset = 0;
    if (GetSelectedOrHit()) {
        // One character after the selection's start, so the hit shown is not found again.
        row = SelStartRow();
        offset = static_cast<std::size_t>(LineByteOffset(row, SelStartCol()));
        offset += platform::Cp932CharLength(GetLineOfRow(row), offset);
    } else if (row < RowCount()) {
        offset = static_cast<std::size_t>(LineByteOffset(row, Col()));
    }
    for (row = FirstRowOfLine(row); row >= 0 && row < RowCount(); row = LastRowOfLine(row) + 1) {
        const std::string text = GetLinesText(row, LinesSearched() - 1);
        TSearchMatch m;
        // A hit outside the search area is passed over by one character from its start, because an
        // accepted hit may overlap it.
        for (std::size_t from = offset; from <= text.size() && FOnigMatcher->Find(text, from, 0, m);
             from = m.Start + platform::Cp932CharLength(text, m.Start)) {
            if (!LinesHitInSearchArea(row, m.Start, m.Length)) continue;
            SelectLinesHit(row, m, text);
            return true;
        }
        // Only the first line starts at the caret; the lines below are searched from their
        // beginning.
        offset = 0;
    }
    return false;
}

bool TKestoEditorOnig::FindPrevOverLines() {
    if (RowCount() == 0) return false;
    engine::TCaretHideGuard hide(this);
    Matcher();
    // A hit must start before byte `limit` of row's line.
    int row = std::min(Row(), RowCount() - 1);
    // The limit is exclusive: with the caret at byte 4, a hit may start at byte 3 at the latest,
    // though it may run past the caret.
    int limit = LineByteOffset(row, Col());
    if (GetSelectedOrHit()) {
        row = SelStartRow();
        limit = LineByteOffset(row, SelStartCol());
    }
    for (row = FirstRowOfLine(row);;) {
        const std::string text = GetLinesText(row, LinesSearched() - 1);
        limit = std::min(limit, static_cast<int>(text.size()));
        if (limit > 0) {
            // Steps back onto the start of the character before the limit, so the search does not
            // begin on a trail byte.
            std::size_t from = platform::Cp932CharStart(text, static_cast<std::size_t>(limit - 1));
            TSearchMatch m;
            while (FOnigMatcher->FindBackward(text, from, m)) {
                if (LinesHitInSearchArea(row, m.Start, m.Length)) {
                    SelectLinesHit(row, m, text);
                    return true;
                }
                // Nothing can start before byte 0 of the joined text; an earlier hit must begin in
                // the line above.
                if (m.Start == 0) break;
                from = platform::Cp932CharStart(text, m.Start - 1);
            }
        }
        if (row == 0) return false;
        row = FirstRowOfLine(row - 1);
        // Its line break too: a hit may start with it.
        limit = static_cast<int>(GetLineOfRow(row).size() + kCrLf.size());
    }
}

// ---- replacing

std::string TKestoEditorOnig::ExpandEscapes(std::string_view Text) {
    if (!FBound) return TKestoEditorAWK::ExpandEscapes(Text);
    return ExpandOnigReplacementEscapes(Text);
}

std::string TKestoEditorOnig::PrepareReplacement(std::string_view Text) {
    if (!FBound) return TKestoEditorAWK::PrepareReplacement(Text);
    return HasExOption(ExSearchOptions(), keEscSeq) ? ExpandEscapes(Text) : std::string(Text);
}

std::string TKestoEditorOnig::SubstituteCaptures(std::string_view Text, const TSearchInfo& Hit) {
    const TKestoExSearchOptions options = ExSearchOptions();
    // Group references count only in a regular expression with escape sequences on; otherwise "\1"
    // stays in the text as typed.
    if (!HasExOption(options, keRegexp) || !HasExOption(options, keEscSeq) || Hit.Captures.empty())
        return std::string(Text);
    // The qualifier is needed: inside the class, the plain name would find this member and hide
    // the free function.
    return editorctl::SubstituteCaptures(Text, Hit.Captures);
}

std::string TKestoEditorOnig::ReplacementForHit(std::string_view Prepared, const TSearchInfo& Hit) {
    if (!FBound) return TKestoEditorAWK::ReplacementForHit(Prepared, Hit);
    return SubstituteCaptures(Prepared, Hit);
}

bool TKestoEditorOnig::ReplaceSelection(std::string_view Replacement) {
    if (!FBound) return TKestoEditorAWK::ReplaceSelection(Replacement);
    try {
        // The selection is tested only after ConfirmHit(); without one, or on a standard
        // exception, the result is false.
        ConfirmHit();
        if (!GetSelected()) return false;
        SetSelTextBuf(BuildReplaceText(Replacement));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

int TKestoEditorOnig::FastReplaceAll(std::string_view Replacement, bool Flag, bool WholeText) {
    if (!FBound) return TKestoEditorAWK::FastReplaceAll(Replacement, Flag, WholeText);
    return ReplaceAllLines(Replacement, true);
}

int TKestoEditorOnig::ReplaceAll(std::string_view Replacement, bool Flag, bool FromTop) {
    if (!FBound) return TKestoEditorAWK::ReplaceAll(Replacement, Flag, FromTop);
    // When bound, Flag is not read; only FromTop decides which way to go.
    return FromTop ? ReplaceAllLines(Replacement, false) : ReplaceFromCaret(Replacement);
}

int TKestoEditorOnig::ReplaceFromCaret(std::string_view Replacement) {
    // The base class is named on purpose: a virtual call to ReplaceAll would come straight back
    // here and never end.
    return TKestoEditorAWK::ReplaceAll(Replacement, true, false);
}

int TKestoEditorOnig::ReplaceAllLines(std::string_view Replacement, bool Fast) {
    // The fast way works on row hits, and CollectOnigRowHits gives none for a pattern over line
    // ends. Such patterns go hit after hit through the base class, named explicitly because the
    // override of ReplaceAll would call this method again.
    if (!Fast || IsMultiLinePattern()) return TKestoEditorAWK::ReplaceAll(Replacement, true, true);
    ClearSearchError();
    int count = 0;
    try {
        const std::string with = PrepareReplacement(Replacement);
        TEditorViewPosition view;
        SaveViewPosition(view);
        {
            // The run has its own scope, so it is finished before the view position is restored.
            const TReplaceRun run(*this);
            // Each hit with its groups where the replacement may refer to them; else the
            // hits as filed for stretches of lines, each stretch searched once.
            const bool captures = Matcher().HasCaptures();
            const auto lineHits = [this, captures](int first, std::vector<TSearchInfo>& hits) {
                // Filed hits have no groups, so they are bypassed when the pattern has captures.
                CollectOnigRowHits(first, !captures);
                if (captures) {
                    // Swapping hands over the captures without copying their texts.
                    hits.swap(HitList());
                    return;
                }
                for (const TRowHit& hit : Hits()) hits.push_back({hit.Start, hit.Length, {}});
            };
            const TAtOnce atOnce = ReplaceLinesAtOnce(
                0, 0, with,
                [&](int first, std::string_view, std::size_t, std::vector<TSearchInfo>& hits) {
                    lineHits(first, hits);
                },
                count);
            // Line by line is the fallback for when the replacement at once declines the job; both
            // ways use the same source of hits and the same count.
            if (atOnce == TAtOnce::NotHere)
                ReplaceLineByLine(
                    0, 0, with,
                    [&](int first, std::string_view, std::size_t, std::vector<TSearchInfo>& hits) {
                        lineHits(first, hits);
                    },
                    count);
        }
        RestoreViewPosition(view, false);
        return count;
    } catch (const ERegExpParser& e) {
        SetSearchError(e);
        // The count reached before the error is returned, and the message is left for
        // SearchErrorText.
        return count;
    }
}

}  // namespace tev::editorctl
