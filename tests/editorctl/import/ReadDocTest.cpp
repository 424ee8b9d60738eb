/*
 * Builds small Word documents in memory and checks what TReadDoc::ReadBytes makes of them.
 * DocumentStream lays out header and text, WriteCompoundFile wraps that stream in a compound file,
 * and the reader fills a string list that is compared with Shift-JIS lines. ReadBytes returns 0
 * for a document it has read and 1 for rich text; input it cannot read ends in EImportError.
 */
#include "editorctl/import/ReadDoc.h"

#include <gtest/gtest.h>

#include <random>

#include "editorctl/import/CompoundFileWriter.h"
#include "editorctl/import/ImportError.h"
#include "foundation/CharCode.h"

namespace tev::editorctl {
namespace {

using namespace testing;

// A document stream: a header block giving the mode byte and the text's start and end, then
// the text from `start` on.
std::string DocumentStream(unsigned char mode, std::uint32_t start, std::uint32_t end,
                           const std::string& text) {
    // `start` must be at least 32, because the header fields at 4, 24 and 28 are written into
    // these zero bytes.
    std::string s(start, '\0');
    s[4] = static_cast<char>(mode);
    Put32(s, 24, start);
    Put32(s, 28, end);
    return s + text;
}

// Puts the trail byte of a double-byte character before its lead byte, so 93 FA is stored as FA
// 93. Single bytes, and a lead byte with nothing after it, stay as they are.
std::string Swapped(const std::string& sjis) {
    std::string out;
    for (std::size_t i = 0; i < sjis.size(); ++i) {
        const auto c = static_cast<unsigned char>(sjis[i]);
        if (i + 1 < sjis.size() && ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC))) {
            out += sjis[i + 1];
            out += sjis[i];
            ++i;
        } else {
            out += sjis[i];
        }
    }
    return out;
}

std::string Utf16(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) out += Le16(c);
    return out;
}

std::vector<std::string> Lines(const platform::TStringList& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list[i]);
    return out;
}

TEST(ReadDoc, ReadsDoubleByteAndSixteenBitDocuments) {
    const std::string sjis = foundation::WideToSJIS(u"日本語の文書\rabcかな\r");
    std::string wide = Utf16(u"第一行\t目\r第二行\r");
    // The NULs fill the text area to 1024 bytes, so "past the end" lies at 512 + 1024 = 1536,
    // beyond the end given in the header, and must not show up in the lines.
    wide.resize(1024, '\0');
    struct Case {
        const char* name;
        std::string stream;
        std::vector<std::string> lines;
    } cases[] = {
        {"double-byte, swapped, with padding",
         DocumentStream(0xC0, 1024, 0,
                        std::string(512, '\0') + Swapped(sjis) + std::string(3, '\0')),
         {foundation::WideToSJIS(u"日本語の文書"), foundation::WideToSJIS(u"abcかな")}},
        {"16-bit blocks",
         DocumentStream(0x00, 512, 1024, wide + Utf16(u"past the end")),
         {foundation::WideToSJIS(u"第一行目"), foundation::WideToSJIS(u"第二行")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::TStringList list;
        // An entry the caller left in the list must be gone after the read.
        list.Add("stale");
        EXPECT_EQ(TReadDoc().ReadBytes(WriteCompoundFile({{u"WordDocument", c.stream}}), list), 0);
        EXPECT_EQ(Lines(list), c.lines);
    }
}

TEST(ReadDoc, RichTextIsLeftToItsOwnReader) {
    platform::TStringList list;
    EXPECT_EQ(TReadDoc().ReadBytes("{\\rtf1\\ansi hello}", list), 1);
    EXPECT_EQ(list.Count(), 0);
}

TEST(ReadDoc, OffsetsOutsideTheStreamAndOtherFilesFailTheImport) {
    std::string farStart = DocumentStream(0xC0, 64, 0, "x");
    // Patched in afterwards, since DocumentStream would allocate `start` bytes; the stream itself
    // is only 65 bytes long.
    Put32(farStart, 24, 0x7FFFFFF0);
    struct Case {
        const char* name;
        std::string file;
    } cases[] = {
        {"plain text", "just text"},
        {"no document stream", WriteCompoundFile({{u"Other", std::string(600, 'x')}})},
        {"stream shorter than its header", WriteCompoundFile({{u"WordDocument", "short"}})},
        {"text start past the stream", WriteCompoundFile({{u"WordDocument", farStart}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::TStringList list;
        EXPECT_THROW(TReadDoc().ReadBytes(c.file, list), EImportError);
    }
}

TEST(ReadDoc, ATextEndPastTheStreamReadsOnlyTheStream) {
    platform::TStringList list;
    std::string wide = Utf16(u"only this");
    wide.resize(512, '\0');
    // 0xFFFFFE00 plus the start of 512 is exactly 2^32, so the sum would wrap to 0 in 32 bits. The
    // stream really ends at 1024.
    EXPECT_EQ(
        TReadDoc().ReadBytes(
            WriteCompoundFile({{u"WordDocument", DocumentStream(0, 512, 0xFFFFFE00, wide)}}), list),
        0);
    EXPECT_EQ(Lines(list), std::vector<std::string>{"only this"});
}

TEST(ReadDoc, RandomlyDamagedDocumentsFailCleanlyOrRead) {
    std::string wide = Utf16(u"本文です\r");
    wide.resize(1024, 'a');
    const std::string good =
        WriteCompoundFile({{u"WordDocument", DocumentStream(0, 512, 1024, wide)}});
    std::mt19937 random(1213);
    for (int round = 0; round < 200; ++round) {
        std::string bytes = good;
        // The fixed seed repeats the same damage on every run. Any exception other than
        // EImportError escapes the catch below and fails the test.
        for (int i = 0; i < 4; ++i) bytes[random() % bytes.size()] = static_cast<char>(random());
        platform::TStringList list;
        try {
            TReadDoc().ReadBytes(bytes, list);
        } catch (const EImportError&) {
        }
    }
}

}  // namespace
}  // namespace tev::editorctl
