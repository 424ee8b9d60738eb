#pragma once
// The storage under a row list. Each row is a fixed 24-byte record; records lie in blocks
// of at most kBlockRows, so inserting or deleting a row moves one block's records and the
// block starts after it, never the whole list. A row's bytes lie in a shared buffer (a
// loaded text, copied in once, in order) or in the byte buffer of the row's own block
// (text written since); a block's buffer is compacted when it runs full, which is bounded
// work, so editing costs the same at any document size. The few rows whose state does not
// fit the record's bytes, or that carry a data string or a data integer, keep those in a
// side table.
//
// A row's text stays where it is until the list changes; any change may move the bytes of
// every row in the blocks it touches.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tev::engine {

// One row. The state fields are those of TRowState, each in the width that its common
// values need; a row whose values do not fit holds them all in its side-table entry.
struct TRowRecord {
    const char* text;
    std::uint32_t length;
    std::uint32_t extra;  // 0, or 1 + the index of the row's side-table entry
    std::uint16_t marks;
    // RowAttribute in bits 0-1, PrevRowAttribute in bits 2-3, BracketIndex + 2 in bits 4-7.
    std::uint8_t flags;
    std::uint8_t element, wrapped, remain, startToken, prevToken;
};
static_assert(sizeof(TRowRecord) == 24);

// What a row keeps beside its record.
struct TRowExtra {
    std::string dataStr;
    std::int32_t data = 0;
    bool wide = false;  // the row's state is the six values below, not the record's bytes
    int bracket = -2, element = 0, wrapped = 0, remain = 0, startToken = 0, prevToken = 0;
    bool Plain() const { return dataStr.empty() && data == 0 && !wide; }
};

class TRowStore;

// Room for whole blocks of row records, handed to several threads at once while a large text
// is cut: the records of millions of rows come in large pages, a page fault for hundreds of
// blocks rather than one for every few rows, and never from the heap one block at a time.
// A block keeps the pages it lies in alive; room never handed out is given back when this
// goes.
class TRowPages {
public:
    TRowPages() = default;
    TRowPages(const TRowPages&) = delete;
    TRowPages& operator=(const TRowPages&) = delete;
    ~TRowPages();
    // Room for `count` records, not initialised.
    std::shared_ptr<TRowRecord[]> Take(int count);

private:
    std::mutex mutex_;
    std::shared_ptr<unsigned char[]> chunk_;
    std::size_t used_ = 0, size_ = 0;
};

class TRowStore {
public:
    static constexpr int kBlockRows = 2048;

    TRowStore() = default;
    ~TRowStore();
    TRowStore(const TRowStore&) = delete;
    TRowStore& operator=(const TRowStore&) = delete;
    void Swap(TRowStore& other) noexcept;

    int Count() const { return count_; }
    // Changes with every change of the rows' texts, of their number or of where their lines
    // end, and is never the same for two stores: a reader that kept something about the rows
    // knows whether it holds.
    std::uint64_t Revision() const { return revision_; }
    // For a change of a row's flags that moves where a line ends.
    void LineEndsChanged() { Changed(); }
    // The shared buffer row `index`'s bytes lie in (rows cut from a loaded text lie there in
    // order with their line breaks between them); its bytes are written once and stay as
    // they are while the store keeps it. Empty when the row's bytes are its block's own
    // (written since) or the row is empty.
    std::string_view SharedSpan(int index) const;
    // Unchecked: 0 <= index < Count.
    const TRowRecord& At(int index) const { return const_cast<TRowStore*>(this)->At(index); }
    TRowRecord& At(int index) {
        const int b = Locate(index);
        return blocks_[static_cast<std::size_t>(b)]
            .rows[index - blocks_[static_cast<std::size_t>(b)].start];
    }
    std::string_view Text(int index) const {
        const TRowRecord& r = At(index);
        return {r.text, r.length};
    }

    // Replaces the text of a row; `text` may be a row of this store.
    void SetText(int index, std::string_view text);
    // Inserts `count` rows before `index` (0..Count): empty, state not computed.
    void Insert(int index, int count);
    void Erase(int index, int count);
    // Exchanges two rows whole.
    void Exchange(int index1, int index2);
    void Clear();

    // Appends a row, its bytes copied behind those appended before into the shared buffer
    // that ReserveShared made room in (or into the last block's buffer once it is full).
    void Append(std::string_view text, std::uint8_t flags);
    // Room for `bytes` of text appended next, in one buffer.
    void ReserveShared(std::size_t bytes);

    // For loading: a new shared buffer of `bytes`, which the caller fills before any row
    // points into it; rows in it are then recorded by AppendPiece.
    char* AdoptRoom(std::size_t bytes);
    // For loading a text read elsewhere: the store keeps `text`'s own buffer as a shared
    // buffer, without copying it, and returns its bytes; rows in it are then recorded by
    // AppendPiece. Unused room beyond the text is given back to the system; a very short
    // text, or one whose room lies mostly outside whole pages, is copied instead.
    std::string_view AdoptText(std::string&& text);
    // Appends a row whose bytes are a piece of the buffer AdoptRoom or AdoptText gave last,
    // under the revision they began.
    void AppendPiece(std::string_view piece, std::uint8_t flags) {
        if (piece.size() > UINT32_MAX) TooLong();
        if (blocks_.empty() || blocks_.back().count == blocks_.back().capacity) AddTailRoom();
        TBlock& block = blocks_.back();
        const auto length = static_cast<std::uint32_t>(piece.size());
        block.rows[block.count++] = {
            length ? piece.data() : nullptr, length, 0, 0, flags, 0, 0, 0, 0, 0};
        block.usesShared |= length != 0;
        ++count_;
    }

    // Replaces the text of row `index` by a piece of the buffer AdoptRoom or AdoptText gave
    // last, which it then keeps.
    void SetPiece(int index, std::string_view piece);

    // For loading in parallel: full blocks of rows appended from now on take their records
    // from `pages`, which must outlive the appending (nullptr: from the heap again).
    void TakeBlocksFrom(TRowPages* pages) { pages_ = pages; }
    // For loading in parallel: appends, in order, the rows that stores of their own recorded
    // by AppendPiece from pieces of the buffer AdoptRoom or AdoptText gave this store last.
    // Their records move over whole; the parts are left empty.
    void AppendParts(std::vector<TRowStore>& parts);

    // The first row from `index` on whose record `pred` holds, or Count.
    template <class Pred>
    int FindFrom(int index, Pred&& pred) const {
        if (index < 0) index = 0;
        if (index >= count_) return count_;
        for (auto b = static_cast<std::size_t>(Locate(index)); b < blocks_.size(); ++b) {
            const TBlock& block = blocks_[b];
            for (int k = std::max(0, index - block.start); k < block.count; ++k)
                if (pred(block.rows[k])) return block.start + k;
        }
        return count_;
    }

    // The side-table entry of a row: none, or one made on demand; an entry that holds
    // nothing more is given back by Tidy.
    const TRowExtra* Extra(const TRowRecord& r) const {
        return r.extra ? &extras_[r.extra - 1] : nullptr;
    }
    TRowExtra& MakeExtra(TRowRecord& r);
    void Tidy(TRowRecord& r);

private:
    struct TBlock {
        std::shared_ptr<TRowRecord[]> rows;  // its own, or a share of a TRowPages' pages
        int count = 0, capacity = 0;
        int start = 0;  // the index of its first row in the list
        // Its own bytes: rows written into it; `live` counts the bytes of its rows there.
        std::unique_ptr<char[]> bytes;
        std::size_t byteCapacity = 0, byteUsed = 0, live = 0;
        bool usesShared = false;  // some of its rows may lie in a shared buffer
        bool Owns(const char* p) const {
            const std::less<const char*> before;
            return p && bytes && !before(p, bytes.get()) && before(p, bytes.get() + byteCapacity);
        }
    };
    struct TShared {
        std::unique_ptr<char[]> bytes;
        std::string adopted;  // the buffer instead of `bytes`, when one was adopted
        std::size_t capacity = 0, used = 0;
        char* Data() { return bytes ? bytes.get() : adopted.data(); }
    };

    // The block holding row `index`: the last one found, checked in place, or a search.
    int Locate(int index) const {
        const auto h = static_cast<std::size_t>(hint_.load(std::memory_order_relaxed));
        if (h < blocks_.size() && static_cast<unsigned>(index - blocks_[h].start) <
                                      static_cast<unsigned>(blocks_[h].count))
            return static_cast<int>(h);
        return LocateFar(index);
    }
    int LocateFar(int index) const;
    [[noreturn]] static void TooLong();
    // Room for one more row at the end: the last block grown, or a new block.
    void AddTailRoom();
    // Room for `n` bytes in a block's own buffer, compacting or growing it first when full.
    char* Allocate(TBlock& block, std::size_t n);
    // A row that has just come into `block` from `from` brings its own bytes along.
    void Rehome(TBlock& block, TBlock& from, TRowRecord& r);
    void Release(TBlock& block, TRowRecord& r);
    void ReleaseExtra(TRowRecord& r);
    void GrowRows(TBlock& block, int needed);
    // Splits block `b` at `offset`: the rows from there on go to a new block after it.
    void Split(std::size_t b, int offset);
    // Joins small neighbours around block `b` and drops empty blocks.
    void Settle(std::size_t b);
    void Renumber(std::size_t from);
    void DropSharedWhenUnused();

    std::vector<TBlock> blocks_;
    std::vector<TShared> shared_;
    std::vector<TRowExtra> extras_;
    std::vector<std::uint32_t> freeExtras_;
    int count_ = 0;
    std::uint64_t revision_ = NewRevision();
    static std::uint64_t NewRevision();
    void Changed() { revision_ = NewRevision(); }
    bool sharedMayBeUnused_ = false;  // a block stopped using the shared buffers
    TRowPages* pages_ = nullptr;      // where full blocks take their records while loading
    // The block of the last row looked up: rows are mostly read in order.
    mutable std::atomic<int> hint_{0};
};

}  // namespace tev::engine
