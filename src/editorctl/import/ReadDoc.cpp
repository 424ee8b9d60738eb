#include "editorctl/import/ReadDoc.h"

#include "editorctl/import/CompoundFile.h"
#include "editorctl/import/ImportError.h"
#include "platform/core/Cp932.h"

namespace tev::editorctl {

namespace {

// Offsets in the document stream's header block.
constexpr std::size_t kModeOffset = 4;
constexpr std::size_t kTextStartOffset = 24;
constexpr std::size_t kTextEndOffset = 28;
constexpr std::size_t kBlock = 512;

std::uint32_t Get32(const std::string& d, std::size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(d.data() + at);
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

bool IsSjisLead(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Double-byte text keeps each character's two bytes swapped; NULs are padding.
std::string DoubleByteText(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    auto keep = [&](char c) {
        if (c != '\0' && c != '\x01') out += c;
    };
    for (std::size_t i = 0; i < bytes.size();) {
        if (i + 1 < bytes.size() && IsSjisLead(static_cast<unsigned char>(bytes[i + 1]))) {
            keep(bytes[i + 1]);
            keep(bytes[i]);
            i += 2;
        } else {
            keep(bytes[i++]);
        }
    }
    return out;
}

// 16-bit text block by block; a block that begins with a zero byte holds no text, and
// control characters up to the tab are not text either.
std::string WideText(std::string_view bytes) {
    std::u16string text;
    for (std::size_t block = 0; block < bytes.size(); block += kBlock) {
        const std::string_view b = bytes.substr(block, kBlock);
        if (b[0] == '\0') continue;
        for (std::size_t i = 0; i + 1 < b.size(); i += 2) {
            const auto c = static_cast<char16_t>(static_cast<unsigned char>(b[i]) |
                                                 static_cast<unsigned char>(b[i + 1]) << 8);
            if (c > 9) text.push_back(c);
        }
    }
    return platform::Utf16ToCp932(text);
}

}  // namespace

int TReadDoc::ReadText(const std::u16string& FileName, platform::TStringList& Lines) {
    return ReadBytes(ReadImportFile(FileName), Lines);
}

int TReadDoc::ReadBytes(std::string Bytes, platform::TStringList& Lines) {
    Lines.Clear();
    if (Bytes.starts_with("{\\rtf1")) return 1;
    if (!TCompoundFile::IsCompoundFile(Bytes)) throw EImportError(u"Word の文書ではありません。");
    const std::string stream = TCompoundFile(std::move(Bytes)).ReadStream(u"WordDocument");
    if (stream.size() < kTextEndOffset + 4)
        throw EImportError(u"ファイルを全て読み込むことが出来ませんでした.");
    const auto mode = static_cast<unsigned char>(stream[kModeOffset]);
    std::size_t start = Get32(stream, kTextStartOffset);
    const std::size_t end = Get32(stream, kTextEndOffset);
    if (start >= stream.size())
        throw EImportError(u"ファイルを全て読み込むことが出来ませんでした.");
    // Empty blocks may stand before the text.
    while (start + 4 <= stream.size() && Get32(stream, start) == 0) start += kBlock;
    if (start >= stream.size()) return 0;
    const std::string_view rest = std::string_view(stream).substr(start);
    if (mode == 0x69 || mode == 0xC0 || mode == 0xE0) {
        Lines.SetText(DoubleByteText(rest));
    } else {
        // The text end counts blocks of the stream; what lies past the stream is not read.
        Lines.SetText(WideText(rest.substr(0, end / kBlock * kBlock)));
    }
    return 0;
}

}  // namespace tev::editorctl
