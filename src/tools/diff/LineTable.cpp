#include "tools/diff/LineTable.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "tools/diff/LineHash.h"

namespace tev::tools {
namespace {

constexpr std::size_t kFirstSlots = 1024;
constexpr std::size_t kChunkSize = 1 << 20;

// CRC-32 bits are well spread already; the multiply only keeps runs of nearby values
// (short lines differing in one byte) from crowding one stretch of the table.
inline std::size_t SlotOf(std::uint32_t hash, std::size_t mask) {
    return static_cast<std::size_t>((hash * 0x9E3779B1u) ^ (hash >> 16)) & mask;
}

}  // namespace

TLineTable::TLineTable(bool ignoreCase, bool ignoreBlanks)
    : ignoreCase_(ignoreCase), ignoreBlanks_(ignoreBlanks), slots_(kFirstSlots) {}

// Copies a text into the chunks, which grow by whole chunks so that no stored text moves.
std::string_view TLineTable::Keep(std::string_view text) {
    if (text.size() > freeSize_) {
        freeSize_ = std::max(kChunkSize, text.size());
        chunks_.push_back(std::make_unique_for_overwrite<char[]>(freeSize_));
        free_ = chunks_.back().get();
    }
    if (!text.empty()) std::memcpy(free_, text.data(), text.size());
    const std::string_view kept(free_, text.size());
    free_ += text.size();
    freeSize_ -= text.size();
    return kept;
}

void TLineTable::Rehash(std::size_t slots) {
    std::vector<TSlot> old(slots);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const TSlot& s : old) {
        if (!s.numberPlus1) continue;
        std::size_t i = SlotOf(s.hash, mask);
        while (slots_[i].numberPlus1) i = (i + 1) & mask;
        slots_[i] = s;
    }
}

void TLineTable::Reserve(std::size_t lines) {
    const std::size_t wanted = (texts_.size() + lines) * 2;
    std::size_t slots = slots_.size();
    while (slots < wanted) slots *= 2;
    if (slots != slots_.size()) Rehash(slots);
    texts_.reserve(texts_.size() + lines);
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
        if (s.hash == hash && texts_[s.numberPlus1 - 1] == key) return s.numberPlus1 - 1;
    }
    if (texts_.size() >= UINT32_MAX - 1) throw std::length_error("too many distinct lines");
    const auto number = static_cast<std::uint32_t>(texts_.size());
    texts_.push_back(Keep(key));
    slots_[i] = {hash, number + 1};
    // At most half full, so that probes stay short.
    if (texts_.size() * 2 > slots_.size()) Rehash(slots_.size() * 2);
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
