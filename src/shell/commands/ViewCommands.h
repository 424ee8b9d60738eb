#pragma once
// The commands of the "表示" menu: temporary wrap modes, blanks and brackets shown for the
// moment, guide lines, the highlighter, the fixed-string emphasis and the split view's focus
// and scroll commands. They change only the window's editors, never the stored settings;
// the second editor of a split view follows the main one.

namespace tev::editorctl {
class TKestoEditorBase;
}

namespace tev::shell {

class TEditorForm;

// Shows tabs, spaces and full-width spaces as the bits of FSplSpaceValue ask (4 full-width
// space, 2 space, 1 tab) in FSplSpaceColor; off, and for the marks the bits leave out, the
// marks as the user's editor settings have them.
void ShowBlanksTemporarily(editorctl::TKestoEditorBase& editor, bool on);

void WrapNoneCommand(TEditorForm& window);
void WrapAutoCommand(TEditorForm& window);
void ShowSpaceCommand(TEditorForm& window);
void ShowKakkoCommand(TEditorForm& window);
void VerticalLineCommand(TEditorForm& window);
void GoKakkoCommand(TEditorForm& window);
void StrongCommand(TEditorForm& window);
void FixStrCommand(TEditorForm& window);
void UpperEditorCommand(TEditorForm& window);
void DownerEditorCommand(TEditorForm& window);
void OtherEditorToTopScrollCommand(TEditorForm& window);
void OtherEditorToBottomScrollCommand(TEditorForm& window);

}  // namespace tev::shell
