#pragma once
// A document's Shift-JIS text and the bytes of a file in one of the program's encodings,
// both ways, as the editor controls and the grep tool load and save files. Shift-JIS and
// the unconverted form are the bytes themselves, so a Shift-JIS file loads byte for byte
// and its unedited text saves byte-identical (vendor characters such as ED 40 included).

#include <optional>
#include <string>
#include <string_view>

#include "foundation/CharCode.h"
#include "foundation/EncodingConvert.h"

namespace tev::foundation {

// A file's bytes in `code` as Shift-JIS text, written into `sjis` (whose capacity is kept);
// a byte-order mark of the code is skipped and ccUnknown is detected. False when the bytes
// are not text of that code; `sjis` then holds nothing useful. What the conversion met (bad
// bytes, characters without a Shift-JIS form, each now "?") is added to `counts` when one is
// given.
bool DecodeText(std::string_view bytes, TCharCode code, std::string& sjis,
                TConvertCounts* counts = nullptr);

// DecodeText within the bytes' own buffer where the code allows it (a large file is then
// held once), else into a new one: `bytes` becomes the Shift-JIS text.
bool DecodeTextInPlace(std::string& bytes, TCharCode code, TConvertCounts* counts = nullptr);

// Whether `code` has a writer: Shift-JIS, unconverted, JIS (both endings), EUC-JP, UTF-8
// with and without mark, UTF-16 LE and BE with mark, UTF-7.
bool HasTextWriter(TCharCode code);

// The bytes of a file holding Shift-JIS text in `code`, byte-order mark included; a Unicode
// encoding writes the twins of `spelling` (the file's, as its load found it) in their
// JIS-table form. Not ok for a code without a writer; the counts tell what could not be
// written as it stands (each such character became "?").
TConvertResult EncodeTextForSave(std::string_view sjis, TCharCode code, TJisSpelling spelling = 0);

// Shift-JIS text in `code` (and `spelling`, as EncodeTextForSave) as the bytes of a file,
// only when every character is written as it stands and the bytes read back as the same
// text. False when the code cannot be written or some character has no form in it or would
// not read back the same.
bool EncodeText(std::string_view sjis, TCharCode code, std::string& bytes,
                TJisSpelling spelling = 0);

// A character of Shift-JIS text that a save cannot write: its line (1 for the first; a line
// ends at LF) and its bytes.
struct TUnwritableChar {
    std::size_t line = 0;
    std::string bytes;
};
// The first character that EncodeTextForSave in `code` meets as bad or without a form, for
// the user to find it; nothing when there is none.
std::optional<TUnwritableChar> FirstUnwritableChar(std::string_view sjis, TCharCode code,
                                                   TJisSpelling spelling = 0);

}  // namespace tev::foundation
