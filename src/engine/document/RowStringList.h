#pragma once
// Screen rows of a document: Shift-JIS text without line-break bytes, plus the state of
// each row (how it ends, the colouring state carried into it, its marks). The rows' bytes
// lie in a few large buffers under small fixed records (RowStore.h), so that a list of
// millions of rows costs little more than its text.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/document/RowStore.h"

namespace tev::engine {

// How a row ends.
enum TRowAttribute : std::uint8_t {
    raCrlf = 0,     // the logical line ends here with a line break
    raWrapped = 1,  // the logical line goes on in the next row, no byte lost between them
    raEof = 2,      // the last row of the text, no line break after it
    raInvalid = 3,  // no row: an empty range, the undo record of a pure insertion
};

// Row marks: bits 0-9 the numbered bookmarks, bits 10-15 six further marks.
constexpr std::uint16_t BookmarkBit(int n) {
    return static_cast<std::uint16_t>(1u << n);
}
constexpr std::uint16_t MarkBit(int n) {
    return static_cast<std::uint16_t>(1u << (10 + n));
}
inline constexpr std::uint16_t kBookmarkBits = 0x03FF;
inline constexpr std::uint16_t kMarkBits = 0xFC00;

// The state of one row. Every field has its own storage, so setting one never touches
// another, and a count such as WrappedByte is kept whole (it is never written to a file).
struct TRowState {
    TRowAttribute RowAttribute = raCrlf;
    // The RowAttribute of the previous row when this row's state was computed.
    TRowAttribute PrevRowAttribute = raCrlf;
    // The multi-row bracket open at the row start: -2 not computed yet, -1 none, else the
    // index into the fountain's brackets.
    int BracketIndex = -2;
    int ElementIndex = 0;  // language-specific parser state
    int WrappedByte = 0;   // bytes at the row start that belong to a token begun earlier
    int Remain = 0;        // further language-specific parser state
    int StartToken = 0;    // token kind that goes on at the row start
    int PrevToken = 0;     // kind of the last token before the row
    std::uint16_t RowMarks = 0;

    bool operator==(const TRowState&) const = default;
};

// The state the fountain parser carries from one row into the next.
struct TRowAttributeData {
    TRowAttribute RowAttribute = raCrlf;
    TRowAttribute PrevRowAttribute = raCrlf;
    int BracketIndex = -1;
    int ElementIndex = 0;
    int WrappedByte = 0;
    int Remain = 0;
    int StartToken = 0;
    int PrevToken = 0;
    std::string DataStr;

    bool operator==(const TRowAttributeData&) const = default;
};

// The state at the top of a document.
inline TRowAttributeData InitialRowAttributeData() {
    return TRowAttributeData{};
}

// A row's bytes as the list holds them: a view that stays valid until the list next
// changes. It reads as a std::string_view and gives a std::string (a copy) wherever one is
// asked for, so that code written for a list of strings keeps working.
class TRowText : public std::string_view {
public:
    constexpr TRowText() noexcept = default;
    constexpr TRowText(std::string_view text) noexcept : std::string_view(text) {}
    operator std::string() const { return std::string(data(), size()); }
    // A piece of the row, again a row text, so that it too turns into a string on demand.
    constexpr TRowText substr(size_type pos = 0, size_type n = npos) const {
        return TRowText(std::string_view::substr(pos, n));
    }
};
inline std::string Joined(std::string_view a, std::string_view b) {
    std::string s;
    s.reserve(a.size() + b.size());
    return s.append(a).append(b);
}
inline std::string operator+(TRowText a, std::string_view b) {
    return Joined(a, b);
}
inline std::string operator+(std::string_view a, TRowText b) {
    return Joined(a, b);
}
inline std::string operator+(TRowText a, TRowText b) {
    return Joined(a, b);
}

// A list of rows. Changes are announced through OnChanging before and OnChange after,
// except inside BeginUpdate / EndUpdate, which announce once for the whole batch.
class TheStringList {
public:
    TheStringList() = default;
    TheStringList(const TheStringList&) = delete;
    TheStringList& operator=(const TheStringList&) = delete;
    virtual ~TheStringList();

    std::function<void()> OnChange;
    std::function<void()> OnChanging;

    int Count() const { return rows_.Count(); }
    int Capacity() const { return capacity_; }
    void SetCapacity(int capacity);

    // The row's text, valid until the list changes.
    TRowText Get(int index) const;
    // What a reader needs to search many rows' bytes in one piece (RowStore.h): the revision
    // of the rows' texts and number, and the loaded buffer that holds a row's bytes.
    std::uint64_t TextRevision() const { return rows_.Revision(); }
    std::string_view SharedSpan(int index) const {
        return index >= 0 && index < Count() ? rows_.SharedSpan(index) : std::string_view();
    }
    // Reads the rows from `index` on in order, block by block, calling visit(text, attribute)
    // until it returns false: many rows read without looking each one up.
    template <class Visit>
    void ReadRows(int index, Visit&& visit) const {
        rows_.FindFrom(index, [&](const TRowRecord& r) {
            return !visit(std::string_view(r.text, r.length),
                          static_cast<TRowAttribute>(r.flags & 3));
        });
    }
    TRowText operator[](int index) const { return Get(index); }
    // Replaces the text only; the row keeps its state and marks.
    void Put(int index, std::string_view text);
    // Put for many rows at once, each to a piece of `texts`, which the list keeps as their
    // bytes rather than copying them. Announced as one change.
    struct TPiece {
        int index = 0;
        std::size_t offset = 0, length = 0;
    };
    void PutPieces(std::string&& texts, std::span<const TPiece> pieces);
    int Add(std::string_view text);
    // A new row has the state of a row never computed (TRowState{}).
    void Insert(int index, std::string_view text);
    void Delete(int index);
    // Swaps two rows whole: text, data and state.
    void Exchange(int index1, int index2);
    virtual void Clear();
    // Takes all rows of `other` and gives it these (texts, states, data); neither list's
    // events nor update state move.
    void SwapRows(TheStringList& other);

    // For building a list fast: room for `bytes` of row text in one buffer, then rows
    // appended with their RowAttribute (Add and SetRowAttribute in one step).
    void ReserveText(std::size_t bytes);
    int AddRow(std::string_view text, TRowAttribute attribute);
    // For loading a text fast: `cut(text, add)` calls add(row, attribute) with pieces of
    // `text`, in order, and each is appended as a row (as AddRow does). The text is copied
    // into one buffer of the list a stretch at a time just ahead of the rows, so that its
    // bytes are read from memory once, and each row is recorded as a piece of that copy
    // without its bytes being copied again. Announced as one change.
    template <class Cut>
    void AppendPieces(std::string_view text, Cut&& cut) {
        constexpr std::size_t kStretch = 64 << 10;
        Changing();
        char* const copy = rows_.AdoptRoom(text.size());
        std::size_t copied = 0;
        auto copyTo = [&](std::size_t end) {
            end = std::max(end, std::min(text.size(), copied + kStretch));
            std::memcpy(copy + copied, text.data() + copied, end - copied);
            copied = end;
        };
        cut(text, [&](std::string_view row, TRowAttribute attribute) {
            if (row.empty()) return rows_.AppendPiece({}, PieceFlags(attribute));
            const auto offset = static_cast<std::size_t>(row.data() - text.data());
            if (offset + row.size() > copied) copyTo(offset + row.size());
            rows_.AppendPiece({copy + offset, row.size()}, PieceFlags(attribute));
        });
        if (copied < text.size()) copyTo(text.size());
        AppendedPieces();
    }
    // The same for a text the list may keep: its buffer becomes the rows' bytes, nothing is
    // copied. A large text is cut a stretch of whole lines at a time (each ends just after
    // an LF), the stretches at once on several threads: `cut` must then cut each line by
    // itself, touching nothing shared but what it reads.
    template <class Cut>
    void AppendPieces(std::string&& text, Cut&& cut) {
        Changing();
        const std::vector<std::string_view> stretches =
            LineStretches(rows_.AdoptText(std::move(text)));
        // Each stretch's rows go to a store of its own, joined in order when all are cut;
        // the records of a text of several stretches come in large pages shared by all.
        TRowPages pages;
        std::vector<TRowStore> parts(stretches.size());
        if (parts.size() > 1)
            for (TRowStore& part : parts) part.TakeBlocksFrom(&pages);
        RunShared(static_cast<int>(stretches.size()), [&](int k) {
            TRowStore& part = parts[static_cast<std::size_t>(k)];
            cut(stretches[static_cast<std::size_t>(k)],
                [&part](std::string_view row, TRowAttribute attribute) {
                    part.AppendPiece(row, PieceFlags(attribute));
                });
        });
        rows_.AppendParts(parts);
        AppendedPieces();
    }

    void BeginUpdate();
    void EndUpdate();

    // Per-row values; setting them announces nothing.
    std::int32_t GetData(int index) const;
    void SetData(int index, std::int32_t value);
    const std::string& GetDataStr(int index) const;
    void SetDataStr(int index, std::string_view value);
    TRowState GetRowState(int index) const;
    void SetRowState(int index, const TRowState& state);

protected:
    // Called by BeginUpdate on the outermost level (true) and by the matching EndUpdate.
    virtual void SetUpdateState(bool updating);
    virtual void Changed();
    virtual void Changing();

    void CheckIndex(int index) const {
        if (static_cast<unsigned>(index) >= static_cast<unsigned>(Count())) IndexError();
    }
    [[noreturn]] static void IndexError();
    // Inserts `count` new rows at `index` (0..Count) and deletes `count` rows from `index`;
    // only the rows of the blocks they touch move.
    void InsertItems(int index, int count);
    void DeleteItems(int index, int count);
    // The record of a row, index checked.
    TRowRecord& Record(int index) {
        CheckIndex(index);
        return rows_.At(index);
    }
    const TRowRecord& Record(int index) const {
        CheckIndex(index);
        return rows_.At(index);
    }
    // For a row's line end set without its text.
    void LineEndsChanged() { rows_.LineEndsChanged(); }
    const TRowStore& Rows() const { return rows_; }

private:
    // `text` in stretches of whole lines to cut at once: one for a short text.
    static std::vector<std::string_view> LineStretches(std::string_view text);
    static void RunShared(int count, const std::function<void(int)>& job);
    void Grow();
    void ReserveFor(int count);
    static std::uint8_t PieceFlags(TRowAttribute attribute) {
        return static_cast<std::uint8_t>(attribute & 3);
    }
    void AppendedPieces() {
        ReserveFor(Count());  // the capacity as many AddRow calls leave
        Changed();
    }

    TRowStore rows_;
    int capacity_ = 0;
    int updateCount_ = 0;  // inside SetUpdateState: Changed and Changing stay quiet
    int beginCount_ = 0;   // nesting of BeginUpdate
};

// Reads and writes the state of each row field by field.
class TRowAttributeStringList : public TheStringList {
public:
    TRowAttribute GetRowAttribute(int index) const {
        return static_cast<TRowAttribute>(Record(index).flags & 3);
    }
    void SetRowAttribute(int index, TRowAttribute v);
    TRowAttribute GetPrevRowAttribute(int index) const {
        return static_cast<TRowAttribute>((Record(index).flags >> 2) & 3);
    }
    void SetPrevRowAttribute(int index, TRowAttribute v);
    int GetBracketIndex(int index) const;
    void SetBracketIndex(int index, int v) { Change(index, &TRowState::BracketIndex, v); }
    int GetElementIndex(int index) const { return GetRowState(index).ElementIndex; }
    void SetElementIndex(int index, int v) { Change(index, &TRowState::ElementIndex, v); }
    int GetWrappedByte(int index) const { return GetRowState(index).WrappedByte; }
    void SetWrappedByte(int index, int v) { Change(index, &TRowState::WrappedByte, v); }
    int GetRemain(int index) const { return GetRowState(index).Remain; }
    void SetRemain(int index, int v) { Change(index, &TRowState::Remain, v); }
    int GetStartToken(int index) const { return GetRowState(index).StartToken; }
    void SetStartToken(int index, int v) { Change(index, &TRowState::StartToken, v); }
    int GetPrevToken(int index) const { return GetRowState(index).PrevToken; }
    void SetPrevToken(int index, int v) { Change(index, &TRowState::PrevToken, v); }
    std::uint16_t GetRowMarks(int index) const { return Record(index).marks; }
    void SetRowMarks(int index, std::uint16_t v) { Record(index).marks = v; }

    // The carried parser state of a row, and storing one into a row (its marks stay).
    TRowAttributeData GetRowAttributeData(int index) const;
    void SetRowAttributeData(int index, const TRowAttributeData& data);
    // Marks the row's state as not computed; its RowAttribute and marks stay.
    void ClearRowState(int index);
    // The first row from `index` on whose state may be computed (its BracketIndex not -2),
    // or Count: rows in between are known not computed without reading each one's state.
    int NextStateRow(int index) const;

private:
    void Change(int index, int TRowState::*field, int v);
};

// The class of every temporary row list and the base of the document row list.
class TEditorStringList : public TRowAttributeStringList {};

}  // namespace tev::engine
