/*
 * Drives a real row list from a test: the fake view attaches itself to a list, answers its
 * questions from plain fields that the test sets, and counts or stores the calls that come back.
 * The list can reach the comment parser through the view's fountain, which is null until a test
 * assigns one. The same parser, run alone over the finished rows from the top, gives the states to
 * compare with those the list keeps. A test usually loads its text first, since loading also
 * resets part of what the view has recorded.
 */
#pragma once
// A view that records what the row list asks of it, and a small fountain whose only
// multi-row construct is a block comment "/*" ... "*/", for tests of the row list.

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/document/DoubleByteText.h"
#include "engine/document/EditorScreenStrings.h"
#include "engine/document/FountainInterface.h"
#include "engine/document/RowListView.h"
#include "platform/core/Cp932.h"
#include "platform/core/PairedCallGuard.h"

namespace tev::engine::testing {

inline bool IsLead(char c) {
    return tev::platform::Cp932IsLeadByte(static_cast<unsigned char>(c));
}
inline bool IsTrail(char c) {
    return tev::platform::Cp932IsTrailByte(static_cast<unsigned char>(c));
}

// Byte offsets at which a character starts, and the end.
inline std::vector<size_t> CharBoundaries(std::string_view s) {
    std::vector<size_t> b;
    size_t i = 0;
    while (i < s.size()) {
        b.push_back(i);
        // A lead byte counts as half of a pair only when a valid trail byte follows; otherwise it
        // stands alone. The bytes 61 82 A0 give 0, 1 and 3, and an empty string gives just 0.
        i += i + 1 < s.size() && IsLead(s[i]) && IsTrail(s[i + 1]) ? 2 : 1;
    }
    b.push_back(s.size());
    return b;
}

// Carries BracketIndex 0 while a block comment is open. A "/*" or "*/" cut by a wrap is
// seen whole by reading the next row, and the byte it took there is carried in
// WrappedByte, as language parsers do.
class TCommentParser : public TFountainParserBase {
public:
    explicit TCommentParser(bool comments = true) : comments_(comments) {}

    void StartRow(std::string_view Text, const TRowAttributeData& Data) override {
        text_ = Text;
        // Skips the bytes that a token begun on the row before has already used. The bound keeps
        // the start inside a row shorter than that.
        pos_ = std::min<size_t>(static_cast<size_t>(Data.WrappedByte), text_.size());
        bracket_ = Data.BracketIndex;
    }
    TFountainTokenKind NextToken() override {
        if (pos_ >= text_.size()) return kind_ = 0;
        start_ = pos_;
        pos_ += Step(text_, pos_);
        // The bracket state is set in StartRow and not changed here, so the tokens of one row
        // share one kind: 6 inside a comment, 1 outside.
        return kind_ = bracket_ >= 0 ? 6 : 1;
    }
    int SourcePos() const override { return static_cast<int>(start_); }
    int TokenLength() const override { return static_cast<int>(pos_ - start_); }
    TFountainTokenKind TokenKind() const override { return kind_; }

    void ComputeNextRowState(int Index, const TRowAttributeStringList& Rows,
                             TRowAttributeData& Data) override {
        ++calls;
        std::string s = Rows.Get(Index);
        const size_t rowLength = s.size();
        // Only a wrapped row borrows the next one, because a real line break separates the two
        // characters of a pair. The loop below still stops at this row's own length, so the
        // borrowed text serves only to complete what starts here.
        if (Data.RowAttribute == raWrapped && Index + 1 < Rows.Count()) s += Rows.Get(Index + 1);
        size_t pos = std::min<size_t>(static_cast<size_t>(Data.WrappedByte), rowLength);
        int bracket = Data.BracketIndex < 0 ? -1 : Data.BracketIndex;
        while (pos < rowLength) {
            const std::string_view pair = std::string_view(s).substr(pos, 2);
            if (comments_ && bracket < 0 && pair == "/*") {
                bracket = 0;
                pos += 2;
            } else if (bracket >= 0 && pair == "*/") {
                bracket = -1;
                pos += 2;
            } else {
                pos += Step(s, pos);
            }
        }
        Data.BracketIndex = bracket;
        // What the last step took beyond the row. With "ab/" wrapped before "*c", the pair is read
        // at 2, pos becomes 4 and the row length is 3, so 1 is carried and the next row starts
        // behind the star with bracket 0.
        Data.WrappedByte = static_cast<int>(pos - rowLength);
        Data.StartToken = Data.WrappedByte > 0 ? 6 : 0;
    }

    // Shared by all parsers, since the fountain hands out a new one each time. ExpectedStates adds
    // to it too, once per row, so take the count before calling that.
    static inline int calls = 0;

private:
    // The length check keeps a lead byte at the very end to one step, so a position never passes
    // the end of the string.
    static size_t Step(std::string_view s, size_t pos) {
        return pos + 1 < s.size() && platform::Cp932IsLeadByte(static_cast<unsigned char>(s[pos]))
                   ? 2
                   : 1;
    }
    bool comments_;
    // A view of the caller's row, not a copy: the text must outlive the NextToken calls that
    // follow StartRow.
    std::string_view text_;
    size_t pos_ = 0, start_ = 0;
    int bracket_ = -1;
    TFountainTokenKind kind_ = 0;
};

class TCommentFountain : public TFountainBase {
public:
    std::unique_ptr<TFountainParserBase> CreateParser() override {
        // With brackets at 0 the parser opens no comments. The choice is fixed at creation, so a
        // later change reaches only parsers made after it.
        return std::make_unique<TCommentParser>(brackets > 0);
    }
    int BracketCount() const override { return brackets; }
    int brackets = 1;
};

// The state every row should carry, computed from row 0 with a fresh parser.
inline std::vector<TRowAttributeData> ExpectedStates(const TRowAttributeStringList& rows) {
    std::vector<TRowAttributeData> states;
    TCommentParser parser;
    TRowAttributeData data = InitialRowAttributeData();
    for (int r = 0; r < rows.Count(); ++r) {
        data.RowAttribute = rows.GetRowAttribute(r);
        // Stored before the row is parsed: entry r is the state on entering row r. The row's own
        // attribute must be set by then, as the parser reads it to decide whether to look into the
        // next row, while PrevRowAttribute is set afterwards for the row that follows.
        states.push_back(data);
        parser.ComputeNextRowState(r, rows, data);
        data.PrevRowAttribute = rows.GetRowAttribute(r);
    }
    return states;
}

class TFakeView : public IRowListView {
public:
    explicit TFakeView(TEditorScreenStrings* list = nullptr) {
        list_ = list ? list : TEditorScreenStrings::Create();
        list_->AddEditor(this);
    }
    ~TFakeView() override {
        // Set before detaching, so that Destroying() already answers true if the list asks during
        // the call.
        destroying = true;
        DetachEditor(list_, this);
    }
    TFakeView(const TFakeView&) = delete;
    TFakeView& operator=(const TFakeView&) = delete;

    TEditorScreenStrings& List() const { return *list_; }
    void Share(TFakeView& other) {
        // Leaves the old list while list_ still points to it; the pointer is replaced only then.
        DetachEditor(list_, this);
        list_ = other.list_;
        list_->AddEditor(this);
    }

    TEditorScreenStrings* ScreenStrings() const override { return list_; }
    TFountainBase* ActiveFountain() const override { return fountain; }
    int TabWidth() const override { return tabWidth; }
    int RowHeight() const override { return rowHeight; }
    int ScreenHeight() const override { return screenHeight; }
    int TopRow() const override { return topRow; }
    bool Loading() const override { return loading; }
    bool Destroying() const override { return destroying; }
    bool InitBracketsFull() const override { return initBracketsFull; }
    bool Focused() const override { return focused; }
    int CaretRow() const override { return row; }
    int CaretCol() const override { return col; }
    void SetRow(int r) override { row = r; }
    void SetCol(int c) override { col = c; }
    void SetRowColFromOffset(int startRow, int offset) override {
        // Only records the request; row and col stay as they were.
        offsetStart = startRow;
        offsetValue = offset;
    }
    void ClampCaret(int maxRow) override {
        // Limits from above only, and leaves the column alone.
        row = std::min(row, maxRow);
        topRow = std::min(topRow, maxRow);
    }
    void ResetCol() override { col = 0; }
    // Begin and end calls move one counter up and down, so balanced pairs bring it back to 0. The
    // underline pair works the same way.
    void BeginCaretHide() override { ++caretHidden; }
    void EndCaretHide() override { --caretHidden; }
    void HideUnderline() override { ++underlineHidden; }
    void ShowUnderline() override { --underlineHidden; }
    void UpdateCaret() override { ++caretUpdates; }
    bool IsSelectionEmpty() const override { return !selected; }
    void CleanSelection() override { selected = false; }
    void DoChange() override {
        ++changes;
        // The range is read only while the list calls it valid. Otherwise the call is counted, but
        // modified and lastChange keep their earlier values.
        if (list_->ChangeValid()) {
            modified = true;
            lastChange = {list_->ChangeFirstRow(), list_->ChangeOldCount(), list_->ChangeNewCount(),
                          list_->ChangeParsedCount()};
        }
    }
    void InvalidateRow(int r) override {
        // Throws before recording, so a failed call leaves no entry in invalidated.
        if (throwOnInvalidate) throw std::runtime_error("invalidate");
        invalidated.push_back(r);
    }
    void Refresh() override { ++refreshes; }
    void DoWordWrapChanged() override { ++wrapChanges; }
    void SetBulkChange(bool v) override { bulk = v; }
    // Keeps the whole sequence of values, so a test can check the order of switching off and on.
    void SetRedraw(bool v) override { redraw.push_back(v); }

    struct TChange {
        int first = -1, oldCount = 0, newCount = 0, parsed = 0;
    };

    TFountainBase* fountain = nullptr;
    int tabWidth = 8, rowHeight = 10, screenHeight = 100, topRow = 0;
    bool loading = false, destroying = false, initBracketsFull = false, focused = false;
    int row = 0, col = 0;
    int offsetStart = -1, offsetValue = -1;
    int caretHidden = 0, underlineHidden = 0, caretUpdates = 0;
    bool selected = false, modified = false, bulk = false, throwOnInvalidate = false;
    int changes = 0, refreshes = 0, wrapChanges = 0;
    TChange lastChange;
    std::vector<int> invalidated;
    std::vector<bool> redraw;

private:
    TEditorScreenStrings* list_;
};

// Word wrap on at the narrowest width, 20 columns.
inline void WrapAtTwenty(TEditorScreenStrings& list) {
    // The width goes in first, so it is already in place when wrapping is switched on.
    list.WrapOption().SetWrapByte(20);
    list.SetWordWrap(true);
}

// Each row followed by its attribute: 1 line break, 2 wrapped, 3 end of text.
inline std::string Rows(const TEditorScreenStrings& list) {
    std::string s;
    for (int r = 0; r < list.Count(); ++r) {
        s += list.Get(r);
        // Attribute values start at 0, hence the shift: "ab" with a line break, then "c" at the
        // end of the text, reads "ab1c3".
        s += static_cast<char>('1' + list.GetRowAttribute(r));
    }
    return s;
}

// Puts a text into the view's list as the starting point of a test, with no undo record.
inline void Load(TFakeView& view, std::string_view text) {
    if (!view.List().ReplaceRows(0, view.List().Count(), text)) throw std::logic_error("Load");
    // Replacing the rows may itself record undo steps and notify the view, so the clearing comes
    // after it. Fields not named here, such as lastChange, refreshes and redraw, keep what loading
    // left in them.
    view.List().UndoObj().Clear();
    view.changes = 0;
    view.modified = false;
    view.invalidated.clear();
}

}  // namespace tev::engine::testing
