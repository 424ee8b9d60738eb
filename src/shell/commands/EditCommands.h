#pragma once
// The edit menu's clipboard variants and the caret-row, word, box-selection and date
// commands of an editor window, on its active editor. The clipboard text is Shift-JIS; a
// command that would change a read-only or loading editor leaves it alone, and a clipboard
// that cannot be read leaves everything as it was.

#include <string>
#include <string_view>

namespace tev::editorctl {
class TKestoEditorBase;
}

namespace tev::platform {
enum class TPasteGivenUp;
}

namespace tev::shell {

class TBasicEditorForm;

// The commands that read another program's text, as the notice of a read given up names them.
inline constexpr std::u16string_view kPasteCommandName = u"貼り付け";
inline constexpr std::u16string_view kAddCopyCommandName = u"追加コピー";
inline constexpr std::u16string_view kFindClipboardCommandName = u"クリップボードの文字列で検索";
// The notice of a read of another program's text given up by `command` (a paste where empty):
// why, and what was stopped.
std::u16string PasteGivenUpText(platform::TPasteGivenUp why, std::u16string_view command);
// Tells the user, in a box over the active window, why a read of another program's text was
// given up (that program stopped answering or went away, or Esc was pressed while it was
// waited for), naming the command it stopped.
void InstallPasteNotices();
// The editor's own copy (a box marked as one); with FAfterCopyClear the selection goes and
// a box selection leaves box mode.
void CopySelection(TBasicEditorForm& window, editorctl::TKestoEditorBase& editor);
// The clipboard's text with the selection appended, as text.
void AddCopyCommand(TBasicEditorForm& window);
// The clipboard's text as a box at the caret column.
void BoxPasteCommand(TBasicEditorForm& window);
// Each line of the clipboard's text after the quote string, wrapped first when the settings
// ask for it.
void QuotedPasteCommand(TBasicEditorForm& window);
// The lines of a quoted paste: each line of `text` after `quote`, each ending in CR LF; with
// `wrapBytes` above 0 the text is first wrapped at that many bytes less the quote's length
// (never below the engine's narrowest wrap).
std::string QuotedText(std::string_view text, std::string_view quote, int wrapBytes);
void SelectCaretRowCommand(TBasicEditorForm& window);
void CopyCaretRowCommand(TBasicEditorForm& window);
void DeleteCaretRowCommand(TBasicEditorForm& window);
void SelectCaretWordCommand(TBasicEditorForm& window);
// The date and time as "yyyy/mm/dd hh:nn:ss" in place of the selection.
void InsertDateTimeCommand(TBasicEditorForm& window);
// The URL or mail address at the caret onto the clipboard.
void CopyUrlCommand(TBasicEditorForm& window);
// The box selection one step larger (box mode switched on first).
void BoxLeftCommand(TBasicEditorForm& window);
void BoxRightCommand(TBasicEditorForm& window);
void BoxUpCommand(TBasicEditorForm& window);
void BoxDownCommand(TBasicEditorForm& window);
// The caret to the start or the end of the text.
void GotoTextStartCommand(TBasicEditorForm& window);
void GotoTextEndCommand(TBasicEditorForm& window);

}  // namespace tev::shell
