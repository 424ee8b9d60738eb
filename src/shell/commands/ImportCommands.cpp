/*
 * Imports Word, Excel, rich text, HTML and other convertible files into an editor window. Each
 * command asks for one file through AskImportFile, gets a window to fill, and hands both to the
 * reader for that kind. A cancelled dialog or a missing target window ends the command quietly.
 * Where converters are needed, their absence is reported before a target window is taken.
 */
#include "shell/commands/ImportCommands.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

#include "editorctl/import/ConverterChoice.h"
#include "foundation/MessageTexts.h"
#include "foundation/PathHelpers.h"
#include "prefs/model/SettingsVars.h"
#include "shell/app/AppState.h"
#include "shell/commands/FileCommands.h"
#include "shell/documents/FileDialogs.h"
#include "shell/documents/ImportIntoWindow.h"
#include "shell/window/EditorForm.h"

namespace tev::shell {
namespace {

namespace fnd = foundation;

// The import file dialog: one file; its folder becomes the dialogs' last folder.
std::u16string AskImportFile(TBasicEditorForm& window, std::u16string_view filter) {
    // Returns an empty name when the user cancels or the answer holds no file. Each caller passes
    // a filter with a single label and pattern pair, so index 1 selects it.
    TOpenDialogOptions options;
    options.title = u"インポートファイルの選択";
    options.filter = std::u16string(filter);
    options.filterIndex = 1;
    options.multiSelect = false;
    const auto answer = AskFileList(window, AppSettings().FLastDialogDir, options);
    if (!answer || answer->names.empty()) return {};
    // Reached only after a choice, so a cancelled dialog leaves the remembered folder alone.
    AppSettings().FLastDialogDir = fnd::WideExtractFilePath(answer->names.front());
    return answer->names.front();
}

// The text comes from the main editor of the window that was to be filled, while the box opens
// over the window the command came from. A null target or an empty text shows nothing.
void ShowImportError(TBasicEditorForm& window, TBasicEditorForm* target) {
    const std::u16string& text = target ? target->MainEditor()->ErrorText() : std::u16string();
    if (!text.empty()) fnd::MsgErrorAbort(&window, text);
}

}  // namespace

// Unlike the other imports, this one passes the command's own window to the reader, so the error
// text is looked up there too.
void ReadWordCommand(TBasicEditorForm& window) {
    const std::u16string name = AskImportFile(window, u"Word書類(*.DOC)|*.DOC|");
    if (name.empty()) return;
    if (!ReadWordIntoWindow(window, name)) ShowImportError(window, &window);
}

void ReadExcelCommand(TBasicEditorForm& window) {
    const std::u16string name = AskImportFile(window, u"Excel書類(*.XLS)|*.XLS|");
    if (name.empty()) return;
    TEditorForm* target = ImportTargetWindow(window);
    // The target may be another window than the command's, and the reader's error text is then
    // found in the target.
    if (target && !ReadExcelIntoWindow(*target, name)) ShowImportError(window, target);
}

// The made-up name stands in for a file not chosen yet; its extension is what picks the
// converters. ConverterImportCommand has to ask for the file first, since its filter does not
// settle the kind.
void ReadRichTextCommand(TBasicEditorForm& window) {
    // Without a converter nothing can read rich text: it is said before a file is chosen.
    if (const editorctl::TConverterChoice choice = ConvertersFor(u"document.rtf");
        !choice.Found()) {
        fnd::MsgErrorAbort(&window, editorctl::MissingConvertersMessage(choice.Missing));
        return;
    }
    const std::u16string name = AskImportFile(window, u"リッチテキスト書類(*.RTF)|*.RTF|");
    if (name.empty()) return;
    if (TEditorForm* target = ImportTargetWindow(window)) ReadRichTextIntoWindow(*target, name);
}

void ReadHtmlCommand(TBasicEditorForm& window) {
    const std::u16string name =
        AskImportFile(window, u"HTMLファイル(*.htm*)|*.HTM;*.HTML;*.SHTM;*.SHTML|");
    if (name.empty()) return;
    TEditorForm* target = ImportTargetWindow(window);
    if (target && !ReadHtmlIntoWindow(*target, name)) ShowImportError(window, target);
}

void ConverterImportCommand(TBasicEditorForm& window) {
    const std::u16string name = AskImportFile(window, kImportFileFilter);
    if (name.empty()) return;
    // Which converters read it depends on its kind: the missing ones are named before a
    // window is taken for it.
    if (const editorctl::TConverterChoice choice = ConvertersFor(name); !choice.Found()) {
        fnd::MsgErrorAbort(&window, editorctl::MissingConvertersMessage(choice.Missing));
        return;
    }
    if (TEditorForm* target = ImportTargetWindow(window)) StartConverterImport(*target, name);
}

// The item is added when the window makes its import menu, not at this call. That callback holds a
// plain reference to the window, so the window must still exist when the menu is made.
void InstallImportMenus(TBasicEditorForm& window) {
    window.WhenMenuMade("mnuImport", [&window](QMenu& import) {
        auto* item = new QAction(QStringLiteral("xdoc2txtを使用してインポート(&X)"), &import);
        item->setObjectName(QStringLiteral("mnuXdoc2txt"));
        // A trigger comes later than the making of the menu, so the slot checks that the window
        // still lives. With the menu as context, the connection ends with it.
        const QPointer<TBasicEditorForm> alive(&window);
        QObject::connect(item, &QAction::triggered, &import, [alive] {
            if (!alive) return;
            try {
                ConverterImportCommand(*alive);
            } catch (const std::exception&) {
                // The window stays usable.
            }
        });
        import.addAction(item);
    });
}

}  // namespace tev::shell
