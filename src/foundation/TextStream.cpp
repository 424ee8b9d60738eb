/*
 * Prepares a loaded file's bytes for display and words the messages for what goes wrong with
 * reading, converting and saving. Data passes through a TMemoryStream: SkipBom moves Position past
 * the byte-order mark, the ReplaceNul functions turn zero characters into spaces in place, and
 * StreamToWide decodes the result to UTF-16. Position matters to the decoder for UTF-8 and UTF-16,
 * which are read from there on, while the other codes are decoded from the whole buffer. The
 * message functions only build text, from a name, a code, an error number or the conversion
 * counts, and leave showing it to their callers.
 */
#include "foundation/TextStream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "foundation/EncodingConvert.h"
#include "foundation/MessageTexts.h"
#include "foundation/PathHelpers.h"
#include "foundation/StringUtils.h"
#include "foundation/Utf7.h"
#include "platform/core/Cp932.h"
#include "platform/core/FileAccess.h"
#include "platform/core/NativeText.h"
#include "platform/core/WorkerThread.h"

namespace tev::foundation {
namespace {

// A string and not a view like kCrLfW, because the messages below are joined with +, which takes
// strings and literals.
const std::u16string kCrLfText = u"\r\n";

// Looks at the start of the bytes whatever Position is, so the answer is the same before and after
// SkipBom. A stream shorter than the mark compares unequal and gives 0, as does a code without a
// mark.
std::size_t MarkLength(const TMemoryStream& stream, TCharCode code) {
    const std::string_view mark = BomOf(code);
    return !mark.empty() && std::string_view(stream.Bytes).substr(0, mark.size()) == mark
               ? mark.size()
               : 0;
}

// A relative name is made a full one first, so the platform calls get a complete path in the
// system's own encoding.
std::string NativePath(std::u16string_view name) {
    return platform::WideToNative(WideExpandFileName(name));
}

// The errors a read or a save meets, in the program's words: a read that the file's
// changes kept from ending says so, the rest as every file message does.
std::u16string ErrorText(int error) {
    if (error == EAGAIN)
        return u"ファイルが読み込みの間に他のプログラムによって変更され続けました。";
    if (error == EACCES || error == EPERM) return u"ファイルへのアクセスが拒否されました。";
    return platform::NativeToWide(platform::SystemErrorText(error));
}

// Leaves text untouched when the conversion failed; StreamToWide has already cleared it by then.
bool DecodeSjis(const TConvertResult& r, std::u16string& text) {
    if (!r) return false;
    text = SJISToWide(r.text);
    return true;
}

}  // namespace

// ccUTF8 has a mark while ccUTF8N, like the other codes not listed, gets an empty view. Callers
// must test for empty, since an empty mark would match the start of every file. The views point at
// literals and stay valid.
std::string_view BomOf(TCharCode code) {
    switch (code) {
        case ccUTF8:
            return "\xEF\xBB\xBF";
        case ccUnicode:
            return "\xFF\xFE";
        case ccUnicodeBE:
            return "\xFE\xFF";
        default:
            return {};
    }
}

// Acts only on a stream still at its start; anywhere else it returns 0 and leaves Position alone.
// The result is what RewriteBom expects as `skipped`.
int SkipBom(TMemoryStream& stream, TCharCode code) {
    if (stream.Position != 0) return 0;
    const std::size_t n = MarkLength(stream, code);
    stream.Position = n;
    return static_cast<int>(n);
}

// Overwrites the first bytes and does not insert, so the room the mark took must still be there; a
// stream shorter than the mark is lengthened first. With nothing skipped it does nothing, which
// keeps a file that had no mark from losing its first characters.
void RewriteBom(TMemoryStream& stream, TCharCode code, int skipped) {
    if (skipped <= 0) return;
    const std::string_view mark = BomOf(code);
    if (stream.Bytes.size() < mark.size()) stream.Bytes.resize(mark.size());
    stream.Bytes.replace(0, mark.size(), mark);
    stream.Position = mark.size();
}

// UTF-16 needs its own walk because ordinary text is full of zero bytes: "A" in little endian is
// 41 00, and replacing the single byte would make it 41 20, another character.
std::int64_t ReplaceNulsForCode(TMemoryStream& stream, TCharCode code) {
    if (code == ccUnicode || code == ccUnicodeBE) return ReplaceNulWordsInUtf16Stream(stream, code);
    return ReplaceNulsInStream(stream, code);
}

std::int64_t ReplaceNulsInStream(TMemoryStream& stream, TCharCode code) {
    // A loaded file is walked here whole, and seldom holds a zero byte: found by memchr, a
    // large file's pieces at once on several threads.
    constexpr std::size_t kPiece = std::size_t{8} << 20;
    // The walk starts after the mark. Each zero byte becomes one space, so the length and every
    // offset, Position included, stay valid.
    char* const from =
        stream.Bytes.data() + std::min(MarkLength(stream, code), stream.Bytes.size());
    const auto size = static_cast<std::size_t>(stream.Bytes.data() + stream.Bytes.size() - from);
    // Rounded up, so 20 MiB makes three pieces of 8, 8 and 4 MiB. An empty stream still gets one
    // piece, whose loop ends at once.
    const int pieces = static_cast<int>(std::max<std::size_t>(1, (size + kPiece - 1) / kPiece));
    // One slot for each piece, so the threads share no counter and need no lock. The sum below
    // relies on RunShared returning only after all the pieces are done.
    std::vector<std::int64_t> counts(static_cast<std::size_t>(pieces));
    auto replace = [&](int k) {
        char* p = from + static_cast<std::size_t>(k) * kPiece;
        // The last piece ends at the end of the data, not at a full kPiece.
        char* const end = from + std::min(size, (static_cast<std::size_t>(k) + 1) * kPiece);
        std::int64_t& count = counts[static_cast<std::size_t>(k)];
        // memchr answers null when the rest of the piece holds no zero byte, which ends the loop
        // through p itself.
        while (p < end &&
               (p = static_cast<char*>(std::memchr(p, '\0', static_cast<std::size_t>(end - p))))) {
            *p++ = ' ';
            ++count;
        }
    };
    if (pieces == 1)
        replace(0);
    else
        platform::TWorkerThread::RunShared(pieces, replace);
    std::int64_t count = 0;
    for (const std::int64_t c : counts) count += c;
    return count;
}

// Steps two bytes at a time from the end of the mark, so a zero pair counts only when it is one
// whole unit. In little endian 41 00 00 01 ("A", U+0100) the two middle zeros belong to different
// units and stay. A single byte left over at the end is not touched.
std::int64_t ReplaceNulWordsInUtf16Stream(TMemoryStream& stream, TCharCode code) {
    std::int64_t count = 0;
    const std::size_t low = code == ccUnicodeBE ? 1 : 0;  // where 0x20 goes in the unit
    std::string& b = stream.Bytes;
    for (std::size_t i = MarkLength(stream, code); i + 1 < b.size(); i += 2) {
        if (b[i] == '\0' && b[i + 1] == '\0') {
            b[i + low] = ' ';
            ++count;
        }
    }
    return count;
}

// Returns false with an empty text when anything below throws. A caller that wants the mark left
// out of UTF-8 or UTF-16 text must call SkipBom first, because nothing here takes it off for those
// codes.
bool StreamToWide(const TMemoryStream& stream, TCharCode code, std::u16string& text) {
    text.clear();
    try {
        const std::string_view whole = stream.Bytes;
        // substr throws for a start beyond the end, so a Position past the data is brought back to
        // the end and gives an empty rest.
        const std::string_view rest =
            whole.substr(stream.Position < whole.size() ? stream.Position : whole.size());
        switch (code) {
            case ccUTF8:
            case ccUTF8N:
                return platform::Utf8ToUtf16(rest, text);
            case ccUnicode:
            case ccUnicodeBE: {
                const bool big = code == ccUnicodeBE;
                // Half the byte count, rounded down: five bytes give two units and the last byte
                // is dropped. Units are copied as they are, with no check that surrogates come in
                // pairs.
                text.resize(rest.size() / 2);
                for (std::size_t k = 0; k < text.size(); ++k) {
                    const auto b0 = static_cast<unsigned char>(rest[2 * k]);
                    const auto b1 = static_cast<unsigned char>(rest[2 * k + 1]);
                    // Little endian 42 30 gives (0x30 << 8) | 0x42 = 0x3042; big endian takes the
                    // first byte as the high one. The bytes are made unsigned above so that values
                    // from 0x80 up do not spread their sign into the result.
                    text[k] = static_cast<char16_t>(big ? (b0 << 8) | b1 : (b1 << 8) | b0);
                }
                return true;
            }
            case ccUTF7:
                text = Utf7StringToWide(whole);
                return true;
            case ccSJIS:
                text = SJISToWide(whole);
                return true;
            case ccJIS:
            case ccJISAscii:
                text = SJISToWide(JisTextToSjis(whole));
                return true;
            case ccEUC:
                text = SJISToWide(EucTextToSjis(whole));
                return true;
            default:
                // Codes without a case of their own, ccUnknown among them, have their encoding
                // detected from the bytes. This goes by way of Shift-JIS, so a character without a
                // Shift-JIS form does not come through as itself.
                return DecodeSjis(ConvertDetected(whole, cvSJIS), text);
        }
    } catch (...) {
        text.clear();
        return false;
    }
}

// An empty name is answered here, before it could be expanded into a path and probed.
int CheckFileOpenMode(std::u16string_view fileName) {
    if (fileName.empty()) return 9;
    return platform::ProbeOpenMode(NativePath(fileName));
}

// Failure is reported by throwing EFileError, and the return value is 0 whenever there is one.
// Callers must catch, not test the number.
int TryOpenFileExclusive(std::u16string_view fileName) {
    const platform::TFileResult r = platform::ProbeOpenForWriting(NativePath(fileName));
    if (!r) throw platform::EFileError(r);
    return 0;
}

// True only when the name is not found as it stands but is found once expanded. A relative name
// that already resolves gives false.
bool IsRelativeExistingFile(std::u16string_view name) {
    if (name.empty() || IsAbsolutePathW(name)) return false;
    return !WideFileExists(name) && WideFileExists(WideExpandFileName(name));
}

void ChangeToExeFolder() {}

void ChangeToFileFolder(std::u16string_view) {}

std::u16string SaveCurrentDir() {
    return WideGetCurrentDir();
}

// There is nothing to put back, since the two Change functions above leave the current folder as
// it is.
void RestoreCurrentDir(std::u16string_view) {}

// The width grows in steps: rows up to 13 high get 1, rows of 14 to 26 get 2, and rows from 27 up
// get 3.
int MarkPenWidth(int rowHeight) {
    if (rowHeight < 14) return 1;
    if (rowHeight < 27) return 2;
    return 3;
}

std::u16string ReadFailedMessage(std::u16string_view name, int error) {
    std::u16string out = std::u16string(name) + kCrLfText + kCrLfText;
    // An error of 0 means no cause is known, and the paragraph naming it is left out.
    if (error != 0) out += ErrorText(error) + kCrLfText + kCrLfText;
    return out + std::u16string(AppMessageTexts[kMsgFileReadFailed]);
}

std::u16string ConvertFailedMessage(std::u16string_view name, TCharCode code) {
    return WideExtractFileName(name) + kCrLfText + CharCodeNameW(code, false) +
           u"で文字コードの変換ができませんでした。" + kCrLfText +
           u"指定文字コードを変更して、再度開いてください。";
}

namespace {

std::u16string UnconvertibleLine(std::u16string_view name, TCharCode code) {
    return WideExtractFileName(name) + kCrLfText + CharCodeNameW(code, false) +
           u"で文字コードの変換ができない文字を含んでいます。" + kCrLfText;
}

constexpr std::u16string_view kShownReadOnlyText = u"\"?\"に変換し、ReadOnlyモードで表示します。";
constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";

}  // namespace

std::u16string PartlyConvertedMessage(std::u16string_view name, TCharCode code) {
    return UnconvertibleLine(name, code) + u"可能な限り変換して表示しました。";
}

std::u16string PartlyConvertedReadOnlyMessage(std::u16string_view name, TCharCode code) {
    // Bytes, not characters: what stands as "?" never was one.
    return WideExtractFileName(name) + kCrLfText + CharCodeNameW(code, false) +
           u"として読めないバイトを含んでいます。" + kCrLfText + std::u16string(kShownReadOnlyText);
}

std::u16string ConvertFailedShortMessage(bool preview) {
    return preview ? u"文字コードの変換ができませんでした。プレビューできません。"
                   : u"文字コードの変換ができませんでした。";
}

std::u16string NulCharsMessage(std::u16string_view name, std::int64_t count) {
    return std::u16string(name) + kCrLfText + kCrLfText + DecimalW(count) +
           u"個のNullを含んでいます。" + kCrLfText +
           u"スペースに変換して表示しますが、上書き保存するとNullがスペースとして保存されます。";
}

// byteCount is worded as a lower bound ("this many bytes or more"), so the limit that was reached
// is the number to pass, not an exact line length.
std::u16string LineTooLongMessage(std::u16string_view name, std::int64_t byteCount) {
    return std::u16string(name) + kCrLfText + kCrLfText +
           std::u16string(AppMessageTexts[kMsgFileReadFailed]) + kCrLfText +
           u"テキストファイルではないか、1行に" + DecimalW(byteCount) +
           u"バイト以上の文字列を含むファイルです。" + kCrLfText + kCrLfText +
           u"ファイルの読み込みを中止します。";
}

std::u16string AutoDetectFailedMessage(std::u16string_view name) {
    return std::u16string(name) + kCrLfText + kCrLfText + u"文字コードの自動判別に失敗しました。" +
           kCrLfText + u"文字コードを指定してください。" + kCrLfText;
}

std::u16string NotSjisMessage(std::u16string_view name) {
    return std::u16string(name) + kCrLfText + kCrLfText +
           u"Shift-JISに変換できない文字を含んでいます。" + kCrLfText +
           std::u16string(kShownReadOnlyText);
}

std::u16string ShownWithCode(char32_t c) {
    std::u16string code;
    // Digits are put in front from the lowest up, and the size test pads to four: 0x41 gives
    // "0041", 0 gives "0000" and 0x1F600 gives "1F600".
    for (char32_t rest = c; rest != 0 || code.size() < 4; rest >>= 4)
        code.insert(code.begin(), kHexDigits[rest & 0xF]);
    std::u16string shown;
    if (c >= 0x10000) {
        // Characters above U+FFFF need a surrogate pair. For U+1F600 the offset is 0xF600: its
        // upper part 0x3D gives D83D, its lower ten bits 0x200 give DE00.
        shown += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        shown += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else if (c >= 0x20 && c != 0x7F) {
        shown += static_cast<char16_t>(c);
    }
    // Control characters were not added to `shown`, so they appear by code alone, a tab as
    // "U+0009".
    return shown.empty() ? u"U+" + code : shown + u"(U+" + code + u")";
}

std::u16string UnwritableCharText(TCharCode code, std::size_t line, std::string_view sjis) {
    const std::u16string where = DecimalW(static_cast<std::int64_t>(line)) + u"行目の";
    const std::u16string codeName = CharCodeNameW(code, false);
    std::size_t bad = 0;
    const std::u16string decoded = platform::Cp932ToUtf16(sjis, &bad);
    // The character itself can be shown only if the bytes decode without error to a single unit.
    // Everything else falls through to the list of bytes below.
    if (bad == 0 && decoded.size() == 1)
        return where + u" " + ShownWithCode(decoded[0]) + u" は、" + codeName +
               u"では保存できない文字です。";
    std::u16string hex;
    for (const char b : sjis) {
        // Made unsigned before it is split into hex digits; a negative char would index outside
        // kHexDigits.
        const auto byte = static_cast<unsigned char>(b);
        hex += {u' ', kHexDigits[byte >> 4], kHexDigits[byte & 0xF]};
    }
    return where + u"文字として読めないバイト" + hex + u" は、" + codeName +
           u"では保存できません。";
}

std::u16string NotSjisMessage(std::u16string_view name, const TConvertCounts& met) {
    const std::u16string head = std::u16string(name) + kCrLfText + kCrLfText;
    // The general message wins when a character has no Shift-JIS form at all, and also serves when
    // the counts name no cause. Past this test either otherOneWay is set or jisTableSpelt has a
    // bit, which the rest relies on.
    if (met.unmappable > 0 || (!met.otherOneWay && met.jisTableSpelt == 0))
        return NotSjisMessage(name);
    if (met.otherOneWay)
        return head + u"Shift-JISに変換できない文字を含んでいます。" + kCrLfText +
               u"似た文字に変換し、ReadOnlyモードで表示します。";
    // Only the twins met in their JIS-table form can be the ones spelt both ways.
    std::u16string pairs;
    int count = 0;
    for (std::size_t k = 0; k < platform::kCp932JisTwinCount; ++k) {
        // Bit k of jisTableSpelt stands for entry k of kCp932JisTwins. With bits 0 and 1 set, two
        // pairs are listed with "、" between them and count ends at 2, which picks the "one of
        // these" ending below.
        if (!((met.jisTableSpelt >> k) & 1)) continue;
        if (count++ > 0) pairs += u"、";
        pairs += ShownWithCode(platform::kCp932JisTwins[k].jisTable) + u" と " +
                 ShownWithCode(platform::kCp932JisTwins[k].codePage);
    }
    return head + u"同じ文字を2通りの書き方で含んでいます: " + pairs +
           (count > 1 ? u" のいずれか。" : u"。") + kCrLfText +
           u"Shift-JISでは1つの文字になり、保存すると片方の書き方にそろうため、"
           u"ReadOnlyモードで表示します。";
}

std::u16string NotSjisInputMessage(bool nothingEntered) {
    if (nothingEntered)
        return std::u16string(u"入力された文字は、すべてShift-JISに変換できない文字です。") +
               kCrLfText + u"何も入力しませんでした。";
    return std::u16string(u"入力された文字は、Shift-JISに変換できない文字を含んでいます。") +
           kCrLfText + u"その文字を除いて入力しました。";
}

std::u16string FileTooLargeMessage(std::u16string_view name) {
    return WordWrapOffMessage(name);
}

std::u16string SaveFailedMessage(std::u16string_view name, int error) {
    std::u16string out = std::u16string(name) + kCrLfText + kCrLfText;
    // Neutral words for a refusal: the writer's message after them says whether the file or
    // its folder refused.
    if (error != 0)
        return out + platform::NativeToWide(platform::SystemErrorText(error)) + kCrLfText;
    // Reached only with error 0: without a cause from the system, the text gives general advice on
    // what to check.
    return out + u"ファイルの保存に失敗しました。" + kCrLfText +
           u"ファイルやドライブが書き込み可能か、ドライブ容量が十分か等確認してください。" +
           kCrLfText;
}

}  // namespace tev::foundation
