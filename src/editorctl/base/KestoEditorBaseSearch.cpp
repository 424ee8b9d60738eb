// The frame of search and replace: the search text and options, the hits of a logical line,
// find next and previous row by row, the whole-text search for patterns over line ends, the
// replace loops, the hit display, hit tests and the painting of hits. Matching itself is the
// matcher's.

#include <algorithm>
#include <cstring>
#include <exception>

#include "editorctl/base/KestoEditorBase.h"
#include "editorctl/regex/RegExpScanner.h"
#include "engine/editor/RowPainter.h"
#include "foundation/StringUtils.h"
#include "platform/core/Cp932.h"
#include "platform/core/MemoryPages.h"
#include "platform/core/NativeText.h"
#include "platform/core/PairedCallGuard.h"
#include "platform/core/StringList.h"

namespace tev::editorctl {

namespace {

using foundation::kCrLf;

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
    ++FPatternSerial;
    RefreshFindMarks();
}

void TKestoEditorBase::SetSearchOptions(TKestoExSearchOptions Value) {
    const TKestoExSearchOptions options = FMatcher->NormalizeOptions(Value);
    if (options == FExSearchOptions) return;
    FExSearchOptions = options;
    FMatcherStale = true;
    ++FPatternSerial;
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

// The rows' own list is read: the rows are in range already.
int TKestoEditorBase::FirstRowOfLine(int Row) const {
    if (Row < 0 || Row >= RowCount()) return Row;
    const engine::TEditorScreenStrings& list = List();
    while (Row > 0 && list.GetRowAttribute(Row - 1) == engine::raWrapped) --Row;
    return Row;
}

int TKestoEditorBase::LastRowOfLineInRows(int Row) const {
    const int last = RowCount() - 1;
    if (Row < 0 || Row > last) return Row;
    const engine::TEditorScreenStrings& list = List();
    while (Row < last && list.GetRowAttribute(Row) == engine::raWrapped) ++Row;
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
                                  std::vector<TSearchInfo>& List, bool Captures) {
    List.clear();
    std::string buffer;
    const std::string_view text = matcher.Prepare(Line, buffer);
    std::size_t from = 0, base = 0;
    TSearchMatch m;
    m.NoCaptures = !Captures;
    // One turn of the matcher for the whole line: its set-up is paid once, not per hit.
    matcher.FindEach(text, from, base, m, [&] {
        base = m.Start;
        if (m.Length == 0) {
            // An empty match is no hit; the search goes on after its character.
            if (m.Start >= text.size()) return false;
            from = m.Start + platform::Cp932CharLength(text, m.Start);
            return true;
        }
        List.push_back(
            {static_cast<int>(m.Start) + 1, static_cast<int>(m.Length), std::move(m.Captures)});
        from = m.Start + m.Length;
        return true;
    });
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
            Hit.Captures = std::move(m.Captures);
            return true;
        }
        if (m.Start >= text.size()) break;
        from = m.Start + platform::Cp932CharLength(text, m.Start);
    }
    return false;
}

int TKestoEditorBase::CollectRowHits(int Row) {
    FHits.clear();
    if (FFindString.empty()) return SetRowHits(FHits);
    std::span<const TRowHit> filed;
    if (FiledRowHits(Row, filed)) return SetRowHits(filed);
    std::string buffer;
    CollectHits(Matcher(), LineOfRow(Row, buffer), FHits, false);
    return SetRowHits(FHits);
}

int TKestoEditorBase::SetRowHits(const std::vector<TSearchInfo>& Found) {
    FLineRowHits.clear();
    for (const TSearchInfo& hit : Found) FLineRowHits.push_back({hit.Start, hit.Length});
    return SetRowHits(FLineRowHits);
}

// ---- hits filed for stretches of lines

namespace {

// A stretch reaches this far before a line ends it, and starts at most this far before the
// line asked for: one search pays for many lines, and a line asked for alone waits little.
// The first stretches after a change are shorter, so that a find after each edit of a run
// searches little more than the lines it needs.
constexpr std::size_t kStretchBytes = 256u << 10;
constexpr std::size_t kFirstStretchBytes = 16u << 10;
constexpr std::size_t kStretchBytesBefore = 8u << 10;
// A hit finds its line this many lines at a time.
constexpr std::size_t kStepLines = 4;

bool StartsBefore(const TMatchSpan& m, std::size_t at) {
    return m.Start < at;
}

}  // namespace

void TKestoEditorBase::TFiledHits::Clear() {
    Stretches.clear();
    Last = nullptr;
    LineRows.clear();
    HitBegin.clear();
    Alone.clear();
    Hits.clear();
}

void TKestoEditorBase::SetStretchSearch(bool Value) {
    FStretchSearch = Value;
    FRowHits = {};
    FFiledHits.Clear();
}

bool TKestoEditorBase::FileRowHits(int Row, std::span<const TRowHit>& Found) {
    if (!FStretchSearch) return false;
    const engine::TEditorScreenStrings& list = List();
    TFiledHits& filed = FFiledHits;
    if (filed.List != &list || filed.Revision != list.TextRevision() ||
        filed.Pattern != FPatternSerial || filed.Rows != RowCount()) {
        const ISearchMatcher& matcher = Matcher();
        filed.Clear();
        filed.List = &list;
        filed.Revision = list.TextRevision();
        filed.Pattern = FPatternSerial;
        filed.Rows = RowCount();
        filed.Joins = matcher.JoinsLines("\n") || matcher.JoinsLines("\r\n");
    }
    if (!filed.Joins || Row < 0 || Row >= RowCount()) return false;
    TStretch* stretch = filed.Last;
    if (!stretch || Row < stretch->FirstRow || Row > stretch->LastRow) {
        const auto holding = [&](int row) -> TStretch* {
            auto it = filed.Stretches.upper_bound(row);
            if (it == filed.Stretches.begin()) return nullptr;
            --it;
            return row <= it->second.LastRow ? &it->second : nullptr;
        };
        stretch = holding(Row);
        if (!stretch) {
            const int first = FirstRowOfLine(Row);
            // A line of no text has no hit a joined search could miss.
            bool empty = true;
            for (int r = first, last = LastRowOfLine(first); r <= last && empty; ++r)
                empty = ListString(r).empty();
            if (empty) {
                Found = {};
                return true;
            }
            // From a line some way before, so that stepping upwards searches in pieces too.
            int start = first;
            for (std::size_t bytes = 0; start > 0 && bytes < kStretchBytesBefore;) {
                const int previous = FirstRowOfLine(start - 1);
                if (holding(previous) || list.SharedSpan(previous).empty()) break;
                for (int r = previous; r < start; ++r) bytes += ListString(r).size();
                start = previous;
            }
            while (start < first && !FileStretch(start)) start = LastRowOfLine(start) + 1;
            if (!holding(first) && !FileStretch(first)) return false;
            stretch = holding(first);
            if (!stretch) return false;
        }
        filed.Last = stretch;
    }
    const auto& rows = filed.LineRows;
    const auto holds = [&](std::size_t l) {
        return rows[l] <= Row && (l + 1 >= stretch->LineEnd || Row < rows[l + 1]);
    };
    std::size_t line = stretch->Cursor;
    if (!holds(line)) {
        if (line + 1 < stretch->LineEnd && holds(line + 1))
            ++line;
        else
            line = static_cast<std::size_t>(
                std::upper_bound(rows.begin() + static_cast<std::ptrdiff_t>(stretch->LineBegin),
                                 rows.begin() + static_cast<std::ptrdiff_t>(stretch->LineEnd),
                                 Row) -
                rows.begin() - 1);
        stretch->Cursor = line;
    }
    if (filed.Alone[line]) return false;
    const std::size_t end =
        line + 1 < stretch->LineEnd ? filed.HitBegin[line + 1] : stretch->HitEnd;
    Found = std::span<const TRowHit>(filed.Hits)
                .subspan(filed.HitBegin[line], end - filed.HitBegin[line]);
    return true;
}

bool TKestoEditorBase::FileStretch(int First, int Stop) {
    ISearchMatcher& matcher = Matcher();
    const engine::TEditorScreenStrings& list = List();
    TFiledHits& filed = FFiledHits;
    const auto next = filed.Stretches.upper_bound(First);
    const int stop = std::min(next == filed.Stretches.end() ? RowCount() : next->first, Stop);
    const std::size_t extent = std::min(
        kStretchBytes, kFirstStretchBytes << std::min<std::size_t>(filed.Stretches.size(), 8));

    // The lines whose bytes lie in one loaded buffer in order, each line's break after it.
    TStretch stretch;
    stretch.FirstRow = First;
    stretch.LineBegin = filed.LineRows.size();
    foundation::TRoomVector<std::size_t>& lineStart = filed.LineStart;
    // Each line taken is written through these, the room grown as it runs out.
    std::size_t taken = 0, capacity = 0;
    std::size_t* startOut = nullptr;
    int* rowOut = nullptr;
    const auto makeRoom = [&] {
        capacity = std::max<std::size_t>(2 * capacity, 1024);
        lineStart.resize(capacity);
        filed.LineRows.resize(stretch.LineBegin + capacity);
        startOut = lineStart.data();
        rowOut = filed.LineRows.data() + stretch.LineBegin;
    };
    std::string_view lineBreak;
    const char* base = nullptr;
    const char* pos = nullptr;
    const char* start = nullptr;
    const char* spanEnd = nullptr;
    std::size_t size = 0;  // to the end of the last line taken
    const std::less<const char*> before;
    const int rowCount = RowCount();
    int row = First, lineRow = First;
    bool lineOpen = false;
    list.ReadRows(First, [&](std::string_view text, engine::TRowAttribute attribute) {
        if (row >= stop) return false;
        if (!lineOpen) {
            lineOpen = true;
            lineRow = row;
            start = pos;
        }
        if (!text.empty()) {
            if (!base) {
                const std::string_view span = list.SharedSpan(row);
                if (span.empty() || before(text.data(), span.data())) return false;
                base = start = pos = text.data();
                spanEnd = span.data() + span.size();
            }
            if (text.data() != pos || text.size() > static_cast<std::size_t>(spanEnd - pos))
                return false;
            pos += text.size();
        }
        const int last = row++;
        if (attribute == engine::raWrapped && row < rowCount) return true;
        lineOpen = false;
        if (!base) return false;
        if (taken == capacity) makeRoom();
        startOut[taken] = static_cast<std::size_t>(start - base);
        rowOut[taken] = lineRow;
        ++taken;
        stretch.LastRow = last;
        size = static_cast<std::size_t>(pos - base);
        if (row >= stop || attribute == engine::raEof || size >= extent) return false;
        const auto room = static_cast<std::size_t>(spanEnd - pos);
        if (lineBreak.empty()) {
            if (room >= 1 && pos[0] == '\n')
                lineBreak = "\n";
            else if (room >= 2 && pos[0] == '\r' && pos[1] == '\n')
                lineBreak = "\r\n";
            if (lineBreak.empty() || !matcher.JoinsLines(lineBreak)) return false;
        } else if (room < lineBreak.size()) {
            // The other breaks are read once the search has brought their bytes in.
            return false;
        }
        pos += lineBreak.size();
        return true;
    });
    const std::size_t lines = taken;
    lineStart.resize(lines);
    filed.LineRows.resize(stretch.LineBegin + lines);
    if (lines == 0) return false;
    stretch.LineEnd = stretch.LineBegin + lines;

    const std::size_t hitsBefore = filed.Hits.size();
    const std::string_view joined(base, size);
    filed.Alone.resize(stretch.LineEnd, 0);
    // Slots past the last line, which the filing below may write before it trims them.
    filed.HitBegin.resize(stretch.LineEnd + kStepLines);
    std::uint32_t* hitBegin = filed.HitBegin.data() + stretch.LineBegin;
    hitBegin[0] = static_cast<std::uint32_t>(hitsBefore);
    std::uint8_t* alone = filed.Alone.data() + stretch.LineBegin;
    std::string folded;
    std::vector<TMatchSpan>& found = filed.Found;
    foundation::TRoomVector<TRowHit>& hits = filed.Hits;
    // Each line ends where its break begins, the last one where the text does: past it
    // stand starts beyond the text, which end every walk over the lines.
    const std::size_t breakSize = lineBreak.size();
    lineStart.resize(lines + kStepLines, size + std::max<std::size_t>(breakSize, 1));
    const std::size_t* const starts = lineStart.data();
    const auto endOf = [&](std::size_t l) { return starts[l + 1] - breakSize; };
    const auto forget = [&] {
        filed.LineRows.resize(stretch.LineBegin);
        filed.Alone.resize(stretch.LineBegin);
        filed.HitBegin.resize(stretch.LineBegin);
        filed.Hits.resize(hitsBefore);
    };
    try {
        matcher.SetJoinedLineBreak(lineBreak);
        const std::string_view text = matcher.Prepare(joined, folded);
        std::size_t line = 0, from = 0, anchor = 0;
        auto count = static_cast<std::uint32_t>(hitsBefore);  // hits.size()
        // Lines before `line` are complete; line l's hits begin at hitBegin[l].
        const auto reach = [&](std::size_t at) {
            while (starts[line + 1] <= at) hitBegin[++line] = count;
        };
        const auto resumeAfter = [&](std::size_t l) {
            if (l + 1 >= lines) return false;
            reach(starts[l + 1]);
            from = anchor = starts[line];
            return true;
        };
        for (;;) {
            found.clear();
            const bool more = matcher.FindAll(text, from, anchor, found);
            // Each hit filed in its line, until one that must be searched again elsewhere.
            enum { kOn, kResumed, kDone } state = kOn;
            // Each hit finds its line by stepping up to four lines at a time from the line of
            // the hit before, with no branch but for a longer gap, and writes the step's lines
            // as beginning at it: a later hit writes again those it did not reach. Each step
            // waits on the one before, so the batch is cut at a line into two runs filed side
            // by side. An empty hit is only noted, and only the last hit of a batch may reach
            // into a line break (the matcher stops after a hit that holds one): the batch is
            // then filed again hit by hit.
            const std::size_t n = found.size();
            const std::size_t line0 = line;
            const std::uint32_t count0 = count;
            hits.resize(count + n);
            TRowHit* const out = hits.data() + count0;
            const TMatchSpan* const batch = found.data();
            // The second run from the first hit of the line that holds the middle hit.
            std::size_t k1 = 0, line1 = line0, k2 = n, line2 = line0;
            if (n > 1) {
                const std::size_t at = batch[n / 2].Start;
                line2 = static_cast<std::size_t>(
                    std::upper_bound(starts + line0, starts + lines, at) - starts - 1);
                k2 = static_cast<std::size_t>(
                    std::lower_bound(batch, batch + n / 2, starts[line2], StartsBefore) - batch);
            }
            const std::size_t end1 = k2, first2 = line2;
            bool odd = more;
            const auto file = [&](std::size_t& k, std::size_t& l) {
                const std::size_t start = batch[k].Start, end = batch[k].End;
                const auto begin = count0 + static_cast<std::uint32_t>(k);
                static_assert(kStepLines == 4);
                for (;;) {
                    const std::size_t step = (starts[l + 1] <= start) + (starts[l + 2] <= start) +
                                             (starts[l + 3] <= start) + (starts[l + 4] <= start);
                    hitBegin[l + 1] = hitBegin[l + 2] = hitBegin[l + 3] = hitBegin[l + 4] = begin;
                    l += step;
                    if (step < kStepLines) break;
                }
                out[k] = {static_cast<int>(start - starts[l]) + 1, static_cast<int>(end - start)};
                odd |= end == start;
                ++k;
            };
            while ((k1 < end1) & (k2 < n)) {
                file(k1, line1);
                file(k2, line2);
            }
            while (k1 < end1) file(k1, line1);
            while (k2 < n) file(k2, line2);
            if (end1 < n) {
                // The lines up to the second run's first begin at its first hit; the first
                // run's last steps may have written past them.
                for (std::size_t l = line1 + 1; l <= first2; ++l)
                    hitBegin[l] = count0 + static_cast<std::uint32_t>(end1);
                for (std::size_t l = first2 + 1; l < std::min(first2 + kStepLines, lines); ++l)
                    hitBegin[l] = count0 + static_cast<std::uint32_t>(
                                               std::lower_bound(batch + end1, batch + n, starts[l],
                                                                StartsBefore) -
                                               batch);
            }
            line = end1 < n ? line2 : line1;
            count = count0 + static_cast<std::uint32_t>(n);
            if (n > 0) anchor = found[n - 1].Start;
            if (odd) {
                line = line0;
                count = count0;
                for (const TMatchSpan& m : found) {
                    reach(m.Start);
                    if (m.End == m.Start) continue;
                    if (m.End > endOf(line)) {
                        // A hit within a line break is no line's; the line of a hit that
                        // reaches into one is searched by itself, where its hit may end sooner.
                        if (m.Start < endOf(line)) {
                            count = hitBegin[line];
                            alone[line] = 1;
                        }
                        state = resumeAfter(line) ? kResumed : kDone;
                        break;
                    }
                    hits[count++] = {static_cast<int>(m.Start - starts[line]) + 1,
                                     static_cast<int>(m.End - m.Start)};
                    anchor = m.Start;
                }
            }
            hits.resize(count);
            if (state == kDone) break;
            if (state == kResumed || more) continue;
            // A search that ends at a NUL byte goes on at the next line.
            const void* nul = matcher.StopsAtNul() && from < text.size()
                                  ? std::memchr(text.data() + from, 0, text.size() - from)
                                  : nullptr;
            if (!nul) break;
            reach(static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()));
            if (!resumeAfter(line)) break;
        }
        reach(text.size());
        filed.HitBegin.resize(stretch.LineEnd);
        matcher.SetJoinedLineBreak({});
    } catch (...) {
        // The lines are searched one by one, where a refusal is reported as it was.
        matcher.SetJoinedLineBreak({});
        forget();
        return false;
    }
    // A line whose break is another (a text of mixed breaks) ends the stretch: it is searched
    // again up to that line.
    for (std::size_t l = 1; l < lines; ++l) {
        const char* at = base + starts[l] - breakSize;
        if (at[0] != lineBreak[0] || at[breakSize - 1] != '\n') {
            const int end = filed.LineRows[stretch.LineBegin + l];
            forget();
            return FileStretch(First, end);
        }
    }
    stretch.HitEnd = filed.Hits.size();
    stretch.Cursor = stretch.LineBegin;
    filed.Stretches.emplace(First, stretch);
    return true;
}

int TKestoEditorBase::CollectHighlightHits(int) {
    FHighlightHits.clear();
    return 0;
}

void TKestoEditorBase::ClearHits() {
    FHits.clear();
    FRowHits = {};
    FFiledHits.Clear();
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
    if (Hit.Captures.empty() && Matcher().HasCaptures()) {
        // A row hit carries no groups; the line searched by itself gives them.
        TSearchInfo found;
        if (FindHitInText(GetLineOfRow(first), static_cast<std::size_t>(Hit.Start - 1), found) &&
            found.Start == Hit.Start && found.Length == Hit.Length)
            FCurrentHit = std::move(found);
    }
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
        for (const TRowHit& hit : FRowHits) {
            if (hit.Start - 1 < offset) continue;
            if (unwrapped && hit.Start > kMaxHitStart) break;
            const TSearchInfo found{hit.Start, hit.Length, {}};
            ShowHitAt(row, found, false);
            return true;
        }
        row = LastRowOfLine(row) + 1;
        offset = 0;
    }
    return false;
}

bool TKestoEditorBase::FindPrev() {
    // From the start of a shown hit or selection: the hit find next left selected, with the
    // caret after it, is not the one before.
    const bool selected = GetSelectedOrHit();
    int row = selected ? SelStartRow() : std::min(Row(), RowCount());
    const int col = selected ? SelStartCol() : Col();
    int offset = row < RowCount() ? LineByteOffset(row, col) : 0;
    if (!WordWrap()) offset = std::min(offset, kMaxHitStart);
    for (;;) {
        CollectRowHits(row);
        for (auto it = FRowHits.rbegin(); it != FRowHits.rend(); ++it) {
            if (it->Start - 1 >= offset) continue;
            const TSearchInfo found{it->Start, it->Length, {}};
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
    FCurrentHit = {position, length, {}};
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
    ReplaceSelText(AsPasted(Text, KeepFinalBreak));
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

namespace {

// A replace-all asks whether to go on once in this many lines or hits.
constexpr int kReplaceAskEvery = 64;

// The line breaks in Text (CR LF, a lone CR, a lone LF), as the rows take them; AfterLast is
// where the last of them ends (0 without one).
int CountLineBreaks(std::string_view Text, std::size_t& AfterLast) {
    int breaks = 0;
    AfterLast = 0;
    // A plain pass: find_first_of looks each byte up in its set of two.
    for (std::size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] != '\r' && Text[i] != '\n') continue;
        if (Text[i] == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
        AfterLast = i + 1;
        ++breaks;
    }
    return breaks;
}

}  // namespace

TKestoEditorBase::TReplaceRun::TReplaceRun(TKestoEditorBase& editor)
    : group_(editor.GetUndoObj()), update_(editor.Lines()), states_(editor.List()) {
    editor.FReplaceSteps = 0;
}

bool TKestoEditorBase::ReplaceGoesOn(int Row) {
    if (!OnReplaceProgress || ++FReplaceSteps < kReplaceAskEvery) return true;
    FReplaceSteps = 0;
    return OnReplaceProgress(std::min(Row, RowCount()), RowCount());
}

bool TKestoEditorBase::ReplaceLineByLine(int Row, int Offset, std::string_view Prepared,
                                         const TLineHits& Hits, int& Count) {
    std::string line, replaced, buffer;
    std::vector<TSearchInfo> hits;
    int endRow = -1;
    std::size_t endOffset = 0;
    auto from = static_cast<std::size_t>(std::max(Offset, 0));
    for (int row = Row; row >= 0 && row < RowCount();) {
        if (!ReplaceGoesOn(row)) return false;
        const int first = FirstRowOfLine(row), last = LastRowOfLine(row);
        line.assign(LineOfRow(first, buffer));
        const std::size_t length = line.size();
        if (GetRowAttribute(last) != engine::raEof) line += kCrLf;
        hits.clear();
        Hits(first, line, from, hits);
        from = 0;
        if (hits.empty()) {
            row = last + 1;
            continue;
        }
        replaced.clear();
        std::size_t copied = 0;
        for (const TSearchInfo& hit : hits) {
            const auto start = static_cast<std::size_t>(hit.Start - 1);
            replaced.append(line, copied, start - copied);
            replaced += ReplacementForHit(Prepared, hit);
            copied = std::min(line.size(), start + static_cast<std::size_t>(hit.Length));
        }
        Count += static_cast<int>(hits.size());
        const std::size_t end = replaced.size();
        replaced.append(line, copied);
        // Hits replaced by themselves leave the line, and the modified flag, as they were.
        if (replaced != line) List().ReplaceRows(first, last - first + 1, replaced);
        std::size_t lineStart = 0;
        int lines = CountLineBreaks(std::string_view(replaced).substr(0, end), lineStart);
        endRow = first;
        for (int k = 0; k < lines && endRow < RowCount(); ++k) endRow = LastRowOfLine(endRow) + 1;
        endOffset = end - lineStart;
        if (copied > length) {
            // The line break went: the line now goes on with the next one, searched from here.
            row = endRow;
            from = endOffset;
            continue;
        }
        lines = CountLineBreaks(replaced, lineStart);
        row = first;
        for (int k = 0; k < lines && row < RowCount(); ++k) row = LastRowOfLine(row) + 1;
        if (lines == 0) break;
    }
    if (endRow >= 0) {
        CleanSelection();
        SetRowColFromOffset(std::min(endRow, std::max(RowCount() - 1, 0)),
                            static_cast<int>(endOffset));
    }
    return true;
}

TKestoEditorBase::TAtOnce TKestoEditorBase::ReplaceLinesAtOnce(int Row, int Offset,
                                                               std::string_view Prepared,
                                                               TLineHitsAtOnce Hits, int& Count) {
    if (WordWrap()) return TAtOnce::NotHere;
    // First the hits of every line, each with its replacement (one for all of them where
    // it takes nothing of the hit), the text left as it is.
    struct THit {
        int row;
        int start, length;    // 0-based byte in the line
        std::size_t replace;  // into replacements
    };
    std::vector<THit> found;
    std::vector<std::string> replacements;
    std::vector<TSearchInfo> hits;
    std::string buffer;
    bool stopped = false;
    const std::uint64_t revision = List().TextRevision();
    auto from = static_cast<std::size_t>(std::max(Offset, 0));
    for (int row = Row; row >= 0 && row < RowCount();) {
        if (!ReplaceGoesOn(row)) {
            stopped = true;
            break;
        }
        // What the program did meanwhile may have changed the text the hits were found in.
        if (List().TextRevision() != revision) return TAtOnce::NotHere;
        const std::string_view text = LineOfRow(row, buffer);
        hits.clear();
        Hits(row, text, from, hits);
        from = 0;
        std::size_t taken = 0;  // where the line's hits so far end
        for (const TSearchInfo& hit : hits) {
            const auto start = static_cast<std::size_t>(hit.Start - 1);
            if (hit.Start < 1 || hit.Length < 0 || start < taken ||
                start + static_cast<std::size_t>(hit.Length) > text.size())
                return TAtOnce::NotHere;
            taken = start + static_cast<std::size_t>(hit.Length);
            std::string replacement = ReplacementForHit(Prepared, hit);
            if (replacement.find_first_of("\r\n") != std::string::npos) return TAtOnce::NotHere;
            if (replacements.empty() || replacement != replacements.back())
                replacements.push_back(std::move(replacement));
            found.push_back({row, hit.Start - 1, hit.Length, replacements.size() - 1});
        }
        if (GetRowAttribute(row) == engine::raEof) break;
        ++row;
    }
    if (found.empty()) return stopped ? TAtOnce::Stopped : TAtOnce::Done;

    // Then the new lines in one buffer made to measure, which the rows keep as their bytes:
    // each line with its line break after it, as rows of a loaded text lie, so that a search
    // of their stretches goes on over them.
    std::size_t size = 0;
    for (std::size_t k = 0, lineEnd = 0; k < found.size(); k = lineEnd) {
        for (lineEnd = k; lineEnd < found.size() && found[lineEnd].row == found[k].row;) ++lineEnd;
        size += ListString(found[k].row).size() + kCrLf.size();
        for (std::size_t h = k; h < lineEnd; ++h)
            size +=
                replacements[found[h].replace].size() - static_cast<std::size_t>(found[h].length);
    }
    std::string texts;
    texts.reserve(size);
    platform::PreferLargePages(texts.data(), texts.data() + size);
    std::vector<engine::TEditorScreenStrings::TRowRewrite> rewrites;
    std::vector<std::size_t> starts, ends;
    int endRow = -1;
    std::size_t endOffset = 0;
    for (std::size_t k = 0, lineEnd = 0; k < found.size(); k = lineEnd) {
        const int row = found[k].row;
        const std::string_view text = LineOfRow(row, buffer);
        const std::size_t begin = texts.size();
        std::size_t copied = 0;
        for (lineEnd = k; lineEnd < found.size() && found[lineEnd].row == row; ++lineEnd) {
            const THit& hit = found[lineEnd];
            const auto start = static_cast<std::size_t>(hit.start);
            texts.append(text, copied, start - copied);
            texts += replacements[hit.replace];
            copied = start + static_cast<std::size_t>(hit.length);
        }
        endRow = row;
        endOffset = texts.size() - begin;
        texts.append(text, copied);
        // Hits replaced by themselves leave the line, and the modified flag, as they were.
        if (std::string_view(texts).substr(begin) == text) {
            texts.resize(begin);
            continue;
        }
        rewrites.push_back({row, {}});
        starts.push_back(begin);
        ends.push_back(texts.size());
        if (GetRowAttribute(row) != engine::raEof) texts += kCrLf;
    }
    for (std::size_t k = 0; k < rewrites.size(); ++k)
        rewrites[k].Text = std::string_view(texts).substr(starts[k], ends[k] - starts[k]);
    if (!List().RewriteRows(std::move(texts), rewrites)) return TAtOnce::NotHere;
    Count += static_cast<int>(found.size());
    CleanSelection();
    SetRowColFromOffset(std::min(endRow, std::max(RowCount() - 1, 0)), static_cast<int>(endOffset));
    return stopped ? TAtOnce::Stopped : TAtOnce::Done;
}

void TKestoEditorBase::ReplaceWholeText(std::string_view Text, std::string Replaced) {
    // Hits replaced by themselves leave the text as it was, and unmodified.
    if (Replaced == Text) return;
    TEditorViewPosition view;
    SaveViewPosition(view);
    CleanSelection();
    List().ReplaceRows(0, RowCount(), Replaced);
    RestoreViewPosition(view, false);
}

int TKestoEditorBase::FastReplaceAll(std::string_view Replacement, bool, bool WholeText) {
    ClearSearchError();
    int count = 0;
    try {
        const std::string with = PrepareReplacement(Replacement);
        const bool singleLine = IsSingleLinePattern(FFindString);
        if (!singleLine && FPatternUnsearchable) return 0;
        const std::size_t start =
            WholeText ? 0 : static_cast<std::size_t>(std::max(GetSelStart() + HitLength(), 0));
        if (!singleLine) {
            // A pattern over line ends searches the text from the start in one piece.
            const std::string text = Lines().GetTextStr();
            const std::size_t at = std::min(start, text.size());
            std::string result;
            count = ReplaceInString(with, std::string_view(text).substr(at), result);
            if (count > 0) ReplaceWholeText(text, text.substr(0, at) + result);
            return count;
        }
        // The start as a line and a byte of it.
        int row = 0;
        std::size_t offset = start;
        while (row < RowCount()) {
            const int last = LastRowOfLine(row);
            std::size_t size = 0;
            for (int r = row; r <= last; ++r) size += ListString(r).size();
            if (offset <= size || GetRowAttribute(last) == engine::raEof) break;
            offset -= std::min(offset, size + kCrLf.size());
            row = last + 1;
        }
        TEditorViewPosition view;
        SaveViewPosition(view);
        {
            const ISearchMatcher& matcher = Matcher();
            const TReplaceRun run(*this);
            // Each line searched by itself, the first from the start on; every hit is taken,
            // wherever it lies.
            const auto lineHits = [&](std::string_view text, std::size_t from,
                                      std::vector<TSearchInfo>& hits) {
                from = std::min(from, text.size());
                CollectHits(matcher, text.substr(from), hits);
                for (TSearchInfo& hit : hits) hit.Start += static_cast<int>(from);
            };
            const TAtOnce atOnce = ReplaceLinesAtOnce(
                row, static_cast<int>(offset), with,
                [&](int, std::string_view text, std::size_t from, std::vector<TSearchInfo>& hits) {
                    lineHits(text, from, hits);
                },
                count);
            if (atOnce == TAtOnce::NotHere)
                ReplaceLineByLine(
                    row, static_cast<int>(offset), with,
                    [&](int first, std::string_view line, std::size_t from,
                        std::vector<TSearchInfo>& hits) {
                        lineHits(LineWithoutBreak(first, line), from, hits);
                    },
                    count);
        }
        RestoreViewPosition(view, false);
        return count;
    } catch (const ERegExpParser& e) {
        SetSearchError(e);
        return count;
    }
}

std::string_view TKestoEditorBase::LineWithoutBreak(int FirstRow, std::string_view Line) const {
    if (GetRowAttribute(LastRowOfLine(FirstRow)) != engine::raEof)
        Line.remove_suffix(std::min(Line.size(), kCrLf.size()));
    return Line;
}

int TKestoEditorBase::ReplaceAll(std::string_view Replacement, bool, bool FromTop) {
    ClearSearchError();
    FPatternUnsearchable = false;
    // Every replacement changes the text: lines are searched one by one.
    const platform::TScopedValue<bool> byLine(FStretchSearch, false);
    int count = 0;
    try {
        const std::string with = PrepareReplacement(Replacement);
        const bool singleLine = IsSingleLinePattern(FFindString);
        if (!singleLine && FPatternUnsearchable) return 0;
        const TReplaceRun run(*this);
        if (FromTop) {
            SetRowCol(0, 0);
            SetSelStart(0);
        }
        if (singleLine) {
            // The hits a find next would step to, from the caret on.
            const int row = Row();
            if (row >= RowCount()) return 0;
            int offset = LineByteOffset(row, Col());
            if (HitStyle() == engine::hsCaret) offset += HitLength();
            const bool unwrapped = !WordWrap();
            ReplaceLineByLine(
                row, offset, with,
                [&](int first, std::string_view line, std::size_t from,
                    std::vector<TSearchInfo>& hits) {
                    CollectRowHits(first);
                    const bool captures = Matcher().HasCaptures();
                    for (const TRowHit& hit : FRowHits) {
                        if (static_cast<std::size_t>(hit.Start - 1) < from) continue;
                        if (unwrapped && hit.Start > kMaxHitStart) break;
                        hits.push_back({hit.Start, hit.Length, {}});
                    }
                    if (!captures) return;
                    // Row hits carry no groups; the line searched by itself gives them.
                    const std::string_view text = LineWithoutBreak(first, line);
                    for (TSearchInfo& hit : hits) {
                        TSearchInfo found;
                        if (FindHitInText(text, static_cast<std::size_t>(hit.Start - 1), found) &&
                            found.Start == hit.Start && found.Length == hit.Length)
                            hit = std::move(found);
                    }
                },
                count);
            return count;
        }
        for (;;) {
            if (!ReplaceGoesOn(Row())) break;
            if (!StepToNextHitInText(false) || HitLength() == 0) break;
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
        for (const TRowHit& hit : FRowHits)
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
        auto paint = [&](const auto& hits, auto&& draw) {
            for (const auto& hit : hits) {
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
            const std::vector<TRowHit> hits(FRowHits.begin(), FRowHits.end());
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
