#pragma once
// Documents read as plain text into an editor window: a workbook laid out sheet by sheet, a
// Word document (or, on the user's word, the rich text it turns out to be), and the documents
// the outside converter reads (rich text among them: the program has no reader of its own).
// The text goes into the target's main editor, untitled and modified, with the caret at the
// top; a failure leaves its reason in the main editor's error text.

#include <string>
#include <string_view>
#include <vector>

namespace tev::editorctl {
class TXBiff;
struct TConverterChoice;
}  // namespace tev::editorctl

namespace tev::shell {

class TBasicEditorForm;
class TEditorForm;

// The lines a workbook becomes: each sheet opens with its name between two separator lines
// (two empty lines before every sheet but the first), and the cells of one row make one
// line joined by ", ".
class TExcelLayout {
public:
    void SheetName(const std::string& name) { names_.push_back(name); }
    // Sheets count from 1, rows and columns from 0.
    void Cell(int sheet, int row, int col, const std::string& text);
    const std::vector<std::string>& Lines() const { return lines_; }
    // The lines with CR LF between them.
    std::string Text() const;

private:
    std::vector<std::string> names_;
    std::vector<std::string> lines_;
    int lastSheet_ = -1;
    int lastRow_ = -1;
};

inline constexpr std::string_view kSheetSeparator = "/* ============================ */";

// The open filter of the converter's documents.
inline constexpr std::u16string_view kImportFileFilter =
    u"インポート可能なファイル|*.sxw;*.sxc;*.sxi;*.sxd;*.odt;*.ods;*.odp;*.odg;*.docx;*.docm;"
    u"*.xlsx;*.xlsm;*.pptx;*.pptm;*.doc;*.xls;*.ppt;*.rtf;*.jaw;*.jtw;*.jbw;*.juw;*.jfw;*.jvw;"
    u"*.jtd;*.jtt;*.oas;*.oa2;*.oa3;*.bun;*.wj2;*.wj3;*.wk3;*.wk4;*.123;*.wri;*.pdf;*.mht;"
    u"*.html;*.eml";

// The window an import fills: this one while it is an empty untitled window never used,
// else a new one.
TEditorForm* ImportTargetWindow(TBasicEditorForm& window);

// The user's own outside converter: FXdoc2txtExe when it names a file, else "xdoc2txt" in the
// program folder; its path, or empty when it does not exist.
std::u16string ConverterPath();
// The converters that read a document of that name: the user's own, else those installed
// from Debian that read its kind.
editorctl::TConverterChoice ConvertersFor(const std::u16string& fileName);

bool ReadExcelIntoWindow(TEditorForm& target, const std::u16string& fileName);
bool ReadWordIntoWindow(TBasicEditorForm& window, const std::u16string& fileName);
// Starts the converters on the file for the target; false (the reason shown, the missing
// converters named) when it cannot.
bool ReadRichTextIntoWindow(TEditorForm& target, const std::u16string& fileName);
bool StartConverterImport(TEditorForm& target, const std::u16string& fileName);
// The text of an HTML file (its encoding detected) without its tags.
bool ReadHtmlIntoWindow(TEditorForm& target, const std::u16string& fileName);
// A Shift-JIS text as the target's imported text.
void FillImportedText(TEditorForm& target, std::string_view sjis);

}  // namespace tev::shell
