/*
 * Turns documents into plain text for an editor window. The workbook, Word and HTML readers finish
 * within the call and hand Shift-JIS text to FillImportedText. The converter route only starts the
 * work and returns; a temporary OnReadEnd handler completes it later, so true from that route
 * means started, not imported. Reader failures are stored as error text in the editor, while
 * converter failures appear in a message box.
 */
#include "shell/documents/ImportIntoWindow.h"

#include <QPointer>

#include "editorctl/import/ConverterChoice.h"
#include "editorctl/import/DocumentConverter.h"
#include "editorctl/import/ImportError.h"
#include "editorctl/import/ReadDoc.h"
#include "editorctl/import/XBiff.h"
#include "foundation/MessageTexts.h"
#include "foundation/PathHelpers.h"
#include "foundation/StringUtils.h"
#include "platform/core/NativeText.h"
#include "platform/core/Process.h"
#include "platform/core/ProgramFolders.h"
#include "platform/core/StringList.h"
#include "prefs/model/SettingsVars.h"
#include "prefs/model/TextProcedures.h"
#include "shell/app/AppState.h"
#include "shell/window/EditorForm.h"
#include "shell/window/EditorWindows.h"

namespace tev::shell {
namespace {

namespace fnd = foundation;

constexpr char16_t kConverterName[] = u"xdoc2txt";

void SetImportError(TBasicEditorForm& target, const std::u16string& fileName,
                    std::u16string_view why) {
    // The full text is the file name, an empty line and the reason; the reason alone is passed as
    // the second text.
    const std::u16string text = fileName + u"\r\n\r\n" + std::u16string(why);
    target.MainEditor()->SetErrorTexts(text, std::u16string(why));
}

// Runs a reader; its error, whatever raised it, becomes the target's error text.
template <typename F>
bool ReadGuarded(TBasicEditorForm& target, const std::u16string& fileName, F&& read) {
    try {
        read();
        return true;
    } catch (const editorctl::EImportError& e) {
        SetImportError(target, fileName, e.Message());
    } catch (const std::exception& e) {
        // The bytes of what() are taken as Shift-JIS here, whereas an import error brings its own
        // message.
        SetImportError(target, fileName, fnd::SJISToWide(e.what()));
    }
    return false;
}

}  // namespace

void TExcelLayout::Cell(int sheet, int row, int col, const std::string& text) {
    // Any change of number opens a sheet, so cells must come grouped by sheet: the order 1, 2, 1
    // would write the first heading twice.
    if (sheet != lastSheet_) {
        // Sheet 1 takes names_[0], so names have to arrive before the cells. A number without a
        // name gets no heading but still starts a new line.
        if (sheet >= 1 && static_cast<std::size_t>(sheet) <= names_.size()) {
            if (!lines_.empty()) {
                lines_.emplace_back();
                lines_.emplace_back();
            }
            lines_.emplace_back(kSheetSeparator);
            lines_.push_back(names_[static_cast<std::size_t>(sheet - 1)]);
            lines_.emplace_back(kSheetSeparator);
        }
        lastSheet_ = sheet;
        // A new sheet's first row starts a line even when its number is the last sheet's.
        lastRow_ = -1;
    }
    // Cells "a" (row 0, column 0), "b" (row 0, column 1) and "c" (row 1, column 0) give the lines
    // "a, b" and "c". A row starting at column 2 gets no placeholders for the columns before it.
    // Since lastRow_ is -1 after a heading, the first cell is never joined to the separator line.
    if (col > 0 && row == lastRow_ && !lines_.empty()) {
        lines_.back() += ", " + text;
    } else {
        lines_.push_back(text);
        lastRow_ = row;
    }
}

std::string TExcelLayout::Text() const {
    std::string text;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        // Breaks stand only between lines, so the last line has none and an empty workbook gives
        // an empty text.
        if (i > 0) text += "\r\n";
        text += lines_[i];
    }
    return text;
}

TEditorForm* ImportTargetWindow(TBasicEditorForm& window) {
    // Null when the window obtained is not a TEditorForm; ReadWordIntoWindow tests for that before
    // filling.
    return dynamic_cast<TEditorForm*>(ReuseOrNewWindow(&window));
}

std::u16string ConverterPath() {
    const std::u16string configured = AppSettings().FXdoc2txtExe;
    if (!configured.empty() && fnd::WideFileExists(configured)) return configured;
    // The name is appended as it is, which relies on the folder ending in a separator.
    const std::u16string own =
        platform::NativeToWide(platform::ExecutableFolder()) + std::u16string(kConverterName);
    return fnd::WideFileExists(own) ? own : std::u16string();
}

editorctl::TConverterChoice ConvertersFor(const std::u16string& fileName) {
    return editorctl::ChooseDocumentConverter(fileName, ConverterPath(), platform::FindExecutable);
}

void FillImportedText(TEditorForm& target, std::string_view sjis) {
    TWindowEditor& editor = *target.MainEditor();
    {
        // The inner block ends the bulk update before the modified flag is set and the commands
        // are refreshed.
        const editorctl::TBulkUpdateGuard update(editor);
        editor.AssignText(sjis);
        editor.SetRowCol(0, 0);
        editor.CleanSelection();
        editor.SetTopRow(0);
    }
    editor.SetModified(true);
    target.UpdateEditorCommands();
}

bool ReadExcelIntoWindow(TEditorForm& target, const std::u16string& fileName) {
    editorctl::TXBiff reader;
    TExcelLayout layout;
    // The window's id travels with the reader, so that the check after the read can look the
    // window up without touching target.
    reader.Tag = static_cast<int>(target.Id());
    reader.OnReadSheetName = [&layout](editorctl::TXBiff&, const std::string& name) {
        layout.SheetName(name);
    };
    reader.OnReadCell = [&layout](editorctl::TXBiff&, int sheet, int row, int col, int,
                                  const std::string& text,
                                  bool&) { layout.Cell(sheet, row, col, text); };
    // After an error the lines gathered so far are dropped and the window's text is left alone.
    if (!ReadGuarded(target, fileName, [&] { reader.ReadFile(fileName); })) return false;
    // The window may have gone while the reader ran.
    if (EditorWindowByHandle(static_cast<platform::TWindowId>(reader.Tag)))
        FillImportedText(target, layout.Text());
    // Also true when the window has gone: the read itself succeeded, there was just nowhere to put
    // the text.
    return true;
}

bool ReadWordIntoWindow(TBasicEditorForm& window, const std::u16string& fileName) {
    editorctl::TReadDoc reader;
    platform::TStringList lines;
    int kind = 0;
    // Reading comes before a target is chosen, so a failed read opens no new window and its error
    // lands in the window that asked.
    if (!ReadGuarded(window, fileName, [&] { kind = reader.ReadText(fileName, lines); }))
        return false;
    if (kind != 0) {
        // Cancel counts as handled, not as a failure, and returns true with nothing imported.
        if (fnd::MsgWarnYesCancel(&window, fnd::RichTextNotWordMessage(fileName)) != fnd::mrYes)
            return true;
        TEditorForm* target = ImportTargetWindow(window);
        return target && ReadRichTextIntoWindow(*target, fileName);
    }
    TEditorForm* target = ImportTargetWindow(window);
    if (!target) return false;
    FillImportedText(*target, lines.Text());
    return true;
}

bool ReadRichTextIntoWindow(TEditorForm& target, const std::u16string& fileName) {
    return StartConverterImport(target, fileName);
}

bool StartConverterImport(TEditorForm& target, const std::u16string& fileName) {
    editorctl::TConverterChoice choice = ConvertersFor(fileName);
    if (!choice.Found()) {
        fnd::MsgErrorAbort(&target, editorctl::MissingConvertersMessage(choice.Missing));
        return false;
    }
    TWindowEditor& editor = *target.MainEditor();
    // Refers into choice, which therefore has to stay in scope until the import has been started.
    const editorctl::TConverterCommand& command = choice.Command;
    // The window's own end of a load would take the text for a failed read of a file: the
    // import's end is handled here, and the window's handler is back afterwards.
    auto windowEnd = editor.OnReadEnd;
    // The handler can run after the window is closed; the QPointer is null by then and the handler
    // leaves at once.
    const QPointer<TEditorForm> alive(&target);
    editor.OnReadEnd = [alive, windowEnd, fileName](platform::TPersistent*) {
        if (!alive) return;
        TWindowEditor& e = *alive->MainEditor();
        e.OnReadEnd = windowEnd;
        alive->Loading = false;
        if (e.ReadSucceeded()) {
            e.SetRowCol(0, 0);
            e.SetTopRow(0);
            // The converted text exists in no file of its own yet, so it counts as unsaved.
            e.SetModified(true);
        } else {
            fnd::MsgErrorAbort(alive.data(), e.ErrorText().empty() ? fileName : e.ErrorText());
        }
        alive->UpdateEditorCommands();
        alive->UpdateSelectionCommands();
    };
    if (!editor.StartDocumentImport(command, fileName)) {
        // No import is under way, so the window's own handler goes back at once; left in place,
        // the temporary one would take the end of the next ordinary load.
        editor.OnReadEnd = windowEnd;
        return false;
    }
    target.Loading = true;
    target.UpdateEditorCommands();
    return true;
}

bool ReadHtmlIntoWindow(TEditorForm& target, const std::u16string& fileName) {
    std::u16string text;
    if (!target.MainEditor()->ReadFileText(fileName, text)) return false;
    // Tags are stripped from the wide text first; the result becomes Shift-JIS because
    // FillImportedText takes that encoding.
    FillImportedText(target, fnd::WideToSJIS(prefs::StripHtml(text)));
    return true;
}

}  // namespace tev::shell
