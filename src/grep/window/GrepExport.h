#pragma once
// The result rows as the grep window writes them out: separated values for "CSVで保存" and
// "TSVで保存" (UTF-16LE with a byte-order mark and CR LF), and the fixed-width detail
// lines ("明細データ") of the hand-over to the editor.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/SafeFile.h"

namespace tev::grep {

// One exported line: each cell trimmed; a cell holding the separator, a double quote or a
// line break is enclosed in double quotes with its quotes doubled. The separator follows
// every cell but the last, and the last too with `endSeparator`.
std::u16string ExportLine(const std::vector<std::u16string>& cells, char16_t separator,
                          bool endSeparator);

// The bytes of a text file of these lines: byte-order mark, UTF-16LE, CR LF after each.
std::string Utf16LeLines(const std::vector<std::u16string>& lines);

// Writes the lines under the saving rule; a failure names the file.
platform::TFileResult WriteUtf16LeLines(const std::string& path,
                                        const std::vector<std::u16string>& lines);

// A detail line: the path padded to 39 characters, the line number to 7, then the text; a
// field that fills its width or runs over it is still followed by one blank.
std::u16string DetailLine(std::u16string_view path, std::u16string_view line,
                          std::u16string_view text);

}  // namespace tev::grep
