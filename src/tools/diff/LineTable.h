#pragma once
// Gives each distinct line its own number before two texts are compared, so that the
// comparer works on numbers that are equal exactly when the lines are. Lines are told
// apart by LineHash first and by their text when two hashes meet, so a CRC-32 collision
// ("plumless" and "buckeroo") still counts as a change.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tev::tools {

class TLineTable {
public:
    // The ignore options of LineHash, fixed for the table's life.
    TLineTable(bool ignoreCase, bool ignoreBlanks);

    // The number of the line: 0 for the first distinct text, 1 for the next, and the
    // same number again for a line equal to an earlier one after the ignore options. The
    // table keeps a line that the options leave as it is without copying it: such a line
    // must stay readable while the table lives.
    std::uint32_t Number(std::string_view line);
    std::vector<std::uint32_t> NumberAll(std::span<const std::string> lines);
    // Makes room for `lines` more distinct lines at most, so that numbering a text of that
    // many lines does not grow the table on the way.
    void Reserve(std::size_t lines);

    // How many distinct lines have been numbered.
    std::size_t Size() const { return texts_.size(); }

private:
    struct TSlot {
        std::uint32_t hash = 0;
        std::uint32_t numberPlus1 = 0;  // 0: empty
    };

    std::string_view Keep(std::string_view text);
    void Rehash(std::size_t slots);

    bool ignoreCase_;
    bool ignoreBlanks_;
    // Open addressing, a power of two in size; megabytes for a large text, in large pages
    // where the system offers them.
    std::unique_ptr<TSlot[]> slots_;
    std::size_t slotCount_ = 0;
    // Each number's normalised text: the line itself, or a copy in chunks_.
    std::vector<std::string_view> texts_;
    std::vector<std::unique_ptr<char[]>> chunks_;  // never moved once written
    char* free_ = nullptr;
    std::size_t freeSize_ = 0;
    std::string scratch_;
};

}  // namespace tev::tools
