/*
 * Builds byte strings in memory for tests to save or hand to a reader. WriteCompoundFile sorts the
 * given streams by size into the mini stream or into sectors of their own, links the sectors in
 * the allocation table, and then writes the directory and header that point at them. The record
 * functions below it each return one complete record; joined in order, they can serve as the Bytes
 * of a stream. Numbers are stored low byte first through Le16, on which the wider writers are
 * built.
 */
#pragma once
// Test-only writers of the files the document readers take: a compound file (version 3,
// 512-byte sectors, small streams in the mini stream) and the records of a workbook stream.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace tev::editorctl::testing {

// Shifts rather than copying memory, so the host's byte order has no effect. Bits above the
// sixteenth are dropped: 0x12345 gives 45 23.
inline std::string Le16(std::uint32_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}
inline std::string Le32(std::uint32_t v) {
    return Le16(v & 0xFFFF) + Le16(v >> 16);
}
// Takes the bits through memcpy because reading a double through an integer pointer is undefined.
// 1.0 ends in the bytes F0 3F.
inline std::string LeDouble(double d) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return Le32(static_cast<std::uint32_t>(bits)) + Le32(static_cast<std::uint32_t>(bits >> 32));
}
// Overwrites four bytes in place. They must already exist: nearer the end than that, replace would
// lengthen the string and shift the layout.
inline void Put32(std::string& bytes, std::size_t at, std::uint32_t v) {
    bytes.replace(at, 4, Le32(v));
}

struct TStreamSpec {
    std::u16string Name;
    std::string Bytes;
};

// Marks in the allocation tables: the end of a chain, an unused sector, and a sector that holds
// the table itself. kEnd is also the start of a chain or stream without bytes.
constexpr std::uint32_t kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSect = 0xFFFFFFFD;

// Where the writer put things, for tests that break them.
struct TCompoundLayout {
    std::uint32_t FirstDirSector = 0;
    std::uint32_t FirstMiniFatSector = kEnd;
    // Same order as the streams passed in. 4096 bytes or more means a sector, fewer a mini sector,
    // and an empty stream has kEnd.
    std::vector<std::uint32_t> StreamStarts;  // per stream: a sector or a mini sector
};

// Sector n begins at byte (n + 1) * 512, because the header fills the first 512 bytes and is not
// counted. The header has room for 109 table sectors of 128 entries each, so the streams must fit
// with their tables into 13952 sectors, about 7 MB.
inline std::string WriteCompoundFile(const std::vector<TStreamSpec>& streams,
                                     TCompoundLayout* layout = nullptr) {
    constexpr std::size_t ss = 512, mini = 64, cutoff = 4096;
    // Rounds up to whole units: 65 bytes with unit 64 become 128, while an empty string stays
    // empty and so takes no sector.
    auto pad = [](std::string s, std::size_t unit) {
        s.resize((s.size() + unit - 1) / unit * unit, '\0');
        return s;
    };
    // Small streams go into the mini stream, chained in the mini table.
    std::string miniStream;
    std::vector<std::uint32_t> miniFat;
    std::vector<std::uint32_t> starts(streams.size(), kEnd);
    for (std::size_t i = 0; i < streams.size(); ++i) {
        const std::string& b = streams[i].Bytes;
        if (b.size() >= cutoff || b.empty()) continue;
        const std::size_t first = miniStream.size() / mini;
        const std::size_t n = (b.size() + mini - 1) / mini;
        // Each entry names the next mini sector. 130 bytes starting at mini sector 2 need three,
        // giving the entries 3, 4 and kEnd.
        for (std::size_t k = 0; k < n; ++k)
            miniFat.push_back(k + 1 < n ? static_cast<std::uint32_t>(first + k + 1) : kEnd);
        starts[i] = static_cast<std::uint32_t>(first);
        miniStream += pad(b, mini);
    }
    std::string miniFatBytes;
    for (std::uint32_t v : miniFat) miniFatBytes += Le32(v);

    // Chains in sector order after the allocation table: directory, mini table, mini
    // stream, then the large streams.
    std::vector<std::string> chains;
    const std::size_t entries = streams.size() + 1;
    std::string dir;
    // One directory entry of 128 bytes. The name is UTF-16 and its length field counts bytes with
    // the closing zero, so "Root Entry" gives 22. The left sibling is left free, since the entries
    // are linked through the right one only.
    auto entry = [](std::u16string name, int type, std::uint32_t right, std::uint32_t child,
                    std::uint32_t start, std::uint32_t size) {
        std::string e(128, '\0');
        for (std::size_t i = 0; i < name.size() && i < 31; ++i) e.replace(2 * i, 2, Le16(name[i]));
        e.replace(64, 2, Le16(name.empty() ? 0 : static_cast<std::uint32_t>(2 * name.size() + 2)));
        e[66] = static_cast<char>(type);
        e[67] = 1;
        Put32(e, 68, kFree);
        Put32(e, 72, right);
        Put32(e, 76, child);
        Put32(e, 116, start);
        Put32(e, 120, size);
        return e;
    };
    chains.push_back("");  // directory, filled once the starts are known
    chains.push_back(pad(miniFatBytes, ss));
    chains.push_back(pad(miniStream, ss));
    // Zero means the stream has no chain of its own; it can't be mistaken for one, as chain 0 is
    // the directory.
    std::vector<std::size_t> bigChain(streams.size(), 0);
    for (std::size_t i = 0; i < streams.size(); ++i) {
        if (streams[i].Bytes.size() < cutoff) continue;
        bigChain[i] = chains.size();
        chains.push_back(pad(streams[i].Bytes, ss));
    }
    const std::size_t dirSectors = (entries * 128 + ss - 1) / ss;
    std::size_t dataSectors = dirSectors;
    for (std::size_t c = 1; c < chains.size(); ++c) dataSectors += chains[c].size() / ss;
    // The table also needs entries for its own sectors, hence the search. 127 data sectors fit one
    // table sector exactly; 128 need two.
    std::size_t fatSectors = 1;
    while (fatSectors * 128 < dataSectors + fatSectors) ++fatSectors;

    std::vector<std::uint32_t> fat(fatSectors * 128, kFree);
    for (std::size_t i = 0; i < fatSectors; ++i) fat[i] = kFatSect;
    std::vector<std::uint32_t> chainStart(chains.size(), kEnd);
    std::uint32_t next = static_cast<std::uint32_t>(fatSectors);
    for (std::size_t c = 0; c < chains.size(); ++c) {
        // The directory's string is still empty here, so its length comes from the count made
        // beforehand.
        const std::size_t n = c == 0 ? dirSectors : chains[c].size() / ss;
        if (n == 0) continue;
        chainStart[c] = next;
        for (std::size_t k = 0; k < n; ++k, ++next) fat[next] = k + 1 < n ? next + 1 : kEnd;
    }
    for (std::size_t i = 0; i < streams.size(); ++i)
        if (bigChain[i]) starts[i] = chainStart[bigChain[i]];

    dir += entry(u"Root Entry", 5, kFree, streams.empty() ? kFree : 1, chainStart[2],
                 static_cast<std::uint32_t>(miniStream.size()));
    // Stream i is directory entry i + 1, after the root, so its right sibling is i + 2. Three
    // streams link as 1, 2, 3, then free.
    for (std::size_t i = 0; i < streams.size(); ++i)
        dir += entry(streams[i].Name, 2, i + 1 < streams.size() ? i + 2 : kFree, kFree, starts[i],
                     static_cast<std::uint32_t>(streams[i].Bytes.size()));
    while (dir.size() % ss != 0) dir += entry(u"", 0, kFree, kFree, 0, 0);
    // Unused entries have filled the last sector, so the size matches the dirSectors already
    // allocated: two streams and the root make three entries, and a fourth completes 512 bytes.
    chains[0] = dir;

    std::string header(ss, '\0');
    const unsigned char sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    header.replace(0, 8, reinterpret_cast<const char*>(sig), 8);
    header.replace(24, 2, Le16(0x3E));
    header.replace(26, 2, Le16(3));
    header.replace(28, 2, Le16(0xFFFE));
    // Sizes as powers of two, 2^9 = 512 and 2^6 = 64; they have to agree with ss and mini.
    header.replace(30, 2, Le16(9));
    header.replace(32, 2, Le16(6));
    Put32(header, 44, static_cast<std::uint32_t>(fatSectors));
    Put32(header, 48, chainStart[0]);
    Put32(header, 56, cutoff);
    Put32(header, 60, chainStart[1]);
    Put32(header, 64, static_cast<std::uint32_t>(chains[1].size() / ss));
    Put32(header, 68, kEnd);
    // The allocation table comes first in the file, so slot i simply names sector i.
    for (std::size_t i = 0; i < 109; ++i)
        Put32(header, 76 + 4 * i, i < fatSectors ? static_cast<std::uint32_t>(i) : kFree);

    std::string file = header;
    for (std::uint32_t v : fat) file += Le32(v);
    for (const std::string& c : chains) file += c;
    if (layout) {
        layout->FirstDirSector = chainStart[0];
        layout->FirstMiniFatSector = chainStart[1];
        layout->StreamStarts = starts;
    }
    return file;
}

// ---- workbook records ----

inline std::string Record(std::uint16_t id, const std::string& body) {
    // The length field has two bytes, so a body must stay below 65536 bytes or the length would
    // wrap.
    return Le16(id) + Le16(static_cast<std::uint32_t>(body.size())) + body;
}
inline std::string Bof8(std::uint16_t type) {
    return Record(0x0809, Le16(0x0600) + Le16(type) + std::string(12, '\0'));
}
inline std::string Eof() {
    return Record(0x000A, "");
}
// A compressed (8-bit) string of the later format with a one-byte count.
inline std::string BoundSheet(const std::string& name, std::uint8_t sheetType) {
    // The first four body bytes, where a reader looks for the position of the sheet's own records,
    // are left zero. The name can have at most 255 characters.
    return Record(0x0085, Le32(0) + std::string(1, '\0') + std::string(1, char(sheetType)) +
                              std::string(1, char(name.size())) + std::string(1, '\0') + name);
}
inline std::string Number(int row, int col, double v) {
    return Record(0x0203, Le16(row) + Le16(col) + Le16(15) + LeDouble(v));
}
// The cell carries only an index into the shared string table, not the text.
inline std::string LabelSst(int row, int col, std::uint32_t index) {
    return Record(0x00FD, Le16(row) + Le16(col) + Le16(15) + Le32(index));
}
// The value goes in already encoded. The two lowest bits are flags, of which 2 marks an integer,
// so the number 3 is passed as (3 << 2) | 2 = 14.
inline std::string Rk(int row, int col, std::uint32_t rk) {
    return Record(0x027E, Le16(row) + Le16(col) + Le16(15) + Le32(rk));
}

}  // namespace tev::editorctl::testing
