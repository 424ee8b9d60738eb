#pragma once
// The commands of "インポート(&M)": a Word document, an Excel workbook, a rich-text file or
// the text of an HTML file read into an editor window, and any document the outside
// converter reads. Each asks for one file; the text goes into this window while it is empty
// and untitled, else into a new one.

namespace tev::shell {

class TBasicEditorForm;

void ReadWordCommand(TBasicEditorForm& window);
void ReadExcelCommand(TBasicEditorForm& window);
void ReadRichTextCommand(TBasicEditorForm& window);
void ReadHtmlCommand(TBasicEditorForm& window);
void ConverterImportCommand(TBasicEditorForm& window);

// The converter's item at the end of "インポート(&M)".
void InstallImportMenus(TBasicEditorForm& window);

}  // namespace tev::shell
