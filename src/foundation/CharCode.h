#pragma once
// The numberings of a text's encoding and line break, their display names, and the moves
// between Shift-JIS bytes and UTF-16.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tev::foundation {

// The encoding a document carries (editor, dialogs, status bar).
using TCharCode = std::uint8_t;
inline constexpr TCharCode ccSJIS = 0;
inline constexpr TCharCode ccUTF8 = 1;       // with byte-order mark
inline constexpr TCharCode ccUnicode = 2;    // UTF-16LE with byte-order mark
inline constexpr TCharCode ccUnicodeBE = 3;  // UTF-16BE with byte-order mark
inline constexpr TCharCode ccRaw = 4;        // written unconverted
inline constexpr TCharCode ccJIS = 6;        // runs end with ESC ( J
inline constexpr TCharCode ccJISAscii = 7;   // runs end with ESC ( B
inline constexpr TCharCode ccEUC = 8;
inline constexpr TCharCode ccAuto = 9;
inline constexpr TCharCode ccUTF8N = 10;  // without byte-order mark
inline constexpr TCharCode ccUTF7 = 11;
inline constexpr TCharCode ccUnknown = 12;

// The encoding the detection and conversion routines speak.
using TConvCode = int;
inline constexpr TConvCode cvAscii = 0;
inline constexpr TConvCode cvBinary = 1;
inline constexpr TConvCode cvJIS = 2;
inline constexpr TConvCode cvJISAscii = 3;
inline constexpr TConvCode cvEUC = 4;
inline constexpr TConvCode cvSJIS = 5;
inline constexpr TConvCode cvUTF16LE = 6;
inline constexpr TConvCode cvUTF16BE = 7;
inline constexpr TConvCode cvUTF8BOM = 8;
inline constexpr TConvCode cvAuto = 9;
inline constexpr TConvCode cvUTF8 = 10;
inline constexpr TConvCode cvUTF7 = 11;
inline constexpr TConvCode cvUnknown = 99;

// Which of the seven characters that code page 932 and the JIS X 0208 table give different
// code points (platform::kCp932JisTwins) a Unicode text spells the JIS-table way: bit k
// for twin k. A document keeps the spelling of its file, and a save in a Unicode encoding
// writes those twins so again; 0 is the code page's spelling throughout. The same type as
// platform::TJisSpelling, named without the codec's header.
using TJisSpelling = std::uint8_t;
// The encodings that spell those characters one way or the other.
bool IsUnicodeCharCode(TCharCode code);

using TLineBreakCode = int;
inline constexpr TLineBreakCode lbNone = 0;
inline constexpr TLineBreakCode lbCRLF = 1;
inline constexpr TLineBreakCode lbCR = 2;
inline constexpr TLineBreakCode lbLF = 3;

TCharCode ConvCodeToCharCode(TConvCode code);
TConvCode CharCodeToConvCode(TCharCode code);

// Display name of an encoding, as Shift-JIS bytes or UTF-16.
std::string CharCodeName(TCharCode code, bool longName);
std::u16string CharCodeNameW(TCharCode code, bool longName);
// The TConvCode of a long display name (exact, case-sensitive); 0 for any other text.
TConvCode CharCodeFromName(std::string_view name);

// The choice lists of the dialogs, in display order (Shift-JIS bytes).
inline constexpr int kEncodingNameCount = 8;
const std::string& EncodingLongName(int index);   // "JIS" ... "Unicode(UTF-7)"
const std::string& EncodingShortName(int index);  // "JIS" ... "UTF7"
inline constexpr int kLineBreakNameCount = 3;
const std::string& LineBreakLongName(int index);  // "CR + LF", "CR ONLY", "LF ONLY"
const std::string& AutoDetectName();              // "自動判別"
const std::string& UndeterminedName();            // "判別不可"

TLineBreakCode LineBreakFromName(std::string_view name);
// Short name of a line break; a value outside 1-3 is first set to lbCRLF.
std::string LineBreakShortName(TLineBreakCode& code);

std::u16string SJISToWide(std::string_view sjis);
std::string WideToSJIS(std::u16string_view wide);
bool IsJapaneseLocale();
// Where a document's Shift-JIS text meets UTF-16 text. The program's code page is always
// 932, whatever the user's locale, so these are SJISToWide and WideToSJIS.
std::u16string AnsiToWideJ(std::string_view text);
std::string WideToAnsiJ(std::u16string_view text);
// True when some character has no Shift-JIS form that decodes back to it ("¥" included).
bool HasUnmappableChars(std::u16string_view text);
// Text from outside (typed, committed by the input method, pasted, dropped) as Shift-JIS by
// the program's one mapping of such text (platform::Utf16ToCp932Holding): a character
// without a form is left out and counted in `refused`. "¥" and "‾" go in as the bytes of
// JIS X 0201 that Shift-JIS gives them, 0x5C and 0x7E: the same bytes as "\\" and "~".
std::string InputToSJIS(std::u16string_view text, std::size_t* refused = nullptr);
// Find or replace text as Shift-JIS, taken as typed text is (InputToSJIS), whether typed or
// given whole: "¥100" searches 0x5C "100", as the ¥ key of a Japanese keyboard types it and as
// Japanese text stores it. Nothing when a character has no form: a search for the "?" that
// would stand in its place finds other text.
std::optional<std::string> SearchTextToSJIS(std::u16string_view text);
// The refusals of such text.
inline constexpr std::u16string_view kFindTextNotSjisText =
    u"検索文字列にShift-JISで表せない文字が含まれています。";
inline constexpr std::u16string_view kReplaceTextNotSjisText =
    u"置換文字列にShift-JISで表せない文字が含まれています。";
// The notice for pasted text that spells some of the seven twins otherwise than the
// document.
inline constexpr std::u16string_view kRespeltInputText =
    u"貼り付けた文字の 〜 ‖ − ¢ £ ¬ ― の一部は、この文書とは別のUnicodeの文字でした。\r\n"
    u"この文書での表し方にそろえて入力しました。";

}  // namespace tev::foundation
