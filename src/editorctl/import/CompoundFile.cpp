/*
 * Takes a whole compound file held in memory and hands out the streams directly under its root by
 * name. The constructor checks the header, then loads the allocation table and after it the
 * directory, which needs that table to follow its own sectors; the lookups work on what these two
 * steps leave behind. Reading a stream finds its entry, follows its chain through the regular or
 * the mini table and joins the pieces. A structural fault met on the way ends in an EImportError,
 * so a failed constructor leaves no object.
 */
#include "editorctl/import/CompoundFile.h"

#include <algorithm>
#include <cstring>

#include "editorctl/import/ImportError.h"

namespace tev::editorctl {

namespace {

constexpr unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kMaxRegularSector = 0xFFFFFFFA;
constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;
constexpr std::size_t kHeaderFatEntries = 109;
constexpr std::size_t kEntrySize = 128;
constexpr std::size_t kMiniSectorSize = 64;

// Being noreturn, it lets the code after a failed check rely on the condition, as ReadStream does
// when it uses the entry pointer.
[[noreturn]] void Broken(const char16_t* what) {
    throw EImportError(std::u16string(u"ファイルの構造が壊れています (") + what + u")。");
}

// Folds ASCII letters only; other characters must match exactly.
char16_t Upper(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
}

bool SameName(std::u16string_view a, std::u16string_view b) {
    // The lengths are compared first because std::equal reads as many characters of b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char16_t x, char16_t y) { return Upper(x) == Upper(y); });
}

}  // namespace

bool TCompoundFile::IsCompoundFile(std::string_view Bytes) {
    return Bytes.size() >= sizeof kSignature &&
           std::memcmp(Bytes.data(), kSignature, sizeof kSignature) == 0;
}

TCompoundFile::TCompoundFile(std::string Bytes) : FBytes(std::move(Bytes)) {
    if (FBytes.size() < 512 || !IsCompoundFile(FBytes)) Broken(u"ヘッダー");
    const std::uint16_t sectorShift = U16(30);
    // A shift of 9 gives 512-byte sectors and 12 gives 4096; the 6 stands for mini sectors of 64
    // bytes, the size kMiniSectorSize fixes.
    if ((sectorShift != 9 && sectorShift != 12) || U16(32) != 6) Broken(u"セクターの大きさ");
    FSectorSize = std::size_t{1} << sectorShift;
    // With 4096-byte sectors the 512 bytes checked above are not enough, and SectorCount would
    // wrap around on a file shorter than one sector.
    if (FBytes.size() < FSectorSize) Broken(u"ヘッダー");
    FMiniCutoff = U32(56);
    if (FMiniCutoff != 4096) Broken(u"ミニストリームの境界");
    ReadFat();
    ReadDirectory();
}

std::uint32_t TCompoundFile::U32(std::size_t Offset) const {
    // The offset is compared before the subtraction, which is unsigned and would wrap for an
    // offset past the end.
    if (Offset > FBytes.size() || FBytes.size() - Offset < 4) Broken(u"範囲外の読み込み");
    const auto* p = reinterpret_cast<const unsigned char*>(FBytes.data() + Offset);
    // The top byte is widened to unsigned before its shift, as a value of 0x80 or more would reach
    // the sign bit of an int.
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t TCompoundFile::U16(std::size_t Offset) const {
    if (Offset > FBytes.size() || FBytes.size() - Offset < 2) Broken(u"範囲外の読み込み");
    const auto* p = reinterpret_cast<const unsigned char*>(FBytes.data() + Offset);
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::size_t TCompoundFile::SectorCount() const {
    // The header takes the place of one sector; a last sector may be cut short.
    return (FBytes.size() - FSectorSize + FSectorSize - 1) / FSectorSize;
}

// Follows the links from Start, where Table[s] names the sector after s, and stops at the end mark
// or after Limit sectors. The result may be shorter than Limit, which a caller needing an exact
// count must check; links beyond Limit are not looked at.
std::vector<std::uint32_t> TCompoundFile::Chain(const std::vector<std::uint32_t>& Table,
                                                std::uint32_t Start, std::size_t Limit) const {
    std::vector<std::uint32_t> sectors;
    std::vector<bool> seen(Table.size());
    for (std::uint32_t s = Start; s != kEndOfChain && sectors.size() < Limit; s = Table[s]) {
        if (s > kMaxRegularSector || s >= Table.size()) Broken(u"セクターの連鎖");
        if (seen[s]) Broken(u"循環するセクターの連鎖");
        seen[s] = true;
        sectors.push_back(s);
    }
    return sectors;
}

std::string TCompoundFile::Gather(const std::string& Source, std::size_t Skip, std::size_t Unit,
                                  const std::vector<std::uint32_t>& Table, std::uint32_t Start,
                                  std::uint64_t Size) const {
    // Tested before narrowing and reserving, so a damaged size field cannot ask for more memory
    // than the source itself takes.
    if (Size > Source.size()) Broken(u"ストリームの大きさ");
    const std::size_t size = static_cast<std::size_t>(Size);
    // Rounded up: 1000 bytes in units of 512 need 2 sectors, giving 512 and then 488 bytes. A size
    // of 0 needs none, so Start is not examined and the result is empty.
    const std::size_t needed = (size + Unit - 1) / Unit;
    const std::vector<std::uint32_t> sectors = Chain(Table, Start, needed);
    if (sectors.size() < needed) Broken(u"短すぎるセクターの連鎖");
    std::string out;
    out.reserve(size);
    for (std::uint32_t s : sectors) {
        const std::size_t offset = Skip + std::size_t{s} * Unit;
        const std::size_t take = std::min(Unit, size - out.size());
        if (offset > Source.size() || Source.size() - offset < take) Broken(u"ストリームの終わり");
        out.append(Source, offset, take);
    }
    return out;
}

std::string TCompoundFile::ReadChain(std::uint32_t Start, std::uint64_t Size) const {
    // Sector n lies after the header, which takes the room of one sector.
    return Gather(FBytes, FSectorSize, FSectorSize, FFat, Start, Size);
}

std::string TCompoundFile::ReadMiniChain(std::uint32_t Start, std::uint64_t Size) const {
    return Gather(FMiniStream, 0, kMiniSectorSize, FMiniFat, Start, Size);
}

void TCompoundFile::ReadFat() {
    const std::size_t perSector = FSectorSize / 4;
    const std::size_t fatSectors = U32(44);
    // Bounds the count by the sectors present before anything is reserved by it.
    if (fatSectors == 0 || fatSectors > SectorCount()) Broken(u"割り当て表の数");

    // The numbers of the table's sectors: 109 in the header, the rest in a chain of sectors
    // whose last entry names the next.
    std::vector<std::uint32_t> fatIds;
    fatIds.reserve(fatSectors);
    for (std::size_t i = 0; i < kHeaderFatEntries && fatIds.size() < fatSectors; ++i)
        fatIds.push_back(U32(76 + 4 * i));
    std::vector<bool> seen(SectorCount());
    std::uint32_t next = U32(68);
    while (fatIds.size() < fatSectors) {
        if (next >= SectorCount()) Broken(u"割り当て表の索引");
        if (seen[next]) Broken(u"循環する割り当て表の索引");
        seen[next] = true;
        const std::size_t base = (std::size_t{next} + 1) * FSectorSize;
        // The last slot is left out because it holds the link. With 512-byte sectors an index
        // sector gives 127 numbers, so 300 table sectors take 109 from the header, 127 from the
        // first index sector and 64 from the second.
        for (std::size_t i = 0; i + 1 < perSector && fatIds.size() < fatSectors; ++i)
            fatIds.push_back(U32(base + 4 * i));
        next = U32(base + 4 * (perSector - 1));
    }

    FFat.reserve(fatSectors * perSector);
    // The order of fatIds must be kept: an entry's position in FFat is the number of the sector it
    // describes.
    for (std::uint32_t id : fatIds) {
        if (id >= SectorCount()) Broken(u"割り当て表のセクター");
        const std::size_t base = (std::size_t{id} + 1) * FSectorSize;
        for (std::size_t i = 0; i < perSector; ++i) FFat.push_back(U32(base + 4 * i));
    }
}

void TCompoundFile::ReadDirectory() {
    const std::vector<std::uint32_t> sectors = Chain(FFat, U32(48), FFat.size());
    if (sectors.empty()) Broken(u"ディレクトリ");
    for (std::uint32_t s : sectors) {
        const std::size_t base = (std::size_t{s} + 1) * FSectorSize;
        for (std::size_t at = base; at < base + FSectorSize; at += kEntrySize) {
            TEntry e;
            e.Type = static_cast<std::uint8_t>(U16(at + 66) & 0xFF);
            const std::size_t nameBytes = U16(at + 64);
            if (nameBytes > 64 || nameBytes % 2 != 0) {
                if (e.Type != 0) Broken(u"ディレクトリの名前");
            } else {
                // The stored length counts a closing zero character, which is dropped: 10 bytes
                // give 4 characters.
                for (std::size_t i = 0; i + 2 < nameBytes; i += 2)
                    e.Name.push_back(static_cast<char16_t>(U16(at + i)));
            }
            e.Left = U32(at + 68);
            e.Right = U32(at + 72);
            e.Child = U32(at + 76);
            e.Start = U32(at + 116);
            e.Size = U32(at + 120);
            // Version 3 files leave the upper half of the size undefined.
            if (FSectorSize != 512) e.Size |= std::uint64_t{U32(at + 124)} << 32;
            // Unused entries are kept as well, since the left, right and child links are positions
            // in this list.
            FEntries.push_back(std::move(e));
        }
    }
    const TEntry& root = FEntries.front();
    if (root.Type != 5) Broken(u"ルート");
    // The mini stream lies in regular sectors whatever its size, so it is read through FFat and
    // not by the cutoff.
    if (root.Size > 0) FMiniStream = ReadChain(root.Start, root.Size);
    const std::size_t miniFatSectors = U32(64);
    if (miniFatSectors > SectorCount()) Broken(u"ミニ割り当て表の数");
    if (miniFatSectors > 0) {
        const std::vector<std::uint32_t> miniSectors = Chain(FFat, U32(60), miniFatSectors);
        for (std::uint32_t s : miniSectors) {
            const std::size_t base = (std::size_t{s} + 1) * FSectorSize;
            for (std::size_t i = 0; i < FSectorSize / 4; ++i) FMiniFat.push_back(U32(base + 4 * i));
        }
    }
}

// Walks the whole sibling tree without trusting its sort order. Child links below the root are not
// followed, so a stream inside a storage is not found. The pointer returned points into FEntries.
const TCompoundFile::TEntry* TCompoundFile::FindRootStream(std::u16string_view Name) const {
    // The root's children form a tree through their left and right links; a link that
    // points back is a broken file, not a reason to walk forever.
    std::vector<bool> seen(FEntries.size());
    std::vector<std::uint32_t> pending{FEntries.front().Child};
    while (!pending.empty()) {
        const std::uint32_t i = pending.back();
        pending.pop_back();
        if (i == kNoEntry) continue;
        if (i >= FEntries.size() || i == 0) Broken(u"ディレクトリの木");
        if (seen[i]) Broken(u"循環するディレクトリの木");
        seen[i] = true;
        const TEntry& e = FEntries[i];
        if (e.Type == 2 && SameName(e.Name, Name)) return &e;
        pending.push_back(e.Left);
        pending.push_back(e.Right);
    }
    return nullptr;
}

bool TCompoundFile::HasStream(std::u16string_view Name) const {
    return FindRootStream(Name) != nullptr;
}

std::string TCompoundFile::ReadStream(std::u16string_view Name) const {
    const TEntry* e = FindRootStream(Name);
    if (!e) Broken(u"ストリームがありません");
    // A stream of 4095 bytes lies in the mini stream, one of 4096 in regular sectors; Start counts
    // in a different table for each.
    if (e->Size < FMiniCutoff) return ReadMiniChain(e->Start, e->Size);
    return ReadChain(e->Start, e->Size);
}

}  // namespace tev::editorctl
