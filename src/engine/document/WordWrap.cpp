#include "engine/document/WordWrap.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/document/DoubleByteText.h"
#include "engine/document/EditorAttributeArray.h"
#include "platform/core/PairedCallGuard.h"

namespace tev::engine {
namespace {

using TEmitRow = std::function<void(std::string_view row, TRowAttribute attribute)>;

// The one cutter: every row of one line, in order. The row before the last is held back
// because FollowRetMark may change its attribute.
void CutLine(std::string_view line, const TEditorWrapOption& option, const TWrapMetrics& metrics,
             const TEmitRow& emit) {
    const int wrap = option.WrapByte();
    std::string attrs = StrToAttributes(line, metrics.TabWidth, metrics.Delimiters, wrap);
    if (static_cast<int>(attrs.size()) < wrap) {
        emit(line, raCrlf);
        return;
    }
    std::optional<std::pair<std::string_view, TRowAttribute>> held;
    auto push = [&](std::string_view row, TRowAttribute a) {
        if (held) emit(held->first, held->second);
        held.emplace(row, a);
    };
    const std::string& follow = option.FollowStr();
    const std::string& lead = option.LeadStr();
    const std::string& punctuation = option.PunctuationStr();
    const int keep = (wrap / 5) * 4;  // the rules never shorten a row below this

    std::string_view rest = line;
    TEditorAttributeArray cur(rest, attrs);
    cur.MoveTo(wrap);
    while (true) {
        if (cur.Attribute() == '0') {
            if (!rest.empty())
                push(rest, raCrlf);
            else if (!option.FollowRetMark())
                push({}, raCrlf);
            else if (held)
                held->second = raCrlf;
            break;
        }
        if (cur.Attribute() == '4') {
            cur.Prev();  // the double-byte character goes to the next row
        } else if (option.WordBreak() && cur.ColumnCount() > wrap) {
            while (cur.Attribute() != '2' && cur.Attribute() != '3' && cur.Attribute() != '5' &&
                   cur.Position() > wrap / 3)
                cur.StepBack();
        }
        if (option.FollowPunctuation()) {
            while (cur.Position() < wrap + 2 && CharInString(cur.NextText(), punctuation)) {
                cur.Next();
                if (cur.Attribute() == '4') cur.Next();
            }
        }
        if (option.Leading() && cur.Position() < cur.ColumnCount()) {
            while (cur.Position() > keep && CharInString(cur.CurText(), lead)) cur.StepBack();
            if (cur.Position() + 1 < cur.ColumnCount() && CharInString(cur.NextText(), follow)) {
                std::string_view n = cur.NextText(), c = cur.CurText();
                while (cur.Position() > keep &&
                       (CharInString(c, lead) || CharInString(n, follow))) {
                    cur.StepBack();
                    n = c;
                    c = cur.CurText();
                }
            }
        }
        // At least one byte per row, whatever the attribute string held.
        const size_t take =
            std::clamp<size_t>(static_cast<size_t>(std::max(cur.ByteCount(), 1)), 1, rest.size());
        push(rest.substr(0, take), raWrapped);
        rest.remove_prefix(take);
        attrs = StrToAttributes(rest, metrics.TabWidth, metrics.Delimiters, wrap);
        cur.Reset(rest, attrs);
        cur.MoveTo(wrap);
    }
    if (held) emit(held->first, held->second);
}

void CutText(std::string_view text, bool wordWrap, const TEditorWrapOption& option,
             const TWrapMetrics& metrics, const TEmitRow& emit) {
    if (text.empty()) {
        emit({}, raCrlf);
        return;
    }
    for (std::string_view line : SplitLines(text)) {
        if (wordWrap)
            CutLine(line, option, metrics, emit);
        else
            emit(line, raCrlf);
    }
}

struct TNewRow {
    std::string text;
    TRowAttribute attribute;
    std::uint16_t marks;
};

// Makes the list hold exactly these rows; their state other than attribute and marks is
// left not computed.
void Rewrite(TEditorStringList& rows, const std::vector<TNewRow>& fresh) {
    const int n = static_cast<int>(fresh.size());
    while (rows.Count() > n) rows.Delete(rows.Count() - 1);
    while (rows.Count() < n) rows.Add({});
    for (int i = 0; i < n; ++i) {
        const TNewRow& r = fresh[static_cast<size_t>(i)];
        rows.Put(i, r.text);
        TRowState state;
        state.RowAttribute = r.attribute;
        state.RowMarks = r.marks;
        rows.SetRowState(i, state);
        rows.SetDataStr(i, {});
        rows.SetData(i, 0);
    }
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

std::string JoinRows(const TEditorStringList& rows, int first, int last) {
    std::string text;
    for (int r = first; r <= last; ++r) text += rows[r];
    return text;
}

}  // namespace

void WrapText(std::string_view text, TEditorStringList& rows, bool wordWrap,
              const TEditorWrapOption& option, const TWrapMetrics& metrics) {
    platform::TUpdateGuard<TheStringList> guard(rows);
    rows.Clear();
    CutText(text, wordWrap, option, metrics, [&](std::string_view row, TRowAttribute a) {
        const int i = rows.Add(row);
        rows.SetRowAttribute(i, a);
    });
}

int WrapRowCount(std::string_view line, bool wordWrap, const TEditorWrapOption& option,
                 const TWrapMetrics& metrics) {
    if (!wordWrap) return 1;
    int count = 0;
    CutLine(line, option, metrics, [&](std::string_view, TRowAttribute) { ++count; });
    return count;
}

void WrapAll(TEditorStringList& rows, const TEditorWrapOption& option,
             const TWrapMetrics& metrics) {
    if (rows.Count() == 0) return;
    // The list's change event stays away for the time of the whole-list rewrite.
    platform::TScopedValue<std::function<void()>> detached(rows.OnChange, nullptr);
    platform::TUpdateGuard<TheStringList> guard(rows);
    const TRowAttribute lastAttribute = rows.GetRowAttribute(rows.Count() - 1);

    std::vector<TNewRow> fresh;
    fresh.reserve(static_cast<size_t>(rows.Count()));
    ForEachLogicalLine(rows, [&](int first, int last) {
        const size_t start = fresh.size();
        CutLine(JoinRows(rows, first, last), option, metrics,
                [&](std::string_view row, TRowAttribute a) {
                    fresh.push_back(TNewRow{std::string(row), a, 0});
                });
        // Marks by position; those of surplus old rows join the line's last new row.
        const size_t made = fresh.size() - start;
        for (int r = first; r <= last; ++r) {
            const size_t k = std::min(static_cast<size_t>(r - first), made - 1);
            fresh[start + k].marks |= rows.GetRowMarks(r);
        }
    });
    fresh.back().attribute = lastAttribute == raWrapped ? raEof : lastAttribute;
    Rewrite(rows, fresh);
}

void UnwrapAll(TEditorStringList& rows) {
    if (rows.Count() == 0) return;
    // The list's change event stays away for the time of the whole-list rewrite.
    platform::TScopedValue<std::function<void()>> detached(rows.OnChange, nullptr);
    platform::TUpdateGuard<TheStringList> guard(rows);
    TRowAttribute lastAttribute = rows.GetRowAttribute(rows.Count() - 1);
    if (lastAttribute == raWrapped) lastAttribute = raEof;

    std::vector<TNewRow> fresh;
    ForEachLogicalLine(rows, [&](int first, int last) {
        std::uint16_t marks = 0;
        for (int r = first; r <= last; ++r) marks |= rows.GetRowMarks(r);
        fresh.push_back(TNewRow{JoinRows(rows, first, last), raCrlf, marks});
    });
    fresh.back().attribute = lastAttribute;
    Rewrite(rows, fresh);
}

}  // namespace tev::engine
