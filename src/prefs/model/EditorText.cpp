/*
 * Gets text out of files and editors for the commands. A file is decoded to UTF-16, a string is
 * wrapped by a temporary editor, a selection is quoted and a range of lines is collected row by
 * row. Text inside an editor is Shift-JIS, so QuoteSelection converts it to UTF-16 and back around
 * QuoteText.
 */
#include "prefs/model/EditorText.h"

#include <algorithm>

#include "engine/document/EditorScreenStrings.h"
#include "engine/editor/Editor.h"
#include "foundation/CharCode.h"
#include "foundation/EncodingDetect.h"
#include "foundation/TextStream.h"
#include "platform/core/FileAccess.h"
#include "platform/core/NativeText.h"

namespace tev::prefs {

std::optional<std::u16string> ReadFileAsText(std::u16string_view fileName, bool considerUtf7) {
    foundation::TMemoryStream stream;
    if (!platform::ReadRegularFile(platform::WideToNative(fileName), stream.Bytes,
                                   kMaxTextFileBytes))
        return std::nullopt;
    // Detection comes first because skipping the mark, replacing NULs and converting all depend on
    // the encoding found.
    foundation::TDetectStream probe{stream.Bytes};
    const foundation::TCharCode code = foundation::DetectStreamCharCodeQuick(probe, considerUtf7);
    foundation::SkipBom(stream, code);
    foundation::ReplaceNulsForCode(stream, code);
    std::u16string text;
    if (!foundation::StreamToWide(stream, code, text)) return std::nullopt;
    return text;
}

std::string WrapTextAtBytes(std::string_view text, int width) {
    auto editor = engine::TEditor::Create();
    editor->WrapOption().SetWrapByte(width);
    editor->SetWordWrap(true);
    editor->Lines().SetText(text);
    std::string wrapped;
    for (int row = 0; row < editor->RowCount(); ++row) {
        // The break goes between rows, not after the last: three rows get two breaks.
        if (row > 0) wrapped += "\r\n";
        wrapped += editor->ListString(row);
    }
    return wrapped;
}

// With the quote ", the text a"b becomes "a""b", and an empty text becomes "".
std::u16string QuoteText(std::u16string_view text, char16_t quote) {
    std::u16string quoted(1, quote);
    for (char16_t c : text) {
        if (c == quote) quoted += quote;
        quoted += c;
    }
    return quoted + quote;
}

void QuoteSelection(engine::TEditor& editor, char16_t quote) {
    if (editor.ReadOnly() || !editor.GetSelected()) return;
    std::string text = editor.GetSelText();
    // Every row of a box ends with a line break: the quotes go around its rows.
    if (editor.SelectionMode() && text.ends_with("\r\n")) text.resize(text.size() - 2);
    // Quotes are doubled on UTF-16 because the second byte of a Shift-JIS character can equal an
    // ASCII character.
    editor.ReplaceSelText(foundation::WideToSJIS(QuoteText(foundation::SJISToWide(text), quote)));
}

TEditorLinesText EditorLinesText(const engine::TEditor& editor, int first, int last, int limit) {
    TEditorLinesText result;
    first = std::max(first, 0);
    last = std::min(last, editor.Lines().Count() - 1);
    if (first > last) return result;
    // Walk the rows once: a line looked up by its number is found from the first row.
    const engine::TEditorScreenStrings& list = editor.List();
    int row = editor.LineToRow(first);
    for (int line = first; line <= last && row < list.Count(); ++line) {
        const int end = list.LineEndRow(row);
        // The rows of a wrapped line are joined without a break, and `row` ends on the first row
        // of the next line.
        for (; row <= end; ++row) result.text += editor.ListString(row);
        result.text += "\r\n";
        if (line < limit) ++result.countBeforeLimit;
    }
    return result;
}

int LineToRowSafe(const engine::TEditor& editor, int line) {
    if (line < 1 || line > editor.Lines().Count()) return -1;
    return editor.LineToRow(line - 1);
}

}  // namespace tev::prefs
