#include "engine/document/RowStore.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "platform/core/MemoryPages.h"

namespace tev::engine {
namespace {

constexpr std::size_t kMinBlockBytes = 256;
constexpr int kMinBlockRows = 4;

// A new row: no text, RowAttribute raCrlf, PrevRowAttribute raCrlf, BracketIndex -2 (not
// computed; stored as 0), every other value 0, no marks.
constexpr TRowRecord kBlankRow{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0};

[[noreturn]] void ThrowTooLong() {
    throw std::length_error("行が長すぎます");
}

std::uint32_t RowLength(std::size_t n) {
    if (n > UINT32_MAX) ThrowTooLong();
    return static_cast<std::uint32_t>(n);
}

}  // namespace

TRowPages::~TRowPages() {
    // Room past the last block handed out was never touched, or only by a large page the
    // last block began: whole pages of it go back.
    if (!chunk_) return;
    auto* const data = reinterpret_cast<char*>(chunk_.get());
    platform::GiveBackPages(data + used_, data + size_);
}

std::shared_ptr<TRowRecord[]> TRowPages::Take(int count) {
    // A few large pages at a time: each load takes only what it needs beyond the last chunk.
    constexpr std::size_t kChunkBytes = std::size_t{8} << 20;
    const std::size_t bytes = static_cast<std::size_t>(count) * sizeof(TRowRecord);
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!chunk_ || size_ - used_ < bytes) {
        size_ = std::max(kChunkBytes, bytes);
        chunk_.reset(new unsigned char[size_]);
        used_ = 0;
        auto* const data = reinterpret_cast<char*>(chunk_.get());
        platform::PreferLargePages(data, data + size_);
    }
    // The chunk's bytes hold the records from here on; TRowRecord is trivial, so they need
    // no construction.
    auto* const records = reinterpret_cast<TRowRecord*>(chunk_.get() + used_);
    used_ += bytes;
    return std::shared_ptr<TRowRecord[]>(chunk_, records);
}

void TRowStore::TooLong() {
    ThrowTooLong();
}

TRowStore::~TRowStore() = default;

std::uint64_t TRowStore::NewRevision() {
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::string_view TRowStore::SharedSpan(int index) const {
    const TRowRecord& r = At(index);
    const std::less<const char*> before;
    for (const TShared& s : shared_) {
        const char* data = const_cast<TShared&>(s).Data();
        if (r.text && !before(r.text, data) && before(r.text, data + s.used)) return {data, s.used};
    }
    return {};
}

void TRowStore::Swap(TRowStore& other) noexcept {
    blocks_.swap(other.blocks_);
    shared_.swap(other.shared_);
    extras_.swap(other.extras_);
    freeExtras_.swap(other.freeExtras_);
    std::swap(count_, other.count_);
    std::swap(sharedMayBeUnused_, other.sharedMayBeUnused_);
    Changed();
    other.Changed();
    hint_.store(0, std::memory_order_relaxed);
    other.hint_.store(0, std::memory_order_relaxed);
}

int TRowStore::LocateFar(int index) const {
    const int n = static_cast<int>(blocks_.size());
    // The block after the last one found: rows are mostly read in order.
    const int next = hint_.load(std::memory_order_relaxed) + 1;
    if (next < n && static_cast<unsigned>(index - blocks_[static_cast<std::size_t>(next)].start) <
                        static_cast<unsigned>(blocks_[static_cast<std::size_t>(next)].count)) {
        hint_.store(next, std::memory_order_relaxed);
        return next;
    }
    const auto it = std::upper_bound(blocks_.begin(), blocks_.end(), index,
                                     [](int i, const TBlock& b) { return i < b.start; });
    const int h = static_cast<int>(it - blocks_.begin()) - 1;
    hint_.store(h, std::memory_order_relaxed);
    return h;
}

void TRowStore::Renumber(std::size_t from) {
    int start = from == 0 ? 0 : blocks_[from - 1].start + blocks_[from - 1].count;
    for (std::size_t k = from; k < blocks_.size(); ++k) {
        blocks_[k].start = start;
        start += blocks_[k].count;
    }
}

void TRowStore::GrowRows(TBlock& block, int needed) {
    if (needed <= block.capacity) return;
    const int capacity =
        std::min(kBlockRows, std::max({needed, 2 * block.capacity, kMinBlockRows}));
    std::shared_ptr<TRowRecord[]> rows(new TRowRecord[static_cast<std::size_t>(capacity)]);
    if (block.count > 0)
        std::memcpy(rows.get(), block.rows.get(),
                    static_cast<std::size_t>(block.count) * sizeof(TRowRecord));
    block.rows = std::move(rows);
    block.capacity = capacity;
}

char* TRowStore::Allocate(TBlock& block, std::size_t n) {
    if (block.byteCapacity - block.byteUsed >= n) {
        char* p = block.bytes.get() + block.byteUsed;
        block.byteUsed += n;
        return p;
    }
    // Full: the block's live bytes move to a new buffer with room for as many again, and
    // for eight bytes per row, so that the work of compacting (a look at every row of the
    // block) is paid for by the bytes written before the next time.
    const std::size_t needed = block.live + n;
    const std::size_t capacity =
        needed + std::max({needed, 8 * static_cast<std::size_t>(block.count), kMinBlockBytes});
    std::unique_ptr<char[]> bytes(new char[capacity]);
    std::size_t used = 0;
    bool shared = false;
    for (int k = 0; k < block.count; ++k) {
        TRowRecord& r = block.rows[k];
        if (block.Owns(r.text)) {
            std::memcpy(bytes.get() + used, r.text, r.length);
            r.text = bytes.get() + used;
            used += r.length;
        } else if (r.text) {
            shared = true;
        }
    }
    block.bytes = std::move(bytes);
    block.byteCapacity = capacity;
    block.byteUsed = used + n;
    // A shared buffer is freed only once the change is done: the text being written may
    // lie in it.
    sharedMayBeUnused_ |= block.usesShared && !shared;
    block.usesShared = shared;
    return block.bytes.get() + used;
}

void TRowStore::Release(TBlock& block, TRowRecord& r) {
    if (block.Owns(r.text)) block.live -= r.length;
    r.text = nullptr;
    r.length = 0;
}

void TRowStore::Rehome(TBlock& block, TBlock& from, TRowRecord& r) {
    if (!r.text) return;
    if (!from.Owns(r.text)) {
        block.usesShared = true;
        return;
    }
    char* p = Allocate(block, r.length);
    std::memcpy(p, r.text, r.length);
    from.live -= r.length;
    block.live += r.length;
    r.text = p;
}

void TRowStore::DropSharedWhenUnused() {
    sharedMayBeUnused_ = false;
    if (shared_.empty()) return;
    for (const TBlock& b : blocks_)
        if (b.usesShared) return;
    shared_.clear();
}

void TRowStore::SetText(int index, std::string_view text) {
    Changed();
    TBlock& block = blocks_[static_cast<std::size_t>(Locate(index))];
    TRowRecord& r = block.rows[index - block.start];
    // Text from this block's own buffer would move when the buffer is compacted.
    std::string copy;
    if (block.Owns(text.data())) {
        copy.assign(text);
        text = copy;
    }
    const std::uint32_t length = RowLength(text.size());
    Release(block, r);
    if (length == 0) return;
    char* p = Allocate(block, length);
    std::memcpy(p, text.data(), length);
    block.live += length;
    r.text = p;
    r.length = length;
    if (sharedMayBeUnused_) DropSharedWhenUnused();
}

void TRowStore::SetPiece(int index, std::string_view piece) {
    Changed();
    TBlock& block = blocks_[static_cast<std::size_t>(Locate(index))];
    TRowRecord& r = block.rows[index - block.start];
    const std::uint32_t length = RowLength(piece.size());
    Release(block, r);
    if (length == 0) return;
    r.text = piece.data();
    r.length = length;
    block.usesShared = true;
}

void TRowStore::ReserveShared(std::size_t bytes) {
    if (bytes == 0) return;
    TShared s;
    s.bytes.reset(new char[bytes]);
    s.capacity = bytes;
    shared_.push_back(std::move(s));
}

char* TRowStore::AdoptRoom(std::size_t bytes) {
    Changed();
    if (bytes == 0) return nullptr;
    ReserveShared(bytes);
    shared_.back().used = bytes;
    return shared_.back().bytes.get();
}

std::string_view TRowStore::AdoptText(std::string&& text) {
    Changed();
    if (text.empty()) return {};
    // A string this short may keep its bytes inside itself, where they would move with it.
    // One with much unused room (a conversion in place that shrank the text) gives the
    // room's pages back, and is copied only when too little of it lies in whole pages to
    // give back: it would hold that room for as long as the text is open.
    bool copied = text.size() < sizeof(std::string);
    if (!copied && text.capacity() - text.size() > text.size() / 8) {
        // The terminating zero stays.
        char* const unused = text.data() + text.size() + 1;
        const std::size_t room = text.capacity() - text.size();
        copied = room - platform::GiveBackPages(unused, unused + room) > text.size() / 8;
    }
    if (copied) {
        char* copy = AdoptRoom(text.size());
        std::memcpy(copy, text.data(), text.size());
        return {copy, text.size()};
    }
    TShared s;
    s.capacity = s.used = text.size();
    s.adopted = std::move(text);
    shared_.push_back(std::move(s));
    return shared_.back().adopted;
}

void TRowStore::AppendParts(std::vector<TRowStore>& parts) {
    Changed();
    for (TRowStore& part : parts) {
        for (TBlock& block : part.blocks_) {
            if (block.count == 0) continue;
            block.start = count_;
            count_ += block.count;
            blocks_.push_back(std::move(block));
        }
        part.blocks_.clear();
        part.count_ = 0;
        part.Changed();
    }
}

void TRowStore::AddTailRoom() {
    if (blocks_.empty() || blocks_.back().count == kBlockRows) {
        TBlock block;
        block.start = count_;
        if (pages_) {
            // A large text's stretch: full blocks from the first.
            block.rows = pages_->Take(kBlockRows);
            block.capacity = kBlockRows;
        } else if (!blocks_.empty()) {
            GrowRows(block, kBlockRows);  // a long list: full blocks
        }
        blocks_.push_back(std::move(block));
    }
    TBlock& block = blocks_.back();
    GrowRows(block, block.count + 1);
}

void TRowStore::Append(std::string_view text, std::uint8_t flags) {
    Changed();
    if (blocks_.empty() || blocks_.back().count == blocks_.back().capacity) AddTailRoom();
    TBlock& block = blocks_.back();
    TRowRecord r = kBlankRow;
    r.flags = flags;
    if (!text.empty()) {
        r.length = RowLength(text.size());
        TShared* shared = shared_.empty() ? nullptr : &shared_.back();
        if (shared && shared->capacity - shared->used >= r.length) {
            char* p = shared->Data() + shared->used;
            std::memcpy(p, text.data(), r.length);
            shared->used += r.length;
            block.usesShared = true;
            r.text = p;
        } else {
            std::string copy;
            if (block.Owns(text.data())) {
                copy.assign(text);
                text = copy;
            }
            char* p = Allocate(block, r.length);
            std::memcpy(p, text.data(), r.length);
            block.live += r.length;
            r.text = p;
        }
    }
    block.rows[block.count++] = r;
    ++count_;
    if (sharedMayBeUnused_) DropSharedWhenUnused();
}

void TRowStore::Split(std::size_t b, int offset) {
    TBlock tail;
    const int moved = blocks_[b].count - offset;
    GrowRows(tail, moved);
    std::memcpy(tail.rows.get(), blocks_[b].rows.get() + offset,
                static_cast<std::size_t>(moved) * sizeof(TRowRecord));
    tail.count = moved;
    blocks_[b].count = offset;
    blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(b) + 1, std::move(tail));
    TBlock& from = blocks_[b];
    TBlock& to = blocks_[b + 1];
    for (int k = 0; k < to.count; ++k) Rehome(to, from, to.rows[k]);
    Renumber(b);
}

void TRowStore::Insert(int index, int count) {
    Changed();
    if (count <= 0) return;
    if (blocks_.empty()) blocks_.emplace_back();
    std::size_t b;
    int offset;
    if (index == count_) {
        b = blocks_.size() - 1;
        offset = blocks_[b].count;
    } else {
        b = static_cast<std::size_t>(Locate(index));
        offset = index - blocks_[b].start;
    }
    if (blocks_[b].count + count > kBlockRows && offset < blocks_[b].count) Split(b, offset);
    // Into the block up to its size, the rest in new blocks after it.
    TBlock& block = blocks_[b];
    const int here = std::min(count, kBlockRows - block.count);
    if (here > 0) {
        GrowRows(block, block.count + here);
        std::memmove(block.rows.get() + offset + here, block.rows.get() + offset,
                     static_cast<std::size_t>(block.count - offset) * sizeof(TRowRecord));
        std::fill_n(block.rows.get() + offset, here, kBlankRow);
        block.count += here;
    }
    std::vector<TBlock> added;
    for (int left = count - here; left > 0;) {
        TBlock fresh;
        const int take = std::min(left, kBlockRows);
        GrowRows(fresh, take);
        std::fill_n(fresh.rows.get(), take, kBlankRow);
        fresh.count = take;
        added.push_back(std::move(fresh));
        left -= take;
    }
    blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(b) + 1,
                   std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    count_ += count;
    Renumber(b);
    if (sharedMayBeUnused_) DropSharedWhenUnused();
}

void TRowStore::Erase(int index, int count) {
    Changed();
    if (count <= 0) return;
    const std::size_t first = static_cast<std::size_t>(Locate(index));
    int offset = index - blocks_[first].start;
    std::size_t b = first;
    for (int left = count; left > 0; ++b, offset = 0) {
        TBlock& block = blocks_[b];
        const int take = std::min(left, block.count - offset);
        for (int k = offset; k < offset + take; ++k) {
            Release(block, block.rows[k]);
            ReleaseExtra(block.rows[k]);
        }
        std::memmove(block.rows.get() + offset, block.rows.get() + offset + take,
                     static_cast<std::size_t>(block.count - offset - take) * sizeof(TRowRecord));
        block.count -= take;
        left -= take;
    }
    count_ -= count;
    // The blocks emptied go; a block left small joins a neighbour.
    bool dropped = false;
    std::size_t keep = first;
    for (std::size_t k = first; k < b; ++k) {
        if (blocks_[k].count == 0) {
            dropped |= blocks_[k].usesShared;
        } else {
            if (keep != k) blocks_[keep] = std::move(blocks_[k]);
            ++keep;
        }
    }
    blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(keep),
                  blocks_.begin() + static_cast<std::ptrdiff_t>(b));
    sharedMayBeUnused_ |= dropped;
    Settle(first);
    if (sharedMayBeUnused_) DropSharedWhenUnused();
    Renumber(first == 0 ? 0 : first - 1);
    hint_.store(0, std::memory_order_relaxed);
}

void TRowStore::Settle(std::size_t b) {
    // Joins block b (when small) with the neighbour that has room.
    auto join = [&](std::size_t into, std::size_t from) {
        TBlock& to = blocks_[into];
        TBlock& src = blocks_[from];
        if (to.count + src.count > kBlockRows) return false;
        const int at = to.count;  // `from` is the block after `into`
        GrowRows(to, to.count + src.count);
        std::memcpy(to.rows.get() + at, src.rows.get(),
                    static_cast<std::size_t>(src.count) * sizeof(TRowRecord));
        to.count += src.count;
        for (int k = at; k < at + src.count; ++k) Rehome(to, src, to.rows[k]);
        blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(from));
        return true;
    };
    for (std::size_t k : {b, b - 1}) {  // the block at b and the one before it
        if (k >= blocks_.size() || blocks_[k].count >= kBlockRows / 4) continue;
        if (k + 1 < blocks_.size() && join(k, k + 1)) return;
        if (k > 0 && join(k - 1, k)) return;
    }
}

void TRowStore::Exchange(int index1, int index2) {
    if (index1 == index2) return;
    const std::string text1(Text(index1)), text2(Text(index2));
    SetText(index1, {});
    SetText(index2, {});
    std::swap(At(index1), At(index2));
    SetText(index1, text2);
    SetText(index2, text1);
}

void TRowStore::Clear() {
    Changed();
    std::vector<TBlock>().swap(blocks_);
    std::vector<TShared>().swap(shared_);
    std::vector<TRowExtra>().swap(extras_);
    std::vector<std::uint32_t>().swap(freeExtras_);
    count_ = 0;
    sharedMayBeUnused_ = false;
    hint_.store(0, std::memory_order_relaxed);
}

TRowExtra& TRowStore::MakeExtra(TRowRecord& r) {
    if (r.extra == 0) {
        std::uint32_t i;
        if (freeExtras_.empty()) {
            i = static_cast<std::uint32_t>(extras_.size());
            extras_.emplace_back();
        } else {
            i = freeExtras_.back();
            freeExtras_.pop_back();
        }
        r.extra = i + 1;
    }
    return extras_[r.extra - 1];
}

void TRowStore::ReleaseExtra(TRowRecord& r) {
    if (r.extra == 0) return;
    extras_[r.extra - 1] = TRowExtra{};
    freeExtras_.push_back(r.extra - 1);
    r.extra = 0;
}

void TRowStore::Tidy(TRowRecord& r) {
    if (r.extra && extras_[r.extra - 1].Plain()) ReleaseExtra(r);
}

}  // namespace tev::engine
