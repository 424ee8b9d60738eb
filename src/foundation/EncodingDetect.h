#pragma once
// Guesses the Japanese or Unicode encoding of a byte buffer or of a file held in memory.
// The detectors keep no state, so any thread may call them; none looks beyond the first
// kDetectLimit bytes of its input.

#include <cstddef>
#include <string_view>

#include "foundation/CharCode.h"

namespace tev::foundation {

inline constexpr std::size_t kDetectLimit = 0x100000;

// A file loaded into memory, read from `position`.
struct TDetectStream {
    std::string_view data;
    std::size_t position = 0;
};

// Score-based guesser: 0, 1 (binary), 2, 3, 4, 5, 11 or 99 (EUC-JP and Shift-JIS tie).
TConvCode DetectConvCode(std::string_view text);
bool HasNulByte(std::string_view text);
int EucScore(std::string_view text);
int SjisScore(std::string_view text);
int Utf7Score(std::string_view text);
// endsWithJ: ESC ( J was seen at least as often as ESC ( B.
int JisScore(std::string_view text, bool& endsWithJ);
// A JIS code as the text ends its runs (ccJISAscii when ESC ( B ends most of them), so that a
// save writes the file's own escapes; any other code as it is.
TCharCode JisCodeByEnding(std::string_view text, TCharCode code);
// 0, 4, 5 or 99 for text whose EUC-JP and Shift-JIS scores are both `score`.
TConvCode ResolveEucSjisTie(std::string_view text, int score);

// Kana-counting guesser: 3, 4, 5 or 10. Reads up to the first NUL byte.
TConvCode GuessCodeByKana(std::string_view text);
int EucKanaScore(std::string_view text, bool& notEuc);
int SjisPairScore(std::string_view text);
int JisEscapeScore(std::string_view text);
int Utf8KanaScore(std::string_view text);
bool IsSjisKana(std::string_view pair);

// The stream paths read from position 0 and leave the position after what they read.
bool DetectBom(TDetectStream& stream, TCharCode& code);
// True when the first 8-bit character of the first kDetectLimit bytes (left in `bytes`) is
// a three-byte UTF-8 sequence.
bool IsUtf8Lead(TDetectStream& stream, std::string_view& bytes);
// The careful path. Returns Certain; when it is false the two candidates are set and `code`
// is left as it was.
bool DetectStreamCharCode(TDetectStream& stream, TCharCode& candidate1, TCharCode& candidate2,
                          TCharCode& code);
// The quick path: 0, 1, 2, 3, 6, 8, 10, 11 or 12.
TCharCode DetectStreamCharCodeQuick(TDetectStream& stream, bool allowUtf7);
// One pass over the first `length` bytes: 0, 2, 4, 5, 10, 11 or 99.
TConvCode ScanCharCode(std::string_view bytes, std::size_t length, bool allowUtf7);

}  // namespace tev::foundation
