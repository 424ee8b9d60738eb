#pragma once
// The compare window's editors: one side of the comparison that also takes dropped text
// and files and drags its selection out, fillers left out of what it drags.

#include "editorctl/compare/KestoDiffEditorEx.h"
#include "editorctl/document/KestoEditorSPOLE.h"

namespace tev::editorctl {

class TKestoEditorSpOLEDiff : public TOleDragDropEditor<TKestoDiffEditorEx> {
public:
    using TOleDragDropEditor::TOleDragDropEditor;
};

}  // namespace tev::editorctl
