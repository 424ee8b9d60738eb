#include "tools/diff/LineTable.h"

#include <stdexcept>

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
    : ignoreCase_(ignoreCase), ignoreBlanks_(ignoreBlanks), slots_(kFirstSlots) {}

std::string_view TLineTable::Text(std::uint32_t number) const {
    const std::size_t begin = starts_[number];
    const std::size_t end = number + 1 < starts_.size() ? starts_[number + 1] : texts_.size();
    return std::string_view(texts_).substr(begin, end - begin);
}

void TLineTable::Grow() {
    std::vector<TSlot> old(slots_.size() * 2);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const TSlot& s : old) {
        if (!s.numberPlus1) continue;
        std::size_t i = SlotOf(s.hash, mask);
        while (slots_[i].numberPlus1) i = (i + 1) & mask;
        slots_[i] = s;
    }
}

std::uint32_t TLineTable::Number(std::string_view line) {
    std::string_view key = line;
    if (ignoreCase_ || ignoreBlanks_) {
        NormalizeLine(line, ignoreCase_, ignoreBlanks_, scratch_);
        key = scratch_;
    }
    const std::uint32_t hash = CalcCrc32(key);
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = SlotOf(hash, mask);
    for (; slots_[i].numberPlus1; i = (i + 1) & mask) {
        const TSlot& s = slots_[i];
        if (s.hash == hash && Text(s.numberPlus1 - 1) == key) return s.numberPlus1 - 1;
    }
    if (starts_.size() >= UINT32_MAX - 1) throw std::length_error("too many distinct lines");
    const auto number = static_cast<std::uint32_t>(starts_.size());
    starts_.push_back(texts_.size());
    texts_.append(key);
    slots_[i] = {hash, number + 1};
    // At most half full, so that probes stay short.
    if (starts_.size() * 2 > slots_.size()) Grow();
    return number;
}

std::vector<std::uint32_t> TLineTable::NumberAll(std::span<const std::string> lines) {
    std::vector<std::uint32_t> numbers;
    numbers.reserve(lines.size());
    for (const std::string& line : lines) numbers.push_back(Number(line));
    return numbers;
}

}  // namespace tev::tools
