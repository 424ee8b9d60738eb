#pragma once
// The commands that start the grep tool on the active document: a new grep process, the
// running one reused, or (for "このファイルをGrep") a new one on the file itself.

namespace tev::shell {

class TBasicEditorForm;

// "Grepの起動(&X)": a new grep process, handed the document's folder, mask and search text.
// The grep window a reuse goes to stays the earlier one.
void KidoGrepCommand(TBasicEditorForm& window);
// "Grepの使い回し起動(&Z)": the same request, search only, to the running grep window; one is
// started when there is none.
void SingleKidoGrepCommand(TBasicEditorForm& window);
// A new grep process on the document's file itself.
void GrepFileWithGrepTool(TBasicEditorForm& window);

}  // namespace tev::shell
