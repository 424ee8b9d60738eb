#include "tools/diff/LineTable.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "platform/core/MemoryPages.h"
#include "platform/core/WorkerThread.h"
#include "tools/diff/LineHash.h"

namespace tev::tools {
namespace {

constexpr std::size_t kFirstSlots = 1024;

// CRC-32 bits are well spread already; the multiply only keeps runs of nearby values
// (short lines differing in one byte) from crowding one stretch of the table.
inline std::size_t SlotOf(std::uint32_t hash, std::size_t mask) {
    return static_cast<std::size_t>((hash * 0x9E3779B1u) ^ (hash >> 16)) & mask;
}

}  // namespace

TLineTable::TLineTable(bool ignoreCase, bool ignoreBlanks)
    : ignoreCase_(ignoreCase), ignoreBlanks_(ignoreBlanks) {
    Rehash(kFirstSlots);
}

void TLineTable::TFree::operator()(void* p) const {
    std::free(p);
}

void TLineTable::Rehash(std::size_t slots) {
    // An empty slot is all zero bytes.
    static_assert(std::is_trivially_copyable_v<TSlot>);
    auto* fresh = static_cast<TSlot*>(std::calloc(slots, sizeof(TSlot)));
    if (!fresh) throw std::bad_alloc();
    std::unique_ptr<TSlot[], TFree> old(
        std::exchange(slots_, std::unique_ptr<TSlot[], TFree>(fresh)));
    const std::size_t oldCount = std::exchange(slotCount_, slots);
    auto* bytes = reinterpret_cast<char*>(fresh);
    platform::PreferLargePages(bytes, bytes + slots * sizeof(TSlot));
    const std::size_t mask = slots - 1;
    for (std::size_t k = 0; k < oldCount; ++k) {
        const TSlot& s = old[k];
        if (!s.numberPlus1) continue;
        std::size_t i = SlotOf(s.hash, mask);
        while (slots_[i].numberPlus1) i = (i + 1) & mask;
        slots_[i] = s;
    }
}

void TLineTable::Reserve(std::size_t lines) {
    const std::size_t wanted = (texts_.size() + lines) * 2;
    std::size_t slots = slotCount_;
    while (slots < wanted) slots *= 2;
    if (slots != slotCount_) Rehash(slots);
    texts_.reserve(texts_.size() + lines);
}

std::uint32_t TLineTable::Number(std::string_view line) {
    return NumberOfHash(line, LineHash(line, ignoreCase_, ignoreBlanks_));
}

std::uint32_t TLineTable::NumberOfHash(std::string_view line, std::uint32_t hash) {
    const std::size_t mask = slotCount_ - 1;
    std::size_t i = SlotOf(hash, mask);
    for (; slots_[i].numberPlus1; i = (i + 1) & mask) {
        const TSlot& s = slots_[i];
        if (s.hash == hash &&
            SameNormalizedLine(texts_[s.numberPlus1 - 1], line, ignoreCase_, ignoreBlanks_))
            return s.numberPlus1 - 1;
    }
    if (texts_.size() >= UINT32_MAX - 1) throw std::length_error("too many distinct lines");
    const auto number = static_cast<std::uint32_t>(texts_.size());
    texts_.push_back(line);
    slots_[i] = {hash, number + 1};
    // At most half full, so that probes stay short.
    if (texts_.size() * 2 > slotCount_) Rehash(slotCount_ * 2);
    return number;
}

template <class Line>
std::vector<std::uint32_t> TLineTable::NumberLines(std::span<const Line> lines) {
    Reserve(lines.size());
    // Hashing reads every byte of every line and needs nothing of the table: the lines are
    // hashed a stretch at a time on several threads first, and numbering then reads a line
    // again only where its hash meets another's.
    const auto hashes = std::make_unique_for_overwrite<std::uint32_t[]>(lines.size());
    constexpr std::size_t kStretch = 8192;
    platform::TWorkerThread::RunShared(
        static_cast<int>((lines.size() + kStretch - 1) / kStretch), [&](int k) {
            const std::size_t from = static_cast<std::size_t>(k) * kStretch;
            const std::size_t to = std::min(lines.size(), from + kStretch);
            for (std::size_t i = from; i < to; ++i)
                hashes[i] = LineHash(lines[i], ignoreCase_, ignoreBlanks_);
        });
    std::vector<std::uint32_t> numbers;
    numbers.reserve(lines.size());
    // The slots a line's hash leads to lie anywhere in megabytes: each is fetched a few
    // lines ahead.
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i + kAhead < lines.size())
            __builtin_prefetch(&slots_[SlotOf(hashes[i + kAhead], slotCount_ - 1)]);
        numbers.push_back(NumberOfHash(lines[i], hashes[i]));
    }
    return numbers;
}

std::vector<std::uint32_t> TLineTable::NumberAll(std::span<const std::string> lines) {
    return NumberLines(lines);
}

std::vector<std::uint32_t> TLineTable::NumberAll(std::span<const std::string_view> lines) {
    return NumberLines(lines);
}

}  // namespace tev::tools
