#pragma once
// A reader of compound files (the container of Excel workbooks and Word documents): a file
// of fixed-size sectors chained by an allocation table, a directory of named streams, and
// small streams kept in a mini stream of 64-byte sectors with a table of their own. Every
// field of the file is outside input: each read is bounds-checked, every chain is followed
// at most once per sector (a cycle is an error, not a hang), sizes are checked against the
// file before anything is allocated, and any fault raises EImportError.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tev::editorctl {

class TCompoundFile {
public:
    // Whether the bytes begin with the compound-file signature.
    static bool IsCompoundFile(std::string_view Bytes);

    // Parses the header, the allocation tables and the directory of Bytes (kept by the
    // reader). Raises EImportError when they are not sound.
    explicit TCompoundFile(std::string Bytes);

    // Whether a stream of that name (letter case ignored) lies directly in the root storage.
    bool HasStream(std::u16string_view Name) const;
    // The stream's bytes; raises EImportError when it is missing or its chain is broken.
    std::string ReadStream(std::u16string_view Name) const;

private:
    struct TEntry {
        std::u16string Name;
        std::uint8_t Type = 0;  // 1 storage, 2 stream, 5 root
        std::uint32_t Left = 0, Right = 0, Child = 0;
        std::uint32_t Start = 0;
        std::uint64_t Size = 0;
    };

    std::uint32_t U32(std::size_t Offset) const;
    std::uint16_t U16(std::size_t Offset) const;
    std::size_t SectorCount() const;
    // The sectors of a chain in order; raises on a cycle, a free or special entry, or a
    // sector past the end.
    std::vector<std::uint32_t> Chain(const std::vector<std::uint32_t>& Table, std::uint32_t Start,
                                     std::size_t Limit) const;
    // Size bytes of the chain from Start through Table, in units of Unit bytes of Source
    // from Skip on.
    std::string Gather(const std::string& Source, std::size_t Skip, std::size_t Unit,
                       const std::vector<std::uint32_t>& Table, std::uint32_t Start,
                       std::uint64_t Size) const;
    std::string ReadChain(std::uint32_t Start, std::uint64_t Size) const;
    std::string ReadMiniChain(std::uint32_t Start, std::uint64_t Size) const;
    void ReadFat();
    void ReadDirectory();
    const TEntry* FindRootStream(std::u16string_view Name) const;

    std::string FBytes;
    std::size_t FSectorSize = 512;
    std::uint32_t FMiniCutoff = 4096;
    std::vector<std::uint32_t> FFat;
    std::vector<std::uint32_t> FMiniFat;
    std::vector<TEntry> FEntries;
    std::string FMiniStream;
};

}  // namespace tev::editorctl
