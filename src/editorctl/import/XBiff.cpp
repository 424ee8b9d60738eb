/*
 * Turns the bytes of a workbook into events for cells, column widths and sheet names. ReadBytes
 * resets the state and picks the stream, FirstBof finds where the records start, and ReadRecords
 * then steps from header to header, handing each body to the case for its id. Field access goes
 * through getters that throw when a read would pass the end of their view. A few things carry over
 * between records: the format kind selects layouts, the sheet number labels cells, the shared
 * strings must be loaded before cells refer to them, and a formula's position waits for its text.
 */
#include "editorctl/import/XBiff.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "editorctl/import/CompoundFile.h"
#include "editorctl/import/ImportError.h"
#include "platform/core/Cp932.h"

namespace tev::editorctl {

namespace {

enum : std::uint16_t {
    kInteger2 = 0x0002,
    kNumber2 = 0x0003,
    kNumber = 0x0203,
    kLabel2 = 0x0004,
    kLabel = 0x0204,
    kFormula2 = 0x0006,
    kFormula3 = 0x0206,
    kFormula = 0x0406,
    kString2 = 0x0007,
    kString = 0x0207,
    kSst = 0x00FC,
    kContinue = 0x003C,
    kLabelSst = 0x00FD,
    kRk = 0x027E,
    kMulRk = 0x00BD,
    kRString = 0x00D6,
    kColInfo = 0x007D,
    kBoundSheet = 0x0085,
};

constexpr std::uint16_t kWorksheetType = 0x0010;

// The same four ids are listed again in the switch of ReadRecords; a change here belongs there
// too.
bool IsBof(std::uint16_t id) {
    return id == 0x0009 || id == 0x0209 || id == 0x0409 || id == 0x0809;
}

[[noreturn]] void Broken() {
    throw EImportError(u"ストリーム読込みエラー.");
}

[[noreturn]] void UnknownFormat() {
    throw EImportError(u"未知のフォーマット.");
}

// Low byte first: 34 12 gives 0x1234. Testing the offset before subtracting keeps the unsigned
// difference from wrapping to a huge size.
std::uint16_t Get16(std::string_view d, std::size_t at) {
    if (at > d.size() || d.size() - at < 2) Broken();
    return static_cast<std::uint16_t>(static_cast<unsigned char>(d[at]) |
                                      static_cast<unsigned char>(d[at + 1]) << 8);
}

std::uint32_t Get32(std::string_view d, std::size_t at) {
    return Get16(d, at) | static_cast<std::uint32_t>(Get16(d, at + 2)) << 16;
}

// The bits are gathered in an integer and copied over, because the record gives no alignment and a
// pointer cast would break the aliasing rules.
double GetDouble(std::string_view d, std::size_t at) {
    const std::uint64_t bits = Get32(d, at) | std::uint64_t{Get32(d, at + 4)} << 32;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string_view GetBytes(std::string_view d, std::size_t at, std::size_t n) {
    if (at > d.size() || d.size() - at < n) Broken();
    return d.substr(at, n);
}

// The three attribute bytes of a cell of the first format, after its row and column.
int Attributes(std::string_view d) {
    // These bytes fill offsets 4 to 6, which is why the value of such a cell starts at 7 instead
    // of 6.
    const std::string_view a = GetBytes(d, 4, 3);
    return static_cast<unsigned char>(a[0]) | static_cast<unsigned char>(a[1]) << 8 |
           static_cast<unsigned char>(a[2]) << 16;
}

// Characters of a workbook string: 16-bit little-endian units, or 8-bit ones that stand for
// the first 256 code points; as Shift-JIS through the program's one code page 932 codec.
void AppendUnits(std::u16string& out, std::string_view bytes, bool wide) {
    if (wide) {
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            out.push_back(static_cast<char16_t>(Get16(bytes, i)));
    } else {
        // Going through unsigned char prevents sign extension: byte 0xE9 must become U+00E9, not
        // U+FFE9.
        for (char c : bytes) out.push_back(static_cast<unsigned char>(c));
    }
}

// A string of the later format within one record: character count (one or two bytes), an
// option byte, the runs and extension sizes it announces, the characters.
std::string ReadUnicodeString(std::string_view d, std::size_t at, bool byteCount) {
    // The count is in characters, not bytes: 3 wide characters take 6 bytes further down.
    const std::size_t count =
        byteCount ? static_cast<unsigned char>(GetBytes(d, at, 1)[0]) : Get16(d, at);
    at += byteCount ? 1 : 2;
    const auto options = static_cast<unsigned char>(GetBytes(d, at, 1)[0]);
    ++at;
    // Only the size fields are stepped over. The runs and extension themselves lie behind the
    // characters, where nothing more is read from this record.
    if (options & 0x08) at += 2;
    if (options & 0x04) at += 4;
    const bool wide = options & 0x01;
    std::u16string text;
    AppendUnits(text, GetBytes(d, at, count * (wide ? 2 : 1)), wide);
    return platform::Utf16ToCp932(text);
}

// The text of an older label: Shift-JIS bytes as they stand, up to a NUL, cut at the cell
// text limit.
std::string LegacyText(std::string_view bytes) {
    // Without a NUL, find gives npos and substr keeps the whole view.
    bytes = bytes.substr(0, bytes.find('\0'));
    return std::string(bytes.substr(0, TXBiff::kMaxLabelBytes));
}

}  // namespace

std::string FormatCellNumber(double Value) {
    char buffer[40];
    // Fifteen digits hide binary rounding: 0.1 + 0.2 prints as 0.3. Large values switch to an
    // exponent, so 1e15 prints as 1e+15.
    std::snprintf(buffer, sizeof buffer, "%.15g", Value);
    return buffer;
}

double DecodeRk(std::uint32_t Rk) {
    double value;
    // Bit 1 selects the integer form. For 0xC0E7 both flag bits are set: the shift gives 12345,
    // and the division below makes it 123.45.
    if (Rk & 0x02) {
        // The shift must be on the signed type to keep negative numbers: 0xFFFFFFFE gives -1.
        value = static_cast<double>(static_cast<std::int32_t>(Rk) >> 2);
    } else {
        // The flag bits are masked out before the value becomes the upper half of the double:
        // 0x3FF00000 is 1, and 0x3FF00001 is 0.01 after the division.
        const std::uint64_t bits = std::uint64_t{Rk & 0xFFFFFFFCu} << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (Rk & 0x01) ? value / 100 : value;
}

void TXBiff::ReadFile(const std::u16string& FileName) {
    FFileName = FileName;
    ReadBytes(ReadImportFile(FileName));
}

// Everything left by an earlier run is reset first, so one object can read several workbooks. The
// kind set from the container is provisional; FirstBof may replace it with 3 or 8.
void TXBiff::ReadBytes(std::string Bytes) {
    FKind = 2;
    FSheetNo = 0;
    FCancel = false;
    FSharedStrings.clear();
    FFormulaRow = FFormulaCol = -1;
    std::string data;
    if (TCompoundFile::IsCompoundFile(Bytes)) {
        const TCompoundFile file(std::move(Bytes));
        // A file holding both streams is read from "Workbook", because that name is tried first.
        if (file.HasStream(u"Workbook")) {
            FKind = 5;
            data = file.ReadStream(u"Workbook");
        } else if (file.HasStream(u"Book")) {
            FKind = 4;
            data = file.ReadStream(u"Book");
        } else {
            UnknownFormat();
        }
    } else {
        data = std::move(Bytes);
    }
    ReadRecords(data);
}

// Looks at even offsets for the first BOF, so bytes in front of it are tolerated, and leaves Pos
// on the record behind it: a BOF at 0 with length 16 gives 20. Empty data ends in UnknownFormat.
void TXBiff::FirstBof(std::string_view Data, std::size_t& Pos) {
    for (std::size_t p = 0; p + 8 <= Data.size(); p += 2) {
        const std::uint16_t id = Get16(Data, p);
        if (!IsBof(id)) continue;
        const std::uint16_t length = Get16(Data, p + 2);
        // Version and type occupy the first four bytes of the body, so a shorter one cannot be
        // used. The loop condition keeps the subtraction from going below zero.
        if (length < 4 || length > Data.size() - p - 4) Broken();
        const std::uint16_t version = Get16(Data, p + 4);
        const std::uint16_t type = Get16(Data, p + 6);
        if (id == 0x0209) FKind = 3;
        if (version == 0x0600) FKind = 8;
        // ReadRecords starts behind this record and never sees it, so a worksheet that opens the
        // data has to be counted here.
        if (type == kWorksheetType) ++FSheetNo;
        Pos = p + 4 + length;
        return;
    }
    UnknownFormat();
}

bool TXBiff::Cell(int Row, int Col, int Attr, const std::string& Text) {
    if (OnReadCell) OnReadCell(*this, FSheetNo, Row, Col, Attr, Text, FCancel);
    return !FCancel;
}

// On entry Pos is just behind the SST record; on return it is behind the last CONTINUE, so the
// record loop does not meet those pieces again.
void TXBiff::ReadSharedStrings(std::string_view Data, std::size_t& Pos, std::string_view Body) {
    // The table and every CONTINUE behind it, with the offsets where each piece ends: a
    // string's characters resume after such an end with an option byte of their own.
    if (Body.size() > kMaxSstPieceBytes) UnknownFormat();
    std::string table(Body);
    std::vector<std::size_t> ends{table.size()};
    while (Data.size() - Pos >= 4 && Get16(Data, Pos) == kContinue) {
        const std::uint16_t length = Get16(Data, Pos + 2);
        if (length > kMaxSstPieceBytes) UnknownFormat();
        table.append(GetBytes(Data, Pos + 4, length));
        ends.push_back(table.size());
        Pos += 4 + length;
    }
    const std::string_view t = table;
    const std::uint32_t unique = Get32(t, 4);
    std::size_t at = 8;
    std::size_t piece = 0;  // the piece holding `at`
    // An offset equal to an end belongs to the next piece: with ends 100 and 250, offset 100 gives
    // 250. The search never goes back, which works because `at` only grows.
    auto pieceEnd = [&] {
        while (piece < ends.size() && ends[piece] <= at) ++piece;
        return piece < ends.size() ? ends[piece] : t.size();
    };
    // A string needs at least three bytes, for its count and options, so the table's size bounds
    // the reservation however large the announced number is.
    FSharedStrings.reserve(std::min<std::size_t>(unique, t.size() / 3));
    for (std::uint32_t i = 0; i < unique && at < t.size(); ++i) {
        std::size_t count = Get16(t, at);
        auto options = static_cast<unsigned char>(GetBytes(t, at + 2, 1)[0]);
        at += 3;
        std::size_t runs = 0, extension = 0;
        if (options & 0x08) {
            runs = Get16(t, at);
            at += 2;
        }
        if (options & 0x04) {
            extension = Get32(t, at);
            at += 4;
        }
        std::u16string text;
        while (count > 0) {
            const bool wide = options & 0x01;
            const std::size_t unit = wide ? 2 : 1;
            const std::size_t end = pieceEnd();
            if (at >= end) Broken();
            // A piece may end inside a string: with 10 wide characters due and 12 bytes left, 6
            // are taken here and 4 remain, which the next piece may store in 8-bit form.
            const std::size_t take = std::min(count, (end - at) / unit);
            // Happens when one byte is left for a wide character; going on would loop forever.
            if (take == 0) Broken();
            AppendUnits(text, GetBytes(t, at, take * unit), wide);
            at += take * unit;
            count -= take;
            if (count > 0) {
                // The characters go on in the next piece, after its option byte.
                if (at != end) Broken();
                options = static_cast<unsigned char>(GetBytes(t, at, 1)[0]);
                ++at;
            }
        }
        // Formatting runs and the extension are not text.
        const std::size_t skip = 4 * runs + extension;
        // Each run takes four bytes, so 2 runs and an extension of 10 skip 18 bytes. Piece ends
        // inside this stretch bring no option byte.
        if (skip > t.size() - std::min(at, t.size())) Broken();
        at += skip;
        // Empty strings are stored too, since cells refer to strings by their position in this
        // list.
        FSharedStrings.push_back(platform::Utf16ToCp932(text));
    }
}

void TXBiff::ReadRecords(std::string_view Data) {
    std::size_t pos = 0;
    FirstBof(Data, pos);
    const std::size_t size = Data.size();
    while (pos < size && !FCancel) {
        if (size - pos < 4) {
            // Padding at the end of a stream is zeros; anything else is a record cut short.
            if (Data.substr(pos).find_first_not_of('\0') != std::string_view::npos) Broken();
            break;
        }
        const std::uint16_t id = Get16(Data, pos);
        const std::uint16_t length = Get16(Data, pos + 2);
        const std::string_view b = GetBytes(Data, pos + 4, length);
        // Moved on before the switch, so that ReadSharedStrings can advance it further past the
        // CONTINUE records.
        pos += 4 + length;
        switch (id) {
            case 0x0009:
            case 0x0209:
            case 0x0409:
            case 0x0809:
                if (Get16(b, 2) == kWorksheetType) ++FSheetNo;
                break;
            case kInteger2:
                Cell(Get16(b, 0), Get16(b, 2), Attributes(b),
                     std::to_string(static_cast<std::int16_t>(Get16(b, 7))));
                break;
            case kNumber2:
                Cell(Get16(b, 0), Get16(b, 2), Attributes(b), FormatCellNumber(GetDouble(b, 7)));
                break;
            case kNumber:
                Cell(Get16(b, 0), Get16(b, 2), Get16(b, 4), FormatCellNumber(GetDouble(b, 6)));
                break;
            case kLabel2:
            case kLabel:
                // In the older layout the text runs from byte 8 to the end of the record. A body
                // of exactly 8 bytes gives an empty text; for a shorter one the request for one
                // byte at 8 makes GetBytes throw.
                if (FKind == 8)
                    Cell(Get16(b, 0), Get16(b, 2), Get16(b, 4), ReadUnicodeString(b, 6, false));
                else
                    Cell(Get16(b, 0), Get16(b, 2), Attributes(b),
                         LegacyText(GetBytes(b, 8, b.size() < 8 ? 1 : b.size() - 8)));
                break;
            case kFormula2:
            case kFormula3:
            case kFormula: {
                const bool old = FKind == 2;
                const int row = Get16(b, 0), col = Get16(b, 2);
                const int attr = old ? Attributes(b) : Get16(b, 4);
                const std::size_t result = old ? 7 : 6;
                const std::string_view r = GetBytes(b, result, 8);
                FFormulaRow = FFormulaCol = -1;
                // Both top bytes being 0xFF marks a result that is not a number; the first byte
                // then tells its type. Types other than 0 and 1 report no cell.
                if (Get16(r, 6) != 0xFFFF) {
                    Cell(row, col, attr, FormatCellNumber(GetDouble(r, 0)));
                } else if (r[0] == 1) {
                    Cell(row, col, attr, r[2] ? "TRUE" : "FALSE");
                } else if (r[0] == 0) {
                    // A text result: its STRING record follows.
                    FFormulaRow = row;
                    FFormulaCol = col;
                }
                break;
            }
            case kString2:
            case kString: {
                // A STRING record without a waiting formula is ignored. Row 0 is valid, hence -1
                // for none.
                if (FFormulaRow < 0) break;
                std::string text;
                if (id == kString2)
                    text = LegacyText(
                        GetBytes(b, 1, static_cast<unsigned char>(GetBytes(b, 0, 1)[0])));
                else if (FKind == 8)
                    text = ReadUnicodeString(b, 0, false);
                else
                    text = LegacyText(GetBytes(b, 2, Get16(b, 0)));
                Cell(FFormulaRow, FFormulaCol, 0, text);
                FFormulaRow = FFormulaCol = -1;
                break;
            }
            case kSst:
                ReadSharedStrings(Data, pos, b);
                break;
            case kLabelSst: {
                const std::uint32_t index = Get32(b, 6);
                // An index beyond the table drops just this cell; reading continues.
                if (index < FSharedStrings.size())
                    Cell(Get16(b, 0), Get16(b, 2), 0, FSharedStrings[index]);
                break;
            }
            case kRk:
                Cell(Get16(b, 0), Get16(b, 2), Get16(b, 4),
                     FormatCellNumber(DecodeRk(Get32(b, 6))));
                break;
            case kMulRk: {
                // Keeps the subtraction below from wrapping. Row, first column and a trailing
                // field take 6 bytes and each cell another 6: a body of 24 bytes with first column
                // 2 gives columns 2, 3 and 4.
                if (b.size() < 6) Broken();
                const int row = Get16(b, 0), first = Get16(b, 2);
                const std::size_t n = (b.size() - 6) / 6;
                // Cancel is tested here as well, because the outer loop sees it only between
                // records.
                for (std::size_t i = 0; i < n && !FCancel; ++i)
                    Cell(row, first + static_cast<int>(i), Get16(b, 4 + 6 * i),
                         FormatCellNumber(DecodeRk(Get32(b, 6 + 6 * i))));
                break;
            }
            case kRString:
                Cell(Get16(b, 0), Get16(b, 2), Get16(b, 4),
                     LegacyText(GetBytes(b, 8, Get16(b, 6))));
                break;
            case kColInfo: {
                // The last column is included, so 0 to 3 raises four events. The int counter can
                // pass 65535, where a 16-bit one would wrap and never end.
                const int first = Get16(b, 0), last = Get16(b, 2), width = Get16(b, 4);
                if (OnReadColW)
                    for (int c = first; c <= last; ++c) OnReadColW(*this, FSheetNo, c, width);
                break;
            }
            case kBoundSheet:
                // Only worksheets are named; charts and macro sheets are passed over.
                if (static_cast<unsigned char>(GetBytes(b, 5, 1)[0]) == 0 && OnReadSheetName) {
                    const std::string name =
                        FKind == 8 ? ReadUnicodeString(b, 6, true)
                                   : std::string(GetBytes(
                                         b, 7, static_cast<unsigned char>(GetBytes(b, 6, 1)[0])));
                    OnReadSheetName(*this, name);
                }
                break;
            default:
                break;
        }
        // The product is formed in 64 bits: at position 50,000,000 it is 5,000,000,000, too much
        // for 32.
        if (OnProgress)
            OnProgress(*this, static_cast<int>(static_cast<std::uint64_t>(pos) * 100 / size));
    }
}

}  // namespace tev::editorctl
