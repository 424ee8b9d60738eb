#pragma once
// The highlighters a document can be coloured with, by number: the built-in ones by their
// type (0 to 19), then the user-defined ones by their tag; and the names the highlighter
// menu and the status bar show for them.

#include <string>
#include <string_view>
#include <vector>

namespace tev::colouring {
class TFountain;
class TFountainLoader;
}  // namespace tev::colouring

namespace tev::editorctl {
class TKestoEditorBase;
}

namespace tev::shell {

// The program's built-in highlighters; nullptr before the settings have made them.
colouring::TFountainLoader* ProgramFountainLoader();
// The number of a highlighter: a built-in one's type, a user-defined one's tag, else (also
// for none) FDefParser.
int FountainIndex(const colouring::TFountain* fountain);
// The highlighter of a number: below 0 the first built-in one, from the built-in count on
// the user-defined one of that tag (nullptr when there is none).
colouring::TFountain* FountainByTag(int tag);
// The names of the highlighter menu: the built-in display names in type order, then the
// long names of the user-defined highlighters; entry k stands for highlighter number k.
std::vector<std::u16string> ListFountainNames();
// The highlighter onto an editor, with the COBOL frame of a user-defined COBOL highlighter.
void SetEditorFountain(editorctl::TKestoEditorBase& editor, colouring::TFountain* fountain);
// The status-bar name of a highlighter: its name up to its first "用"; a name without one
// stands whole.
std::u16string HighlighterLabel(std::u16string_view name);

}  // namespace tev::shell
