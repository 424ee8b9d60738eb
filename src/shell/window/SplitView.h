#pragma once
// The split view of an editor window: where the second editor goes and how big it starts,
// and what of the main editor's view it takes over.

#include "editorctl/document/KestoEditorSP.h"

namespace tev::shell {

// The width or height of the splitter between the two editors.
inline constexpr int kSplitterExtent = 8;

// The client extent the second editor starts with in an editor panel of `panelExtent`
// pixels: stacked, half the panel's height less 20; side by side, half of what the
// splitter leaves.
int SplitEditorClientExtent(bool stacked, int panelExtent);

// The view of `main` that `second` takes over: wrapping, COBOL frame, scroll bars, images,
// wrap line, brackets, undo limit, hit drawing, the first vertical line, the second
// highlight, the file name and the click settings.
void CopyEditorView(editorctl::TKestoEditorSP& main, editorctl::TKestoEditorSP& second);

// The second editor takes the main editor's wrapping (auto-wrap, word wrap and wrap width).
void FollowMainWrap(editorctl::TKestoEditorSP& main, editorctl::TKestoEditorSP& second);

}  // namespace tev::shell
