#include "tools/diff/LineTable.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "platform/core/MemoryPages.h"
#include "tools/diff/LineHash.h"

namespace tev::tools {
namespace {

constexpr std::size_t kFirstSlots = 1024;
constexpr std::size_t kChunkSize = 4 << 20;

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

// Copies a text into the chunks, which grow by whole chunks so that no stored text moves.
std::string_view TLineTable::Keep(std::string_view text) {
    if (text.size() > freeSize_) {
        freeSize_ = std::max(kChunkSize, text.size());
        chunks_.push_back(std::make_unique_for_overwrite<char[]>(freeSize_));
        free_ = chunks_.back().get();
        platform::PreferLargePages(free_, free_ + freeSize_);
    }
    if (!text.empty()) std::memcpy(free_, text.data(), text.size());
    const std::string_view kept(free_, text.size());
    free_ += text.size();
    freeSize_ -= text.size();
    return kept;
}

void TLineTable::Rehash(std::size_t slots) {
    std::unique_ptr<TSlot[]> old =
        std::exchange(slots_, std::make_unique_for_overwrite<TSlot[]>(slots));
    const std::size_t oldCount = std::exchange(slotCount_, slots);
    auto* bytes = reinterpret_cast<char*>(slots_.get());
    platform::PreferLargePages(bytes, bytes + slots * sizeof(TSlot));
    std::fill_n(slots_.get(), slots, TSlot{});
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
    // A line without blanks to drop or capitals to fold is its own key (a capital's byte
    // may be a trail byte, which the folding leaves: then the line is folded for nothing).
    const auto changes = [&] {
        if (ignoreBlanks_ &&
            (line.find(' ') != std::string_view::npos || line.find('\t') != std::string_view::npos))
            return true;
        return ignoreCase_ &&
               std::any_of(line.begin(), line.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    };
    std::string_view key = line;
    const bool normalized = changes();
    if (normalized) {
        NormalizeLine(line, ignoreCase_, ignoreBlanks_, scratch_);
        key = scratch_;
    }
    const std::uint32_t hash = CalcCrc32(key);
    const std::size_t mask = slotCount_ - 1;
    std::size_t i = SlotOf(hash, mask);
    for (; slots_[i].numberPlus1; i = (i + 1) & mask) {
        const TSlot& s = slots_[i];
        if (s.hash == hash && texts_[s.numberPlus1 - 1] == key) return s.numberPlus1 - 1;
    }
    if (texts_.size() >= UINT32_MAX - 1) throw std::length_error("too many distinct lines");
    const auto number = static_cast<std::uint32_t>(texts_.size());
    texts_.push_back(normalized ? Keep(key) : key);
    slots_[i] = {hash, number + 1};
    // At most half full, so that probes stay short.
    if (texts_.size() * 2 > slotCount_) Rehash(slotCount_ * 2);
    return number;
}

std::vector<std::uint32_t> TLineTable::NumberAll(std::span<const std::string> lines) {
    Reserve(lines.size());
    std::vector<std::uint32_t> numbers;
    numbers.reserve(lines.size());
    for (const std::string& line : lines) numbers.push_back(Number(line));
    return numbers;
}

}  // namespace tev::tools
