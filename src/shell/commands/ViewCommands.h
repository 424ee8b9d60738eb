#pragma once
// The commands of the "表示" menu: temporary wrap modes, blanks and brackets shown for the
// moment, guide lines, the highlighter, the fixed-string emphasis and the split view's focus
// and scroll commands. They change only the window's editors, never the stored settings;
// the second editor of a split view follows the main one.

namespace tev::editorctl {
class TKestoEditorBase;
}

namespace tev::shell {

class TBasicEditorForm;

// Shows tabs, spaces and full-width spaces as the bits of FSplSpaceValue ask (4 full-width
// space, 2 space, 1 tab) in FSplSpaceColor; off, and for the marks the bits leave out, the
// marks as the user's editor settings have them.
void ShowBlanksTemporarily(editorctl::TKestoEditorBase& editor, bool on);

void WrapNoneCommand(TBasicEditorForm& window);
void WrapAutoCommand(TBasicEditorForm& window);
void ShowSpaceCommand(TBasicEditorForm& window);
void ShowKakkoCommand(TBasicEditorForm& window);
void VerticalLineCommand(TBasicEditorForm& window);
void GoKakkoCommand(TBasicEditorForm& window);
void StrongCommand(TBasicEditorForm& window);
void FixStrCommand(TBasicEditorForm& window);
void UpperEditorCommand(TBasicEditorForm& window);
void DownerEditorCommand(TBasicEditorForm& window);
void OtherEditorToTopScrollCommand(TBasicEditorForm& window);
void OtherEditorToBottomScrollCommand(TBasicEditorForm& window);

}  // namespace tev::shell
