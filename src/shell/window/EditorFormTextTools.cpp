/*
 * Hands the active editor to the width conversion, and opens the file whose name was left pending
 * on the window.
 */
#include <utility>

#include "shell/commands/ConversionCommands.h"
#include "shell/window/BasicEditorForm.h"
#include "shell/window/EditorWindows.h"

namespace tev::shell {

void TBasicEditorForm::ConvertActiveEditorWidth(bool toFullWidth,
                                                const tools::TCharWidthKinds& kinds) {
    TWindowEditor* editor = ActiveEditor();
    if (!editor || Destroying()) return;
    TWidthChoice choice;
    choice.digits = kinds.digits;
    choice.letters = kinds.letters;
    choice.kana = kinds.katakana;
    choice.symbols = kinds.symbols;
    ConvertCharWidthInEditor(*this, *editor, toFullWidth, choice);
}

void TBasicEditorForm::OpenPendingName() {
    // The name is taken out before the file opens, so a second call finds nothing to open.
    const std::u16string name = std::exchange(pendingOpenName_, {});
    if (!name.empty() && !Destroying()) OpenFileFromWindow(this, name);
}

}  // namespace tev::shell
