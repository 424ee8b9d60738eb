#include "engine/document/WordWrap.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/document/DoubleByteText.h"
#include "engine/document/EditorAttributeArray.h"
#include "platform/core/Cp932.h"
#include "platform/core/PairedCallGuard.h"

namespace tev::engine {
namespace {

#if defined(__SSE2__)
// One bit per byte of the 16 bytes at p: set for a tab, with kBreaks also for a CR or LF.
template <bool kBreaks>
unsigned TabBits16(const char* p) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i found = _mm_cmpeq_epi8(v, _mm_set1_epi8('\t'));
    if constexpr (kBreaks)
        found = _mm_or_si128(found, _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')),
                                                 _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))));
    return static_cast<unsigned>(_mm_movemask_epi8(found));
}
#endif

// The first tab in [p, limit), or with kBreaks the first tab, CR or LF; limit when there
// is none. Sixteen bytes are looked at a time as long as they lie before `end`, the end of
// the whole text.
template <bool kBreaks>
const char* FindTab(const char* p, const char* limit, const char* end) {
#if defined(__SSE2__)
    for (; p < limit && end - p >= 16; p += 16)
        if (const unsigned hits = TabBits16<kBreaks>(p))
            return std::min(p + __builtin_ctz(hits), limit);
#endif
    for (; p < limit; ++p)
        if (*p == '\t' || (kBreaks && (*p == '\r' || *p == '\n'))) return p;
    return limit;
}

#if defined(__SSE2__) && defined(__SIZEOF_INT128__)
#define TEV_ROW_MASKS 1
// The same bits for the 64 bytes at p.
template <bool kBreaks>
std::uint64_t TabBits64(const char* p) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<std::uint64_t>(TabBits16<kBreaks>(p + 16 * i)) << (16 * i);
    return bits;
}

// The same for the 128 bytes at p.
template <bool kBreaks>
unsigned __int128 TabBits128(const char* p) {
    return static_cast<unsigned __int128>(TabBits64<kBreaks>(p + 64)) << 64 | TabBits64<kBreaks>(p);
}

// The tab, CR and LF bits of a text, kept for 4 KiB of it at a time, so that a walk over
// its rows classifies each byte once.
class TBreakWindow {
public:
    // The bits of the 128 bytes at p (p + 128 <= end, p not before the last p asked for).
    unsigned __int128 At(const char* p, const char* end) {
        std::size_t offset = start_ && p >= start_ ? static_cast<std::size_t>(p - start_) : 0;
        if (!start_ || p < start_ || (offset + 127) / 64 >= words_) {
            Fill(p, end);
            offset = 0;
        }
        const std::size_t w = offset / 64;
        const unsigned shift = offset % 64;
        // Word w + 2 lies within the filled words or is the zero after them.
        const std::uint64_t a = bits_[w], b = bits_[w + 1], c = bits_[w + 2];
        const std::uint64_t lo = (a >> shift) | ((b << 1) << (63 - shift));
        const std::uint64_t hi = (b >> shift) | ((c << 1) << (63 - shift));
        return static_cast<unsigned __int128>(hi) << 64 | lo;
    }

private:
    static constexpr std::size_t kWords = 64;
    void Fill(const char* p, const char* end) {
        start_ = p;
        words_ = std::min(kWords, static_cast<std::size_t>(end - p) / 64);
        for (std::size_t i = 0; i < words_; ++i) bits_[i] = TabBits64<true>(p + 64 * i);
        bits_[words_] = bits_[words_ + 1] = 0;
    }
    const char* start_ = nullptr;
    std::size_t words_ = 0;
    std::array<std::uint64_t, kWords + 2> bits_{};
};

// The index of the lowest set bit, 128 when none is.
inline int LowestBit128(unsigned __int128 bits) {
    const auto lo = static_cast<std::uint64_t>(bits), hi = static_cast<std::uint64_t>(bits >> 64);
    return lo ? __builtin_ctzll(lo) : hi ? 64 + __builtin_ctzll(hi) : 128;
}
#endif

class TBreakWindow;

// The one cutter. It holds what every line needs: the settings, and room for the
// attribute string of a row (on the stack for every wrap width the settings allow).
class TCutter {
public:
    TCutter(const TEditorWrapOption& option, const TWrapMetrics& metrics)
        : option_(option),
          metrics_(metrics),
          wrap_(option.WrapByte()),
          tab_(ClampTabWidth(metrics.TabWidth)),
          keep_((wrap_ / 5) * 4),
          tabMask_((tab_ & (tab_ - 1)) == 0 ? tab_ - 1 : -1) {
        const std::size_t room = AttributeRoom(static_cast<std::size_t>(-1) / kMaxTabWidth, wrap_);
        if (room > local_.size()) heap_ = std::make_unique<char[]>(room);
        attrs_ = heap_ ? heap_.get() : local_.data();
    }

    bool Rules() const {
        return option_.WordBreak() || option_.FollowPunctuation() || option_.Leading();
    }

    // Without the line-breaking rules: every row of every line of `text` (CR LF, CR or LF
    // breaks, a final break adding no empty line), as CutLine makes them, in one walk over
    // the bytes that finds tabs and line breaks together.
    template <class Emit>
    void CutPlain(std::string_view text, Emit&& emit) const {
        const char* p = text.data();
        const char* const end = p + text.size();
#if defined(TEV_ROW_MASKS)
        TBreakWindow bits;
        TBreakWindow* const window = &bits;
#else
        TBreakWindow* const window = nullptr;
#endif
        while (true) {
            const TRowEnd e = PlainRowEnd<true>(p, end, window);
            const std::string_view row(p, static_cast<std::size_t>(e.cut - p));
            p = e.cut;
            if (!e.wraps) {
                emit(row, raCrlf);
            } else if (p < end && *p != '\r' && *p != '\n') {
                emit(row, raWrapped);
                continue;
            } else if (option_.FollowRetMark()) {  // the line ends just at the wrap column
                emit(row, raCrlf);
            } else {
                emit(row, raWrapped);
                emit(std::string_view(p, 0), raCrlf);
            }
            if (p == end) return;
            p += p[0] == '\r' && p + 1 < end && p[1] == '\n' ? 2 : 1;
            if (p == end) return;
        }
    }

    // Every row of one line, in order. The row before the last is held back because
    // FollowRetMark may change its attribute.
    template <class Emit>
    void CutLine(std::string_view line, Emit&& emit) {
        // Without the line-breaking rules a row ends where the wrap column falls (one
        // character earlier when a double-byte character would straddle it), found from
        // the bytes and tabs alone. The rules look at the characters around that point
        // and go through the column cursor over an attribute string.
        const bool rules = Rules();
        std::size_t take = Cut(line);
        if (take == 0) {
            emit(line, raCrlf);
            return;
        }
        std::optional<std::pair<std::string_view, TRowAttribute>> held;
        auto push = [&](std::string_view row, TRowAttribute a) {
            if (held) emit(held->first, held->second);
            held.emplace(row, a);
        };
        std::string_view rest = line;
        while (true) {
            if (rules) take = CutByRules(rest);
            if (take == 0) {  // the rest is shorter than the wrap width
                if (!rest.empty())
                    push(rest, raCrlf);
                else if (!option_.FollowRetMark())
                    push({}, raCrlf);
                else if (held)
                    held->second = raCrlf;
                break;
            }
            push(rest.substr(0, take), raWrapped);
            rest.remove_prefix(take);
            if (!rules) take = Cut(rest);
        }
        if (held) emit(held->first, held->second);
    }

private:
    // Where a row without the rules ends: `cut` where the wrap column falls (`wraps`), one
    // character earlier when a double-byte character would straddle it; else the end of
    // the line before the wrap column (kBreaks: the first CR or LF, or else `end`). Columns
    // are bytes except for tabs (a double-byte character is two of each), so only the tabs
    // are measured, and at most as many bytes are looked at as the row has columns.
    struct TRowEnd {
        const char* cut;
        bool wraps;
    };
    template <bool kBreaks>
    TRowEnd PlainRowEnd(const char* const row, const char* const end,
                        [[maybe_unused]] TBreakWindow* window = nullptr) const {
#if defined(TEV_ROW_MASKS)
        // A row takes at most wrap_ bytes (every byte at least one column), so for a short
        // wrap width the tabs and breaks of all the bytes it may take come in one mask, and
        // finding each costs no loop over the bytes.
        if (wrap_ <= 128 && end - row >= 128) {
            const unsigned __int128 found =
                kBreaks && window ? window->At(row, end) : TabBits128<kBreaks>(row);
            int at = 0, column = 0;  // bytes and columns before the rest of the row
            while (true) {
                const int next = LowestBit128(found >> at) + at;
                if (next >= at + wrap_ - column) return WrapAt(row, row + at + wrap_ - column, end);
                if (row[next] != '\t') return {row + next, false};
                column = TabStop(column + next - at);
                at = next + 1;
                if (column >= wrap_) return {row + at, true};
            }
        }
#endif
        const char* p = row;
        int column = 0;  // columns before p
        while (true) {
            const auto room = static_cast<std::size_t>(wrap_ - column);
            const char* const limit = static_cast<std::size_t>(end - p) > room ? p + room : end;
            const char* const hit = FindTab<kBreaks>(p, limit, end);
            if (hit < limit) {
                if (*hit != '\t') return {hit, false};
                column = TabStop(column + static_cast<int>(hit - p));
                p = hit + 1;
                if (column >= wrap_) return {p, true};
                continue;
            }
            if (static_cast<std::size_t>(limit - p) < room) return {end, false};
            return WrapAt(row, limit, end);
        }
    }

    // The column after a tab at `column` (before the wrap column). A tab reaching the wrap
    // column stays on the row, its filler columns with it.
    int TabStop(int column) const {
        const int inTab = tabMask_ >= 0 ? column & tabMask_ : column % tab_;
        return column + std::min(tab_ - inTab, wrap_ - column);
    }

    // The row end when the wrap column falls on the byte before `limit`: a double-byte
    // character starting there goes to the next row (a tab or line break after it is no
    // trail byte).
    static TRowEnd WrapAt(const char* row, const char* limit, const char* end) {
        const std::string_view line(row, static_cast<std::size_t>(limit - row) + (limit < end));
        const auto k = static_cast<std::size_t>(limit - row) - 1;
        const bool straddles =
            platform::Cp932IsCharStart(line, k) && platform::Cp932CharLength(line, k) == 2;
        return {row + std::max<std::size_t>(straddles ? k : k + 1, 1), true};
    }

    // The bytes the row that starts `rest` takes without the rules, 0 when all of `rest`
    // lies before the wrap column.
    std::size_t Cut(std::string_view rest) const {
        const TRowEnd e = PlainRowEnd<false>(rest.data(), rest.data() + rest.size());
        return e.wraps ? static_cast<std::size_t>(e.cut - rest.data()) : 0;
    }

    // The same with the rules, through the column cursor.
    std::size_t CutByRules(std::string_view rest) {
        const std::string& follow = option_.FollowStr();
        const std::string& lead = option_.LeadStr();
        const std::string& punctuation = option_.PunctuationStr();
        TEditorAttributeArray cur(rest, Attributes(rest));  // tabs measured from the row start
        cur.MoveTo(wrap_);
        if (cur.Attribute() == '0') return 0;
        if (cur.Attribute() == '4') {
            cur.Prev();  // the double-byte character goes to the next row
        } else if (option_.WordBreak() && cur.ColumnCount() > wrap_) {
            while (cur.Attribute() != '2' && cur.Attribute() != '3' && cur.Attribute() != '5' &&
                   cur.Position() > wrap_ / 3)
                cur.StepBack();
        }
        if (option_.FollowPunctuation()) {
            while (cur.Position() < wrap_ + 2 && CharInString(cur.NextText(), punctuation)) {
                cur.Next();
                if (cur.Attribute() == '4') cur.Next();
            }
        }
        if (option_.Leading() && cur.Position() < cur.ColumnCount()) {
            while (cur.Position() > keep_ && CharInString(cur.CurText(), lead)) cur.StepBack();
            if (cur.Position() + 1 < cur.ColumnCount() && CharInString(cur.NextText(), follow)) {
                std::string_view n = cur.NextText(), c = cur.CurText();
                while (cur.Position() > keep_ &&
                       (CharInString(c, lead) || CharInString(n, follow))) {
                    cur.StepBack();
                    n = c;
                    c = cur.CurText();
                }
            }
        }
        // At least one byte per row, whatever the attribute string held.
        return std::clamp<size_t>(static_cast<size_t>(std::max(cur.ByteCount(), 1)), 1,
                                  rest.size());
    }

    std::string_view Attributes(std::string_view text) {
        return {attrs_,
                AttributesInto(text, metrics_.TabWidth, metrics_.Delimiters, wrap_, attrs_)};
    }

    const TEditorWrapOption& option_;
    const TWrapMetrics& metrics_;
    const int wrap_, tab_, keep_;  // keep_: the rules never shorten a row below it
    const int tabMask_;            // tab_ - 1 when tab_ is a power of two (no division), else -1
    std::array<char, 2048 + 16> local_;
    std::unique_ptr<char[]> heap_;
    char* attrs_;
};

template <class Emit>
void CutText(std::string_view text, bool wordWrap, const TEditorWrapOption& option,
             const TWrapMetrics& metrics, Emit&& emit) {
    if (text.empty()) {
        emit({}, raCrlf);
        return;
    }
    if (!wordWrap) {
        ForEachLine(text, [&](std::string_view line) { emit(line, raCrlf); });
        return;
    }
    TCutter cutter(option, metrics);
    if (!cutter.Rules()) {
        cutter.CutPlain(text, emit);
        return;
    }
    ForEachLine(text, [&](std::string_view line) { cutter.CutLine(line, emit); });
}

// Calls `line` with the first and last row of every logical line.
template <class F>
void ForEachLogicalLine(const TEditorStringList& rows, F&& line) {
    const int count = rows.Count();
    for (int first = 0; first < count;) {
        int last = first;
        while (last + 1 < count && rows.GetRowAttribute(last) == raWrapped) ++last;
        line(first, last);
        first = last + 1;
    }
}

// The text of a logical line: the row itself, or its rows joined in `buffer`.
std::string_view JoinRows(const TEditorStringList& rows, int first, int last, std::string& buffer) {
    if (first == last) return rows.Get(first);
    buffer.clear();
    for (int r = first; r <= last; ++r) buffer += rows.Get(r);
    return buffer;
}

std::size_t TextBytes(const TEditorStringList& rows) {
    std::size_t bytes = 0;
    for (int r = 0; r < rows.Count(); ++r) bytes += rows.Get(r).size();
    return bytes;
}

// Rewrites every logical line of `rows` into new rows made by `cut` (first row, last row,
// the list to append to), all in one pass into a fresh list that then takes the place of
// the old rows. The list's OnChange is not called; the last row keeps its attribute.
template <class Cut>
void RewriteLines(TEditorStringList& rows, Cut&& cut) {
    if (rows.Count() == 0) return;
    platform::TScopedValue<std::function<void()>> detached(rows.OnChange, nullptr);
    platform::TUpdateGuard<TheStringList> guard(rows);
    const TRowAttribute lastAttribute = rows.GetRowAttribute(rows.Count() - 1);
    TEditorStringList fresh;
    fresh.ReserveText(TextBytes(rows));
    ForEachLogicalLine(rows, [&](int first, int last) { cut(first, last, fresh); });
    fresh.SetRowAttribute(fresh.Count() - 1, lastAttribute == raWrapped ? raEof : lastAttribute);
    rows.SwapRows(fresh);
}

}  // namespace

void WrapText(std::string_view text, TEditorStringList& rows, bool wordWrap,
              const TEditorWrapOption& option, const TWrapMetrics& metrics) {
    platform::TUpdateGuard<TheStringList> guard(rows);
    rows.Clear();
    AppendWrapped(text, rows, wordWrap, option, metrics);
}

namespace {

template <class Text>
void AppendCut(Text&& text, TEditorStringList& rows, bool wordWrap, const TEditorWrapOption& option,
               const TWrapMetrics& metrics) {
    platform::TUpdateGuard<TheStringList> guard(rows);
    rows.AppendPieces(std::forward<Text>(text), [&](std::string_view t, auto&& add) {
        CutText(t, wordWrap, option, metrics, add);
    });
}

}  // namespace

void AppendWrapped(std::string_view text, TEditorStringList& rows, bool wordWrap,
                   const TEditorWrapOption& option, const TWrapMetrics& metrics) {
    AppendCut(text, rows, wordWrap, option, metrics);
}

void AppendWrapped(std::string&& text, TEditorStringList& rows, bool wordWrap,
                   const TEditorWrapOption& option, const TWrapMetrics& metrics) {
    AppendCut(std::move(text), rows, wordWrap, option, metrics);
}

int WrapRowCount(std::string_view line, bool wordWrap, const TEditorWrapOption& option,
                 const TWrapMetrics& metrics) {
    if (!wordWrap) return 1;
    int count = 0;
    TCutter(option, metrics).CutLine(line, [&](std::string_view, TRowAttribute) { ++count; });
    return count;
}

void WrapAll(TEditorStringList& rows, const TEditorWrapOption& option,
             const TWrapMetrics& metrics) {
    TCutter cutter(option, metrics);
    std::string buffer;
    RewriteLines(rows, [&](int first, int last, TEditorStringList& fresh) {
        const int start = fresh.Count();
        cutter.CutLine(JoinRows(rows, first, last, buffer),
                       [&](std::string_view row, TRowAttribute a) { fresh.AddRow(row, a); });
        // Marks by position; those of surplus old rows join the line's last new row.
        const int made = fresh.Count() - start;
        for (int r = first; r <= last; ++r) {
            const int k = start + std::min(r - first, made - 1);
            fresh.SetRowMarks(k, fresh.GetRowMarks(k) | rows.GetRowMarks(r));
        }
    });
}

void UnwrapAll(TEditorStringList& rows) {
    std::string buffer;
    RewriteLines(rows, [&](int first, int last, TEditorStringList& fresh) {
        std::uint16_t marks = 0;
        for (int r = first; r <= last; ++r) marks |= rows.GetRowMarks(r);
        const int k = fresh.AddRow(JoinRows(rows, first, last, buffer), raCrlf);
        fresh.SetRowMarks(k, marks);
    });
}

}  // namespace tev::engine
