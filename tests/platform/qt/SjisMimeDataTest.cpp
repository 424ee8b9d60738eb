// The clipboard's data made of Shift-JIS text: other programs get the text as they always
// did (decoded, the CR of each CR LF left out), made in one pass when they ask; a copy holds
// its own bytes; this program's own paste takes them as they were put.

#include "platform/qt/SjisMimeData.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <QClipboard>
#include <QGuiApplication>
#include <memory>
#include <string>

#include "QtTestApp.h"
#include "platform/core/Cp932.h"
#include "platform/qt/QtClipboard.h"

namespace tev::platform {
namespace {

using namespace std::string_literals;

// The desktop's text of Shift-JIS as the clipboard made it before it was made in one pass:
// decoded whole, respelt, CR LF replaced by LF, then UTF-8.
QByteArray ByWholeConversions(std::string_view sjis, TJisSpelling spelling) {
    std::u16string units = Cp932ToUtf16(sjis.substr(0, sjis.find('\0')));
    for (char16_t& u : units) u = Cp932Respell(u, spelling);
    return QString::fromStdU16String(units)
        .replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .toUtf8();
}

// glibc's CP932 converter over the text, then every CR left out (iconv | tr -d '\r').
std::string ByIconv(std::string_view sjis) {
    iconv_t cd = iconv_open("UTF-8", "CP932");
    std::string out(sjis.size() * 3, '\0');
    char* in = const_cast<char*>(sjis.data());
    char* to = out.data();
    std::size_t inLeft = sjis.size(), outLeft = out.size();
    const std::size_t r = iconv(cd, &in, &inLeft, &to, &outLeft);
    iconv_close(cd);
    if (r == static_cast<std::size_t>(-1)) return "iconv failed";
    out.resize(out.size() - outLeft);
    std::erase(out, '\r');
    return out;
}

// Every character of JIS X 0208 that code page 932 decodes as glibc does, lines of sixty
// bytes ending in `lineBreak`.
std::string EveryJisCharacter(std::string_view lineBreak) {
    std::string text;
    std::size_t line = 0;
    for (int lead = 0x81; lead <= 0xEA; ++lead) {
        if (lead == 0xA0) lead = 0xE0;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) continue;
            const auto code = static_cast<std::uint16_t>(lead << 8 | trail);
            if (Cp932DecodeCode(code) == kCp932NoCode) continue;
            text += static_cast<char>(lead);
            text += static_cast<char>(trail);
            if ((line += 2) >= 60) {
                text += lineBreak;
                line = 0;
            }
        }
    }
    return text;
}

// Another program's UTF-8 bytes, converted a piece at a time, give what Qt's decoding of the
// whole text did: the Shift-JIS bytes, the count left out (malformed sequences included) and
// the forms the twins came in, however the pieces fall.
TEST(SjisMimeData, AnotherProgramsBytesGoInAsQtsDecodingOfTheWholeTextGaveThem) {
    const std::string jis = "\u301C\u2212\u2016", page = "\uFF5E\uFF0D\u2225";
    const std::string texts[] = {
        "plain\nlines\r\nand a lone CR\rend",
        "\xEF\xBB\xBF" "bom first\n\xEF\xBB\xBF" "bom after a break\n",
        "bad \xC3\x28 \x80 \xC0\xAF \xED\xA0\x80 \xF4\x90\x80\x80 \xE3\x81\nopen at a break\xE3",
        "twins " + jis + "\n" + page + "\n" + jis + page + "\n",
        "only the code page's " + page + "\n\u304B\u3099 \U0001F600 \u00A5\n",
        "up to a zero\n\u65E5\u672C\0after it\n",
    };
    for (const std::string& text : texts) {
        std::string many;
        for (int i = 0; i < 50; ++i) many += text + "\n";
        for (const std::string& utf8 : {text, many}) {
            SCOPED_TRACE(utf8.substr(0, 40));
            std::size_t wholeLeftOut = 0;
            TJisTwinsMet wholeTwins;
            const std::string whole = DesktopTextToSjis(
                QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())), &wholeLeftOut,
                &wholeTwins);
            for (const std::size_t pieceSize :
                 {std::size_t{1}, std::size_t{7}, std::size_t{1} << 20}) {
                std::size_t leftOut = 0;
                TJisTwinsMet twins;
                EXPECT_EQ(DesktopUtf8ToSjis(utf8, &leftOut, &twins, pieceSize), whole) << pieceSize;
                EXPECT_EQ(leftOut, wholeLeftOut) << pieceSize;
                EXPECT_EQ(twins, wholeTwins) << pieceSize;
            }
        }
    }
}

TEST(SjisMimeData, OtherProgramsGetTheTextAsTheWholeConversionsGaveIt) {
    const std::string kanji = "\x8A\xBF\x8E\x9A";  // 漢字
    struct Case {
        const char* what;
        std::string sjis;
        TJisSpelling spelling;
    };
    const Case cases[] = {
        {"CR LF lines", "a\r\nb\r\n" + kanji + "\r\n", 0},
        {"LF lines and a lone CR", "a\nb\rc\r\r\n\n", 0},
        {"a CR LF across sixteen-byte blocks",
         std::string(15, 'x') + "\r\n" + std::string(31, 'y') + "\r" + kanji + "\r", 0},
        {"a CR LF after double-byte text", kanji + kanji + "\r\n" + kanji + "\r\n", 0},
        {"cut at its first zero byte", "ab\r\nc\0d\r\n"s, 0},
        {"bytes that are no character", "\x81\r\n\xFD\xFE\xFF\x85\x40\x80\xA0 ok", 0},
        {"the twins the code page's way", "\x81\x60\x81\x61\x81\x7C\x81\x91\x81\x5C", 0},
        {"the twins the JIS table's way", "\x81\x60\x81\x61\x81\x7C\x81\x91\x81\x5C" + kanji,
         0x7F},
        {"every JIS character with CR LF", EveryJisCharacter("\r\n"), 0},
        {"every JIS character with LF, some twins respelt", EveryJisCharacter("\n"), 0b101},
    };
    for (const Case& c : cases) {
        const TSjisMimeData mime(c.sjis, c.spelling);
        const QByteArray expected = ByWholeConversions(c.sjis, c.spelling);
        EXPECT_EQ(mime.data(QStringLiteral("text/plain")), expected) << c.what;
        EXPECT_EQ(mime.text(), QString::fromUtf8(expected)) << c.what;
    }
    // Beside glibc's converter of the same bytes.
    for (const char* lineBreak : {"\r\n", "\n"}) {
        const std::string text = EveryJisCharacter(lineBreak);
        const TSjisMimeData mime(text, 0);
        EXPECT_EQ(mime.data(QStringLiteral("text/plain")).toStdString(), ByIconv(text));
    }
}

// A copy keeps the text as it was put, however the document goes on; a box offers its
// markers; this program's paste takes the bytes as they are, and learns how other programs
// were handed the twins.
TEST(SjisMimeData, TheClipboardHoldsTheCopyAndThisProgramTakesItsBytesBack) {
    tev::testing::QtTestApp();
    TQtClipboard clipboard;
    std::string document = "\x81\x60 box\r\n\x85\x40 row\r\n";  // 〜, and a byte pair no character
    clipboard.SetText(document, 0b1, {"TEditor Box Type", "MSDEVColumnSelect"});
    document.assign("changed");
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime);
    EXPECT_EQ(mime->text(), QString::fromUtf8("\u301C box\n\u30FB row\n"));
    const std::string bytes = "\x81\x60 box\r\n\x85\x40 row\r\n";
    for (const char* marker : {"TEditor Box Type", "MSDEVColumnSelect"}) {
        EXPECT_TRUE(clipboard.HasFormat(marker)) << marker;
        EXPECT_EQ(clipboard.Data(marker), bytes + '\0') << marker;
    }
    std::size_t unmappable = 9;
    TJisTwinsMet twins;
    EXPECT_EQ(clipboard.Text(&unmappable, &twins), bytes);
    EXPECT_EQ(unmappable, 0u);
    EXPECT_EQ(twins, (TJisTwinsMet{0b1, 0, 0b1}));
    const std::vector<std::string_view> markers = {"TEditor Box Type"};
    EXPECT_TRUE(clipboard.Facts(markers, {}).textHasLineBreak);
    EXPECT_TRUE(clipboard.Facts(markers, {}).hasMarker);

    // Another program's text is converted, its line breaks CR LF.
    QGuiApplication::clipboard()->setText(QString::fromUtf8("\uFF5Ea\nb\r\nc\u4E02"));
    EXPECT_EQ(clipboard.Text(&unmappable, &twins), "\x81\x60" "a\r\nb\r\nc");
    EXPECT_EQ(unmappable, 1u);
    EXPECT_EQ(twins, (TJisTwinsMet{0, 0b1, 0}));
    QGuiApplication::clipboard()->setText(QStringLiteral("one line"));
    EXPECT_FALSE(clipboard.Facts(markers, {}).textHasLineBreak);
    EXPECT_FALSE(clipboard.Facts(markers, {}).hasMarker);
}

}  // namespace
}  // namespace tev::platform
