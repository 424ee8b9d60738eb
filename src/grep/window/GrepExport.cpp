/*
 * Turns result cells into text lines, and lines into the bytes of a file. ExportLine and
 * DetailLine both return a line without its line end, which Utf16LeLines adds while encoding.
 * WriteUtf16LeLines builds all the bytes in memory before it hands them to the atomic write.
 */
#include "grep/window/GrepExport.h"

#include "grep/core/FindFile.h"

namespace tev::grep {

namespace {

constexpr std::size_t kPathWidth = 39;
constexpr std::size_t kLineWidth = 7;

void AppendPadded(std::u16string& out, std::u16string_view field, std::size_t width) {
    out.append(field);
    // With width 7, "12" gets five blanks and "1234567" gets one. Comparing before subtracting
    // keeps the unsigned difference from wrapping.
    out.append(field.size() < width ? width - field.size() : 1, u' ');
}

}  // namespace

std::u16string ExportLine(const std::vector<std::u16string>& cells, char16_t separator,
                          bool endSeparator) {
    std::u16string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const std::u16string cell = TrimFieldText(cells[i]);
        // The trimmed cell decides, not the raw one: a"b is written as "a""b", while a cell
        // without special characters stays bare.
        if (cell.find_first_of(std::u16string{separator, u'"', u'\r', u'\n'}) !=
            std::u16string::npos) {
            line += u'"';
            for (char16_t c : cell) {
                if (c == u'"') line += u'"';
                line += c;
            }
            line += u'"';
        } else {
            line += cell;
        }
        if (i + 1 < cells.size() || endSeparator) line += separator;
    }
    return line;
}

std::string Utf16LeLines(const std::vector<std::u16string>& lines) {
    std::string bytes = "\xFF\xFE";
    auto put = [&bytes](char16_t c) {
        // Low byte first: U+3042 becomes 42 30. Surrogate pairs pass through as two units.
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    };
    for (const std::u16string& line : lines) {
        for (char16_t c : line) put(c);
        put(u'\r');
        put(u'\n');
    }
    return bytes;
}

platform::TFileResult WriteUtf16LeLines(const std::string& path,
                                        const std::vector<std::u16string>& lines) {
    return platform::WriteFileAtomically(path, Utf16LeLines(lines));
}

std::u16string DetailLine(std::u16string_view path, std::u16string_view line,
                          std::u16string_view text) {
    std::u16string out;
    AppendPadded(out, path, kPathWidth);
    AppendPadded(out, line, kLineWidth);
    out.append(text);
    return out;
}

}  // namespace tev::grep
