#pragma once
// Gives each distinct line its own number before two texts are compared, so that the
// comparer works on numbers that are equal exactly when the lines are. Lines are told
// apart by LineHash first and by their normalised texts when two hashes meet, so a CRC-32
// collision ("plumless" and "buckeroo") still counts as a change. Each line is read where it
// lies, once to hash it and again only to tell it from a line of the same hash: nothing is
// copied, so that numbering a text of megabytes asks for no memory of that size.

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
    // table keeps the first line of each number without copying it: the lines must stay
    // readable while the table lives.
    std::uint32_t Number(std::string_view line);
    // Number for each line in turn; the lines are hashed on several threads first.
    std::vector<std::uint32_t> NumberAll(std::span<const std::string> lines);
    std::vector<std::uint32_t> NumberAll(std::span<const std::string_view> lines);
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

    std::uint32_t NumberOfHash(std::string_view line, std::uint32_t hash);
    template <class Line>
    std::vector<std::uint32_t> NumberLines(std::span<const Line> lines);
    void Rehash(std::size_t slots);
    struct TFree {
        void operator()(void* p) const;
    };

    bool ignoreCase_;
    bool ignoreBlanks_;
    // Open addressing, a power of two in size; megabytes for a large text, in large pages
    // where the system offers them. Allocated zeroed, so that fresh pages are not written
    // twice (once by the system, once to clear them).
    std::unique_ptr<TSlot[], TFree> slots_;
    std::size_t slotCount_ = 0;
    // The first line given each number.
    std::vector<std::string_view> texts_;
};

}  // namespace tev::tools
