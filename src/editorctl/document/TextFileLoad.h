#pragma once
// How an editor control turns a file's bytes into its Shift-JIS text: the encoding detected
// (or given), the byte limit of a preview, the byte-order mark skipped, NUL characters made
// spaces, the text decoded and its line break found, and the load's failure texts. Pure
// functions of their inputs, so a loading thread can run them as well as the control.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/CharCode.h"
#include "foundation/EncodingConvert.h"

namespace tev::editorctl {

// Files above this size are not loaded.
inline constexpr std::int64_t kMaxLoadFileBytes = std::int64_t{1} << 30;
// A line longer than this (in bytes) cannot be edited: every load that meets one fails.
inline constexpr std::size_t kMaxLoadLineBytes = 0x7FFF;

struct TTextLoadOptions {
    foundation::TCharCode Code = foundation::ccAuto;  // ccAuto: detect
    std::int64_t MaxBytes = 0;                        // 0: the whole file
    bool DetectUtf7 = false;
    bool Preview = false;    // which short failure text
    bool NulToSpace = true;  // NUL characters become spaces; otherwise the text keeps them
};

struct TTextLoadResult {
    bool Ok = false;
    std::string Text;  // Shift-JIS
    foundation::TCharCode CharCode = foundation::ccSJIS;
    foundation::TCharCode DetectedCode = foundation::ccSJIS;
    foundation::TLineBreakCode LineBreak = foundation::lbNone;
    std::int64_t NulCount = 0;  // NUL characters that became spaces
    // What the conversion met: bad bytes and characters without an exact Shift-JIS form,
    // each now a "?".
    foundation::TConvertCounts Counts;
    std::u16string ErrorText;
    std::u16string ShortErrorText;
};

// Decodes the bytes read from `fileName`. An empty file, or one of only a byte-order mark,
// is an empty text; bytes that decode to nothing fail with the conversion texts. NUL
// characters become spaces when asked (and are counted); otherwise they stay in the text,
// which the rows hold whole, so that a save writes them back.
TTextLoadResult DecodeLoadedBytes(std::string bytes, std::u16string_view fileName,
                                  const TTextLoadOptions& options);

// Whether a line of the text (CR LF, CR and LF end lines) is longer than `limit` bytes. It
// looks for the last line break within each `limit` + 1 bytes from a line's start, so a text
// of short lines costs about one line's bytes for every `limit` of them.
bool HasLineLongerThan(std::string_view text, std::size_t limit);

// The texts of a load that read nothing, and of one that met an overlong line.
std::u16string ReadFailedText();
std::u16string LineTooLongShortText();
// The text of a save refused for lack of disk space.
std::u16string NoDiskSpaceText();

}  // namespace tev::editorctl
