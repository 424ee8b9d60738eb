#include "foundation/TextEncoding.h"

#include <gtest/gtest.h>

#include <iterator>

#include "common/TextForms.h"
#include "common/UnicodeFiles.h"

using namespace tev::foundation;

namespace {

using tev::test::Sjis;

const TCharCode kWritable[] = {ccSJIS, ccRaw,   ccJIS,     ccJISAscii,  ccEUC,
                               ccUTF8, ccUTF8N, ccUnicode, ccUnicodeBE, ccUTF7};

TEST(TextEncoding, JapaneseTextReadsBackTheSameInEveryWritableCode) {
    const std::string text = Sjis(u"漢字とかな、ASCII\r\nｶﾀｶﾅではない行\r\n");
    for (TCharCode code : kWritable) {
        SCOPED_TRACE(static_cast<int>(code));
        const TConvertResult r = EncodeTextForSave(text, code);
        ASSERT_TRUE(r.ok);
        std::string back;
        ASSERT_TRUE(DecodeText(r.text, code, back));
        // JIS has no half-width kana: they come back full-width, so only the others match.
        if (code != ccJIS && code != ccJISAscii) {
            EXPECT_EQ(back, text);
        }
    }
}

TEST(TextEncoding, CodesWithoutAWriterAreRefused) {
    for (TCharCode code : {ccAuto, ccUnknown, TCharCode{5}, TCharCode{13}}) {
        EXPECT_FALSE(HasTextWriter(code));
        EXPECT_FALSE(EncodeTextForSave("a", code).ok);
        std::string bytes = "kept";
        EXPECT_FALSE(EncodeText("a", code, bytes));
        EXPECT_EQ(bytes, "kept");
    }
    for (TCharCode code : kWritable) EXPECT_TRUE(HasTextWriter(code));
}

TEST(TextEncoding, ByteOrderMarksLeadTheirCodesAndAreSkippedOnReading) {
    EXPECT_EQ(EncodeTextForSave("", ccUnicode).text, "\xFF\xFE");
    EXPECT_EQ(EncodeTextForSave("", ccUnicodeBE).text, "\xFE\xFF");
    EXPECT_EQ(EncodeTextForSave("a", ccUTF8).text,
              "\xEF\xBB\xBF"
              "a");
    EXPECT_EQ(EncodeTextForSave("a", ccUTF8N).text, "a");
    std::string text;
    ASSERT_TRUE(DecodeText(std::string_view("\xFF\xFE"
                                            "a\0",
                                            4),
                           ccUnicode, text));
    EXPECT_EQ(text, "a");
    for (TCharCode code : {ccUnicode, ccUnicodeBE, ccUTF8}) {
        ASSERT_TRUE(DecodeText(EncodeTextForSave("", code).text, code, text)) << int(code);
        EXPECT_EQ(text, "");
    }
}

TEST(TextEncoding, AU16FeffAfterTheMarkIsACharacterWithoutAShiftJisForm) {
    const struct {
        std::string_view bytes;
        TCharCode code;
    } cases[] = {
        {std::string_view("\xFF\xFE\xFF\xFE"
                          "a\0",
                          6),
         ccUnicode},
        {std::string_view("\xFE\xFF\xFE\xFF\0"
                          "a",
                          6),
         ccUnicodeBE},
        {"\xEF\xBB\xBF\xEF\xBB\xBF"
         "a",
         ccUTF8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        TConvertCounts counts;
        std::string text;
        ASSERT_TRUE(DecodeText(c.bytes, c.code, text, &counts));
        EXPECT_EQ(text, "?a");
        EXPECT_EQ(counts.unmappable, 1u);
    }
}

TEST(TextEncoding, VendorCharactersSaveAsTheirCharacterButNotByteForByte) {
    // ED 40 is an NEC-selected IBM extension that Unicode gives back as its IBM twin FA 5C.
    const std::string vendor = "\xED\x40";
    const TConvertResult utf8 = EncodeTextForSave(vendor, ccUTF8N);
    ASSERT_TRUE(utf8.ok);
    EXPECT_EQ(utf8.counts.bad + utf8.counts.unmappable, 0u);
    std::string strict;
    EXPECT_FALSE(EncodeText(vendor, ccUTF8N, strict));
    ASSERT_TRUE(EncodeText(vendor, ccSJIS, strict));
    EXPECT_EQ(strict, vendor);
}

TEST(TextEncoding, CharactersJisCannotHoldAreCounted) {
    const TConvertResult r = EncodeTextForSave("\xFA\x5C", ccEUC);
    ASSERT_TRUE(r.ok);
    EXPECT_GT(r.counts.bad + r.counts.unmappable, 0u);
}

// The first character a save cannot write is found with its line, for the user to change:
// an IBM character in a JIS or EUC-JP text (the NEC ones before it have forms there), a byte
// that is no character in a Unicode one; a text that writes whole has none.
TEST(TextEncoding, TheFirstCharacterASaveCannotWriteIsFoundWithItsLine) {
    const std::string text = Sjis(u"一行目\r\n二行目の①㈱\r\n髙﨑\r\n");
    const struct {
        TCharCode code;
        std::string text;
        std::size_t line;  // 0: none
        std::string bytes;
    } cases[] = {
        {ccEUC, text, 3, Sjis(u"髙")},
        {ccJIS, text, 3, Sjis(u"髙")},
        {ccEUC, Sjis(u"abc\r\n㈱髙\r\n"), 2, Sjis(u"髙")},
        {ccJIS, Sjis(u"a\r\nb\r\nc﨑"), 3, Sjis(u"﨑")},
        {ccSJIS, text, 0, ""},
        {ccUTF8N, text, 0, ""},
        {ccUTF8N, "ok\r\nx\x85\x40y", 2, "\x85\x40"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << testing::PrintToString(c.text));
        const std::optional<TUnwritableChar> first = FirstUnwritableChar(c.text, c.code);
        ASSERT_EQ(first.has_value(), c.line != 0);
        if (!first) continue;
        EXPECT_EQ(first->line, c.line);
        EXPECT_EQ(first->bytes, c.bytes);
    }
}

TEST(TextEncoding, DecodingCountsWhatBecameQuestionMarks) {
    struct TCase {
        std::string_view bytes;
        TCharCode code;
        TConvertCounts want;
    };
    const TCase cases[] = {
        {"\xF0\x9F\x98\x80 emoji", ccUTF8N, {0, 1, 0}},  // no Shift-JIS form
        {"\xC2\xA5 yen", ccUTF8N, {0, 0, 1}},            // only the one-way "\\"
        {"a\xFF b", ccUTF8N, {1, 0, 0}},                 // not UTF-8
        {"\x8F\xB0\xA1", ccEUC, {0, 1, 0}},              // JIS X 0212 only
        {"\x82\xA0", ccSJIS, {0, 0, 0}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.bytes));
        TConvertCounts counts{7, 7, 7};
        std::string text;
        ASSERT_TRUE(DecodeText(c.bytes, c.code, text, &counts));
        EXPECT_EQ(counts.bad, 7 + c.want.bad);
        EXPECT_EQ(counts.unmappable, 7 + c.want.unmappable);
        EXPECT_EQ(counts.lossy, 7 + c.want.lossy);
    }
}

// A loaded file is converted inside its own buffer where the code allows: the text, the
// counts and the verdict are those of a conversion into a new string, for every code.
TEST(TextEncoding, DecodingInPlaceGivesWhatDecodingIntoANewStringGives) {
    const std::string_view inputs[] = {
        "",
        "plain ASCII longer than eight bytes\r\n",
        "\xEF\xBB\xBF\xE3\x81\x82\xE6\xBC\xA2 \xF0\x9F\x98\x80 \xC2\xA5 a\xFF\xE3\x81",
        "\xB4\xC1\x8E\xB1\x8F\xB0\xA1\x8E\x41\xB4 text after",
        "\xFF\xFE\x42\x30\x3D\xD8\x00\xDE\x41",  // UTF-16LE: mark, a pair, an odd byte
        "\xFE\xFF\x30\x42\xD8\x3D",
        "\xFF\xFE",  // a mark alone
        "\x41",      // no whole UTF-16 unit: not text of that code
        "\x1B$B4A\x1B(B and \x82\xA0",
    };
    const TCharCode codes[] = {ccSJIS,  ccRaw,     ccJIS,       ccJISAscii, ccEUC,    ccUTF8,
                               ccUTF8N, ccUnicode, ccUnicodeBE, ccUTF7,     ccUnknown};
    for (const std::string_view bytes : inputs) {
        for (const TCharCode code : codes) {
            SCOPED_TRACE(std::string(bytes) + " in code " + std::to_string(code));
            TConvertCounts want{1, 2, 3}, got{1, 2, 3};
            std::string expected;
            const bool ok = DecodeText(bytes, code, expected, &want);
            std::string text(bytes);
            ASSERT_EQ(DecodeTextInPlace(text, code, &got), ok);
            if (!ok) continue;
            EXPECT_EQ(text, expected);
            EXPECT_EQ(got.bad, want.bad);
            EXPECT_EQ(got.unmappable, want.unmappable);
            EXPECT_EQ(got.lossy, want.lossy);
        }
    }
}

}  // namespace

// Text that Linux's converters wrote by the JIS X 0208 table spells seven characters with
// other code points than code page 932 does. A file that spells each of them one way only
// reads as their Shift-JIS characters without loss and writes back byte for byte in its
// own spelling; one that spells a character both ways cannot, and says so.
TEST(TextEncoding, TheJisTableSpellingOfAUnicodeFileWritesBackByteForByte) {
    using tev::test::kJisTwinCases;
    const TCharCode codes[] = {ccUTF8N, ccUTF8, ccUnicode, ccUnicodeBE, ccUTF7};
    for (TCharCode code : codes) {
        for (std::size_t k = 0; k < std::size(kJisTwinCases); ++k) {
            const auto& twin = kJisTwinCases[k];
            for (const bool jis : {true, false}) {
                SCOPED_TRACE(testing::Message() << int(code) << " twin " << k << " jis " << jis);
                const char16_t c = jis ? twin.jisTable : twin.codePage;
                const std::u16string text = u"前" + std::u16string(1, c) + u"後\r\n";
                const std::string file = tev::test::UnicodeFileBytes(text, code);
                TConvertCounts counts;
                std::string sjis;
                ASSERT_TRUE(DecodeText(file, code, sjis, &counts));
                EXPECT_EQ(sjis, Sjis(u"前") + twin.sjis + Sjis(u"後\r\n"));
                EXPECT_EQ(counts.Lost(), 0u);
                const TJisSpelling spelling = counts.SpellingToKeep();
                EXPECT_EQ(spelling, jis ? 1u << k : 0u);
                std::string back;
                ASSERT_TRUE(EncodeText(sjis, code, back, spelling));
                EXPECT_EQ(back, file);
            }
        }
    }

    struct Case {
        std::u16string text;
        TJisSpelling keep;
        std::size_t lost;
    } cases[] = {
        {u"\u301C\uFF5E", 0, 1},                      // 〜 both ways: the one-way form is lost
        {u"\u301C\u2225\u2014\u301C", 0b1000001, 0},  // each its own way
        {u"\u301C\U0001F600", 0b1, 1},                // an emoji is lost whatever the spelling
        {u"\u2212\uFF0D\u00A2", 0, 2},                // one mixed twin keeps the code page's table
        // Beside another one-way form, lost anyway, the twins are not told apart from it:
        // the code page's table.
        {u"\u301C\u00A5", 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(tev::test::UnicodeFileBytes(c.text, ccUTF8N)));
        TConvertCounts counts;
        std::string sjis;
        ASSERT_TRUE(
            DecodeText(tev::test::UnicodeFileBytes(c.text, ccUTF8N), ccUTF8N, sjis, &counts));
        EXPECT_EQ(counts.SpellingToKeep(), c.keep);
        EXPECT_EQ(counts.Lost(), c.lost);
    }
}

// A document from a Shift-JIS file has the code page's spelling: saved as UTF-8 it takes
// the code page's code points, as before.
TEST(TextEncoding, ShiftJisTextSavedAsUnicodeTakesTheCodePagesCodePoints) {
    const TConvertResult r = EncodeTextForSave("\x81\x60\x81\x5C", ccUTF8N);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.text, "\xEF\xBD\x9E\xE2\x80\x95");  // U+FF5E U+2015
}
