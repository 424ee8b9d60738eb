/*
 * Cuts a text into display rows in stages: the text is split into lines, each line is turned into
 * a string with one attribute character per column, and a cursor over that string picks the place
 * of each cut. The cut moves from the wrap width to suit double-byte characters, words and
 * punctuation, and the remainder is then measured afresh. Finished rows go to a callback one step
 * late, because the attribute of the last row is known only when nothing follows it. Rows are
 * views into the caller's text, which must outlive their use.
 */
#pragma once
// REFERENCE COPY, for differential checks only: the row cutter as it stood before the row
// store kept its bytes in shared buffers (an attribute string per row, a column cursor that
// copies it, every line split into a vector first). It is slow and plain on purpose; the
// test of word wrap and the row-list benchmark compare the real cutter with it row by row.

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/document/DisplayAttributes.h"
#include "engine/document/RowStringList.h"
#include "engine/settings/EditorWrapOption.h"
#include "platform/core/Cp932.h"

namespace tev::engine::reference {

// Marks a double-byte character "45", a delimiter byte '2', another byte '1' and the extra columns
// of a tab '3'. With tab width 8, "a", a tab and "b" take 1, 7 and 1 columns.
inline std::string StrToAttributes(std::string_view text, int tabWidth,
                                   const TDelimiterSet& delimiters, int wrapByte) {
    const int tab = std::clamp(tabWidth, kMinTabWidth, kMaxTabWidth);
    // Three columns past the width are enough, since hanging punctuation can carry the cursor that
    // far: at width 20, a single-byte mark on column 21 and a double-byte one on 22 and 23. For a
    // long line the result is therefore not its full width.
    const size_t limit = wrapByte > 0 ? static_cast<size_t>(wrapByte) + 3 : kMaxAttributeColumns;
    std::string attrs;
    for (size_t i = 0; i < text.size() && attrs.size() < limit;) {
        if (platform::Cp932CharLength(text, i) == 2) {
            attrs += "45";
            i += 2;
            continue;
        }
        const auto b = static_cast<unsigned char>(text[i]);
        const int column = static_cast<int>(attrs.size());
        attrs += delimiters.test(b) ? '2' : '1';
        if (b == '\t') {
            int advance = tab - column % tab;
            // A tab ends at the wrap edge at the latest. At column offset 18 with tab width 8 and
            // wrap 20, the next stop is 6 away but the edge only 2, so it takes 2 columns.
            if (wrapByte > 0) advance = std::min(advance, wrapByte - column % wrapByte);
            attrs.append(static_cast<size_t>(advance - 1), '3');
        }
        ++i;
    }
    return attrs;
}

// A cursor over columns, counted from 1, that keeps the number of bytes begun up to its column, so
// that a column can be turned into a byte length for cutting.
class TAttributeArray {
public:
    TAttributeArray(std::string_view text, std::string_view attributes) { Reset(text, attributes); }
    void Reset(std::string_view text, std::string_view attributes) {
        text_ = text;
        attributes_.assign(attributes);
        // The closing '0' stops Next, so moving past the end rests there. An empty text shows '0'
        // from the start.
        attributes_ += '0';
        position_ = 0;
        attribute_ = 0;
        byteCount_ = 0;
        Next();
    }
    int Position() const { return position_; }
    char Attribute() const { return attribute_; }
    int ByteCount() const { return byteCount_; }
    int ColumnCount() const { return static_cast<int>(attributes_.size()) - 1; }
    void Next() {
        if (attribute_ == '0') return;
        ++position_;
        attribute_ = attributes_[static_cast<size_t>(position_ - 1)];
        // Fill columns of a tab have no byte of their own. Prev undoes this by testing the column
        // it leaves, not the one it reaches.
        if (attribute_ != '3') ++byteCount_;
    }
    void Prev() {
        if (position_ < 2) return;
        const char left = attribute_;
        --position_;
        attribute_ = attributes_[static_cast<size_t>(position_ - 1)];
        if (left != '3') --byteCount_;
    }
    void MoveTo(int column) {
        while (position_ < column && attribute_ != '0') Next();
        while (position_ > column && position_ > 1) Prev();
    }
    // From the second half of a double-byte character this crosses both halves and lands on the
    // last column of the character before, so a cut made there does not split a pair.
    void StepBack() {
        Prev();
        if (attribute_ == '4') Prev();
    }
    std::string_view CurText() const {
        auto bytes = [this](int start1, int n) -> std::string_view {
            if (start1 < 1 || static_cast<size_t>(start1 - 1) >= text_.size()) return {};
            return text_.substr(static_cast<size_t>(start1 - 1), static_cast<size_t>(n));
        };
        switch (attribute_) {
            case '0':
                return {};
            // Either half yields the whole character: on the second half the byte count already
            // includes both bytes, so the start is one earlier.
            case '5':
                return bytes(byteCount_ - 1, 2);
            case '4':
                return bytes(byteCount_, 2);
            default:
                return bytes(byteCount_, 1);
        }
    }
    std::string_view NextText() {
        if (attribute_ == '0') return {};
        Next();
        const std::string_view text = CurText();
        Prev();
        return text;
    }

private:
    std::string_view text_;
    std::string attributes_;
    int position_ = 0;
    char attribute_ = 0;
    int byteCount_ = 0;
};

// Compares whole characters, so a trail byte is not mistaken for a single-byte one: "A" (41) is
// not found in a list holding 83 41. An empty character gives false, which ends the caller's loops
// at the end of the text.
inline bool CharInString(std::string_view ch, std::string_view list) {
    if (ch.empty() || ch.size() > list.size()) return false;
    for (size_t i = 0; i < list.size();) {
        const size_t len = platform::Cp932CharLength(list, i);
        if (list.substr(i, len) == ch) return true;
        i += len;
    }
    return false;
}

inline std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t i = start;
        while (i < text.size() && text[i] != '\r' && text[i] != '\n') ++i;
        lines.push_back(text.substr(start, i - start));
        // CR LF is one break, a lone CR or LF also one. A break at the very end adds no empty
        // line: "a" with one CR LF gives one line, with two it gives "a" and an empty one.
        if (i < text.size()) i += text.substr(i, 2) == "\r\n" ? 2 : 1;
        start = i;
    }
    return lines;
}

using TEmitRow = std::function<void(std::string_view row, TRowAttribute attribute)>;

inline void CutLine(std::string_view line, const TEditorWrapOption& option, int tabWidth,
                    const TDelimiterSet& delimiters, const TEmitRow& emit) {
    const int wrap = option.WrapByte();
    std::string attrs = StrToAttributes(line, tabWidth, delimiters, wrap);
    if (static_cast<int>(attrs.size()) < wrap) {
        emit(line, raCrlf);
        return;
    }
    // The newest row waits here, so that its attribute can still change from wrapped to line
    // break.
    std::optional<std::pair<std::string_view, TRowAttribute>> held;
    auto push = [&](std::string_view row, TRowAttribute a) {
        if (held) emit(held->first, held->second);
        held.emplace(row, a);
    };
    const std::string& follow = option.FollowStr();
    const std::string& lead = option.LeadStr();
    const std::string& punctuation = option.PunctuationStr();
    const int keep = (wrap / 5) * 4;

    std::string_view rest = line;
    TAttributeArray cur(rest, attrs);
    cur.MoveTo(wrap);
    while (true) {
        if (cur.Attribute() == '0') {
            // A line that exactly fills the width is first pushed as wrapped and leaves an empty
            // rest. With FollowRetMark that row then becomes the line's last; without it an empty
            // row follows to carry the break.
            if (!rest.empty())
                push(rest, raCrlf);
            else if (!option.FollowRetMark())
                push({}, raCrlf);
            else if (held)
                held->second = raCrlf;
            break;
        }
        // The wrap column holds the first half of a double-byte character, so the whole character
        // goes to the next row.
        if (cur.Attribute() == '4') {
            cur.Prev();
        } else if (option.WordBreak() && cur.ColumnCount() > wrap) {
            // Looks back for a delimiter, a tab's fill or the end of a double-byte character, but
            // stops at a third of the width: column 6 for width 20.
            while (cur.Attribute() != '2' && cur.Attribute() != '3' && cur.Attribute() != '5' &&
                   cur.Position() > wrap / 3)
                cur.StepBack();
        }
        if (option.FollowPunctuation()) {
            // Lets punctuation hang beyond the width instead of starting the next row.
            while (cur.Position() < wrap + 2 && CharInString(cur.NextText(), punctuation)) {
                cur.Next();
                if (cur.Attribute() == '4') cur.Next();
            }
        }
        if (option.Leading() && cur.Position() < cur.ColumnCount()) {
            while (cur.Position() > keep && CharInString(cur.CurText(), lead)) cur.StepBack();
            if (cur.Position() + 1 < cur.ColumnCount() && CharInString(cur.NextText(), follow)) {
                std::string_view n = cur.NextText(), c = cur.CurText();
                // Each step changes both the character that ends this row and the one that begins
                // the next, so both are tested again. The limit, 16 for width 20, keeps a run of
                // such marks from shortening the row much further.
                while (cur.Position() > keep &&
                       (CharInString(c, lead) || CharInString(n, follow))) {
                    cur.StepBack();
                    n = c;
                    c = cur.CurText();
                }
            }
        }
        // At least one byte is taken, so the loop always advances. The rest is not empty here, as
        // the '0' branch has handled that case, so the clamp's bounds are in order.
        const size_t take =
            std::clamp<size_t>(static_cast<size_t>(std::max(cur.ByteCount(), 1)), 1, rest.size());
        push(rest.substr(0, take), raWrapped);
        rest.remove_prefix(take);
        // Measured again from the new row's start, because tab stops count from there.
        attrs = StrToAttributes(rest, tabWidth, delimiters, wrap);
        cur.Reset(rest, attrs);
        cur.MoveTo(wrap);
    }
    if (held) emit(held->first, held->second);
}

// The rows a document list holds after loading `text` with word wrap on: every line cut,
// the last row raEof when the text does not end with a line break.
inline void LoadRows(std::string_view text, const TEditorWrapOption& option, int tabWidth,
                     const TDelimiterSet& delimiters, const TEmitRow& emit) {
    if (text.empty()) return;
    const bool endsWithBreak = text.back() == '\n' || text.back() == '\r';
    // Holds one row back across all lines, since only the last row of the text may become raEof:
    // "ab" ends with raEof, "ab" and CR LF with raCrlf.
    std::optional<std::pair<std::string_view, TRowAttribute>> last;
    for (std::string_view line : SplitLines(text)) {
        CutLine(line, option, tabWidth, delimiters, [&](std::string_view row, TRowAttribute a) {
            if (last) emit(last->first, last->second);
            last.emplace(row, a);
        });
    }
    if (last) emit(last->first, endsWithBreak ? last->second : raEof);
}

}  // namespace tev::engine::reference
