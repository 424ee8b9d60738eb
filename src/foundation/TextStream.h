#pragma once
// What the editor controls do with a file's bytes around loading and saving: byte-order
// marks, NUL characters turned into spaces, decoding a whole stream of a given encoding to
// UTF-16, probing how a file may be opened, and the load and save messages the windows
// show. Nothing here changes the current directory: paths are resolved explicitly.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/CharCode.h"

namespace tev::foundation {

struct TConvertCounts;

// A file's raw bytes in memory and a read position.
struct TMemoryStream {
    std::string Bytes;
    std::size_t Position = 0;
};

// The byte-order mark of an encoding code: EF BB BF for 1, FF FE for 2, FE FF for 3; empty
// for the others.
std::string_view BomOf(TCharCode code);

// At position 0, moves past the code's mark when the stream starts with it; the number of
// bytes skipped (0, 2 or 3).
int SkipBom(TMemoryStream& stream, TCharCode code);
// Writes the code's mark over the start of the stream when `skipped` is above 0, and
// leaves the position after it.
void RewriteBom(TMemoryStream& stream, TCharCode code, int skipped);

// Turns NUL characters after the mark into spaces and counts them; the position stays.
// For UTF-16 (2 and 3) a NUL is a 16-bit unit 0, for every other code a byte 0 (never part
// of a double-byte character, whatever byte precedes it).
std::int64_t ReplaceNulsForCode(TMemoryStream& stream, TCharCode code);
std::int64_t ReplaceNulsInStream(TMemoryStream& stream, TCharCode code);
std::int64_t ReplaceNulWordsInUtf16Stream(TMemoryStream& stream, TCharCode code);

// Decodes the stream as `code`: UTF-8 (1, 10) and UTF-16 (2, 3) from the position (the
// caller has skipped the mark), the others from the start; 9 and unknown codes are
// detected. False when the bytes are not text of that encoding; a stream that holds
// nothing after its mark is an empty text, not a failure.
bool StreamToWide(const TMemoryStream& stream, TCharCode code, std::u16string& text);

// How a file may be opened: 0 for reading and writing (no other program holds it against
// writers), 1 for reading only, 9 not at all (missing, no regular file, locked exclusively).
int CheckFileOpenMode(std::u16string_view fileName);
// Opens the file for reading and writing with others denied writing, and closes it; 0 on
// success, else raises the open error (platform::EFileError).
int TryOpenFileExclusive(std::u16string_view fileName);
// A relative name that does not exist as given but does after expansion.
bool IsRelativeExistingFile(std::u16string_view name);

// The current directory is never changed (other threads resolve paths meanwhile): these
// keep their names for the callers and do nothing.
void ChangeToExeFolder();
void ChangeToFileFolder(std::u16string_view fileName);
std::u16string SaveCurrentDir();
void RestoreCurrentDir(std::u16string_view dir);

// Pen width of the marks for a row height in pixels: 1 below 14, 2 below 27, else 3.
int MarkPenWidth(int rowHeight);

// Load and save messages. `error` is the errno captured where the failure happened.
std::u16string ReadFailedMessage(std::u16string_view name, int error);
std::u16string ConvertFailedMessage(std::u16string_view name, TCharCode code);
std::u16string PartlyConvertedMessage(std::u16string_view name, TCharCode code);
// For a document that opens read-only: what stands as "?" for the bytes that decoded to
// nothing must not be saved over them unnoticed. The message names them as bytes of `code`.
std::u16string PartlyConvertedReadOnlyMessage(std::u16string_view name, TCharCode code);
std::u16string ConvertFailedShortMessage(bool preview);
std::u16string NulCharsMessage(std::u16string_view name, std::int64_t count);
std::u16string LineTooLongMessage(std::u16string_view name, std::int64_t byteCount);
std::u16string AutoDetectFailedMessage(std::u16string_view name);
std::u16string NotSjisMessage(std::u16string_view name);
// The read-only notice for a document whose characters a save would not write back as they
// came, after what its decoding met: characters without a Shift-JIS form (as NotSjisMessage:
// they stand as "?"), else one-way forms (U+00A5 stands as "\"), else both spellings of one
// of the twins (platform::kCp932JisTwins), which become one character, named with their code
// points.
std::u16string NotSjisMessage(std::u16string_view name, const TConvertCounts& met);
// A character as a message shows it, with its code point: "〜(U+301C)"; a control character
// by its code point alone.
std::u16string ShownWithCode(char32_t c);
// The sentence of a save's refusal that names the first character `code` cannot write, the
// Shift-JIS `sjis`, and its line: "3行目の 髙(U+9AD9) は、EUCでは保存できない文字です。";
// bytes that are no character are named by their values.
std::u16string UnwritableCharText(TCharCode code, std::size_t line, std::string_view sjis);
// The notice when characters typed or pasted had no Shift-JIS form and were left out; with
// `nothingEntered`, when every character was, and nothing went in.
std::u16string NotSjisInputMessage(bool nothingEntered = false);
std::u16string FileTooLargeMessage(std::u16string_view name);
std::u16string SaveFailedMessage(std::u16string_view name, int error);

}  // namespace tev::foundation
